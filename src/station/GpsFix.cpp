#include "station/GpsFix.h"

#include <algorithm>
#include <cmath>

#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace station {

std::string modeText(GpsMode mode) {
    switch (mode) {
        case GpsMode::NotConnected:
            return "not connected";
        case GpsMode::Silent:
            return "waiting for gpsd";
        case GpsMode::NoFix:
            return "no fix";
        case GpsMode::Fix2D:
            return "2D fix";
        case GpsMode::Fix3D:
            return "3D fix";
    }
    return {};
}

PositionTexts positionTexts(double latitude, double longitude) {
    return {
        .latitudeDecimal = number_text::Format(latitude, "-#0.000000"),
        .longitudeDecimal = number_text::Format(longitude, "-##0.000000"),
        .latitudeDms = Convertions::DDtoDMS(latitude, "LAT"),
        .longitudeDms = Convertions::DDtoDMS(longitude, "LON"),
        .grid6 = Convertions::gridOfPosition(latitude, longitude),
        .grid8 = grid8(latitude, longitude),
    };
}

std::string grid8(double latitude, double longitude) {
    // The digits cut the sub-square that gridOfPosition chose, measured from that square's own
    // corner: computing them from the position on their own disagrees with the letters at an
    // exact sub-square edge, where the two roundings fall on different sides. A sub-square is
    // 5' of longitude by 2.5' of latitude; the tolerance keeps a position typed on a tenth in
    // its own tenth.
    const std::string grid = Convertions::gridOfPosition(latitude, longitude);
    if (longitude == 180) longitude = -180;  // as gridOfPosition counts it
    const double west = (grid[0] - 'A') * 20 + (grid[2] - '0') * 2 + (grid[4] - 'a') / 12.0 - 180;
    const double south = (grid[1] - 'A') * 10 + (grid[3] - '0') + (grid[5] - 'a') / 24.0 - 90;
    const auto digit = [](double fromEdge, double tenthsPerDegree) {
        const double tenths = std::floor(fromEdge * tenthsPerDegree + 1e-9);
        return static_cast<char>('0' + std::clamp(static_cast<int>(tenths), 0, 9));
    };
    return grid + digit(longitude - west, 120) + digit(latitude - south, 240);
}

}  // namespace station
