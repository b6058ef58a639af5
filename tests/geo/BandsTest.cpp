#include "geo/Bands.h"

#include <gtest/gtest.h>

namespace {

TEST(Bands, FrequenciesNameTheirBand) {
    const struct {
        uint64_t hz;
        const char* band;
    } cases[] = {
        {14'074'000, "20m"},        {50'313'000, "6m"},
        {144'174'000, "2m"},        {432'065'000, "70cm"},
        {1'296'065'000, "23cm"},    {10'368'100'000, "3cm"},  // beyond 32 bits
        {24'048'000'000, "1.25cm"}, {148'000'000, "2m"},      // band edges belong to the band
        {148'000'001, ""},          {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(bands::bandName(c.hz), c.band) << c.hz;
}

TEST(Bands, NamesAreKnownInEitherCase) {
    EXPECT_TRUE(bands::isBandName("2m"));
    EXPECT_TRUE(bands::isBandName("70CM"));
    EXPECT_TRUE(bands::isBandName("1.25cm"));
    EXPECT_FALSE(bands::isBandName("144"));
    EXPECT_FALSE(bands::isBandName(""));
    EXPECT_FALSE(bands::isBandName("2mm"));
    const auto names = bands::bandNames();
    ASSERT_EQ(names.size(), 23u);
    EXPECT_EQ(names.front(), "160m");
    EXPECT_EQ(names.back(), "1.25cm");
}

}  // namespace
