// The Sun and the Moon above a station: where they stand, when they rise and set, and the
// figures of an Earth-Moon-Earth (moonbounce) path between two stations. Positions come from
// libnova's series (VSOP87 for the Sun, ELP 2000-82 for the Moon), brought to the equator and
// equinox of the date and seen from the station's place on the WGS 84 ellipsoid at sea level.
//
// Units: angles in degrees, distances in km, times as UTC instants (whole seconds). The series
// hold from 1900 to 2100 (coversDate); an instant outside that range gives figures that are
// all NaN and no events. A station at a pole is valid: its azimuths count from the direction
// of its own meridian, as on the way to the pole along that meridian.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

using Instant = std::chrono::sys_seconds;

// Latitude -90..90 (north positive) and longitude -180..180 (east positive), degrees.
struct Station {
    double lat = 0;
    double lon = 0;
};

enum class Body { Sun, Moon };

// True for instants from 1900-01-01 00:00 to 2100-12-31 23:59:59 UTC.
bool coversDate(Instant t);

struct Position {
    double azimuth = 0;            // from true north, clockwise, 0 <= azimuth < 360
    double elevation = 0;          // geometric, topocentric (parallax included), -90..90
    double apparentElevation = 0;  // with standard refraction (1010 hPa, 10 °C)
    double rangeKm = 0;            // from the station to the body's centre
    double declination = 0;        // geocentric, equator of date, -90..90
    double hourAngle = 0;          // geocentric local hour angle, west positive, -180..180
};

Position position(Body body, const Station& station, Instant t);

// Where the body stands in the zenith (its geocentric place on the Earth): latitude = its
// declination, longitude east positive -180..180. NaN outside the covered dates.
Station subPoint(Body body, Instant t);

// The illuminated fraction of the Moon's disc, 0 (new) to 1 (full).
double moonIlluminatedFraction(Instant t);

// Refraction of standard air (1010 hPa, 10 °C) in degrees for a geometric elevation; 0 below
// -2°, where no light reaches the station anyway.
double standardRefraction(double elevation);

struct Event {
    Instant time;
    double azimuth = 0;  // where the body stands at that time
};

struct RiseSet {
    std::optional<Event> rise;  // the first one after the instant asked for, if any in range
    std::optional<Event> set;
};

// The next rise and set within `within` after from (to within a few seconds): the body's upper
// limb at the horizon with standard refraction (34'), the Moon's parallax and its varying
// apparent radius included. None when the body stays up or down (polar day and night).
RiseSet riseSet(Body body, const Station& station, Instant from,
                std::chrono::hours within = std::chrono::hours(48));

// Civil dawn (rise) and dusk (set): the Sun's centre 6° below the horizon, as above.
RiseSet civilTwilight(const Station& station, Instant from,
                      std::chrono::hours within = std::chrono::hours(48));

inline constexpr double kSpeedOfLightKmS = 299792.458;
// The Moon's distance at a close perigee, the reference of pathLossDb.
inline constexpr double kPerigeeKm = 356400;

struct Eme {
    double freqMHz = 0;
    double selfDopplerHz = 0;  // the shift of my own echo: -2 f/c times my range rate
    double dxDopplerHz = 0;    // of the far station's signal at mine: -f/c (my + its range rate)
    double echoDelayS = 0;     // my own echo: twice my range over c
    double pathLossDb = 0;     // my echo's loss beyond that at perigee: 40 log10(range/perigee)
};

// The figures for a frequency in MHz (> 0; otherwise the shifts are NaN) at instant t.
Eme eme(const Station& my, const Station& dx, Instant t, double freqMHz);

struct StationSky {
    Position sun, moon;
};

// What a display refreshes every second: both bodies at both stations and the EME figures,
// computed once for all of them (three series evaluations, well under a millisecond).
struct Figures {
    StationSky my, dx;
    Eme eme;
};

Figures figures(const Station& my, const Station& dx, Instant t, double freqMHz);

// The Moon as seen from both ends of a path at one instant.
struct MoonAtBoth {
    Instant time;
    Position my, dx;
};

struct MutualWindow {
    Instant start, end;  // whole minutes, the first and the last minute the Moon is seen
    MoonAtBoth atStart, atMiddle, atEnd;
};

// The periods within `span` after from (whole minutes; checked at every minute) in which the
// Moon's geometric elevation is at least minElevation and at most maxElevation at both
// stations. A window under way at from starts at from; one still open at the end of the span
// ends there. span is held to 24..72 hours.
std::vector<MutualWindow> mutualWindows(const Station& my, const Station& dx, Instant from,
                                        std::chrono::hours span, double minElevation,
                                        double maxElevation = 90);

// "2024-03-05T06:07:08Z" (ISO 8601, UTC, to the second).
std::string isoUtc(Instant t);
// "2024-03-05T06:07Z" (ISO 8601, UTC, to the minute).
std::string isoUtcMinute(Instant t);
// Reads "YYYY-MM-DDTHH:MM[:SS][Z]" (a space may stand for T; +00:00 for Z); nothing for any
// other text or an impossible date.
std::optional<Instant> parseIsoUtc(std::string_view text);

}  // namespace sky
