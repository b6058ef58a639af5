#include "geo/Convertions.h"
#include "map/Projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using map::AzimuthalEquidistant;
using map::GeoPoint;
using map::PlanePoint;

// The point distanceKm from start along the initial bearing, on the program's sphere.
GeoPoint destination(GeoPoint start, double bearingDeg, double distanceKm) {
    const double d = distanceKm / map::kEarthRadiusKm;
    const double phi1 = Convertions::DegToRad(start.lat);
    const double theta = Convertions::DegToRad(bearingDeg);
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(theta));
    const double lambda = std::atan2(std::sin(theta) * std::sin(d) * std::cos(phi1),
                                     std::cos(d) - std::sin(phi1) * std::sin(phi2));
    return {Convertions::RadToDeg(phi2), start.lon + Convertions::RadToDeg(lambda)};
}

const GeoPoint kBoston{42.479165, -71.041671};

TEST(Projection, KnownPointsForwardAndBack) {
    struct Case {
        const char* what;
        GeoPoint centre;
        GeoPoint point;
        PlanePoint plane;
    };
    const Case cases[] = {
        {"centre", kBoston, kBoston, {0, 0}},
        // Every direction reaches the antipode: it lies where the program's bearing points,
        // as the path command and the map's path say.
        {"antipode on the rim, towards the bearing", {0, 0}, {0, 180}, {map::kRimKm, 0}},
        {"due east 1,000 km on the equator",
         {0, 0},
         {0, Convertions::RadToDeg(1000.0 / 6371.0)},
         {1000, 0}},
        {"due east 1,000 km from Boston", kBoston, destination(kBoston, 90, 1000), {1000, 0}},
        {"due north 2,000 km", kBoston, destination(kBoston, 0, 2000), {0, 2000}},
        {"south-west 5,000 km",
         kBoston,
         destination(kBoston, 225, 5000),
         {-5000 / std::sqrt(2.0), -5000 / std::sqrt(2.0)}},
        {"across the date line", {10, 179}, destination({10, 179}, 90, 500), {500, 0}},
        {"from the north pole", {90, 0}, {0, 90}, {map::kRimKm / 2, 0}},
        // On a pole every direction is south (north): the longitude comes from the plane point
        // alone, not from the rounding left in the centre's cosine.
        {"1,000 km towards 135 degrees from the north pole",
         {90, 0},
         {81.0067839408127, 45},
         {1000 / std::sqrt(2.0), -1000 / std::sqrt(2.0)}},
        {"1,000 km towards 45 degrees from the south pole",
         {-90, 30},
         {-81.0067839408127, 75},
         {1000 / std::sqrt(2.0), 1000 / std::sqrt(2.0)}},
        {"near the rim from the north pole", {90, 0}, {-89, -120}, {-17237.275993, 9951.945935}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AzimuthalEquidistant projection(c.centre);
        const PlanePoint plane = projection.forward(c.point);
        EXPECT_NEAR(plane.x, c.plane.x, 1e-3);
        EXPECT_NEAR(plane.y, c.plane.y, 1e-3);
        GeoPoint back;
        ASSERT_TRUE(projection.inverse(c.plane, back));
        if (std::hypot(c.plane.x, c.plane.y) < map::kRimKm - 1) {
            EXPECT_NEAR(back.lat, c.point.lat, 1e-7);
            EXPECT_NEAR(std::remainder(back.lon - c.point.lon, 360.0), 0, 1e-7);
        } else {
            EXPECT_NEAR(back.lat, c.point.lat, 1e-4);  // the rim is one point: any direction
        }
    }
}

// The map must show what the calculator says: the distance from the centre is Distance and
// the direction truncates to Heading, over pairs spread across the globe.
TEST(Projection, AgreesWithDistanceAndHeading) {
    for (double lat1 = -80; lat1 <= 80; lat1 += 23) {
        for (double lon1 = -170; lon1 <= 170; lon1 += 37) {
            const AzimuthalEquidistant projection({lat1, lon1});
            for (double lat2 = -85; lat2 <= 85; lat2 += 17) {
                for (double lon2 = -175; lon2 <= 175; lon2 += 29) {
                    const PlanePoint p = projection.forward({lat2, lon2});
                    const double km = Convertions::Distance(lat1, lon1, lat2, lon2);
                    ASSERT_NEAR(std::hypot(p.x, p.y), km, 1e-6) << lat1 << "," << lon1;
                    if (km < 1 || km > map::kRimKm - 1) continue;
                    double bearing = Convertions::RadToDeg(std::atan2(p.x, p.y));
                    if (bearing < 0) bearing += 360;
                    const int heading = Convertions::Heading(lat1, lon1, lat2, lon2);
                    // Whole degrees apart at most where truncation meets rounding.
                    const double gap = std::remainder(bearing - heading, 360.0);
                    ASSERT_TRUE(gap > -1e-9 && gap < 1 + 1e-9) << bearing << " vs " << heading;
                }
            }
        }
    }
}

TEST(Projection, InverseRefusesWhatIsNotOnTheMap) {
    const AzimuthalEquidistant projection(kBoston);
    GeoPoint point{1, 2};
    EXPECT_FALSE(projection.inverse({map::kRimKm + 1, 0}, point));
    EXPECT_FALSE(projection.inverse({NAN, 0}, point));
    EXPECT_FALSE(projection.inverse({INFINITY, 0}, point));
    EXPECT_EQ(point.lat, 1);
    EXPECT_EQ(point.lon, 2);
}

}  // namespace
