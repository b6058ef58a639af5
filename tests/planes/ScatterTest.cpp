// The scatter geometry: the reference figures of the needed altitude, the band's defaults,
// and one aircraft's figures against a path laid along the equator, where the expected
// crossings and times follow from plain distances.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "planes/Scatter.h"

namespace {

constexpr double kDegPerKm = 180 / (std::numbers::pi * planes::kEarthRadiusKm);

// A path along the equator from 0° E, lengthKm long, without Fresnel clearance.
planes::Path equatorPath(double lengthKm, double k, double mhz = 1296, double fresnel = 0) {
    return planes::Path({0, 0}, {0, lengthKm * kDegPerKm}, {mhz, k, fresnel});
}

struct Reference {
    const char* name;
    double pathKm;
    double k;
    double midpointM;
};

TEST(ScatterTest, NeededAltitudeAtTheMidpointMatchesTheReferenceFigures) {
    const Reference cases[] = {
        {"800 km at k=4/3", 800, 4.0 / 3, 9426},
        {"800 km at k=1", 800, 1, 12578},
        {"1000 km at k=4/3", 1000, 4.0 / 3, 14736},
    };
    for (const Reference& c : cases) {
        const planes::Path path = equatorPath(c.pathKm, c.k);
        EXPECT_NEAR(path.lengthKm(), c.pathKm, 1e-6) << c.name;
        EXPECT_NEAR(path.neededAltitudeM(c.pathKm / 2), c.midpointM, 1.0) << c.name;
        // The middle is the lowest point of the curve; over either station an aircraft must
        // be seen from the other across the whole path.
        EXPECT_GT(path.neededAltitudeM(c.pathKm / 3), c.midpointM) << c.name;
        EXPECT_NEAR(path.neededAltitudeM(0), planes::horizonAltitudeM(0, c.pathKm, 0, c.k), 1e-6)
            << c.name;
        EXPECT_NEAR(path.neededAltitudeM(c.pathKm), path.neededAltitudeM(0), 1e-6) << c.name;
    }
    // The same figure read the other way: the longest path an aircraft at 12,200 m serves.
    EXPECT_NEAR(planes::longestPathKm(12200, 4.0 / 3), 911, 1.5);
    EXPECT_NEAR(equatorPath(planes::longestPathKm(12200, 4.0 / 3), 4.0 / 3)
                    .neededAltitudeM(planes::longestPathKm(12200, 4.0 / 3) / 2),
                12200, 0.5);
    EXPECT_EQ(planes::longestPathKm(0, 4.0 / 3), 0);
}

TEST(ScatterTest, HeightsHorizonsAndClearanceMoveTheNeededAltitude) {
    const double k = 4.0 / 3;
    // From an antenna 100 m up a horizontal ray is 200 m up at the sea's horizon,
    // sqrt(2·R·h) = 41.2 km away; the ray dipping to that horizon touches the sea there.
    const double horizonKm = std::sqrt(2 * 6371 * k * 0.1);
    EXPECT_NEAR(planes::horizonAltitudeM(100, horizonKm, 0, k), 200, 0.5);
    const double dipDeg = -std::acos(6371 * k / (6371 * k + 0.1)) * 180 / std::numbers::pi;
    EXPECT_NEAR(planes::horizonAltitudeM(100, horizonKm, dipDeg, k), 0, 0.5);
    // A hill 1° high at the station: at the station itself the ray is already at its height,
    // further out it climbs by about d·tan 1°.
    EXPECT_NEAR(planes::horizonAltitudeM(0, 0, 1, k), 0, 1e-6);
    EXPECT_NEAR(planes::horizonAltitudeM(0, 10, 1, k), 10000 * std::tan(std::numbers::pi / 180) + 6,
                1.5);
    EXPECT_TRUE(std::isinf(planes::horizonAltitudeM(0, 30000, 0, k)));
    EXPECT_TRUE(std::isnan(planes::horizonAltitudeM(0, 10, 0, 0)));
    // 1296 MHz, 0.6 of the first Fresnel zone at the middle of 800 km:
    // 0.6·sqrt(0.2313 m · 400 km · 400 km / 800 km) = 129.0 m above the bare 9,426 m.
    EXPECT_NEAR(equatorPath(800, k, 1296, 0.6).neededAltitudeM(400), 9426 + 129.0, 1.5);
}

TEST(ScatterTest, BandsGiveTheirUsualKAndClearance) {
    const struct {
        double mhz;
        double k;
        double fresnel;
    } cases[] = {{50, 1.6, 0.1},    {70, 1.6, 0.1},     {144, 1.5, 0.2}, {432, 1.4, 0.4},
                 {1296, 1.33, 0.6}, {10368, 1.33, 0.6}, {0, 1.33, 0.6},  {NAN, 1.33, 0.6}};
    for (const auto& c : cases) {
        const planes::Propagation band = planes::bandPropagation(c.mhz);
        EXPECT_EQ(band.k, c.k) << c.mhz;
        EXPECT_EQ(band.fresnel, c.fresnel) << c.mhz;
    }
}

struct Case {
    const char* name;
    double lat;
    double lon;
    double altitudeM;
    double speedKt;
    double trackDeg;
    planes::Rating rating;
    bool crosses;
    double minutes;  // NaN: none
    double alongKm;
    double pathKm;
};

TEST(ScatterTest, EachAircraftGetsItsCrossingTimeMarginAndRating) {
    // 800 km along the equator at k=4/3: 9,426 m needed at the middle, 400 km from my station.
    const planes::Path path = equatorPath(800, 4.0 / 3);
    const double mid = 400 * kDegPerKm;
    const double kmPerMin480 = 480 * 1.852 / 60;
    const Case cases[] = {
        {"heading north to the middle, high", -100 * kDegPerKm, mid, 11000, 480, 0,
         planes::Rating::Good, true, 100 / kmPerMin480, 400, 100},
        {"heading north to the middle, too low", -100 * kDegPerKm, mid, 9000, 480, 0,
         planes::Rating::Low, true, 100 / kmPerMin480, 400, 100},
        {"heading south to a quarter of the path, too low for there", 50 * kDegPerKm,
         200 * kDegPerKm, 11000, 480, 180, planes::Rating::Low, true, 50 / kmPerMin480, 200, 50},
        {"over the middle now", 0, mid, 10000, 480, 90, planes::Rating::Now, false, 0, 400, 0},
        {"over the path, too low", 2 * kDegPerKm, mid, 8000, 480, 90, planes::Rating::Low, false, 0,
         400, 2},
        {"flying away", -100 * kDegPerKm, mid, 11000, 480, 180, planes::Rating::NoUse, false, NAN,
         400, 100},
        {"near, parallel and too low", -30 * kDegPerKm, mid, 8000, 480, 90, planes::Rating::Low,
         false, NAN, 400, 30},
        {"crossing the line beyond the far end", -100 * kDegPerKm, 900 * kDegPerKm, 11000, 480, 0,
         planes::Rating::NoUse, false, NAN, 800, 141.4},
        {"crossing more than an hour ahead", -900 * kDegPerKm, mid, 11000, 480, 0,
         planes::Rating::NoUse, false, NAN, 400, 900},
        {"no speed", -100 * kDegPerKm, mid, 11000, NAN, 0, planes::Rating::NoUse, false, NAN, 400,
         100},
    };
    for (const Case& c : cases) {
        planes::Flight flight;
        flight.lat = c.lat;
        flight.lon = c.lon;
        flight.altitudeM = c.altitudeM;
        flight.speedKt = c.speedKt;
        flight.trackDeg = c.trackDeg;
        const planes::Scatter s = path.scatter(flight);
        EXPECT_EQ(s.rating, c.rating) << c.name;
        EXPECT_EQ(s.crosses, c.crosses) << c.name;
        if (std::isnan(c.minutes)) {
            EXPECT_TRUE(std::isnan(s.minutes)) << c.name << ": " << s.minutes;
        } else {
            EXPECT_NEAR(s.minutes, c.minutes, 0.01) << c.name;
        }
        EXPECT_NEAR(s.alongKm, c.alongKm, 0.5) << c.name;
        EXPECT_NEAR(s.pathKm, c.pathKm, 0.5) << c.name;
        EXPECT_NEAR(s.neededM, path.neededAltitudeM(s.alongKm), 1e-6) << c.name;
        EXPECT_NEAR(s.marginM, c.altitudeM - s.neededM, 1e-6) << c.name;
    }

    planes::Flight unknown;
    unknown.lat = 0;
    unknown.lon = mid;
    const planes::Scatter none = path.scatter(unknown);
    EXPECT_EQ(none.rating, planes::Rating::NoUse);
    EXPECT_TRUE(std::isnan(none.marginM));
    EXPECT_EQ(planes::ratingText(planes::Rating::Good), "good");
    EXPECT_EQ(planes::ratingText(planes::Rating::NoUse), "no use");
}

TEST(ScatterTest, EachStationPointsAtTheAircraftAndHearsItsDoppler) {
    const planes::Path path = equatorPath(800, 4.0 / 3, 1296);
    const double mid = 400 * kDegPerKm;
    // At exactly the needed altitude over the middle, both stations see it on their horizon.
    planes::Flight flight;
    flight.lat = 0;
    flight.lon = mid;
    flight.altitudeM = path.neededAltitudeM(400);
    flight.speedKt = 480;
    flight.trackDeg = 0;
    planes::Scatter s = path.scatter(flight);
    EXPECT_NEAR(s.my.azimuthDeg, 90, 1e-6);
    EXPECT_NEAR(s.dx.azimuthDeg, 270, 1e-6);
    EXPECT_NEAR(s.my.elevationDeg, 0, 1e-6);
    EXPECT_NEAR(s.dx.elevationDeg, 0, 1e-6);
    // Flying across the line of sight: no shift.
    EXPECT_NEAR(s.my.dopplerHz, 0, 1e-3);

    // Heading east along the path, 480 kt: closing on the far station and leaving mine, each
    // by nearly the full 247 m/s (1,067 Hz at 1296 MHz), less the angle to the aircraft.
    flight.trackDeg = 90;
    s = path.scatter(flight);
    const double full = 480 * 1852 / 3600.0 / 299792458.0 * 1296e6;
    EXPECT_LT(s.my.dopplerHz, -0.99 * full);
    EXPECT_GT(s.dx.dopplerHz, 0.99 * full);
    EXPECT_NEAR(s.my.dopplerHz, -s.dx.dopplerHz, 1e-6);
}

TEST(ScatterTest, DeadReckoningFollowsTheGreatCircle) {
    // 480 kt for an hour is 888.96 km: 7.995° of the equator eastwards, or of a meridian.
    double lat = 0;
    double lon = 179;
    planes::advance(lat, lon, 480, 90, 3600);
    EXPECT_NEAR(lat, 0, 1e-9);
    EXPECT_NEAR(lon, 179 + 7.9946 - 360, 1e-3);
    lat = 10;
    lon = 20;
    planes::advance(lat, lon, 480, 0, 3600);
    EXPECT_NEAR(lat, 17.9946, 1e-3);
    EXPECT_NEAR(lon, 20, 1e-9);
    planes::advance(lat, lon, NAN, 0, 3600);
    EXPECT_NEAR(lat, 17.9946, 1e-3);
}

TEST(ScatterTest, TheProfileRunsEveryStepToTheFarEnd) {
    const auto points = planes::profile(equatorPath(805, 4.0 / 3), 10);
    ASSERT_EQ(points.size(), 82u);
    EXPECT_EQ(points.front().alongKm, 0);
    EXPECT_NEAR(points[40].alongKm, 400, 1e-9);
    EXPECT_NEAR(points.back().alongKm, 805, 1e-6);
    EXPECT_TRUE(planes::profile(equatorPath(805, 4.0 / 3), 0).empty());
}

}  // namespace
