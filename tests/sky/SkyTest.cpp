// The Sun and the Moon against PyEphem, an ephemeris of its own (libastro's series, its own
// precession, nutation, parallax and event search), asked by ephem_oracle.py.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sky/Sky.h"

namespace {

using sky::Body;
using sky::Instant;
using sky::Station;

constexpr double kArcMinute = 1.0 / 60;

// The oracle's answer lines, one per question line.
std::vector<std::string> askEphem(const std::vector<std::string>& questions) {
    // A file of this run's own: CTest runs the cases of this program side by side.
    std::string file = testing::TempDir() + "sky_questions_XXXXXX";
    const int fd = mkstemp(file.data());
    EXPECT_GE(fd, 0);
    {
        std::ofstream out(file);
        for (const std::string& q : questions) out << q << '\n';
    }
    const std::string command = std::string(SKY_PYTHON) + " " + SKY_ORACLE + " < " + file;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<std::string> answers;
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        answers.push_back(text);
    }
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command;
    close(fd);
    std::remove(file.c_str());
    EXPECT_EQ(answers.size(), questions.size()) << command;
    answers.resize(questions.size());
    return answers;
}

Instant at(const char* text) {
    const auto t = sky::parseIsoUtc(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(Instant{});
}

std::string where(const Station& s, const char* time) {
    std::ostringstream out;
    out.precision(10);
    out << s.lat << ' ' << s.lon << ' ' << time;
    return out.str();
}

struct Place {
    const char* name;
    Station station;
    const char* time;
};

// Every latitude band, both sides of the antimeridian, the poles, dates over 1950-2100.
const Place kPlaces[] = {
    {"Netherlands 2024", {52.0, 5.0}, "2024-03-05T06:07:08Z"},
    {"Sydney 1955", {-33.9, 151.2}, "1955-07-01T12:00:00Z"},
    {"Greenland Sea 2095", {70.0, -20.0}, "2095-01-15T18:30:00Z"},
    {"equator J2000", {0.0, 100.0}, "2000-01-01T00:00:00Z"},
    {"north pole", {90.0, 0.0}, "1987-06-21T09:00:00Z"},
    {"south pole", {-90.0, 45.0}, "2041-12-01T15:45:00Z"},
    {"Tokyo end of range", {35.7, 139.7}, "2100-12-31T23:00:00Z"},
    {"Ushuaia 1950", {-54.8, -68.3}, "1950-01-01T00:00:00Z"},
    {"Fairbanks 2063", {64.8, -147.7}, "2063-09-10T04:20:00Z"},
    {"Nairobi 2012", {-1.3, 36.8}, "2012-11-13T20:38:00Z"},
    {"Fiji east of the antimeridian", {-17.7, -179.9}, "1969-07-20T20:17:40Z"},
    {"Fiji west of the antimeridian", {-17.7, 179.9}, "2077-04-02T11:11:11Z"},
    {"Svalbard 1977", {78.2, 15.6}, "1977-02-18T03:00:00Z"},
    {"Cape Town 2033", {-33.9, 18.4}, "2033-10-27T22:59:59Z"},
};

TEST(SkyPosition, AzimuthAndElevationAgreeWithEphemWithinAnArcMinute) {
    std::vector<std::string> questions;
    for (const Place& p : kPlaces) questions.push_back("pos " + where(p.station, p.time));
    const auto answers = askEphem(questions);
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
        const Place& p = kPlaces[i];
        std::istringstream in(answers[i]);
        for (const Body body : {Body::Sun, Body::Moon}) {
            double az = 0, el = 0, apparent = 0;
            in >> az >> el >> apparent;
            ASSERT_TRUE(in) << p.name << ": " << answers[i];
            const sky::Position ours = sky::position(body, p.station, at(p.time));
            SCOPED_TRACE(std::string(p.name) + (body == Body::Sun ? " Sun" : " Moon"));
            // An azimuth error shrinks on the sky by the cosine of the elevation.
            const double daz = std::remainder(ours.azimuth - az, 360.0);
            EXPECT_LT(std::abs(daz) * std::cos(el * M_PI / 180), kArcMinute) << ours.azimuth;
            EXPECT_NEAR(ours.elevation, el, kArcMinute);
            // Refraction formulas part ways only close to the horizon.
            if (el > 3) {
                EXPECT_NEAR(ours.apparentElevation, apparent, kArcMinute);
            }
            EXPECT_GE(ours.azimuth, 0);
            EXPECT_LT(ours.azimuth, 360);
        }
    }
}

TEST(SkyPosition, SubPointsAgreeWithEphem) {
    std::vector<std::string> questions;
    for (const Place& p : kPlaces) questions.push_back(std::string("sub ") + p.time);
    const auto answers = askEphem(questions);
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
        std::istringstream in(answers[i]);
        for (const Body body : {Body::Sun, Body::Moon}) {
            double lat = 0, lon = 0;
            in >> lat >> lon;
            const Station ours = sky::subPoint(body, at(kPlaces[i].time));
            SCOPED_TRACE(std::string(kPlaces[i].time) + (body == Body::Sun ? " Sun" : " Moon"));
            EXPECT_NEAR(ours.lat, lat, kArcMinute);
            EXPECT_NEAR(std::remainder(ours.lon - lon, 360.0), 0, kArcMinute);
        }
    }
}

std::string isoOrDash(const std::optional<sky::Event>& e) { return e ? sky::isoUtc(e->time) : "-"; }

void expectSameInstant(const std::string& ours, const std::string& theirs, const std::string& what,
                       long long toleranceS) {
    if (ours == "-" || theirs == "-") {
        EXPECT_EQ(ours, theirs) << what;
        return;
    }
    const auto a = sky::parseIsoUtc(ours), b = sky::parseIsoUtc(theirs);
    ASSERT_TRUE(a && b) << what;
    EXPECT_LE(std::abs((*a - *b).count()), toleranceS)
        << what << ": ours " << ours << ", ephem " << theirs;
}

TEST(SkyEvents, RiseSetAndTwilightAgreeWithEphem) {
    // Polar day and night included: none of the events, and both sides agree on that. The
    // Sun's events are worked out for the day below some 62° of latitude and searched for
    // beyond it around the solstices; seconds before and after a sunrise try the edge of
    // "the next one".
    const Place places[] = {
        {"Netherlands", {52.0, 5.0}, "2024-03-05T06:07:08Z"},
        {"Netherlands, sunrise in two seconds", {52.0, 5.0}, "2024-03-05T06:16:00Z"},
        {"Netherlands, sunrise just past", {52.0, 5.0}, "2024-03-05T06:16:05Z"},
        {"Helsinki", {60.2, 24.9}, "2025-04-15T02:00:00Z"},
        {"Reykjavik before midsummer", {64.1, -21.9}, "2024-06-10T12:00:00Z"},
        {"Sydney", {-33.9, 151.2}, "1955-07-01T12:00:00Z"},
        {"Fairbanks", {64.8, -147.7}, "2063-09-10T04:20:00Z"},
        {"Nairobi", {-1.3, 36.8}, "2099-11-13T20:38:00Z"},
        {"Fiji", {-17.7, -179.9}, "1969-07-20T20:17:40Z"},
        {"Svalbard polar night", {78.2, 15.6}, "1977-12-18T03:00:00Z"},
        {"Svalbard midnight Sun", {78.2, 15.6}, "2030-06-20T00:00:00Z"},
        {"Tromso", {69.6, 18.9}, "2016-01-25T12:00:00Z"},
    };
    std::vector<std::string> questions;
    for (const Place& p : places) {
        questions.push_back("events sun " + where(p.station, p.time));
        questions.push_back("events moon " + where(p.station, p.time));
        questions.push_back("twilight " + where(p.station, p.time));
    }
    const auto answers = askEphem(questions);
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const Place& p = places[i];
        const sky::RiseSet ours[] = {sky::riseSet(Body::Sun, p.station, at(p.time)),
                                     sky::riseSet(Body::Moon, p.station, at(p.time)),
                                     sky::civilTwilight(p.station, at(p.time))};
        const char* kinds[] = {"Sun", "Moon", "twilight"};
        for (std::size_t k = 0; k < 3; ++k) {
            std::istringstream in(answers[3 * i + k]);
            std::string rise, set;
            in >> rise >> set;
            const std::string what = std::string(p.name) + " " + kinds[k];
            // The Sun to the almanac's 5 s; the Moon, faster across the sky, to 10 s.
            const long long tolerance = k == 1 ? 10 : 5;
            expectSameInstant(isoOrDash(ours[k].rise), rise, what + " rise", tolerance);
            expectSameInstant(isoOrDash(ours[k].set), set, what + " set", tolerance);
        }
    }
}

TEST(SkyEvents, ASpanHoldsOnlyTheEventsWithinIt) {
    const Station netherlands{52.0, 5.0};
    const Instant t = at("2024-03-05T06:07:08Z");  // sunrise at 06:16, sunset at 17:27
    const sky::RiseSet full = sky::riseSet(Body::Sun, netherlands, t);
    const sky::RiseSet hour = sky::riseSet(Body::Sun, netherlands, t, std::chrono::hours(1));
    ASSERT_TRUE(full.rise && full.set && hour.rise);
    EXPECT_EQ(hour.rise->time, full.rise->time);
    EXPECT_FALSE(hour.set);
    for (const Body body : {Body::Sun, Body::Moon}) {
        const sky::RiseSet none = sky::riseSet(body, netherlands, t, std::chrono::hours(0));
        EXPECT_FALSE(none.rise || none.set);
    }
}

TEST(SkyEvents, EventAzimuthIsWhereTheBodyStandsThen) {
    const Station hamburg{53.55, 10.0};
    const sky::RiseSet sun = sky::riseSet(Body::Sun, hamburg, at("2024-06-21T00:00:00Z"));
    ASSERT_TRUE(sun.rise && sun.set);
    // Midsummer in the north: the Sun rises in the north-east and sets in the north-west.
    EXPECT_NEAR(sun.rise->azimuth, 46.5, 1.5);
    EXPECT_NEAR(sun.set->azimuth, 313.5, 1.5);
    EXPECT_NEAR(sky::position(Body::Sun, hamburg, sun.rise->time).azimuth, sun.rise->azimuth, 0.01);
}

TEST(SkyEme, DopplerAndDelayAgreeWithEphemRangeRate) {
    const Place places[] = {
        {"Netherlands", {52.0, 5.0}, "2024-03-05T06:07:08Z"},
        {"Sydney", {-33.9, 151.2}, "1955-07-01T12:00:00Z"},
        {"equator", {0.0, 100.0}, "2000-01-01T00:00:00Z"},
        {"Fairbanks", {64.8, -147.7}, "2063-09-10T04:20:00Z"},
        {"New Jersey", {40.7, -74.0}, "2086-05-30T22:10:00Z"},
    };
    const Station dx{-33.9, 18.4};
    std::vector<std::string> questions;
    for (const Place& p : places) {
        questions.push_back("rate " + where(p.station, p.time));
        questions.push_back("rate " + where(dx, p.time));
    }
    const auto answers = askEphem(questions);
    constexpr double kMHz = 1296;
    const double hzPerKmS = kMHz * 1e6 / sky::kSpeedOfLightKmS;
    for (std::size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(places[i].name);
        double range = 0, rate = 0, dxRange = 0, dxRate = 0;
        std::istringstream(answers[2 * i]) >> range >> rate;
        std::istringstream(answers[2 * i + 1]) >> dxRange >> dxRate;
        ASSERT_GT(range, 300000) << answers[2 * i];
        const sky::Eme e = sky::eme(places[i].station, dx, at(places[i].time), kMHz);
        EXPECT_NEAR(e.selfDopplerHz, -2 * hzPerKmS * rate, 2);
        EXPECT_NEAR(e.dxDopplerHz, -hzPerKmS * (rate + dxRate), 2);
        // The two lunar series part by up to some 20 km in range: 0.2 ms of delay, 0.001 dB.
        EXPECT_NEAR(e.echoDelayS, 2 * range / sky::kSpeedOfLightKmS, 2e-4);
        EXPECT_NEAR(e.pathLossDb, 40 * std::log10(range / sky::kPerigeeKm), 0.01);
    }
}

TEST(SkyEme, OppositeEndsSeeTheMoonApproachAndRecede) {
    // One station where the Moon rises, one where it sets: their range rates have opposite signs
    // and the earth's turn (up to 0.46 km/s) dominates the far station's shift.
    const Instant t = at("2024-03-05T06:00:00Z");
    const Station rising{0, -90}, setting{0, 90};
    const sky::Eme up = sky::eme(rising, rising, t, 144), down = sky::eme(setting, setting, t, 144);
    EXPECT_NE(std::signbit(up.selfDopplerHz), std::signbit(down.selfDopplerHz));
    EXPECT_TRUE(std::isnan(sky::eme(rising, setting, t, 0).selfDopplerHz));
}

TEST(SkyWindows, MutualWindowsAgreeWithEphemToTheMinute) {
    struct Path {
        const char* name;
        Station my, dx;
        const char* time;
        int hours;
        double minElevation;
    };
    const Path paths[] = {
        {"Europe to North America", {52.0, 5.0}, {40.7, -74.0}, "2024-03-05T06:07:00Z", 72, 5},
        {"Europe to Australia", {48.1, 11.6}, {-31.9, 115.9}, "2031-08-14T00:00:00Z", 48, 10},
        {"Japan to Brazil, no window",
         {35.7, 139.7},
         {-23.5, -46.6},
         "2019-05-01T00:00:00Z",
         24,
         20},
    };
    std::vector<std::string> questions;
    for (const Path& p : paths) {
        std::ostringstream q;
        q << "windows " << p.my.lat << ' ' << p.my.lon << ' ' << p.dx.lat << ' ' << p.dx.lon << ' '
          << p.time << ' ' << p.hours << ' ' << p.minElevation;
        questions.push_back(q.str());
    }
    const auto answers = askEphem(questions);
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        const Path& p = paths[i];
        SCOPED_TRACE(p.name);
        const auto ours =
            sky::mutualWindows(p.my, p.dx, at(p.time), std::chrono::hours(p.hours), p.minElevation);
        std::istringstream in(answers[i]);
        std::vector<std::pair<std::string, std::string>> theirs;
        for (std::string w; in >> w;)
            if (w != "-") theirs.emplace_back(w.substr(0, 20), w.substr(21));
        ASSERT_EQ(ours.size(), theirs.size()) << answers[i];
        for (std::size_t k = 0; k < ours.size(); ++k) {
            expectSameInstant(sky::isoUtc(ours[k].start), theirs[k].first, "start", 10);
            expectSameInstant(sky::isoUtc(ours[k].end), theirs[k].second, "end", 10);
            // The figures at both ends are those of the window's own instants.
            EXPECT_GE(ours[k].atStart.my.elevation, p.minElevation);
            EXPECT_GE(ours[k].atMiddle.dx.elevation, p.minElevation);
            EXPECT_EQ(ours[k].atEnd.time, ours[k].end);
        }
        if (i == 2) {
            EXPECT_TRUE(ours.empty());
        }
    }
}

TEST(SkyWindows, MaximumElevationSplitsAWindow) {
    const Station my{52.0, 5.0}, dx{48.0, 10.0};
    // The Moon near its northernmost declination, culminating some 50° high in Europe.
    const Instant t = at("2024-03-19T06:00:00Z");
    const auto all = sky::mutualWindows(my, dx, t, std::chrono::hours(48), 0);
    const auto low = sky::mutualWindows(my, dx, t, std::chrono::hours(48), 0, 20);
    ASSERT_FALSE(all.empty());
    const sky::MutualWindow& whole = all.front();
    ASSERT_GT(whole.atMiddle.my.elevation, 20);
    // The low part before the culmination and the one after it are two windows.
    std::vector<sky::MutualWindow> parts;
    for (const auto& w : low)
        if (w.start >= whole.start && w.end <= whole.end) parts.push_back(w);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts.front().start, whole.start);
    EXPECT_EQ(parts.back().end, whole.end);
    for (const auto& w : parts) EXPECT_LE(w.atMiddle.my.elevation, 20);
}

TEST(SkyRange, DatesOutsideTheSeriesGiveNaNAndNoEvents) {
    const Station s{52, 5};
    for (const char* text : {"1899-12-31T23:59:59Z", "2101-01-01T00:00:00Z"}) {
        SCOPED_TRACE(text);
        const Instant t = at(text);
        EXPECT_FALSE(sky::coversDate(t));
        EXPECT_TRUE(std::isnan(sky::position(Body::Moon, s, t).azimuth));
        EXPECT_TRUE(std::isnan(sky::eme(s, s, t, 144).selfDopplerHz));
        EXPECT_TRUE(std::isnan(sky::moonIlluminatedFraction(t)));
        EXPECT_FALSE(sky::riseSet(Body::Sun, s, t).rise);
        EXPECT_TRUE(sky::mutualWindows(s, s, t, std::chrono::hours(24), 0).empty());
    }
    EXPECT_TRUE(sky::coversDate(at("1900-01-01T00:00:00Z")));
    EXPECT_TRUE(sky::coversDate(at("2100-12-31T23:59:59Z")));
}

TEST(SkyTime, IsoTextsReadAndWrite) {
    struct Case {
        const char* text;
        const char* read;  // nullptr: refused
    };
    const Case cases[] = {
        {"2024-03-05T06:07:08Z", "2024-03-05T06:07:08Z"},
        {"2024-03-05T06:07Z", "2024-03-05T06:07:00Z"},
        {"2024-03-05 06:07:08", "2024-03-05T06:07:08Z"},
        {"2024-03-05T06:07:08+00:00", "2024-03-05T06:07:08Z"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
        {"2023-02-29T00:00:00Z", nullptr},
        {"2024-03-05T24:00:00Z", nullptr},
        {"2024-03-05T06:07:08+01:00", nullptr},
        {"2024-3-5T06:07:08Z", nullptr},
        {"", nullptr},
        {"now", nullptr},
    };
    for (const Case& c : cases) {
        const auto t = sky::parseIsoUtc(c.text);
        if (!c.read) {
            EXPECT_FALSE(t) << c.text;
            continue;
        }
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(sky::isoUtc(*t), c.read);
    }
    EXPECT_EQ(sky::isoUtcMinute(at("1999-12-31T23:59:59Z")), "1999-12-31T23:59Z");
}

TEST(SkyMoon, IlluminatedFractionFollowsThePhase) {
    // A full Moon (2024-04-23 23:49) and a new Moon (2024-04-08 18:21, the eclipse).
    EXPECT_GT(sky::moonIlluminatedFraction(at("2024-04-23T23:49:00Z")), 0.99);
    EXPECT_LT(sky::moonIlluminatedFraction(at("2024-04-08T18:21:00Z")), 0.01);
}

}  // namespace
