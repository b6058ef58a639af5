// Writers of the stored lists for other programs and for moving a list between machines.
// Reading what they write with the readers of Readers.h gives the same rows back (rows
// without a call or a grid are written, and refused by the readers).
#pragma once

#include <string>
#include <vector>

#include "exchange/Station.h"

namespace exchange {

enum class ListKind { Stations, Locations };

// ADIF with a short header: per row CALL, GRIDSQUARE, LAT and LON in ADIF's form when the row
// holds decimal degrees (and the exact texts as APP_LOXALON_LAT/LON), notes as COMMENT.
// Lengths count bytes. Meant for stations: a key that is no call does not read back.
std::string writeAdif(const std::vector<Row>& rows);

// CSV with the header "Call,Grid,Lon,Lat,Notes" (locations: "Name,Grid,Lon,Lat"), lines
// ended by CR LF, cells quoted as RFC 4180 has it where they need it.
std::string writeCsv(const std::vector<Row>& rows, ListKind kind);

}  // namespace exchange
