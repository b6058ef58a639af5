// Readers of the logs and station lists operators bring: ADIF (.adi) and its XML form ADX,
// Cabrillo logs of VHF/UHF contests, contest call-history files and the plain CSV that the
// program exports. Each reader takes the whole file's bytes, never stops at a bad record, and
// answers one station per usable record (see Station.h for the stored form) and one problem,
// with its 1-based line, per record it could not use. A file that holds no record at all
// answers one problem for the whole file (line 0). Nothing here throws for bad input.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/Station.h"

namespace exchange {

enum class Format { Adif, Adx, Cabrillo, Csv, Unknown };

// Where a reading on another thread stands, for a progress bar: the bytes of the text read
// so far (updated record by record; ADX all at once at its end), and a request to stop that
// the readers look at between records. A stopped reading answers what it had read so far.
struct ReadProgress {
    std::atomic<std::size_t> bytes{0};
    std::atomic<bool> stop{false};
};

// The format of a file, told from its content (the first 64 KB); the file name's extension
// only decides when the content does not (".adi", ".adif", ".adx", ".log", ".cbr", ".csv",
// ".txt").
Format detectFormat(std::string_view content, std::string_view fileName = {});

// ADIF: <NAME:length[:type]>value fields, the length counted in bytes (a length that fits the
// value only counted in characters is taken so; a file that is no valid UTF-8 is read as
// Latin-1 first), names and <EOH>/<EOR> in any case, with or without a header; text outside
// the counted values is skipped up to the next "<". The station is CALL; the grid GRIDSQUARE
// (with GRIDSQUARE_EXT), else the first of VUCC_GRIDS (the list then goes to the notes); the
// position LAT/LON in ADIF's "N042 28.750" form; notes NAME and QTH, else COMMENT.
// A record is refused, never mixed with the next one, when it is not ended by <EOR>, when a
// value's length runs into the next tag, or when it holds two calls or two grids.
// A file this program exported (PROGRAMID loxalon) gives its rows as stored: CALL,
// GRIDSQUARE, APP_LOXALON_LON/LAT and COMMENT as written.
ReadResult readAdif(std::string_view text, ReadProgress* progress = nullptr);

// ADX, ADIF's XML form: the same fields as elements of each RECORD.
ReadResult readAdx(std::string_view text);

// Cabrillo: the worked station's call and received grid of each "QSO:" line (the grid
// that follows the call; the sent exchange comes before it). Calls are kept as written,
// "/R" included; reading stops at "END-OF-LOG:".
ReadResult readCabrillo(std::string_view text, ReadProgress* progress = nullptr);

// Comma-separated lists whose columns a header names: call-history files ("!!Order!!,Call,
// Name,Loc1,UserText,") and the program's own CSV ("Call,Grid,Lon,Lat,Notes", or "Name,Grid,
// Lon,Lat" for locations), quoted as RFC 4180 has it (a quote opens a quoted cell only at the
// cell's start; elsewhere it is a character). The key column is Call, else Name (the file is
// then a locations list); the grid Grid or Loc1; the notes Notes, and Name and UserText when
// Name is not the key. A list with Lon and Lat columns gives its rows as stored (see
// addListRow); a call-history file gives stations by the rules of logs. Lines starting with
// "#" and "!!...!!" directives are skipped as whole lines, before any quoting.
ReadResult readCsv(std::string_view text, ReadProgress* progress = nullptr);

// Detects the format and reads. Content that is empty, holds NUL bytes, has no known format
// or no record at all gives one problem at line 0 that says so.
ReadResult read(std::string_view content, std::string_view fileName = {},
                ReadProgress* progress = nullptr);

// Reads a file from disk for a list of kind. A file that cannot be read, a folder, a file
// that is no text (NUL bytes), and a locations list read for stations give no station and
// one problem at line 0 that says so.
ReadResult readFile(const std::filesystem::path& file, ListKind kind = ListKind::Stations,
                    ReadProgress* progress = nullptr);

// A text for a message on a terminal: control characters as "\x1b", the rest as it is.
std::string shownText(std::string_view text);

}  // namespace exchange
