#include "exchange/Record.h"

#include <algorithm>
#include <cmath>

#include "exchange/Readers.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace exchange::detail {

namespace {

bool sameTexts(const std::string& a, const std::string& b) {
    const auto x = parseDecimal(a), y = parseDecimal(b);
    return x && y && std::fabs(*x - *y) < 1e-5;
}

}  // namespace

bool isCall(std::string_view call) {
    return std::all_of(call.begin(), call.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '-';
    });
}

std::optional<Position> adifPosition(std::string_view lat, std::string_view lon) {
    const auto latitude = parseAdifCoordinate(trim(lat), 'N');
    const auto longitude = parseAdifCoordinate(trim(lon), 'E');
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0)) return std::nullopt;
    return Position{*latitude, *longitude};
}

std::optional<Position> decimalPosition(std::string_view lat, std::string_view lon) {
    const auto latitude = parseDecimal(trim(lat));
    const auto longitude = parseDecimal(trim(lon));
    if (!latitude || !longitude || *latitude < -90 || *latitude > 90 || *longitude < -180 ||
        *longitude > 180)
        return std::nullopt;
    return Position{*latitude, *longitude};
}

void addRecord(const RecordFields& fields, int32_t line, ReadResult& result) {
    const std::string_view call = trim(fields.call);
    if (call.empty()) {
        result.problems.push_back({line, "no call", {}});
        return;
    }
    const std::string shownCall = shownText(call);
    if (!fields.keyIsName && !isCall(call)) {
        result.problems.push_back({line, "bad call", shownCall});
        return;
    }
    const std::string_view grid = trim(fields.grid);
    const bool placeholder = isPlaceholderGrid(grid);
    const bool usableGrid = !placeholder && isGrid(grid);
    std::optional<Position> position = fields.position;
    // A position that disagrees with the grid is a logger's guess; the grid was exchanged.
    if (position && usableGrid && !gridContains(grid, *position)) position.reset();

    Station station;
    station.call = fields.keyIsName ? cleanText(call) : number_text::Uppercase(call);
    station.notes = fields.notes;
    if (usableGrid) {
        station.grid = storedGrid(grid);
        gridCentreTexts(grid, station.lon, station.lat);
    } else if (position) {
        station.grid = Convertions::DDtoGRID(position->lat, position->lon);
        // At exactly 90 north or 180 east the grid has no cell of its own.
        if (isGrid(station.grid)) gridCentreTexts(station.grid, station.lon, station.lat);
    } else {
        std::string reason = grid.empty()  ? "no grid"
                             : placeholder ? "placeholder grid " + shownText(grid)
                                           : "bad grid " + shownText(grid);
        result.problems.push_back({line, std::move(reason), shownCall});
        return;
    }
    if (position) {
        const std::string lon = coordinateText(position->lon);
        const std::string lat = coordinateText(position->lat);
        // A position written from the grid's centre keeps the program's own texts, so an
        // exported list reads back unchanged.
        if (!sameTexts(lon, station.lon) || !sameTexts(lat, station.lat)) {
            station.lon = lon;
            station.lat = lat;
        }
    }
    result.stations.push_back(std::move(station));
}

void addListRow(Station row, int32_t line, ReadResult& result) {
    for (std::string* cell : {&row.call, &row.grid, &row.lon, &row.lat, &row.notes})
        *cell = keptText(*cell);
    // A row without a call can never be found again; only this is refused of a stored row.
    if (trim(row.call).empty()) {
        result.problems.push_back({line, "no call", {}});
        return;
    }
    const std::string shownCall = shownText(row.call);
    if (!row.grid.empty() && !isGrid(row.grid)) {
        result.problems.push_back({line, "bad grid " + shownText(row.grid), shownCall});
        return;
    }
    if ((!row.lon.empty() || !row.lat.empty()) && !decimalPosition(row.lat, row.lon)) {
        result.problems.push_back(
            {line, "bad position " + shownText(row.lon) + "," + shownText(row.lat), shownCall});
        return;
    }
    row.listRow = true;
    result.stations.push_back(std::move(row));
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    const std::size_t length = c >= 0xF0 && c < 0xF5   ? 4
                               : c >= 0xE0 && c < 0xF0 ? 3
                               : c >= 0xC2 && c < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

void appendLatin1(std::string& out, unsigned char c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII runs are the bulk of every log.
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
        if (i == text.size()) break;
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string utf8Text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            appendLatin1(out, static_cast<unsigned char>(text[i++]));
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string keptText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // CR LF is one line break, so one blank; other control characters would reach a
            // terminal or the preferences file's XML, which cannot hold them.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            } else if (c == '\r' || c == '\n' || c == '\t') {
                out += ' ';
            } else if (c >= 0x20 && c != 0x7F) {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(text, i);
        const bool c1Control =
            length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0) {
            if (c >= 0xA0) appendLatin1(out, c);  // Latin-1 has controls at 0x80..0x9F
            ++i;
        } else {
            if (!c1Control) out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string cleanText(std::string_view text) { return std::string(trim(keptText(text))); }

void appendNote(std::string& notes, std::string_view part) {
    const std::string text = cleanText(part);
    if (text.empty()) return;
    if (!notes.empty()) notes += ", ";
    notes += text;
}

int32_t LineCounter::lineAt(std::size_t position) {
    position = std::min(position, text_.size());
    if (position > counted_) {
        line_ += static_cast<int32_t>(
            std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                       text_.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
        counted_ = position;
    }
    return line_;
}

std::size_t byteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

}  // namespace exchange::detail

namespace exchange {

std::string shownText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            const auto code = c1 ? static_cast<unsigned char>(text[++i]) : c;
            out += "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace exchange
