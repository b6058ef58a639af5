// Aircraft scatter over a path between two stations (no Qt): how high an aircraft must fly at
// each point of the path to be seen from both ends, and for one aircraft where and when it
// meets the path, how far above or below that altitude it will be, where each station points
// to it and the Doppler shift it gives.
//
// Ground distances and bearings are on the program's sphere of radius 6371 km (the one
// Convertions::Distance uses); heights see the earth as a sphere of radius 6371 km × k, so
// that k carries the bending of the radio ray. A station's ray just grazes its horizon at the
// angle ε above the horizontal (0° for an open horizon, more for a hill in the way); an
// aircraft at ground distance d is seen from a station at height h when it flies at least
//     H(h, d, ε) = (R + h)·cos ε / cos(ε + d/R) − R        (R = 6371 km × k)
// above the sea, and is seen from both when it flies above max(H1, H2), plus the band's share of
// the first Fresnel zone as clearance.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace planes {

inline constexpr double kEarthRadiusKm = 6371.0;
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kKmPerNauticalMile = 1.852;
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The usual k and Fresnel clearance (a fraction of the first Fresnel zone's radius) of the band
// of mhz: below 100 MHz 1.6 and 0.1, below 300 MHz 1.5 and 0.2, below 1000 MHz 1.4 and 0.4,
// above 1.33 and 0.6. A frequency that is not positive and finite gives those of 1296 MHz.
struct Propagation {
    double mhz = 1296;
    double k = 1.33;
    double fresnel = 0.6;
};
Propagation bandPropagation(double mhz);

// A station: position in decimal degrees, antenna height above the sea in metres, and the
// angle in degrees (-5 to 45) of the lowest ray that clears its surroundings, above the
// horizontal: 0 by default, more for a hill in the way, less for a station high above open
// ground that sees down to its horizon.
struct Site {
    double lat = 0;
    double lon = 0;
    double heightM = 0;
    double horizonDeg = 0;
};

// H above, in metres: the altitude an aircraft at dKm along the ground from a station needs
// to be seen from it (the height of the station's lowest ray there). Infinite when the grazing ray
// never comes back to that distance (ε + d/R reaches 90°); NaN for k not above 0.
double horizonAltitudeM(double heightM, double dKm, double horizonDeg, double k);

// The longest path (km) whose midpoint an aircraft at altitudeM sees from both ends, stations
// at sea level with an open horizon: 2·R·acos(R / (R + altitude)). 0 for an altitude ≤ 0.
double longestPathKm(double altitudeM, double k);

// One aircraft as the scatter figures need it; unknown values are NaN.
struct Flight {
    double lat = kNoValue;
    double lon = kNoValue;
    double altitudeM = kNoValue;
    double speedKt = kNoValue;   // ground speed
    double trackDeg = kNoValue;  // true track over the ground, 0 to 360
    double climbMPerS = 0;       // vertical rate, up positive
};

// How useful an aircraft is for the path.
enum class Rating : uint8_t {
    Now,    // at the path now and above the altitude it needs
    Good,   // heading to the path and high enough where it will cross
    Low,    // at, near or heading to the path but below the altitude it needs by -marginM
    NoUse,  // neither
};
std::string_view ratingText(Rating rating);  // "now", "good", "low", "no use"

// Where each station sees the aircraft: azimuth (degrees from true north, 0 to 360),
// elevation (degrees, with the ray bent by k), and the Doppler shift in Hz at the band's
// frequency from the change of that station's distance to the aircraft (the shift the far
// end hears is the sum of both stations' figures).
struct Look {
    double azimuthDeg = kNoValue;
    double elevationDeg = kNoValue;
    double dopplerHz = kNoValue;
};

struct Scatter {
    double pathKm = kNoValue;    // distance from the path now (the nearest point on it)
    double alongKm = kNoValue;   // where it meets the path (or is nearest), from my station
    double pointLat = kNoValue;  // that point
    double pointLon = kNoValue;
    bool crosses = false;       // its track crosses the path ahead of it
    double minutes = kNoValue;  // until it crosses at its ground speed; 0 at the path now
    double neededM = kNoValue;  // the altitude needed at that point
    double marginM = kNoValue;  // its altitude minus neededM
    Look my;
    Look dx;
    Rating rating = Rating::NoUse;
};

// The order of a list for the path: those at it now first, then by minutes to the crossing,
// then the rest by their distance from it.
bool sooner(const Scatter& a, const Scatter& b);

// What counts as at, near and heading to the path.
struct Limits {
    double atPathKm = 10;      // within this distance an aircraft is at the path now
    double nearKm = 50;        // within this it is near
    double aheadMinutes = 60;  // a crossing further ahead than this does not count
};

// The path between my station and the far one, with the propagation of its band.
class Path {
  public:
    Path(const Site& my, const Site& dx, const Propagation& propagation);

    double lengthKm() const { return length; }
    const Site& my() const { return mine; }
    const Site& dx() const { return far; }
    const Propagation& propagation() const { return band; }

    // The altitude (m) an aircraft needs at alongKm from my station (clamped to the path):
    // max(H1, H2) plus the Fresnel clearance fresnel × sqrt(λ·d1·d2 / (d1 + d2)). Lowest
    // near the middle; over either end it is what the other station needs across the path.
    double neededAltitudeM(double alongKm) const;

    // The point alongKm from my station (clamped to the path), in decimal degrees.
    void pointAt(double alongKm, double& lat, double& lon) const;

    // Every figure of one aircraft for the path. A flight without a position, or with an
    // unknown altitude, gives NoUse and NaN figures; an unknown speed or track, no crossing.
    Scatter scatter(const Flight& flight, const Limits& limits = {}) const;

  private:
    Site mine;
    Site far;
    Propagation band;
    double length = 0;
    std::array<double, 3> unitA{};  // my station, on the unit sphere
    std::array<double, 3> unitB{};
    std::array<double, 3> normal{};  // of the path's great circle; zero for a path of no length
};

// Dead reckoning: the position seconds later along the track at the ground speed (a great
// circle); unchanged when speed or track is unknown or seconds is not positive.
void advance(double& lat, double& lon, double speedKt, double trackDeg, double seconds);

// The needed altitude along the path every stepKm from my station to the far one, the far end
// included; stepKm must be positive (anything else gives an empty list).
struct ProfilePoint {
    double alongKm = 0;
    double neededM = 0;
};
std::vector<ProfilePoint> profile(const Path& path, double stepKm);

}  // namespace planes
