#include "map/GridLines.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {

std::vector<double> linesFrom(double origin, double step, double from, double to) {
    std::vector<double> lines;
    if (!std::isfinite(from) || !std::isfinite(to) || to < from || to - from > 720) return lines;
    const double first = std::ceil((from - origin) / step);
    const double last = std::floor((to - origin) / step);
    for (double k = first; k <= last; ++k) lines.push_back(origin + k * step);
    return lines;
}

}  // namespace

double lonStep(GridLevel level) {
    switch (level) {
        case GridLevel::Field:
            return 20.0;
        case GridLevel::Square:
            return 2.0;
        case GridLevel::SubSquare:
            return 1.0 / 12.0;
    }
    return 20.0;
}

double latStep(GridLevel level) { return lonStep(level) / 2.0; }

int gridLength(GridLevel level) {
    switch (level) {
        case GridLevel::Field:
            return 2;
        case GridLevel::Square:
            return 4;
        case GridLevel::SubSquare:
            return 6;
    }
    return 2;
}

std::vector<double> gridLongitudes(double from, double to, GridLevel level) {
    return linesFrom(-180.0, lonStep(level), from, to);
}

std::vector<double> gridLatitudes(double from, double to, GridLevel level) {
    return linesFrom(-90.0, latStep(level), std::max(from, -90.0), std::min(to, 90.0));
}

}  // namespace map
