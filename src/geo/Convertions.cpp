#include "geo/Convertions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>
#include <utility>

#include "geo/NumberText.h"

namespace Convertions {

namespace {

using number_text::Format;
using number_text::toInt32;

constexpr std::string_view kGridLetters = "ABCDEFGHIJKLMNOPQRSTUVWX";
constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLowerLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr int32_t kEarthRadiusKm = 6371;

// 1-based position ignoring case in an alphabet of consecutive ASCII characters (grid letters
// or digits); 0 when absent, which the grid arithmetic then carries on with (one step before
// the first letter) rather than rejecting. Computed, not searched: every stored station's grid
// is read through it.
int32_t positionIn(std::string_view alphabet, char32_t ch) {
    const char32_t upper = ch >= U'a' && ch <= U'z' ? ch - (U'a' - U'A') : ch;
    const auto first = static_cast<char32_t>(alphabet.front());
    const auto last = static_cast<char32_t>(alphabet.back());
    return upper < first || upper > last ? 0 : static_cast<int32_t>(upper - first) + 1;
}

// Character number `number` (1-based) of alphabet. Coordinates far outside the globe give
// numbers past either end; they take the nearest end so the grid is still 6 characters.
char characterNumber(std::string_view alphabet, int64_t number) {
    const int64_t last = static_cast<int64_t>(alphabet.size());
    return alphabet[static_cast<std::size_t>(std::clamp<int64_t>(number, 1, last) - 1)];
}

struct DegreeLine {
    int64_t line;    // whole degree at or below the coordinate (64 bits: the -1 can't wrap)
    double minutes;  // minutes above that line, 0 <= minutes < 60 inside the domain
};

DegreeLine degreeLineBelow(double degrees) {
    const int32_t whole = toInt32(degrees);
    const double fraction = degrees - whole;
    if (degrees >= 0) return {whole, fraction * 60};
    if (degrees == whole) return {whole, 0.0};
    return {int64_t{whole} - 1, 60 - std::fabs(fraction) * 60};
}

// Sines and cosines of both latitudes and of the longitude difference. Callers ask for the
// distance and the heading of one path one after the other (the main window, every row of a
// station list), so each thread keeps the last path's values and the second call skips the
// six functions. They are pure, so the results are the same bits either way.
struct PathTrig {
    bool filled = false;
    std::array<std::uint64_t, 4> key{};
    double sinPhi1 = 0, cosPhi1 = 0, sinPhi2 = 0, cosPhi2 = 0, sinDelta = 0, cosDelta = 0;
};

const PathTrig& pathTrig(double lat1, double lon1, double lat2, double lon2) {
    thread_local PathTrig last;
    const std::array<std::uint64_t, 4> key = {
        std::bit_cast<std::uint64_t>(lat1), std::bit_cast<std::uint64_t>(lon1),
        std::bit_cast<std::uint64_t>(lat2), std::bit_cast<std::uint64_t>(lon2)};
    if (!last.filled || key != last.key) {
        const double phi1 = DegToRad(lat1);
        const double phi2 = DegToRad(lat2);
        const double delta = DegToRad(lon2 - lon1);
        last = {true,
                key,
                std::sin(phi1),
                std::cos(phi1),
                std::sin(phi2),
                std::cos(phi2),
                std::sin(delta),
                std::cos(delta)};
    }
    return last;
}

// Length and first code point of the UTF-8 sequence at the start of text; {1, U+FFFD} when
// it is not well formed (truncated, overlong, a surrogate or beyond U+10FFFF).
std::pair<std::size_t, char32_t> decodeOne(std::string_view text) {
    constexpr std::pair<std::size_t, char32_t> kBad{1, 0xfffd};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {1, lead};
    const std::size_t length = lead >= 0xf8   ? 0
                               : lead >= 0xf0 ? 4
                               : lead >= 0xe0 ? 3
                               : lead >= 0xc0 ? 2
                                              : 0;
    if (length == 0 || length > text.size()) return kBad;
    char32_t code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return kBad;
        code = (code << 6) | (next & 0x3f);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return kBad;
    }
    return {length, code};
}

// The characters of a grid text that has 4 or 6 of them, into code, in place (GRIDtoDD runs
// for every row of a station list, and a u32string of 4 or more holds them on the heap). The
// count, or 7 for a text with more.
using GridCodes = std::array<char32_t, 6>;

std::size_t gridCodes(std::string_view grid, GridCodes& code) {
    std::size_t size = 0;
    for (; !grid.empty(); ++size) {
        if (size == code.size()) return size + 1;
        const auto [length, point] = decodeOne(grid);
        code[size] = point;
        grid.remove_prefix(length);
    }
    return size;
}

}  // namespace

std::u32string gridCharacters(std::string_view grid) {
    std::u32string characters;
    while (!grid.empty()) {
        const auto [length, code] = decodeOne(grid);
        characters.push_back(code);
        grid.remove_prefix(length);
    }
    return characters;
}

bool isGridLength(std::string_view grid) {
    GridCodes code;
    const std::size_t length = gridCodes(grid, code);
    return length == 4 || length == 6;
}

std::string GRIDtoDD(const std::string& text, const std::string& axis) {
    GridCodes grid;
    const std::size_t size = gridCodes(text, grid);
    if (size != 4 && size != 6) return "";
    const char32_t lonSub = size == 6 ? grid[4] : U'L';
    const char32_t latSub = size == 6 ? grid[5] : U'L';

    double value = 0;
    if (number_text::equalsIgnoringCase(axis, "LON")) {
        const int32_t whole = (positionIn(kGridLetters, grid[0]) - 1) * 20 - 180 +
                              (positionIn(kDigits, grid[2]) - 1) * 2;
        double part = positionIn(kGridLetters, lonSub) * 0.083333;
        part = part - 0.0416665;
        value = part + whole;
    } else if (number_text::equalsIgnoringCase(axis, "LAT")) {
        const int32_t whole =
            (positionIn(kGridLetters, grid[1]) - 1) * 10 - 90 + (positionIn(kDigits, grid[3]) - 1);
        double part = positionIn(kGridLetters, latSub) * 0.0416665;
        part = part - 0.02083325;
        value = part + whole;
    } else {
        return "";
    }
    return Format(value, "-###.000000");
}

DistanceTexts distanceTexts(double km) {
    constexpr std::string_view kPattern = "######.0";
    return {Format(km, kPattern), Format(km * kStatuteMilesPerKm, kPattern),
            Format(km * kNauticalMilesPerKm, kPattern)};
}

std::string DDtoGRID(double lat, double lon) {
    const int32_t n = toInt32(lon + 180);
    const int32_t i = toInt32(lat + 90);

    std::string grid(6, ' ');
    grid[0] = characterNumber(kUpperLetters, toInt32(n / 20.0 + 1));
    grid[1] = characterNumber(kUpperLetters, toInt32(i / 10.0 + 1));
    grid[2] = characterNumber(kDigits, toInt32(n / 2.0) - toInt32(n / 20.0) * 10 + 1);
    grid[3] = characterNumber(kDigits, i - toInt32(i / 10.0) * 10 + 1);

    const DegreeLine lonLine = degreeLineBelow(lon);
    const int32_t x = toInt32(lonLine.minutes / 5);
    // The even degree is the western half of the 2-degree square: "a".."l", the odd one "m".."x".
    grid[4] =
        characterNumber(kLowerLetters, lonLine.line % 2 == 0 ? int64_t{x} + 1 : int64_t{x} + 13);

    const DegreeLine latLine = degreeLineBelow(lat);
    grid[5] = characterNumber(kLowerLetters, toInt32(latLine.minutes / 2.5 + 1));
    return grid;
}

std::string gridOfPosition(double lat, double lon) {
    if (lon == 180) lon = -180;
    // A nanodegree below the pole: the next double below 90 rounds back to 180 in lat + 90.
    if (lat == 90) lat = 90 - 1e-9;
    return DDtoGRID(lat, lon);
}

std::string DMStoDD(int32_t deg, int32_t min, int32_t sec, const std::string& hemisphere) {
    double value = ((static_cast<double>(sec) / 60) + min) / 60 + deg;
    const auto is = [&hemisphere](std::string_view letter) {
        return number_text::equalsIgnoringCase(hemisphere, letter);
    };
    if (is("S") || is("W")) value = value * -1;
    if (is("N") || is("S")) return Format(value, "-#0.000000");
    if (is("E") || is("W")) return Format(value, "-##0.000000");
    return "";
}

std::string DDtoDMS(double value, const std::string& axis) {
    const bool latitude = number_text::equalsIgnoringCase(axis, "LAT");
    char letter = ' ';
    if (latitude) {
        letter = value < 0 ? 'S' : 'N';
    } else if (number_text::equalsIgnoringCase(axis, "LON")) {
        letter = value < 0 ? 'W' : 'E';
    } else {
        return "";
    }
    value = std::fabs(value);
    const int32_t d = toInt32(value);
    const double m = (value - d) * 60;
    const int32_t wholeMinutes = toInt32(m);
    const double s = (m - wholeMinutes) * 60;

    std::string text = Format(d, latitude ? "00" : "000");
    text += ':';
    text += Format(wholeMinutes, "00");
    text += ':';
    text += Format(s, "00.0");
    text += ':';
    text += letter;
    return text;
}

double Distance(double lat1, double lon1, double lat2, double lon2) {
    const PathTrig& t = pathTrig(lat1, lon1, lat2, lon2);
    const double c = t.sinPhi1 * t.sinPhi2 + (t.cosPhi1 * t.cosPhi2) * t.cosDelta;
    // Two identical or antipodal positions can round a hair past +/-1, outside arccos.
    return std::acos(std::clamp(c, -1.0, 1.0)) * static_cast<double>(kEarthRadiusKm);
}

double contestKm(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kKmPerDegree = 111.2;
    return RadToDeg(Distance(lat1, lon1, lat2, lon2) / kEarthRadiusKm) * kKmPerDegree;
}

bool contestPoint(std::string_view grid, double& lat, double& lon) {
    const std::size_t size = grid.size();
    if (size != 4 && size != 6 && size != 8 && size != 10) return false;
    // Pairs of field letters, square digits, sub-square letters, then digits and letters again.
    const auto valueOf = [](char c, std::size_t pair) {
        if (pair % 2 == 1) return c >= '0' && c <= '9' ? c - '0' : -1;
        const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        return upper >= 'A' && upper <= (pair == 0 ? 'R' : 'X') ? upper - 'A' : -1;
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (valueOf(grid[i], i / 2) < 0) return false;
    }
    double west = -180, south = -90, width = 20, height = 10;
    for (std::size_t pair = 0; pair < std::min<std::size_t>(size, 6) / 2; ++pair) {
        if (pair > 0) {
            const double steps = pair == 1 ? 10 : 24;
            width /= steps;
            height /= steps;
        }
        west += valueOf(grid[2 * pair], pair) * width;
        south += valueOf(grid[2 * pair + 1], pair) * height;
    }
    lat = south + height / 2;
    lon = west + width / 2;
    return true;
}

int32_t commencedKm(double km) { return static_cast<int32_t>(std::floor(km)) + 1; }

int32_t Heading(double lat1, double lon1, double lat2, double lon2) {
    const PathTrig& t = pathTrig(lat1, lon1, lat2, lon2);
    const double y = t.sinDelta * t.cosPhi2;
    const double x = t.cosPhi1 * t.sinPhi2 - (t.sinPhi1 * t.cosPhi2) * t.cosDelta;
    const double theta = RadToDeg(std::atan2(y, x));
    return toInt32(theta + 360) % 360;
}

double DegToRad(double degrees) { return degrees * 0.017453292519943295; }

double RadToDeg(double radians) { return radians * 57.29577951308232; }

}  // namespace Convertions
