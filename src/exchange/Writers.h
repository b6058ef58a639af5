// Writers of the stored lists for other programs and for moving a list between machines.
// Reading what they write with the readers of Readers.h gives every row back exactly as it
// was stored, repeated calls, rows without a grid and blanks at the ends of notes included.
#pragma once

#include <string>
#include <vector>

#include "exchange/Station.h"

namespace exchange {

// ADIF with a short header naming this program: per row CALL, GRIDSQUARE, the position's
// texts as stored in APP_LOXALON_LAT/LON, LAT and LON in ADIF's form only when the position
// is more exact than the grid's centre, notes as COMMENT. Lengths count bytes. Meant for
// stations.
std::string writeAdif(const std::vector<Row>& rows);

// CSV with the header "Call,Grid,Lon,Lat,Notes" (locations: "Name,Grid,Lon,Lat"), lines
// ended by CR LF, cells quoted as RFC 4180 has it where they need it.
std::string writeCsv(const std::vector<Row>& rows, ListKind kind);

}  // namespace exchange
