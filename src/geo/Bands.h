// The amateur band of a frequency, from 160 m to 1.25 cm, by the IARU allocations of all three
// regions taken together, so that a dial or a spot in any region names its band. The one table
// of the program's HF and VHF band names: the WSJT-X link and the DX cluster spots both name
// their bands here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace bands {

// The band holding frequency hz ("2m", "70cm", "20m", "1.25cm"); "" outside every band.
std::string_view bandName(uint64_t hz);

// Every band's name, lowest band first.
std::vector<std::string_view> bandNames();

// Whether name is one that bandName gives ("2m", "70cm"), letters in either case ("2M").
bool isBandName(std::string_view name);

}  // namespace bands
