// Where the Maidenhead grid's lines fall: the boundaries at which Convertions::DDtoGRID changes
// its answer at a given number of characters. Fields are 20 degrees of longitude by 10 of
// latitude, squares 2 by 1, sub-squares 5 by 2.5 minutes; all count from 180 west and 90 south.
#pragma once

#include <vector>

namespace map {

enum class GridLevel {
    Field,      // 2 characters, "FN"
    Square,     // 4 characters, "FN42"
    SubSquare,  // 6 characters, "FN42ll"
};

// Degrees of longitude or latitude between two neighbouring lines of the level.
double lonStep(GridLevel level);
double latStep(GridLevel level);
// Characters of a grid text at the level: 2, 4 or 6.
int gridLength(GridLevel level);

// The lines' longitudes in from..to (degrees, inclusive), west to east; lines outside
// -180..180 are given as they fall (a range may run past 180 to cross the date line).
// An empty or non-finite range, or one wider than 720 degrees, gives no lines.
std::vector<double> gridLongitudes(double from, double to, GridLevel level);
// The lines' latitudes in from..to clamped to -90..90, south to north.
std::vector<double> gridLatitudes(double from, double to, GridLevel level);

}  // namespace map
