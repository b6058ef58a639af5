#include "sky/Sky.h"

#include <libnova/earth.h>
#include <libnova/lunar.h>
#include <libnova/nutation.h>
#include <libnova/precession.h>
#include <libnova/refraction.h>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sky {

namespace {

using std::chrono::seconds;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRad = M_PI / 180;
constexpr double kKmPerAu = 149597870.7;
constexpr double kSunRadiusKm = 696000;
constexpr double kMoonRadiusKm = 1737.4;
// Refraction at the horizon in the standard atmosphere, the convention of almanacs.
constexpr double kHorizonRefraction = 34.0 / 60;
constexpr double kCivilTwilight = -6;
// WGS 84
constexpr double kEquatorKm = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;

constexpr Instant kFirst = std::chrono::sys_days(std::chrono::year(1900) / 1 / 1);
constexpr Instant kLast = std::chrono::sys_days(std::chrono::year(2101) / 1 / 1) - seconds(1);

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

double julianDay(double unixSeconds) { return 2440587.5 + unixSeconds / 86400; }

double wrap360(double degrees) {
    const double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}

double wrap180(double degrees) {
    const double d = wrap360(degrees);
    return d > 180 ? d - 360 : d;
}

Vec fromSpherical(double raDeg, double decDeg, double distance) {
    const double ra = raDeg * kRad, dec = decDeg * kRad;
    return {distance * std::cos(dec) * std::cos(ra), distance * std::cos(dec) * std::sin(ra),
            distance * std::sin(dec)};
}

// Terrestrial minus universal time in seconds: Espenak and Meeus's polynomials (1900-2150).
// libnova's own table runs some fifty seconds ahead after 2005, half an arc minute of the Moon.
double deltaT(double jdUt) {
    const double y = 2000 + (jdUt - 2451544.5) / 365.2425;
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + t * (0.407 + t * (-1 / 233.0 + t / 2547.0));
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + t * (1.067 + t * (-1 / 260.0 - t / 718.0));
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double ephemerisDay(double jdUt) { return jdUt + deltaT(jdUt) / 86400; }

// Ecliptic to equator of J2000. libnova's own equatorial functions turn its J2000 ecliptic
// coordinates with the obliquity of the date, which tilts the result by up to 0.8' a century.
ln_equ_posn equatorJ2000(const ln_lnlat_posn& ecliptic) {
    constexpr double kObliquityJ2000 = 23.4392911 * kRad;
    const double l = ecliptic.lng * kRad, b = ecliptic.lat * kRad;
    const double ra = std::atan2(
        std::sin(l) * std::cos(kObliquityJ2000) - std::tan(b) * std::sin(kObliquityJ2000),
        std::cos(l));
    const double dec = std::asin(std::sin(b) * std::cos(kObliquityJ2000) +
                                 std::cos(b) * std::sin(kObliquityJ2000) * std::sin(l));
    return {wrap360(ra / kRad), dec / kRad};
}

// The body's centre from the Earth's centre in km, on the true equator and equinox of the date
// (the frame of apparent sidereal time). libnova's series take terrestrial time and answer on
// the ecliptic of J2000, so they are precessed here; its Sun carries the nutation in longitude
// but not the aberration, which is added.
Vec geocentric(Body body, double jdUt) {
    const double jde = ephemerisDay(jdUt);
    ln_lnlat_posn ecliptic{};
    double distance = 0;
    ln_nutation nutation{};
    ln_get_nutation(jde, &nutation);
    if (body == Body::Sun) {
        ln_get_solar_ecl_coords(jde, &ecliptic);
        // The distance only scales the Sun's 9" parallax and its radius; the two leading terms
        // of the orbit's eccentricity give it to 1e-5 au at a hundredth of VSOP87's cost.
        const double anomaly = (357.5291 + 0.98560028 * (jde - 2451545.0)) * kRad;
        const double au = 1.00014 - 0.01671 * std::cos(anomaly) - 0.00014 * std::cos(2 * anomaly);
        constexpr double kAberration = 20.4898 / 3600;
        ecliptic.lng -= kAberration / au;
        distance = au * kKmPerAu;
        nutation.longitude = 0;
    } else {
        // The whole ELP 2000-82 series (precision 0) costs 9 ms a call; leaving out the terms
        // under a micro-arcsecond moves the place by 0.03' and costs 0.2 ms.
        constexpr double kLunarPrecision = 1e-6;
        ln_rect_posn moon{};
        ln_get_lunar_geo_posn(jde, &moon, kLunarPrecision);
        distance = std::sqrt(moon.X * moon.X + moon.Y * moon.Y + moon.Z * moon.Z);
        ecliptic.lng = wrap360(std::atan2(moon.Y, moon.X) / kRad);
        ecliptic.lat = std::asin(moon.Z / distance) / kRad;
    }
    ln_equ_posn j2000 = equatorJ2000(ecliptic), mean{};
    ln_get_equ_prec(&j2000, jde, &mean);
    // Nutation in right ascension and declination (Meeus, Astronomical Algorithms, 23.1).
    const double ra = mean.ra * kRad, dec = mean.dec * kRad, eps = nutation.ecliptic * kRad;
    const double trueRa =
        mean.ra +
        (std::cos(eps) + std::sin(eps) * std::sin(ra) * std::tan(dec)) * nutation.longitude -
        std::cos(ra) * std::tan(dec) * nutation.obliquity;
    const double trueDec = mean.dec + std::sin(eps) * std::cos(ra) * nutation.longitude +
                           std::sin(ra) * nutation.obliquity;
    return fromSpherical(trueRa, trueDec, distance);
}

// The station in the same frame as geocentric(), for the local sidereal angle theta (degrees).
Vec stationVector(const Station& station, double theta) {
    const double e2 = kFlattening * (2 - kFlattening);
    const double lat = station.lat * kRad;
    const double n = kEquatorKm / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    const double rho = n * std::cos(lat);
    return {rho * std::cos(theta * kRad), rho * std::sin(theta * kRad),
            n * (1 - e2) * std::sin(lat)};
}

// Greenwich apparent sidereal time in degrees, the angle of the true equinox of the date.
double apparentSidereal(double jdUt) { return ln_get_apparent_sidereal_time(jdUt) * 15; }

// The body seen from the station, given the body's geocentric vector and Greenwich apparent
// sidereal time (degrees) at that instant.
Position observe(const Vec& body, const Station& station, double siderealDegrees) {
    const double theta = wrap360(siderealDegrees + station.lon);
    const Vec v = body - stationVector(station, theta);
    // Into the station's horizon: x towards its meridian on the equator, y east, z north pole.
    const double ct = std::cos(theta * kRad), st = std::sin(theta * kRad);
    const double xm = ct * v.x + st * v.y;
    const double east = -st * v.x + ct * v.y;
    const double lat = station.lat * kRad;
    const double north = -std::sin(lat) * xm + std::cos(lat) * v.z;
    const double up = std::cos(lat) * xm + std::sin(lat) * v.z;
    Position p;
    p.azimuth = wrap360(std::atan2(east, north) / kRad);
    p.elevation = std::atan2(up, std::hypot(east, north)) / kRad;
    p.apparentElevation = p.elevation + standardRefraction(p.elevation);
    p.rangeKm = length(v);
    const double ra = std::atan2(body.y, body.x) / kRad;
    p.declination = std::atan2(body.z, std::hypot(body.x, body.y)) / kRad;
    p.hourAngle = wrap180(theta - ra);
    return p;
}

double unixSeconds(Instant t) { return static_cast<double>(t.time_since_epoch().count()); }

double radiusKm(Body body) { return body == Body::Sun ? kSunRadiusKm : kMoonRadiusKm; }

// The geocentric vectors of one body over a span, sampled from libnova and interpolated
// between the samples: the Moon every three hours by four-point Lagrange interpolation (some
// metres of its place), the Sun every two days by a straight line between two samples (the
// Sun's direction strays from the chord by under 1.5" as its speed varies along its orbit).
// A search over thousands of instants then costs a few series evaluations.
class Track {
  public:
    Track(Body body, double startUnix, double hours)
        : points(body == Body::Moon ? 4 : 2),
          step(body == Body::Moon ? 3 * 3600 : 48 * 3600),
          start(startUnix - step * static_cast<double>(points / 2 - 1)) {
        // The Moon's four points stay centred up to the span's end; the Sun's line needs its end.
        const std::size_t margin = body == Body::Moon ? 4 : 1;
        const auto count =
            std::max(points, static_cast<std::size_t>(std::ceil(hours * 3600 / step)) + margin);
        nodes.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            nodes.push_back(geocentric(body, julianDay(start + static_cast<double>(i) * step)));
        const double jd = julianDay(startUnix);
        equinoxes = apparentSidereal(jd) - ln_get_mean_sidereal_time(jd) * 15;
    }

    // Apparent sidereal time from the mean one: the nutation that parts them changes by
    // hundredths of an arc second over the span, and computing it costs ten times the rest.
    double sidereal(double unixSecs) const {
        return ln_get_mean_sidereal_time(julianDay(unixSecs)) * 15 + equinoxes;
    }

    Vec at(double unixSecs) const {
        const double u = (unixSecs - start) / step;
        const auto last = static_cast<double>(nodes.size() - points);
        const double first =
            std::clamp(std::floor(u) - static_cast<double>(points / 2 - 1), 0.0, last);
        const auto i = static_cast<std::size_t>(first);
        const double s = u - first;  // 0..points-1 over the nodes i..i+points-1
        Vec r;
        for (std::size_t k = 0; k < points; ++k) {
            double w = 1;
            for (std::size_t j = 0; j < points; ++j)
                if (j != k)
                    w *= (s - static_cast<double>(j)) /
                         (static_cast<double>(k) - static_cast<double>(j));
            r.x += w * nodes[i + k].x;
            r.y += w * nodes[i + k].y;
            r.z += w * nodes[i + k].z;
        }
        return r;
    }

  private:
    std::size_t points;  // nodes each interpolation uses
    double step;         // seconds between nodes
    double start;
    double equinoxes = 0;  // the equation of the equinoxes, degrees
    std::vector<Vec> nodes;
};

// The height of the body's upper limb over the almanac horizon (rise and set) or of its
// centre over the twilight line, in degrees; positive while the body is up.
double aboveHorizon(Body body, const Track& track, const Station& station, double unixSecs,
                    bool twilight) {
    const Position p = observe(track.at(unixSecs), station, track.sidereal(unixSecs));
    if (twilight) return p.elevation - kCivilTwilight;
    return p.elevation + std::asin(radiusKm(body) / p.rangeKm) / kRad + kHorizonRefraction;
}

// Beyond this cosine of the Sun's hour angle at the line, its path runs so near the line that
// from one day to the next it may stop rising or setting (some 62° of latitude and beyond
// around the solstices); the search decides there.
constexpr double kGrazingCosine = 0.9;

// The Sun's next crossing of the line after t0, rising or setting, found directly: the hour
// angle at which its declination of t0 meets the line gives the time to within minutes, then
// secant steps on the height itself to a tenth of a second. Nothing where the Sun's path grazes
// the line or the steps do not settle on a crossing of the right sense; a crossing found may
// lie beyond the span.
template <class Height>
std::optional<double> sunCrossing(const Height& height, const Position& atStart, double t0,
                                  double line, double lat, bool rising) {
    const double dec = atStart.declination * kRad, phi = lat * kRad;
    const double cosH0 =
        (std::sin(line * kRad) - std::sin(phi) * std::sin(dec)) / (std::cos(phi) * std::cos(dec));
    if (!(std::abs(cosH0) <= kGrazingCosine)) return std::nullopt;
    const double h0 = std::acos(cosH0) / kRad;
    // The Sun's hour angle grows by 15° an hour. One that came within the hour before t0 may
    // be just after it once the exact height is known.
    double ahead = wrap360((rising ? -h0 : h0) - atStart.hourAngle);
    if (ahead > 345) ahead -= 360;
    double t = t0 + ahead * 240;
    constexpr double kDay = 86400;
    for (int attempt = 0; attempt < 2; ++attempt) {
        double before = t + 60, hBefore = height(before), h = height(t);
        for (int step = 0; step < 8 && h != hBefore; ++step) {
            const double next = t - h * (t - before) / (h - hBefore);
            before = t;
            hBefore = h;
            t = next;
            h = height(t);
            if (std::abs(t - before) < 0.1) break;
        }
        const bool settled = std::abs(t - before) < 0.1;
        const bool rightSense = (height(t + 1) > height(t - 1)) == rising;
        if (!settled || !rightSense) return std::nullopt;
        if (t > t0) return t;
        t += kDay;  // the crossing was just before t0: the next day's is the one
    }
    return std::nullopt;
}

RiseSet searchEvents(Body body, const Station& station, Instant from, std::chrono::hours within,
                     bool twilight) {
    RiseSet events;
    if (!coversDate(from)) return events;
    const double hours = static_cast<double>(within.count());
    const double t0 = unixSeconds(from), end = t0 + hours * 3600;
    const Track track(body, t0, hours);
    const auto height = [&](double t) { return aboveHorizon(body, track, station, t, twilight); };
    const auto event = [&](double t) {
        return Event{Instant{seconds(std::llround(t))},
                     observe(track.at(t), station, track.sidereal(t)).azimuth};
    };
    if (body == Body::Sun) {
        const Position start = observe(track.at(t0), station, track.sidereal(t0));
        const double line =
            twilight ? kCivilTwilight
                     : -kHorizonRefraction - std::asin(kSunRadiusKm / start.rangeKm) / kRad;
        const auto rise = sunCrossing(height, start, t0, line, station.lat, true);
        const auto set = sunCrossing(height, start, t0, line, station.lat, false);
        if (rise && set) {
            if (*rise <= end) events.rise = event(*rise);
            if (*set <= end) events.set = event(*set);
            return events;
        }
    }
    // The Moon is up for at least some hours near the poles' edge cases too; a ten-minute step
    // finds every crossing but a graze shorter than that.
    constexpr double kStep = 600;
    double before = t0, hBefore = height(t0);
    for (double t = t0 + kStep; t <= end && !(events.rise && events.set); t += kStep) {
        const double h = height(t);
        const bool rising = hBefore < 0 && h >= 0;
        const bool setting = hBefore >= 0 && h < 0;
        if ((rising && !events.rise) || (setting && !events.set)) {
            double lo = before, hi = t;
            while (hi - lo > 0.5) {
                const double mid = (lo + hi) / 2;
                ((height(mid) >= 0) == rising ? hi : lo) = mid;
            }
            (rising ? events.rise : events.set) = event(hi);
        }
        before = t;
        hBefore = h;
    }
    return events;
}

// The Moon half a minute before and after an instant: their mean is its place at the instant
// (the orbit's curvature moves it by a metre in that time), their difference its range rate.
struct MoonMotion {
    double jdBefore, jdAfter;
    Vec before, after;
};

constexpr double kHalfMinute = 30;

MoonMotion moonMotion(double unixSecs) {
    const double jdBefore = julianDay(unixSecs - kHalfMinute),
                 jdAfter = julianDay(unixSecs + kHalfMinute);
    return {jdBefore, jdAfter, geocentric(Body::Moon, jdBefore), geocentric(Body::Moon, jdAfter)};
}

Vec midpoint(const MoonMotion& m) {
    return {(m.before.x + m.after.x) / 2, (m.before.y + m.after.y) / 2,
            (m.before.z + m.after.z) / 2};
}

// The range rate seen from the station in km/s, positive receding.
double rangeRate(const MoonMotion& m, const Station& station) {
    return (observe(m.after, station, apparentSidereal(m.jdAfter)).rangeKm -
            observe(m.before, station, apparentSidereal(m.jdBefore)).rangeKm) /
           (2 * kHalfMinute);
}

Eme emeFigures(const MoonMotion& m, const Position& myMoon, const Station& my, const Station& dx,
               double freqMHz) {
    const double myRate = rangeRate(m, my), dxRate = rangeRate(m, dx);
    const double hz = freqMHz > 0 ? freqMHz * 1e6 : kNaN;
    Eme e;
    e.freqMHz = freqMHz;
    e.selfDopplerHz = -2 * hz / kSpeedOfLightKmS * myRate;
    e.dxDopplerHz = -hz / kSpeedOfLightKmS * (myRate + dxRate);
    e.echoDelayS = 2 * myMoon.rangeKm / kSpeedOfLightKmS;
    e.pathLossDb = 40 * std::log10(myMoon.rangeKm / kPerigeeKm);
    return e;
}

Position nanPosition() { return {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}; }

}  // namespace

bool coversDate(Instant t) { return t >= kFirst && t <= kLast; }

Position position(Body body, const Station& station, Instant t) {
    if (!coversDate(t)) return nanPosition();
    const double jd = julianDay(unixSeconds(t));
    return observe(geocentric(body, jd), station, apparentSidereal(jd));
}

Station subPoint(Body body, Instant t) {
    if (!coversDate(t)) return {kNaN, kNaN};
    const double jd = julianDay(unixSeconds(t));
    const Vec v = geocentric(body, jd);
    const double ra = std::atan2(v.y, v.x) / kRad;
    return {std::atan2(v.z, std::hypot(v.x, v.y)) / kRad, wrap180(ra - apparentSidereal(jd))};
}

double moonIlluminatedFraction(Instant t) {
    if (!coversDate(t)) return kNaN;
    return ln_get_lunar_disk(ephemerisDay(julianDay(unixSeconds(t))));
}

double standardRefraction(double elevation) {
    if (elevation < -2) return 0;
    return ln_get_refraction_adj(elevation, 1010, 10);
}

RiseSet riseSet(Body body, const Station& station, Instant from, std::chrono::hours within) {
    return searchEvents(body, station, from, within, false);
}

RiseSet civilTwilight(const Station& station, Instant from, std::chrono::hours within) {
    return searchEvents(Body::Sun, station, from, within, true);
}

Eme eme(const Station& my, const Station& dx, Instant t, double freqMHz) {
    return figures(my, dx, t, freqMHz).eme;
}

Figures figures(const Station& my, const Station& dx, Instant t, double freqMHz) {
    Figures f;
    if (!coversDate(t)) {
        f.my = f.dx = {nanPosition(), nanPosition()};
        f.eme = {freqMHz, kNaN, kNaN, kNaN, kNaN};
        return f;
    }
    const double now = unixSeconds(t), jd = julianDay(now);
    const MoonMotion motion = moonMotion(now);
    const Vec moon = midpoint(motion), sun = geocentric(Body::Sun, jd);
    const double sidereal = apparentSidereal(jd);
    f.my = {observe(sun, my, sidereal), observe(moon, my, sidereal)};
    f.dx = {observe(sun, dx, sidereal), observe(moon, dx, sidereal)};
    f.eme = emeFigures(motion, f.my.moon, my, dx, freqMHz);
    return f;
}

std::vector<MutualWindow> mutualWindows(const Station& my, const Station& dx, Instant from,
                                        std::chrono::hours span, double minElevation,
                                        double maxElevation) {
    std::vector<MutualWindow> windows;
    if (!coversDate(from)) return windows;
    span = std::clamp(span, std::chrono::hours(24), std::chrono::hours(72));
    const Instant first = std::chrono::ceil<std::chrono::minutes>(from);
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(span).count();
    const Track track(Body::Moon, unixSeconds(first), static_cast<double>(span.count()));
    const auto at = [&](Instant t) {
        const double s = unixSeconds(t);
        const Vec moon = track.at(s);
        const double sidereal = track.sidereal(s);
        return MoonAtBoth{t, observe(moon, my, sidereal), observe(moon, dx, sidereal)};
    };
    const auto seen = [&](const Position& p) {
        return p.elevation >= minElevation && p.elevation <= maxElevation;
    };
    std::optional<MoonAtBoth> open;
    MoonAtBoth last{};
    const auto close = [&] {
        const Instant middle = open->time + (last.time - open->time) / 2;
        windows.push_back({open->time, last.time, *open,
                           at(std::chrono::floor<std::chrono::minutes>(middle)), last});
        open.reset();
    };
    for (long long m = 0; m <= minutes; ++m) {
        const MoonAtBoth now = at(first + std::chrono::minutes(m));
        if (seen(now.my) && seen(now.dx)) {
            if (!open) open = now;
            last = now;
        } else if (open) {
            close();
        }
    }
    if (open) close();
    return windows;
}

std::string isoUtc(Instant t) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss hms(t - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                  int(hms.minutes().count()), int(hms.seconds().count()));
    return text;
}

std::string isoUtcMinute(Instant t) {
    std::string text = isoUtc(std::chrono::floor<std::chrono::minutes>(t));
    return text.erase(16, 3);
}

std::optional<Instant> parseIsoUtc(std::string_view text) {
    if (text.ends_with('Z'))
        text.remove_suffix(1);
    else if (text.ends_with("+00:00"))
        text.remove_suffix(6);
    const auto number = [&](std::size_t at, std::size_t digits, int& out) {
        if (at + digits > text.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if ((text.size() != 16 && text.size() != 19) || !number(0, 4, y) || text[4] != '-' ||
        !number(5, 2, mo) || text[7] != '-' || !number(8, 2, d) ||
        (text[10] != 'T' && text[10] != ' ') || !number(11, 2, h) || text[13] != ':' ||
        !number(14, 2, mi))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !number(17, 2, s))) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(unsigned(mo)),
                                          std::chrono::day(unsigned(d))};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) +
           seconds(s);
}

}  // namespace sky
