/*
 * Checks that the lines from gridLongitudes and gridLatitudes fall exactly where the locator text
 * from Convertions::DDtoGRID changes at each GridLevel. It also checks that reversed, NaN, huge or
 * too-narrow ranges give no lines.
 */
#include "geo/Convertions.h"
#include "map/GridLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using map::GridLevel;

// Cuts the full locator to the characters of one level, so only a change at that level counts.
std::string gridAt(double lat, double lon, GridLevel level) {
    return Convertions::DDtoGRID(lat, lon).substr(0, map::gridLength(level));
}

// Each line stands where the grid text of its level changes, and nothing changes between two
// neighbouring lines.
TEST(GridLines, FallWhereTheGridTextChanges) {
    struct Case {
        GridLevel level;
        double from;
        double to;
        double other;  // the coordinate on the other axis
    };
    const Case cases[] = {
        {GridLevel::Field, -179, 179, 42.3},
        {GridLevel::Square, -75, -65, -33.7},
        {GridLevel::SubSquare, -71.5, -70.5, 42.2},
        {GridLevel::SubSquare, 0.3, 1.4, 51.6},
    };
    // Texts are sampled eps = 1e-7 degrees either side of each line.
    const double eps = 1e-7;
    for (const Case& c : cases) {
        SCOPED_TRACE(map::gridLength(c.level));
        const auto lons = map::gridLongitudes(c.from, c.to, c.level);
        ASSERT_GE(lons.size(), 2u);
        for (size_t i = 0; i < lons.size(); ++i) {
            EXPECT_NE(gridAt(c.other, lons[i] - eps, c.level),
                      gridAt(c.other, lons[i] + eps, c.level))
                << lons[i];
            if (i + 1 == lons.size()) continue;
            // Only longitudes are checked against lonStep; the latitude spacing is left to the
            // text checks.
            EXPECT_NEAR(lons[i + 1] - lons[i], map::lonStep(c.level), 1e-9);
            EXPECT_EQ(gridAt(c.other, lons[i] + eps, c.level),
                      gridAt(c.other, lons[i + 1] - eps, c.level));
        }
        // Latitudes use half the longitude range, so -179 to 179 becomes -89.5 to 89.5, inside the
        // poles.
        const auto lats = map::gridLatitudes(c.from / 2, c.to / 2, c.level);
        ASSERT_GE(lats.size(), 2u);
        for (size_t i = 0; i < lats.size(); ++i) {
            EXPECT_NE(gridAt(lats[i] - eps, c.other, c.level),
                      gridAt(lats[i] + eps, c.other, c.level))
                << lats[i];
            if (i + 1 == lats.size()) continue;
            EXPECT_EQ(gridAt(lats[i] + eps, c.other, c.level),
                      gridAt(lats[i + 1] - eps, c.other, c.level));
        }
    }
}

TEST(GridLines, RangesThatGiveNoLines) {
    EXPECT_TRUE(map::gridLongitudes(10, 5, GridLevel::Field).empty());
    EXPECT_TRUE(map::gridLongitudes(NAN, 5, GridLevel::Field).empty());
    // Two billion degrees at the finest level gives no lines rather than an enormous list.
    EXPECT_TRUE(map::gridLongitudes(-1e9, 1e9, GridLevel::SubSquare).empty());
    // The range 1 to 1.9 lies inside one Square, so no line falls within it.
    EXPECT_TRUE(map::gridLongitudes(1, 1.9, GridLevel::Square).empty());
    // Latitudes stop at the poles; both poles are lines.
    const auto lats = map::gridLatitudes(-200, 200, GridLevel::Field);
    // The range is clamped to -90..90, where Field gives 19 lines, counting both poles.
    ASSERT_EQ(lats.size(), 19u);
    EXPECT_EQ(lats.front(), -90);
    EXPECT_EQ(lats.back(), 90);
}

}  // namespace
