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
        .latitudeDecimal = NumberText::Format(latitude, "-#0.000000"),
        .longitudeDecimal = NumberText::Format(longitude, "-##0.000000"),
        .latitudeDms = Convertions::DDtoDMS(latitude, "LAT"),
        .longitudeDms = Convertions::DDtoDMS(longitude, "LON"),
        .grid6 = Convertions::DDtoGRID(latitude, longitude),
        .grid8 = grid8(latitude, longitude),
    };
}

std::string grid8(double latitude, double longitude) {
    // A sub-square is 5' of longitude by 2.5' of latitude: 12 and 24 to a degree. The
    // tolerance keeps a position typed on a tenth (0.1 E: 180.1 * 12 = 2161.19999...) in
    // its own tenth.
    const auto digit = [](double degreesFromEdge, double perDegree) {
        const double scaled = degreesFromEdge * perDegree;
        const double within = (scaled - std::floor(scaled)) * 10 + 1e-9;
        return static_cast<char>('0' + std::clamp(static_cast<int>(within), 0, 9));
    };
    return Convertions::DDtoGRID(latitude, longitude) + digit(longitude + 180, 12) +
           digit(latitude + 90, 24);
}

}  // namespace station
