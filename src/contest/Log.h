// A contest log as the scoring sees it, whichever format it came in: the contacts with the
// fields the rules and the EDI file need, what the log claims about itself, and what could
// not be used, each with its 1-based line. Readers of EDI (REG1TEST), Cabrillo and ADIF fill
// it; they never stop at a bad record and never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/Band.h"
#include "exchange/Station.h"

namespace contest {

struct Contact {
    int32_t line = 0;
    std::string date;  // "YYYYMMDD" (UTC), or empty when the log gives none
    std::string time;  // "HHMM" (UTC), or empty
    Band band = Band::Unknown;
    std::string mode;    // as logged: Cabrillo "PH", ADIF "SSB", EDI's code digit "1"
    std::string myCall;  // upper case, "" when unknown
    // The own grid of this contact, 4 or 6 characters upper case; a rover's changes along the
    // log. "" when the log gives none (or an unusable one, then noted among the problems).
    std::string myGrid;
    std::string call;  // the worked call, upper case, suffixes kept ("W6REK/R")
    std::string sentRst, sentNr, rcvdRst, rcvdNr, rcvdExch;  // exchange as logged, or ""
    std::string grid;  // the worked grid, 4 or 6 characters upper case (longer ones cut to 6)
    std::optional<int32_t> claimedPoints;  // EDI QSOPoints
    bool claimedDupe = false;              // EDI Dupe column "D"
    std::string refused;                   // why the contact cannot be scored; "" for a usable one
};

// A claimed ODX: EDI's CODXC "call;locator;km".
struct Odx {
    std::string call;
    std::string grid;
    double km = 0;
};

struct Claims {
    std::optional<int64_t> points;   // EDI CQSOP
    std::optional<int64_t> score;    // EDI CToSc, Cabrillo CLAIMED-SCORE
    std::optional<int32_t> qsos;     // EDI CQSOs (its first number)
    std::optional<int32_t> squares;  // EDI CWWLs (its first number)
    std::optional<Odx> odx;          // EDI CODXC
};

enum class LogFormat { Edi, Cabrillo, Adif, Unknown };

// Limits far above any contest log, so that a damaged or hostile file cannot take all memory:
// a larger file, or one of more records and faults together, is not read (error says so).
inline constexpr std::size_t kMaxLogBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxLogEntries = 200'000;

struct Log {
    LogFormat format = LogFormat::Unknown;
    std::string myCall;             // EDI PCall, Cabrillo CALLSIGN, or the first contact's own call
    std::string myGrid;             // EDI PWWLo, else the first contact's own grid; "" when none
    std::string myGridAsWritten;    // EDI PWWLo as the file has it, usable or not
    Band band = Band::Unknown;      // EDI PBand; Unknown for other formats
    std::string contestName;        // EDI TName, Cabrillo CONTEST
    bool rover = false;             // Cabrillo CATEGORY-STATION ROVER..., or a call ending "/R"
    std::vector<Contact> contacts;  // in file order, refused ones included
    Claims claimed;
    // What is wrong with the file beside its contacts: a header value that cannot be used, a
    // record count that does not match. The contacts' own refusals are in the contacts.
    std::vector<exchange::Problem> problems;
    // Why nothing could be read at all (no such file, not a contest log); "" when read.
    std::string error;
};

// The format told from the content (EDI's "[REG1TEST" header, Cabrillo's "START-OF-LOG:" or
// "QSO:" lines, ADIF tags), the extension deciding when the content does not (".edi",
// ".cbr"/".log", ".adi"/".adif").
LogFormat detectLogFormat(std::string_view content, std::string_view fileName = {});

// An EDI file without a [QSORecords] section sets error: its records, if any, cannot be told
// from other lines. Records' YYMMDD dates take their century from TDate (else 20).
Log readEdi(std::string_view text);
Log readCabrilloLog(std::string_view text);
Log readAdifLog(std::string_view text);

// Detects the format and reads; an unknown format sets error.
Log readLog(std::string_view content, std::string_view fileName = {});

// Reads a file, UTF-8 (or Latin-1) or UTF-16 with its byte-order mark; one that cannot be
// opened, or is larger than kMaxLogBytes, sets error.
Log readLogFile(const std::filesystem::path& file);

// A grid as the scoring keeps it: 4 or 6 characters upper case (8 and 10 cut to 6). Nothing
// for text that is no grid, or the "JJ00" placeholder loggers write for no location.
std::optional<std::string> contestGrid(std::string_view text);

}  // namespace contest
