// Readers of the logs and station lists operators bring: ADIF (.adi) and its XML form ADX,
// Cabrillo logs of VHF/UHF contests, contest call-history files and the plain CSV that the
// program exports. Each reader takes the whole file's bytes, never stops at a bad record, and
// answers one station per usable record (see Station.h for the stored form) and one problem,
// with its 1-based line, per record it could not use. Nothing here throws for bad input.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/Station.h"

namespace exchange {

enum class Format { Adif, Adx, Cabrillo, Csv, Unknown };

// The format of a file, told from its content (the first 64 KB); the file name's extension
// only decides when the content does not (".adi", ".adif", ".adx", ".log", ".cbr", ".csv",
// ".txt").
Format detectFormat(std::string_view content, std::string_view fileName = {});

// ADIF: <NAME:length[:type]>value fields, the length counted in bytes (a length that fits the
// value only counted in characters is taken so), names and <EOH>/<EOR> in any case, with or
// without a header; text outside the counted values is skipped up to the next "<". The
// station is CALL; the grid GRIDSQUARE (with GRIDSQUARE_EXT); the position LAT/LON in ADIF's
// "N042 28.750" form, or this program's own APP_LOXALON_LAT/LON decimal texts; notes NAME and
// QTH, else COMMENT. A record not ended by <EOR> is a problem, not a station.
ReadResult readAdif(std::string_view text);

// ADX, ADIF's XML form: the same fields as elements of each RECORD.
ReadResult readAdx(std::string_view text);

// Cabrillo: the worked station's call and received grid of each "QSO:" line (the grid
// that follows the call; the sent exchange comes before it). Calls are kept as written,
// "/R" included; reading stops at "END-OF-LOG:".
ReadResult readCabrillo(std::string_view text);

// Comma-separated lists whose columns a header names: call-history files ("!!Order!!,Call,
// Name,Loc1,UserText,") and the program's own CSV ("Call,Grid,Lon,Lat,Notes", or "Name,Grid,
// Lon,Lat" for locations), quoted as RFC 4180 has it. The key column is Call, else Name; the
// grid Grid or Loc1; the position Lon and Lat in decimal degrees; the notes Notes, and Name
// and UserText when Name is not the key. Lines starting with "#" and "!!...!!" directives
// are skipped.
ReadResult readCsv(std::string_view text);

// Detects the format and reads; an unknown format is one problem at line 1.
ReadResult read(std::string_view content, std::string_view fileName = {});

// Reads a file from disk; a file that cannot be read is one problem at line 0.
ReadResult readFile(const std::filesystem::path& file);

}  // namespace exchange
