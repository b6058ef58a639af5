// Band names and the scoring rules as tables, against values worked out apart from the code:
// the IARU rule's own example, distances by the haversine formula, the ARRL points tables.
#include <gtest/gtest.h>

#include "contest/Band.h"
#include "contest/Log.h"
#include "contest/Rules.h"
#include "geo/Convertions.h"

namespace {

using contest::Band;

TEST(Bands, NamesAsLogsWriteThem) {
    struct Case {
        const char* text;
        Band (*parse)(std::string_view);
        Band band;
    };
    const Case cases[] = {
        {"144 MHz", contest::bandOfEdi, Band::M2},
        {"145 MHz", contest::bandOfEdi, Band::M2},
        {"1,3 GHz", contest::bandOfEdi, Band::Cm23},
        {"1.3 GHz", contest::bandOfEdi, Band::Cm23},
        {"435MHz", contest::bandOfEdi, Band::Cm70},
        {"10 ghz", contest::bandOfEdi, Band::Cm3},
        {"144", contest::bandOfEdi, Band::M2},
        {"2m", contest::bandOfEdi, Band::M2},
        {"1,2 GHz", contest::bandOfEdi, Band::Cm23},
        {"1296", contest::bandOfEdi, Band::Cm23},
        {"2,3 GHz", contest::bandOfEdi, Band::Cm13},
        {"1,2", contest::bandOfEdi, Band::Unknown},
        {"14 MHz", contest::bandOfEdi, Band::Unknown},
        {"50", contest::bandOfCabrillo, Band::M6},
        {"222", contest::bandOfCabrillo, Band::M1_25},
        {"1.2G", contest::bandOfCabrillo, Band::Cm23},
        {"241G", contest::bandOfCabrillo, Band::Mm1},
        {"LIGHT", contest::bandOfCabrillo, Band::Light},
        {"144205", contest::bandOfCabrillo, Band::M2},
        {"14205", contest::bandOfCabrillo, Band::Unknown},
        {"2M", contest::bandOfAdifName, Band::M2},
        {"1.25cm", contest::bandOfAdifName, Band::Cm1_25},
        {"20m", contest::bandOfAdifName, Band::Unknown},
        {"1296", contest::parseBand, Band::Cm23},
        {"23cm", contest::parseBand, Band::Cm23},
        {"2.3G", contest::parseBand, Band::Cm13},
        {"1296x", contest::parseBand, Band::Unknown},
        {"0", contest::parseBand, Band::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.parse(c.text), c.band);
    }
    EXPECT_EQ(contest::adifName(Band::Cm70), "70cm");
    EXPECT_EQ(contest::ediName(Band::Cm23), "1,3 GHz");
}

// Haversine distances between exact locator centres, times 111.2 km per degree.
TEST(IaruKm, DistanceBetweenCentresPerCommencedKilometre) {
    struct Case {
        const char* from;
        const char* to;
        double km;
        int32_t points;
    };
    const Case cases[] = {
        {"JO55WW", "JO65FR", 43.171, 44},  // the rule's own worked example
        {"JO55", "JO65", 125.964, 126},    // 4 characters: the square's centre
        {"FN42", "FN42LL", 4.128, 5},      // not the centre of sub-square LL
        {"KN23BE", "KN23BE", 0.0, 1},      // the same locator still scores
        {"JN93GT", "KN33GN", 643.635, 644}, {"AA00AA", "RR99XX", 20011.367, 20012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const double km = contest::contestKm(c.from, c.to);
        EXPECT_NEAR(km, c.km, 0.002);
        EXPECT_EQ(Convertions::commencedKm(km), c.points);
    }
    EXPECT_EQ(Convertions::commencedKm(43.999), 44);
    EXPECT_EQ(Convertions::commencedKm(44.0), 45);
}

TEST(Arrl, PointsPerBandByContest) {
    using contest::Rule;
    const Band bands[] = {Band::M6,   Band::M2,   Band::M1_25, Band::Cm70,  Band::Cm33,
                          Band::Cm23, Band::Cm13, Band::Cm3,   Band::Light, Band::M4};
    const int32_t june[] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 0};
    const int32_t january[] = {1, 1, 2, 2, 4, 4, 8, 8, 8, 0};
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        SCOPED_TRACE(contest::adifName(bands[i]));
        EXPECT_EQ(contest::arrlPoints(Rule::ArrlVhfJun, bands[i]), june[i]);
        EXPECT_EQ(contest::arrlPoints(Rule::ArrlVhfSep, bands[i]), june[i]);
        EXPECT_EQ(contest::arrlPoints(Rule::ArrlVhfJan, bands[i]), january[i]);
    }
    for (const char* name : {"iaru-km", "arrl-vhf-jun", "arrl-vhf-sep", "arrl-vhf-jan"})
        EXPECT_EQ(contest::ruleName(*contest::parseRule(name)), name);
    EXPECT_FALSE(contest::parseRule("arrl"));
}

// A rover that moves from CM97 to CM87: the same call may be worked again from the new grid
// (and again when the other station moves), but not twice from the same pair of grids.
TEST(Arrl, RoverGridPairsAndMultipliers) {
    const contest::Log log = contest::readCabrilloLog(
        "START-OF-LOG: 3.0\n"
        "CALLSIGN: K1ABC/R\n"
        "QSO: 144 PH 2020-06-13 1956 K1ABC/R CM97 W6AAA CM97\n"
        "QSO: 144 PH 2020-06-13 1957 K1ABC/R CM97 W6AAA CM97\n"  // repeat
        "QSO: 432 PH 2020-06-13 1958 K1ABC/R CM97 W6AAA CM97\n"  // other band
        "QSO: 144 PH 2020-06-14 1921 K1ABC/R CM87 W6AAA CM97\n"  // I moved
        "QSO: 144 PH 2020-06-14 1922 K1ABC/R CM87 W6AAA CM88\n"  // they moved
        "QSO: 70 PH 2020-06-14 1923 K1ABC/R CM87 W6BBB CM88\n"   // 4 m: no ARRL band
        "QSO: 1.2G PH 2020-06-14 1924 K1ABC/R CM87 W6BBB CM88\n"
        "END-OF-LOG:\n");
    contest::ScoreOptions options;
    options.rule = contest::Rule::ArrlVhfJun;
    const contest::Score score = contest::score({log}, options);
    using contest::Status;
    const Status expected[] = {Status::Ok, Status::Dupe,    Status::Ok, Status::Ok,
                               Status::Ok, Status::Refused, Status::Ok};
    ASSERT_EQ(score.contacts.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(score.contacts[i].status, expected[i]);
    }
    EXPECT_EQ(score.contacts[1].reason, "repeats line 3");
    EXPECT_EQ(score.contacts[5].reason, "no band of this contest: 4m");
    // 144: 3 x 1, 432: 1 x 2, 1296: 1 x 3; squares 144 {CM97, CM88}, 432 {CM97}, 1296 {CM88},
    // rover squares {CM97, CM87}.
    EXPECT_EQ(score.points, 8);
    EXPECT_EQ(score.roverSquares, 2);
    EXPECT_EQ(score.multipliers, 6);
    EXPECT_EQ(score.score, 48);
}

TEST(IaruKm, RepeatsBandsFactorsAndOdx) {
    const char* text =
        "[REG1TEST;1]\nPCall=OK1AA\nPWWLo=JO55WW\nPBand=432 MHz\n[QSORecords;4]\n"
        "160507;1400;DL1AA;1;59;001;59;001;;JO65FR;44;;N;;\n"
        "160507;1401;DL1BB;1;59;002;59;002;;JO65;126;;;;\n"
        "160507;1402;dl1aa;1;59;003;59;003;;JO65FR;0;;;;D\n"
        "160507;1403;DL1CC;1;59;004;59;004;;JO55WW;1;;;;\n";
    const contest::Log log = contest::readEdi(text);
    contest::ScoreOptions options;
    options.bandFactors[Band::Cm70] = 2;
    const contest::Score score = contest::score({log}, options);
    ASSERT_EQ(score.bands.size(), 1u);
    const contest::BandScore& band = score.bands[0];
    EXPECT_EQ(band.qsos, 3);
    EXPECT_EQ(band.dupes, 1);
    // JO55WW-JO65 is not JO55-JO65: the own locator has 6 characters.
    const int32_t toJo65 = Convertions::commencedKm(contest::contestKm("JO55WW", "JO65"));
    EXPECT_EQ(band.points, 44 + toJo65 + 1);
    EXPECT_EQ(score.score, 2 * band.points);
    EXPECT_EQ(band.squares, 2);
    EXPECT_EQ(band.fields, 1);
    ASSERT_TRUE(band.odx);
    EXPECT_EQ(band.odx->call, toJo65 > 44 ? "DL1BB" : "DL1AA");
    EXPECT_EQ(score.contacts[2].status, contest::Status::Dupe);
    EXPECT_EQ(score.contacts[2].points, 0);
    EXPECT_FALSE(score.multipliers);
}

}  // namespace
