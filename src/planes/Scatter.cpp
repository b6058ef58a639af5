#include "planes/Scatter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace planes {

namespace {

using Vec = std::array<double, 3>;

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kLightMPerS = 299792458.0;

Vec unit(double lat, double lon) {
    const double phi = lat * kDeg;
    const double lambda = lon * kDeg;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec scaled(const Vec& a, double factor) { return {a[0] * factor, a[1] * factor, a[2] * factor}; }

Vec sum(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// a/|a|, or zero for a vector too short to give a direction.
Vec normalized(const Vec& a) {
    const double length = norm(a);
    return length < 1e-12 ? Vec{} : scaled(a, 1 / length);
}

// The angle (radians) between two unit vectors, exact at small angles too.
double angle(const Vec& a, const Vec& b) { return std::atan2(norm(cross(a, b)), dot(a, b)); }

// The signed angle from a to b about the axis (both in the plane normal to the axis).
double turn(const Vec& a, const Vec& b, const Vec& axis) {
    return std::atan2(dot(cross(a, b), axis), dot(a, b));
}

void latLon(const Vec& v, double& lat, double& lon) {
    lat = std::atan2(v[2], std::hypot(v[0], v[1])) / kDeg;
    lon = std::atan2(v[1], v[0]) / kDeg;
}

// The unit vector pointing along trackDeg over the ground at the unit position p.
Vec heading(const Vec& p, double trackDeg) {
    const Vec north = normalized({-p[2] * p[0], -p[2] * p[1], p[0] * p[0] + p[1] * p[1]});
    const Vec east = normalized({-p[1], p[0], 0});
    if (norm(north) == 0) return {};  // at a pole no track has a direction
    const double theta = trackDeg * kDeg;
    return sum(scaled(north, std::cos(theta)), scaled(east, std::sin(theta)));
}

double azimuth(double lat1, double lon1, double lat2, double lon2) {
    const double phi1 = lat1 * kDeg;
    const double phi2 = lat2 * kDeg;
    const double dLambda = (lon2 - lon1) * kDeg;
    const double az = std::atan2(std::sin(dLambda) * std::cos(phi2),
                                 std::cos(phi1) * std::sin(phi2) -
                                     std::sin(phi1) * std::cos(phi2) * std::cos(dLambda)) /
                      kDeg;
    return az < 0 ? az + 360 : az;
}

bool known(double value) { return std::isfinite(value); }

}  // namespace

Propagation bandPropagation(double mhz) {
    if (!(mhz > 0) || !std::isfinite(mhz)) return {};
    if (mhz < 100) return {mhz, 1.6, 0.1};
    if (mhz < 300) return {mhz, 1.5, 0.2};
    if (mhz < 1000) return {mhz, 1.4, 0.4};
    return {mhz, 1.33, 0.6};
}

double horizonAltitudeM(double heightM, double dKm, double horizonDeg, double k) {
    if (!(k > 0)) return kNoValue;
    const double radius = kEarthRadiusKm * 1000 * k;
    const double epsilon = horizonDeg * kDeg;
    const double reach = epsilon + std::max(dKm, 0.0) * 1000 / radius;
    if (reach >= std::numbers::pi / 2) return std::numeric_limits<double>::infinity();
    return (radius + heightM) * std::cos(epsilon) / std::cos(reach) - radius;
}

double longestPathKm(double altitudeM, double k) {
    if (!(altitudeM > 0) || !(k > 0)) return 0;
    const double radius = kEarthRadiusKm * k;
    return 2 * radius * std::acos(radius / (radius + altitudeM / 1000));
}

std::string_view ratingText(Rating rating) {
    switch (rating) {
        case Rating::Now:
            return "now";
        case Rating::Good:
            return "good";
        case Rating::Low:
            return "low";
        case Rating::NoUse:
            break;
    }
    return "no use";
}

bool sooner(const Scatter& a, const Scatter& b) {
    const double ma = std::isfinite(a.minutes) ? a.minutes : HUGE_VAL;
    const double mb = std::isfinite(b.minutes) ? b.minutes : HUGE_VAL;
    if (ma != mb) return ma < mb;
    return a.pathKm < b.pathKm;
}

Path::Path(const Site& my, const Site& dx, const Propagation& propagation)
    : mine(my),
      far(dx),
      band(propagation),
      unitA(unit(my.lat, my.lon)),
      unitB(unit(dx.lat, dx.lon)) {
    length = angle(unitA, unitB) * kEarthRadiusKm;
    normal = normalized(cross(unitA, unitB));
}

double Path::neededAltitudeM(double alongKm) const {
    const double d1 = std::clamp(alongKm, 0.0, length);
    const double d2 = length - d1;
    const double seen = std::max(horizonAltitudeM(mine.heightM, d1, mine.horizonDeg, band.k),
                                 horizonAltitudeM(far.heightM, d2, far.horizonDeg, band.k));
    if (length <= 0 || !(band.mhz > 0)) return seen;
    const double wavelengthM = kLightMPerS / (band.mhz * 1e6);
    return seen + band.fresnel * std::sqrt(wavelengthM * d1 * d2 * 1000 / length);
}

void Path::pointAt(double alongKm, double& lat, double& lon) const {
    const double along = std::clamp(alongKm, 0.0, length) / kEarthRadiusKm;
    // The direction of travel at my station, in the path's plane.
    const Vec forward = cross(normal, unitA);
    latLon(sum(scaled(unitA, std::cos(along)), scaled(forward, std::sin(along))), lat, lon);
}

Scatter Path::scatter(const Flight& flight, const Limits& limits) const {
    Scatter out;
    if (!known(flight.lat) || !known(flight.lon) || !known(flight.altitudeM)) return out;
    const Vec p = unit(flight.lat, flight.lon);
    const double span = length / kEarthRadiusKm;

    // The nearest point of the path: the foot on its great circle, or the nearer end.
    Vec nearest = angle(p, unitA) <= angle(p, unitB) ? unitA : unitB;
    if (norm(normal) > 0) {
        const Vec foot = normalized(sum(p, scaled(normal, -dot(p, normal))));
        const double along = turn(unitA, foot, normal);
        if (norm(foot) > 0 && along >= 0 && along <= span) nearest = foot;
    }
    out.pathKm = angle(p, nearest) * kEarthRadiusKm;
    Vec point = nearest;

    const Vec direction = known(flight.trackDeg) ? heading(p, flight.trackDeg) : Vec{};
    const double speedKmPerMin = flight.speedKt * kKmPerNauticalMile / 60;
    if (norm(direction) > 0 && speedKmPerMin > 0 && norm(normal) > 0) {
        const Vec track = cross(p, direction);  // the normal of the aircraft's great circle
        Vec meet = normalized(cross(normal, track));
        if (norm(meet) > 0) {
            if (turn(p, meet, track) < 0) meet = scaled(meet, -1);  // the one ahead
            const double along = turn(unitA, meet, normal);
            const double minutes = angle(p, meet) * kEarthRadiusKm / speedKmPerMin;
            if (along >= 0 && along <= span && minutes <= limits.aheadMinutes) {
                out.crosses = true;
                out.minutes = minutes;
                point = meet;
            }
        }
    }
    if (!out.crosses && out.pathKm <= limits.atPathKm) out.minutes = 0;

    out.alongKm = std::clamp(turn(unitA, point, normal), 0.0, span) * kEarthRadiusKm;
    if (norm(normal) == 0) out.alongKm = 0;
    latLon(point, out.pointLat, out.pointLon);
    out.neededM = neededAltitudeM(out.alongKm);
    out.marginM = flight.altitudeM - out.neededM;

    const bool high = out.marginM >= 0;
    if (out.pathKm <= limits.atPathKm) {
        out.rating = high ? Rating::Now : Rating::Low;
    } else if (out.crosses) {
        out.rating = high ? Rating::Good : Rating::Low;
    } else if (out.pathKm <= limits.nearKm && !high) {
        out.rating = Rating::Low;
    }

    // The aircraft's velocity (m/s) for the Doppler shift, on the true sphere.
    const Vec velocity = sum(scaled(direction, flight.speedKt * kKmPerNauticalMile / 3.6),
                             scaled(p, flight.climbMPerS));
    const bool moving = known(flight.speedKt) && norm(direction) > 0;
    const auto look = [&](const Site& site) {
        Look seen;
        seen.azimuthDeg = azimuth(site.lat, site.lon, flight.lat, flight.lon);
        const Vec s = unit(site.lat, site.lon);
        const double radius = kEarthRadiusKm * 1000;
        const double bent = angle(s, p) / band.k;  // the central angle on the k-earth
        const double ratio =
            (radius * band.k + site.heightM) / (radius * band.k + flight.altitudeM);
        seen.elevationDeg = std::atan2(std::cos(bent) - ratio, std::sin(bent)) / kDeg;
        if (moving && band.mhz > 0) {
            const Vec line =
                sum(scaled(p, radius + flight.altitudeM), scaled(s, -(radius + site.heightM)));
            const double rangeRate = dot(line, velocity) / norm(line);
            seen.dopplerHz = -band.mhz * 1e6 * rangeRate / kLightMPerS;
        }
        return seen;
    };
    out.my = look(mine);
    out.dx = look(far);
    return out;
}

void advance(double& lat, double& lon, double speedKt, double trackDeg, double seconds) {
    if (!known(speedKt) || !known(trackDeg) || !(seconds > 0) || !known(lat) || !known(lon)) return;
    const double delta = speedKt * kKmPerNauticalMile * seconds / 3600 / kEarthRadiusKm;
    const double phi1 = lat * kDeg;
    const double theta = trackDeg * kDeg;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                                  std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda =
        lon * kDeg + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    lat = phi2 / kDeg;
    lon = std::remainder(lambda / kDeg, 360.0);
}

std::vector<ProfilePoint> profile(const Path& path, double stepKm) {
    std::vector<ProfilePoint> points;
    if (!(stepKm > 0) || !std::isfinite(stepKm)) return points;
    const double length = path.lengthKm();
    for (double along = 0; along < length; along += stepKm) {
        points.push_back({along, path.neededAltitudeM(along)});
    }
    points.push_back({length, path.neededAltitudeM(length)});
    return points;
}

}  // namespace planes
