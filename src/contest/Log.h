// A contest log as the scoring sees it, whichever format it came in: the contacts with the
// fields the rules and the EDI file need, what the log claims about itself, and what could
// not be used, each with its 1-based line. Readers of EDI (REG1TEST), Cabrillo and ADIF fill
// it; they never stop at a bad record and never throw.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "contest/Band.h"
#include "exchange/Station.h"

namespace contest {

// A text of at most N bytes kept in place, for the short fields of a contact: a log of
// thousands of contacts then takes a few hundred kilobytes and no allocation per field.
template <std::size_t N>
class ShortText {
    static_assert(N < 256);

  public:
    ShortText() = default;
    // Keeps text; one longer than N bytes is cut to N, and false says so.
    bool assign(std::string_view text) {
        size_ = static_cast<uint8_t>(std::min(text.size(), N));
        text.copy(text_.data(), size_);
        return text.size() <= N;
    }
    std::string_view view() const { return {text_.data(), size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: reads as the text it holds
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
    friend auto operator<=>(const ShortText& a, const ShortText& b) {
        return a.view() <=> b.view();
    }
    friend auto operator<=>(const ShortText& a, std::string_view b) { return a.view() <=> b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortText& t) {
        return out << t.view();
    }

  private:
    std::array<char, N> text_{};
    uint8_t size_ = 0;
};

// One contact. Its own call is the log's (Log::myCall) unless the contact names one.
struct Contact {
    int32_t line = 0;
    Band band = Band::Unknown;
    bool claimedDupe = false;              // EDI Dupe column "D"
    std::optional<int32_t> claimedPoints;  // EDI QSOPoints
    ShortText<8> date;  // "YYYYMMDD" (UTC); empty when the log gives none or no real day
    ShortText<4> time;  // "HHMM" (UTC); empty when the log gives none or no time of day
    // As logged, cut to their fields' lengths (the cut noted among the log's problems): mode
    // as Cabrillo "PH", ADIF "SSB" or EDI's code digit "1"; reports and serial numbers; "" when
    // the log gives none.
    ShortText<15> mode;
    ShortText<7> sentRst, sentNr, rcvdRst, rcvdNr;
    // The own grid of this contact, 4 or 6 characters upper case; a rover's changes along the
    // log. "" when the log gives none (or an unusable one, then noted among the problems).
    ShortText<6> myGrid;
    ShortText<6> grid;     // the worked grid, 4 or 6 characters upper case (longer ones cut to 6)
    std::string call;      // the worked call, upper case, suffixes kept ("W6REK/R")
    std::string myCall;    // upper case; "" for the log's own call (EDI) or when unknown
    std::string rcvdExch;  // the received exchange as logged, or ""
    std::string refused;   // why the contact cannot be scored; "" for a usable one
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
