// Coordinate arithmetic of the whole program: conversions between Maidenhead grid squares,
// decimal degrees and degrees/minutes/seconds, the great-circle distance and the initial
// bearing between two stations. Functions of their arguments alone (Distance and Heading keep
// the last path's sines and cosines per thread, which changes no result); no input makes them
// fail: unusable input gives an empty text or an out-of-range number and the caller checks.
//
// Positions are degrees as doubles, north and east positive; the working domain is
// -90 <= latitude <= 90 and -180 <= longitude <= 180. The constants are those of the
// program's established results (sub-square steps 0.083333 and 0.0416665, Earth radius
// 6371 km), so results match what operators have logged before, digit for digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Convertions {

inline constexpr double kStatuteMilesPerKm = 0.621371192;
inline constexpr double kNauticalMilesPerKm = 0.539956803;

// The characters of a grid text as Unicode code points of its UTF-8; a byte that begins no
// well-formed sequence is one character of its own (U+FFFD). Every length rule for a grid
// counts these, so "FN4\u00e9" is 4 characters wherever it is checked.
std::u32string gridCharacters(std::string_view grid);

// Whether grid has the length of a grid square: 4 or 6 characters (as gridCharacters counts).
bool isGridLength(std::string_view grid);

// Decimal-degree text ("-###.000000", e.g. "42.479165", ".958330") of the centre of the
// grid's sub-square on one axis. grid: 4 or 6 characters (isGridLength), either case (a
// 4-character grid counts as sub-square "LL"); axis: "LAT" or "LON", either case. Any other
// length or axis gives "". Characters outside their alphabet, non-ASCII ones included, are
// not rejected: they count as position 0 and give a coordinate outside the square.
std::string GRIDtoDD(const std::string& grid, const std::string& axis);

// 6-character grid, field letters upper case and sub-square letters lower case ("FN42ll").
// Exactly 180 east or 90 north give field letter "S". Outside the working domain the result
// is still 6 characters but meaningless; NaN and infinities give a grid, never a crash.
std::string DDtoGRID(double lat, double lon);

// DDtoGRID for a position at the edges of the working domain too: 180 east is 180 west, and
// 90 north lies in the top row of squares as 90 south lies in the bottom one, so the grid
// always has field letters A-R and is one the program reads back. Elsewhere as DDtoGRID.
std::string gridOfPosition(double lat, double lon);

// Decimal-degree text ("-#0.000000", e.g. "-71.041667") of degrees + minutes/60 +
// seconds/3600, negated for hemisphere "S" or "W" (either case). No range check: minutes 75
// add 1.25 degrees. Any other hemisphere, "" included, gives "".
std::string DMStoDD(int32_t deg, int32_t min, int32_t sec, const std::string& hemisphere);

// DMS text of |value|: "DD:MM:SS.S:H" (12 characters) for axis "LAT", "DDD:MM:SS.S:H"
// (13 characters) for "LON", letter N/S or E/W by the sign. Seconds are rounded to one
// decimal and not carried ("003:59:60.0:E"). Any other axis gives "". NaN and infinities
// give a text with empty seconds, never a crash.
std::string DDtoDMS(double value, const std::string& axis);

// Great-circle distance in kilometres by the spherical law of cosines (radius 6371 km).
// The cosine is clamped to [-1, 1], so identical or antipodal positions give 0 (or a rounding
// residue below a metre) and half the circumference, never NaN.
double Distance(double lat1, double lon1, double lat2, double lon2);

// Initial bearing from position 1 to position 2 in whole degrees, 0..359, truncated (359.7
// gives 359). Two identical positions give 0; NaN gives 0 and infinities some bearing in
// 0..359.
int32_t Heading(double lat1, double lon1, double lat2, double lon2);

// A distance as the program shows it everywhere, in kilometres, statute miles and nautical
// miles, each rounded to one decimal without a leading zero ("5301.8", ".0"; number_text's
// "######.0"). km: kilometres; infinity or NaN gives three empty texts.
struct DistanceTexts {
    std::string km;
    std::string statuteMiles;
    std::string nauticalMiles;
};
DistanceTexts distanceTexts(double km);

// The distance by the rule of VHF/UHF contests (IARU Region 1): the great-circle angle between
// the two positions in degrees times 111.2 km, not rounded. Same domain as Distance; the
// result runs from 0 to about 20,016 km.
double contestKm(double lat1, double lon1, double lat2, double lon2);

// The point a grid stands for in contest distances (IARU Region 1): the exact centre of its
// cell, the grid cut to 6 characters as the contest rules do, so a 4-character grid stands
// for its square's centre (not for sub-square "LL", as the calculator's fields have it).
// grid: 4, 6, 8 or 10 characters, either case, each in its alphabet (field A-R, sub-square
// A-X); false, lat and lon untouched, for anything else. A position given in degrees stands
// for itself.
bool contestPoint(std::string_view grid, double& lat, double& lon);

// Contest points of a distance in commenced kilometres: whole kilometres plus one (0.0 gives
// 1, 43.17 gives 44). km: 0 up to the contest distance of antipodes.
int32_t commencedKm(double km);

double DegToRad(double degrees);
double RadToDeg(double radians);

}  // namespace Convertions
