// Inside the readers: the fields one record of any format offers, and the one set of rules
// that turns them into a stored station or into the reason there is none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/Grid.h"
#include "exchange/Readers.h"
#include "exchange/Station.h"

namespace exchange::detail {

struct RecordFields {
    std::string_view call;
    // A location's name is free text, kept as written; a call is checked and upper-cased.
    bool keyIsName = false;
    std::string_view grid;  // 4 to 10 characters as written, or empty
    std::optional<Position> position;
    std::string notes;  // joined by the reader
};

// The position of ADIF's LAT and LON fields ("N042 28.750"); nothing when either is missing or
// malformed, or both are zero, which loggers write when they know no position.
std::optional<Position> adifPosition(std::string_view lat, std::string_view lon);

// The position of two decimal-degree texts ("42.479165", "-71.041670"); nothing when either
// is no number or out of range.
std::optional<Position> decimalPosition(std::string_view lat, std::string_view lon);

// A call is letters, digits and the separators of portable and rover forms ("4O/YU0W/P").
bool isCall(std::string_view call);

// Appends the record's station to result, or its problem at line.
void addRecord(const RecordFields& fields, int32_t line, ReadResult& result);

// Appends a row of this program's own export with its cells as written (control characters
// dropped, nothing trimmed or recomputed), or its problem at line when it has no call, its
// grid is no grid or its position no pair of decimal degrees in range.
void addListRow(Station row, int32_t line, ReadResult& result);

// Blanks and tabs off both ends.
std::string_view trim(std::string_view text);

// Texts for a one-line cell: invalid UTF-8 bytes read as Latin-1 (old logs write names so),
// line breaks and tabs become blanks, other control characters are dropped, blanks off both
// ends.
std::string cleanText(std::string_view text);

// cleanText without taking the blanks off the ends: a stored cell as it was.
std::string keptText(std::string_view text);

// text itself when it is valid UTF-8, else its invalid bytes read as Latin-1.
std::string utf8Text(std::string_view text);
bool isUtf8(std::string_view text);

// Joins the non-empty parts with ", ".
void appendNote(std::string& notes, std::string_view part);

// The 1-based line of byte positions that only ever move forward.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int32_t lineAt(std::size_t position);

  private:
    std::string_view text_;
    std::size_t counted_ = 0;
    int32_t line_ = 1;
};

// Tells progress (if any) that position bytes are read; true when the reading is to stop.
inline bool reportRead(ReadProgress* progress, std::size_t position) {
    if (progress == nullptr) return false;
    progress->bytes.store(position, std::memory_order_relaxed);
    return progress->stop.load(std::memory_order_relaxed);
}

// Length of a UTF-8 byte order mark at the start of text, 0 or 3.
std::size_t byteOrderMark(std::string_view text);

}  // namespace exchange::detail
