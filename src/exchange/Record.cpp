#include "exchange/Record.h"

#include <algorithm>
#include <cmath>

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
        result.problems.push_back({line, "no call"});
        return;
    }
    if (!fields.keyIsName && !isCall(call)) {
        result.problems.push_back({line, "bad call " + cleanText(call)});
        return;
    }
    const std::string_view grid = trim(fields.grid);
    const bool placeholder = isPlaceholderGrid(grid);
    const bool usableGrid = !placeholder && isGrid(grid);
    std::optional<Position> position = fields.position;
    // A position that disagrees with the grid is a logger's guess; the grid was exchanged.
    if (position && usableGrid && !gridContains(grid, *position)) position.reset();

    Station station;
    station.call = fields.keyIsName ? cleanText(call) : NumberText::Uppercase(call);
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
                             : placeholder ? "placeholder grid " + cleanText(grid)
                                           : "bad grid " + cleanText(grid);
        result.problems.push_back({line, std::move(reason)});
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

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string cleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // CR LF is one line break, so one blank.
            if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = c >= 0xF0 && c < 0xF5   ? 4
                             : c >= 0xE0             ? 3
                             : c >= 0xC2 && c < 0xE0 ? 2
                                                     : 0;
        if (c >= 0xF5) length = 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return std::string(trim(out));
}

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
