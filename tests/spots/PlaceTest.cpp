// Where a spotted station is: the spot's locator, the stored station's grid, the country's
// centre; the bearing and distance from my station and from the spotter.
#include "spots/Place.h"

#include <gtest/gtest.h>

#include <string>

#include "calls/Country.h"

namespace {

spots::Spot spotOf(const char* call, const char* grid, const char* spotterGrid) {
    spots::Spot spot;
    spot.call = call;
    spot.grid = grid;
    spot.spotterGrid = spotterGrid;
    return spot;
}

TEST(Place, TheSpotThenTheStoredGridThenTheCountrysCentre) {
    const calls::CountryFile countries =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    spots::Placer placer;
    placer.setCountries(&countries);
    placer.setStored({{"OH1LA", "kp20"}, {"DL1ABC", "JO62qm"}, {"G4XYZ", "not a grid"}});
    const struct {
        const char* name;
        spots::Spot spot;
        spots::GridFrom from;
        const char* grid;
        const char* country;
    } cases[] = {
        {"the spot's locator comes first", spotOf("OH1LA", "KP32eq", ""), spots::GridFrom::Spot,
         "KP32eq", ""},
        {"a stored station's grid, in the program's form", spotOf("oh1la", "", ""),
         spots::GridFrom::Stored, "KP20", ""},
        {"a portable call finds its home call's grid", spotOf("EA8/DL1ABC/P", "", ""),
         spots::GridFrom::Stored, "JO62qm", ""},
        {"a stored text that is no grid is passed over", spotOf("G4XYZ", "", ""),
         spots::GridFrom::Country, "", "England"},
        {"the country's centre, named", spotOf("9A1CCY", "", ""), spots::GridFrom::Country, "",
         "Croatia"},
        {"nothing places a call of no country", spotOf("K1ABC/AM", "", ""), spots::GridFrom::None,
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const spots::Placed placed = placer.place(c.spot);
        EXPECT_EQ(placed.from, c.from);
        EXPECT_EQ(placed.grid, c.grid);
        EXPECT_EQ(placed.country, c.country);
        EXPECT_FALSE(placed.measured) << "my position is not set";
    }
    const spots::Placed croatia = placer.place(spotOf("9A1CCY", "", ""));
    EXPECT_DOUBLE_EQ(croatia.lat, 45.18);
    EXPECT_DOUBLE_EQ(croatia.lon, 15.30);
}

TEST(Place, MeasuresFromMeAndFromTheSpotter) {
    spots::Placer placer;
    placer.setMyPosition(52.5, 13.0);  // JO62's centre
    const spots::Placed placed = placer.place(spotOf("OH6OKSA", "KP32eq", "JO43hv"));
    ASSERT_TRUE(placed.measured);
    // An independent haversine at 6371 km: 1379 km at 29.6 degrees; from JO43hv 1417 km.
    EXPECT_EQ(placed.bearing, 29);
    EXPECT_NEAR(placed.km, 1379, 6);
    ASSERT_TRUE(placed.fromSpotter);
    EXPECT_NEAR(placed.spotterKm, 1417, 6);
    EXPECT_FALSE(placer.place(spotOf("OH6OKSA", "KP32eq", "")).fromSpotter);
    EXPECT_EQ(spots::gridFromName(spots::GridFrom::Country), "country");
    EXPECT_EQ(spots::gridFromName(spots::GridFrom::None), "");
}

}  // namespace
