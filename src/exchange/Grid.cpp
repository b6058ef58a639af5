#include "exchange/Grid.h"

#include <cmath>
#include <cstdio>

#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

bool isLetterUpTo(char c, char last) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper >= 'A' && upper <= last;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int letterIndex(char c) { return (c >= 'a' ? c - 'a' : c - 'A'); }

// The south-west corner of the grid's cell and the cell's size, in degrees.
struct Cell {
    double west = -180, south = -90, width = 360, height = 180;
};

Cell cellOf(std::string_view grid) {
    Cell cell;
    cell.width = 20;
    cell.height = 10;
    cell.west += letterIndex(grid[0]) * cell.width;
    cell.south += letterIndex(grid[1]) * cell.height;
    // Each further pair divides the cell: digits by 10, letters by 24.
    for (std::size_t pair = 2; pair + 1 < grid.size(); pair += 2) {
        const bool digits = (pair / 2) % 2 == 1;
        const int steps = digits ? 10 : 24;
        cell.width /= steps;
        cell.height /= steps;
        const int x = digits ? grid[pair] - '0' : letterIndex(grid[pair]);
        const int y = digits ? grid[pair + 1] - '0' : letterIndex(grid[pair + 1]);
        cell.west += x * cell.width;
        cell.south += y * cell.height;
    }
    return cell;
}

}  // namespace

bool isGrid(std::string_view text) {
    const std::size_t n = text.size();
    if (n != 4 && n != 6 && n != 8 && n != 10) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const std::size_t pair = i / 2;
        const bool ok = pair == 0  ? isLetterUpTo(c, 'R')
                        : pair % 2 ? isDigit(c)
                                   : isLetterUpTo(c, 'X');
        if (!ok) return false;
    }
    return true;
}

std::string storedGrid(std::string_view grid) {
    std::string stored = number_text::Uppercase(grid.substr(0, 4));
    if (grid.size() >= 6) stored += number_text::Lowercase(grid.substr(4, 2));
    return stored;
}

void gridCentreTexts(std::string_view grid, std::string& lon, std::string& lat) {
    if (grid.size() <= 6) {
        const std::string text(grid);
        lon = Convertions::GRIDtoDD(text, "LON");
        lat = Convertions::GRIDtoDD(text, "LAT");
        return;
    }
    const Cell cell = cellOf(grid);
    lon = coordinateText(cell.west + cell.width / 2);
    lat = coordinateText(cell.south + cell.height / 2);
}

Position gridCentre(std::string_view grid) {
    const Cell cell = cellOf(grid);
    return {cell.south + cell.height / 2, cell.west + cell.width / 2};
}

bool gridContains(std::string_view grid, const Position& position) {
    constexpr double kMargin = 1e-5;  // about a metre
    const Cell cell = cellOf(grid);
    return position.lon >= cell.west - kMargin &&
           position.lon <= cell.west + cell.width + kMargin &&
           position.lat >= cell.south - kMargin &&
           position.lat <= cell.south + cell.height + kMargin;
}

bool isPlaceholderGrid(std::string_view grid) {
    return number_text::equalsIgnoringCase(grid, "JJ00") ||
           number_text::equalsIgnoringCase(grid, "JJ00aa");
}

std::optional<double> parseAdifCoordinate(std::string_view text, char axis) {
    if (text.empty()) return std::nullopt;
    const char hemisphere = number_text::Uppercase(text.substr(0, 1))[0];
    const bool latitude = axis == 'N';
    double sign = 0;
    if (latitude && hemisphere == 'N') sign = 1;
    if (latitude && hemisphere == 'S') sign = -1;
    if (!latitude && hemisphere == 'E') sign = 1;
    if (!latitude && hemisphere == 'W') sign = -1;
    if (sign == 0) return std::nullopt;
    std::size_t i = 1;
    int degrees = 0, degreeDigits = 0;
    while (i < text.size() && isDigit(text[i]) && degreeDigits < 3) {
        degrees = degrees * 10 + (text[i++] - '0');
        ++degreeDigits;
    }
    if (degreeDigits == 0 || i >= text.size() || text[i] != ' ') return std::nullopt;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::string_view minutesText = text.substr(i);
    if (minutesText.empty() || minutesText.size() > 12 || !isDigit(minutesText[0]))
        return std::nullopt;
    const auto minutes = parseDecimal(minutesText);
    if (!minutes || *minutes >= 60) return std::nullopt;
    const double value = degrees + *minutes / 60;
    if (value > (latitude ? 90 : 180)) return std::nullopt;
    return sign * value;
}

std::string adifCoordinate(double degrees, char axis) {
    const bool latitude = axis == 'N';
    const char hemisphere = latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E');
    // Whole thousandths of a minute first, so 59.9996 minutes carry into the degree.
    const long long thousandths = std::llround(std::fabs(degrees) * 60000);
    const long long whole = thousandths / 60000;
    const long long minuteThousandths = thousandths % 60000;
    char text[32];
    std::snprintf(text, sizeof text, "%c%03lld %02lld.%03lld", hemisphere, whole,
                  minuteThousandths / 1000, minuteThousandths % 1000);
    return text;
}

std::optional<double> parseDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    const double value = number_text::Val(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string coordinateText(double degrees) { return number_text::Format(degrees, "-###.000000"); }

}  // namespace exchange
