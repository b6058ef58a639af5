// The azimuthal-equidistant projection centred on my station, on the program's sphere of
// radius 6371 km: every point lies at its great-circle distance from the centre, in the
// direction of its initial bearing from the centre, so the straight lines through the centre
// are the great circles an antenna beams along. Distances and directions agree with
// Convertions::Distance and Convertions::Heading (before Heading truncates to whole degrees).
//
// Plane coordinates are kilometres from the centre: x east, y north. The whole world is the
// disc of radius kRimKm; the antipode is its rim, where every direction meets.
#pragma once

namespace map {

inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kPi = 3.14159265358979323846;
// Half the circumference: the plane radius of the antipode.
inline constexpr double kRimKm = kPi * kEarthRadiusKm;

struct PlanePoint {
    double x = 0;  // km east of the centre
    double y = 0;  // km north of the centre
};

struct GeoPoint {
    double lat = 0;  // degrees, north positive, -90..90
    double lon = 0;  // degrees, east positive, -180..180
};

class AzimuthalEquidistant {
  public:
    // centre: degrees; a latitude outside -90..90 is clamped to the pole.
    explicit AzimuthalEquidistant(GeoPoint centre);

    GeoPoint centre() const { return centre_; }

    // The plane point of a position in degrees. The antipode, which every direction reaches,
    // goes to the rim in the direction of Convertions::Heading to it. NaN in gives NaN out.
    PlanePoint forward(GeoPoint point) const;

    // The position of a plane point, longitude in -180..180; false (and point untouched) for a
    // plane point beyond the rim or not finite.
    bool inverse(PlanePoint plane, GeoPoint& point) const;

  private:
    GeoPoint centre_;
    double sinLat_;
    double cosLat_;
};

}  // namespace map
