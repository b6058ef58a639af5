// Maidenhead grids of 4, 6, 8 and 10 characters as logs carry them, and positions in the
// forms logs write them, turned into the texts a stored row holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

struct Position {
    double lat = 0;  // degrees, north positive, -90..90
    double lon = 0;  // degrees, east positive, -180..180
};

// Whether text is a grid of 4, 6, 8 or 10 characters, either case: field letters A-R,
// square digits, sub-square letters A-X, extended-square digits, and A-X again.
bool isGrid(std::string_view text);

// A grid's first six characters (or four) in the program's letter case: "fn42LL17" gives
// "FN42ll", "fn42" gives "FN42". The text must satisfy isGrid.
std::string storedGrid(std::string_view grid);

// The centre of the grid's cell as the stored row's longitude and latitude texts. For 4 and
// 6 characters these are exactly the program's own texts (the calculator's "Calc LON/LAT");
// 8 and 10 characters give the centre of their smaller cell. The text must satisfy isGrid.
void gridCentreTexts(std::string_view grid, std::string& lon, std::string& lat);

// The exact centre of the grid's cell (a 4-character grid: the centre of its square, not of
// a sub-square), for arithmetic rather than display. The text must satisfy isGrid.
Position gridCentre(std::string_view grid);

// Whether position lies in the grid's cell (its edges included, with a margin of about a
// metre for rounding in the file). The text must satisfy isGrid.
bool gridContains(std::string_view grid, const Position& position);

// The grid "JJ00" or "JJ00aa" (either case) that loggers write when they know no location.
bool isPlaceholderGrid(std::string_view grid);

// A coordinate in the ADIF form: hemisphere letter, degrees, a blank, minutes with decimals
// ("N042 28.750", also the unpadded "N53 11.200" and "W003 2.600"). axis is 'N' for a latitude
// (N or S) or 'E' for a longitude (E or W). Out of range or malformed: nothing.
std::optional<double> parseAdifCoordinate(std::string_view text, char axis);

// The ADIF form of a coordinate, "N042 28.750" / "W071 02.500" (minutes to 3 decimals).
std::string adifCoordinate(double degrees, char axis);

// A decimal-degree text that is one number and nothing else ("-71.5", ".958330"); nothing
// for "", "abc" or "12abc".
std::optional<double> parseDecimal(std::string_view text);

// The stored six-decimal text of a coordinate ("-###.000000", the program's own pattern).
std::string coordinateText(double degrees);

}  // namespace exchange
