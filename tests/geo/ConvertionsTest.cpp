#include "geo/Convertions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "geo/NumberText.h"

namespace {

using namespace Convertions;
using number_text::Format;
using number_text::Val;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GRIDtoDD, GivesTheSubSquareCentreOnEachAxis) {
    const struct {
        const char* grid;
        const char* axis;
        const char* expected;
    } cases[] = {
        {"FN42", "LAT", "42.479165"},
        {"FN42", "LON", "-71.041670"},
        {"FN42ll", "LAT", "42.479165"},  // a 4-character grid is sub-square "LL"
        {"FN42LL", "LON", "-71.041670"},
        {"fn42ll", "LAT", "42.479165"},
        {"FN42", "lon", "-71.041670"},
        {"JJ00", "LON", ".958330"},  // no integer digit for a zero whole part
        {"JJ00", "LAT", ".479165"},
        {"II99xx", "LAT", "-.020837"},
        {"AA00aa", "LON", "-179.958334"},
        {"RR99xx", "LAT", "89.979163"},
        {"SS00", "LON", "180.958329"},   // letters past "R" are accepted, off the globe
        {"Z?42", "LON", "-191.041671"},  // outside the alphabet counts as position 0
        {"FN42", "ALT", ""},
        {"FN42", "", ""},
        {"FN4", "LON", ""},
        {"FN42l", "LAT", ""},
        {"FN42llx", "LAT", ""},
        {"", "LAT", ""},
        // Lengths count characters, not bytes; a non-ASCII character is outside every alphabet.
        {"FN4\xc3\xa9", "LAT", "39.479165"},
        {"FN4\xc3\xa9", "LON", "-71.041670"},
        {"FN\xc3\xa9", "LON", ""},
        {"FN42\xc3\xa9l", "LAT", "42.479165"},
        {"FN4\xff", "LAT", "39.479165"},  // a stray byte is one character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GRIDtoDD(c.grid, c.axis), c.expected) << c.grid << " " << c.axis;
    }
}

TEST(GridLength, CountsCodePointsOfTheUtf8Text) {
    const struct {
        const char* text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"FN42", 4},
        {"FN4\xc3\xa9", 4},            // two-byte character
        {"FN\xe2\x82\xac", 3},         // three-byte character
        {"FN42\xf0\x9f\x93\xa1l", 6},  // four-byte character
        {"FN\xc3", 3},                 // truncated sequence
        {"FN\xc0\x81", 4},             // overlong form: two stray bytes
        {"FN\xed\xa0\x80", 5},         // encoded surrogate
        {"FN\xf8\x88\x80\x80", 6},     // no sequence starts with F8
        {"FN42ll\xc3\xa9", 7},         // one past the longest grid
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convertions::gridCharacters(c.text).size(), c.characters) << c.text;
        EXPECT_EQ(Convertions::isGridLength(c.text), c.characters == 4 || c.characters == 6)
            << c.text;
    }
}

TEST(DDtoGRID, GivesTheCanonicalSixCharacterGrid) {
    const struct {
        double lat;
        double lon;
        const char* expected;
    } cases[] = {
        {42.479165, -71.041671, "FN42ll"},
        {51.5, 0.1, "JO01bm"},
        {51.5, -0.1, "IO91wm"},
        {-33.5, 151.25, "QF56pm"},
        {-33.0, -72.0, "FF47aa"},  // a whole negative degree starts a new degree
        {0, 0, "JJ00aa"},
        {10.0, 70.5, "MK50ga"},
        {10.0, 71.5, "MK50sa"},
        {10.0, -109.5, "DK50ga"},  // west and east alike within the square
        {-89.99, -179.99, "AA00aa"},
        {89.99, 179.99, "RR99xx"},
        {90, 180, "SS00aa"},  // the exact ends fall into the field after "R"
        {-90, -180, "AA00aa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DDtoGRID(c.lat, c.lon), c.expected) << c.lat << ", " << c.lon;
    }
}

// DDtoGRID of the centre that GRIDtoDD gives, read back as the program reads its fields,
// must return the grid in canonical case. Every field and square is covered; within each
// square a diagonal of sub-squares, shifted from square to square, so that every sub-square
// letter meets every field and square digit.
TEST(DDtoGRID, ReturnsTheGridWhoseCentreGRIDtoDDGives) {
    const std::string fields = "ABCDEFGHIJKLMNOPQR";
    const std::string subs = "abcdefghijklmnopqrstuvwx";
    for (int lonField = 0; lonField < 18; ++lonField) {
        for (int latField = 0; latField < 18; ++latField) {
            for (int square = 0; square < 100; ++square) {
                for (int sub = 0; sub < 24; ++sub) {
                    const std::string canonical = {fields[lonField],
                                                   fields[latField],
                                                   static_cast<char>('0' + square / 10),
                                                   static_cast<char>('0' + square % 10),
                                                   subs[sub],
                                                   subs[(sub * 7 + square + latField) % 24]};
                    // Typed grids come in any case.
                    std::string typed = canonical;
                    if (square % 2 == 1) {
                        for (char& ch : typed) ch = static_cast<char>(std::tolower(ch));
                        typed[4] = static_cast<char>(std::toupper(typed[4]));
                    }
                    const double lon = Val(GRIDtoDD(typed, "LON"));
                    const double lat = Val(GRIDtoDD(typed, "LAT"));
                    ASSERT_EQ(DDtoGRID(lat, lon), canonical) << typed;
                }
            }
        }
    }
}

TEST(DMStoDD, SumsAndSignsByHemisphere) {
    const struct {
        int32_t deg, min, sec;
        const char* hemisphere;
        const char* expected;
    } cases[] = {
        {71, 2, 30, "W", "-71.041667"},
        {0, 30, 0, "N", "0.500000"},
        {42, 28, 45, "n", "42.479167"},
        {5, 0, 0, "E", "5.000000"},
        {33, 30, 0, "s", "-33.500000"},
        {0, 30, 0, "w", "-0.500000"},
        {0, 0, 0, "S", "0.000000"},   // negative zero shows no sign
        {0, 75, 0, "N", "1.250000"},  // no range check
        {179, 59, 59, "E", "179.999722"},
        {1, 2, 3, "X", ""},
        {1, 2, 3, "", ""},
        {1, 2, 3, "NE", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DMStoDD(c.deg, c.min, c.sec, c.hemisphere), c.expected)
            << c.deg << " " << c.min << " " << c.sec << " " << c.hemisphere;
    }
}

TEST(DDtoDMS, LaysOutDegreesMinutesSecondsAndLetter) {
    const struct {
        double value;
        const char* axis;
        const char* expected;
    } cases[] = {
        {-71.041671, "LON", "071:02:30.0:W"},
        {42.479165, "lat", "42:28:45.0:N"},
        {-0.5, "LAT", "00:30:00.0:S"},
        {3.999999, "lon", "003:59:60.0:E"},  // seconds are not carried
        {0, "LAT", "00:00:00.0:N"},
        {-0.0, "LON", "000:00:00.0:E"},
        {179.999722, "LON", "179:59:59.0:E"},
        {1, "x", ""},
        {1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DDtoDMS(c.value, c.axis), c.expected) << c.value << " " << c.axis;
    }
}

struct PathCase {
    double lat1, lon1, lat2, lon2;
    double km;
    int32_t heading;
};

TEST(DistanceAndHeading, AlongTheGreatCircle) {
    const PathCase cases[] = {
        {0, 0, 0, 10, 1111.949266, 90},
        {0, 10, 0, 0, 1111.949266, 270},
        {0, 0, 10, 0, 1111.949266, 0},
        {0, 0, -10, 0, 1111.949266, 180},
        {42.479165, -71.041671, 51.5, 0.1, 5270.317425, 53},
        {51.5, 0.1, 42.479165, -71.041671, 5270.317425, 288},
        {0, 0, 10, 0.0705, 1111.977, 0},     // 0.3998 degrees, truncated
        {0, 0, 10, -0.0529, 1111.965, 359},  // 359.69997 degrees, truncated
        {0, 0, 10, -1e-13, 1111.949266, 359},
        {0, 0, 10, -0.0, 1111.949266, 0},  // -0 degrees is north, never 360
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Distance(c.lat1, c.lon1, c.lat2, c.lon2), c.km, 0.001)
            << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
        EXPECT_EQ(Heading(c.lat1, c.lon1, c.lat2, c.lon2), c.heading)
            << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
    }
}

TEST(DistanceAndHeading, SameAndOppositePointsStayFinite) {
    // At -82 the cosine rounds just above 1 for a point and itself, and just below -1 for
    // its antipode.
    EXPECT_EQ(Distance(-82, 17, -82, 17), 0.0);
    EXPECT_EQ(Heading(-82, 17, -82, 17), 0);
    EXPECT_NEAR(Distance(-82, 0, 82, 180), 20015.086796, 1e-6);
    EXPECT_LT(Distance(10, 70.5, 10, 70.5), 0.001);
    EXPECT_EQ(Heading(10, 70.5, 10, 70.5), 0);
}

// The main window's worked example: both stations entered as grids, their centres read back
// from the field texts, the results formatted as shown.
TEST(DistanceAndHeading, FromFN42llToJO01bm) {
    const double myLat = Val(GRIDtoDD("FN42ll", "LAT"));
    const double myLon = Val(GRIDtoDD("FN42ll", "LON"));
    const double farLat = Val(GRIDtoDD("JO01bm", "LAT"));
    const double farLon = Val(GRIDtoDD("JO01bm", "LON"));
    const double km = Distance(myLat, myLon, farLat, farLon);
    EXPECT_EQ(Heading(myLat, myLon, farLat, farLon), 53);
    EXPECT_EQ(Heading(farLat, farLon, myLat, myLon), 288);
    EXPECT_EQ(Format(km, "######.0"), "5271.2");
    EXPECT_EQ(Format(km * kStatuteMilesPerKm, "######.0"), "3275.4");
    EXPECT_EQ(Format(km * kNauticalMilesPerKm, "######.0"), "2846.2");
}

// Whatever is typed, these reach a real-to-integer conversion; the results must be defined
// (the asan build traps any undefined conversion).
TEST(Convertions, NonFiniteAndHugeInputsGiveDefinedResults) {
    const double wild[] = {kNaN, kInf, -kInf, 1e300, -1e300, 3e9, -3e9};
    for (double value : wild) {
        EXPECT_EQ(DDtoGRID(value, value).size(), 6u) << value;
        EXPECT_EQ(DDtoGRID(45, value).substr(1, 1), "N") << value;
        EXPECT_EQ(DDtoDMS(value, "LAT").back(), value < 0 ? 'S' : 'N') << value;
        EXPECT_EQ(DDtoDMS(value, "LON").back(), value < 0 ? 'W' : 'E') << value;
        for (int32_t heading :
             {Heading(value, 0, 10, 10), Heading(0, value, 10, 10), Heading(0, 0, value, value)}) {
            EXPECT_GE(heading, 0) << value;
            EXPECT_LE(heading, 359) << value;
        }
    }
    EXPECT_EQ(DDtoGRID(kNaN, kNaN), "AA00ma");
    EXPECT_EQ(DDtoDMS(kNaN, "LAT"), "00:00::N");
    EXPECT_EQ(Heading(kNaN, 0, 10, 10), 0);
}

}  // namespace
