#include "map/Projection.h"

#include "geo/Convertions.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {
constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kDegPerRad = 180.0 / kPi;
}  // namespace

AzimuthalEquidistant::AzimuthalEquidistant(GeoPoint centre)
    : centre_{std::clamp(centre.lat, -90.0, 90.0), centre.lon},
      sinLat_(std::sin(centre_.lat * kRadPerDeg)),
      cosLat_(std::cos(centre_.lat * kRadPerDeg)) {}

PlanePoint AzimuthalEquidistant::forward(GeoPoint point) const {
    const double phi = point.lat * kRadPerDeg;
    const double delta = (point.lon - centre_.lon) * kRadPerDeg;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double cosDelta = std::cos(delta);
    // The two terms of the bearing's arctangent are also the sine of the angular distance
    // split into east and north parts, so one arctangent gives the distance without the
    // precision the arccosine loses near the centre.
    const double east = std::sin(delta) * cosPhi;
    const double north = cosLat_ * sinPhi - sinLat_ * cosPhi * cosDelta;
    const double cosC = sinLat_ * sinPhi + cosLat_ * cosPhi * cosDelta;
    // Both terms lie within -1..1, where the plain root neither overflows nor loses a digit
    // that matters, at a fraction of std::hypot's cost on a path that runs per point.
    const double sinC = std::sqrt(east * east + north * north);
    const double km = std::atan2(sinC, cosC) * kEarthRadiusKm;
    if (sinC < 1e-15) {
        if (cosC > 0) return {0, 0};
        // Every direction reaches the antipode; it goes where the program's bearing to it
        // points, so that the map and the figures give one answer.
        const double heading =
            Convertions::Heading(centre_.lat, centre_.lon, point.lat, point.lon) * kRadPerDeg;
        return {km * std::sin(heading), km * std::cos(heading)};
    }
    return {km * east / sinC, km * north / sinC};
}

bool AzimuthalEquidistant::inverse(PlanePoint plane, GeoPoint& point) const {
    if (!std::isfinite(plane.x) || !std::isfinite(plane.y)) return false;
    const double rho = std::hypot(plane.x, plane.y);
    if (rho > kRimKm) return false;
    if (rho == 0) {
        point = centre_;
        return true;
    }
    const double c = rho / kEarthRadiusKm;
    const double sinC = std::sin(c);
    const double cosC = std::cos(c);
    const double sinLat = std::clamp(sinLat_ * cosC + cosLat_ * sinC * plane.y / rho, -1.0, 1.0);
    const double lat = std::asin(sinLat);
    // Both terms are kept in the plane's own lengths: on a pole the second one is exactly the
    // north part, where the textbook form divides two rounding residues.
    const double lon = centre_.lon * kRadPerDeg +
                       std::atan2(plane.x * sinC, rho * cosLat_ * cosC - plane.y * sinLat_ * sinC);
    double lonDeg = std::remainder(lon * kDegPerRad, 360.0);
    if (lonDeg == -180.0 && centre_.lon > 0) lonDeg = 180.0;
    point = {lat * kDegPerRad, lonDeg};
    return true;
}

}  // namespace map
