// The commands that talk to gpsd, rotctld, WSJT-X, dump1090 and DX cluster nodes or draw the map
// live in a module of their own (loxalon-cli-devices.so), loaded only when one of them is run, so
// that the other commands start without loading the libraries these need.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr std::array<std::string_view, 6> kDeviceCommands = {"gps",   "rotate", "map",
                                                                    "wsjtx", "planes", "spots"};

// The module's one exported function: runs the named command of kDeviceCommands as the
// functions of Commands.h do, or answers kUsage for a name it does not carry.
using DeviceEntry = int(const char* name, const std::vector<std::string>& args, std::istream& in,
                        std::ostream& out, std::ostream& err);
inline constexpr const char* kDeviceEntryName = "loxalon_cli_device_run";

// Loads the module from its place relative to this program's own file (fixed when the program
// is built; never taken from the environment or the working folder) and runs the command
// there. A module that is missing or does not load gives kBadInput, with its path and the
// loader's reason on err.
int runDeviceCommand(std::string_view name, const std::vector<std::string>& args, std::istream& in,
                     std::ostream& out, std::ostream& err);

}  // namespace cli
