// Spot lines in the real formats of DXSpider, AR-Cluster, CC Cluster and the Reverse Beacon
// Network, written for this test, read into spots.
#include "spots/SpotLine.h"

#include <gtest/gtest.h>

#include <string>

#include "calls/Country.h"

namespace {

const calls::CountryFile& countries() {
    static const calls::CountryFile file =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    return file;
}

TEST(SpotLine, ReadsEveryShapeOfSpot) {
    const struct {
        const char* name;
        std::string line;
        const char* call;
        uint64_t hz;
        const char* band;
        const char* grid;
        const char* prop;
        const char* spotterGrid;
    } cases[] = {
        {"VHF pair, the spotter's locator first and appended",
         "DX de DJ9YE:     50313.0  OH6OKSA      JO43HV<ES>KP32EQ FT8 mni tnx Q 0849Z JO43",
         "OH6OKSA", 50'313'000, "6m", "KP32eq", "ES", "JO43hv"},
        {"VHF pair the other way round: the appended locator decides",
         "DX de OH6OKSA:   50313.0  DJ9YE        KP32EQ<ES>JO43HV FT8 tnx 0851Z KP32", "DJ9YE",
         50'313'000, "6m", "JO43hv", "ES", "KP32eq"},
        {"VHF pair the other way round, nothing appended: the countries decide",
         "DX de SM6FHZ:   144174.0  G4DEZ        IO91WM <TR> JO57TQ FT8 tks QSO  1912Z", "G4DEZ",
         144'174'000, "2m", "IO91wm", "TR", "JO57tq"},
        {"VHF pair within one country: the first written is the spotter's",
         "DX de DL1ABC:   432200.0  DK2XY        jo31ab<TR>jo62qm 55 1234Z", "DK2XY", 432'200'000,
         "70cm", "JO62qm", "TR", "JO31ab"},
        {"a 10 GHz frequency widens the line",
         "DX de G4ALN:  10368100.0  F6DKW        IN97QI<TR>IO91VL 559      1402Z IO91", "F6DKW",
         10'368'100'000, "3cm", "IN97qi", "TR", "IO91vl"},
        {"a frequency in MHz below 1800, a single locator",
         "DX de PA3ABC:     144.300  ON4XYZ       JO20 SSB 59 via MS <MS> 1503Z", "ON4XYZ",
         144'300'000, "2m", "JO20", "MS", ""},
        {"an EME spot to 23 cm in MHz", "DX de OK1KIR:    1296.040  VK4CDI  QG62 <EME> 0120Z",
         "VK4CDI", 1'296'040'000, "23cm", "QG62", "EME", ""},
        {"CC11 with both locators in the comment and in its fields",
         "CC11^50313.0^OH6OKSA^13-Dec-2026^0849Z^JO43HV<ES>KP32EQ FT8^DJ9YE^123^^EA7URF-5^14^"
         "28^18^15^^^Germany-DL^Finland-OH^KP32^JO43^",
         "OH6OKSA", 50'313'000, "6m", "KP32eq", "ES", "JO43hv"},
        {"CC11 with the spotter's locator alone",
         "CC11^7083.0^OP17A^26-Aug-2017^0859Z^Special call^ON3LX^134^134^F5LEN-7^27^14^27^14^^^"
         "Belgium-ON^Belgium-ON^^JN29",
         "OP17A", 7'083'000, "40m", "", "", "JN29"},
        {"CC11 with a whole number of kHz and the spotted station's locator field",
         "CC11^7074^AE1AA^12-Dec-2025^0019Z^FT8  -14 dB 1562 Hz^N2CR-#^1^^RBNFT8^8^5^8^5^NH^NJ^K^"
         "K^FN43^FN20^40^43.5/71^",
         "AE1AA", 7'074'000, "40m", "FN43", "", "FN20"},
        {"a raw RBN skimmer line",
         "DX de EA5WU-#:    14025.0  OH1LA        CW    15 dB  24 WPM  CQ      0805Z", "OH1LA",
         14'025'000, "20m", "", "", ""},
        {"BEL and ANSI colour codes around a spot",
         "\x1b[1;33mDX de DJ9YE:     50313.0  OH6OKSA      JO43HV<ES>KP32EQ FT8 0849Z JO43\x1b[0m"
         "\a\a\r",
         "OH6OKSA", 50'313'000, "6m", "KP32eq", "ES", "JO43hv"},
        {"RR73 is a message, not a locator",
         "DX de K1ABC:     50313.0  W9XYZ        FT8 RR73 tnx      2201Z", "W9XYZ", 50'313'000,
         "6m", "", "", ""},
        {"two loose locators name no one", "DX de K1ABC:  50313.0  W9XYZ   FN42 EN37 2201Z",
         "W9XYZ", 50'313'000, "6m", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const spots::LineResult result = spots::parseLine(c.line, &countries());
        ASSERT_EQ(result.kind, spots::LineKind::Spot) << result.why;
        EXPECT_EQ(result.spot.call, c.call);
        EXPECT_EQ(result.spot.hz, c.hz);
        EXPECT_EQ(result.spot.band, c.band);
        EXPECT_EQ(result.spot.grid, c.grid);
        EXPECT_EQ(result.spot.prop, c.prop);
        EXPECT_EQ(result.spot.spotterGrid, c.spotterGrid);
    }
}

TEST(SpotLine, KeepsTheSpotterTimeModeAndComment) {
    const spots::Spot rbn =
        spots::parseLine("DX de KM3T-2-#:  50313.0  K1ABC        FT8   -12 dB  CQ      2358Z").spot;
    EXPECT_EQ(rbn.source, spots::Source::Rbn);
    EXPECT_EQ(rbn.spotter, "KM3T-2-#");
    EXPECT_EQ(rbn.mode, "FT8");
    EXPECT_EQ(rbn.minutes, 23 * 60 + 58);
    EXPECT_EQ(rbn.comment, "FT8   -12 dB  CQ");
    // An old node's comment in Latin-1 becomes UTF-8; lower-case mode words count.
    const spots::Spot latin1 = spots::parseLine(
                                   "DX de ON3LX:  7083.0  OP17A  Sp\xe9"
                                   "cial call cw 0859Z")
                                   .spot;
    EXPECT_EQ(latin1.comment,
              "Sp\xc3\xa9"
              "cial call cw");
    EXPECT_EQ(latin1.mode, "CW");
    EXPECT_EQ(latin1.source, spots::Source::DxSpider);
    const spots::Spot cc = spots::parseLine("CC11^144300.0^G4ABC^13-Dec-2026^1215Z^^PA3X^").spot;
    EXPECT_EQ(cc.source, spots::Source::CcCluster);
    EXPECT_EQ(cc.spotter, "PA3X");
    EXPECT_EQ(cc.minutes, 12 * 60 + 15);
}

TEST(SpotLine, TellsBadLinesFromOtherText) {
    const struct {
        std::string line;
        spots::LineKind kind;
        const char* why;
    } cases[] = {
        {"DX de DJ9YE:     50313.0  OH6OK", spots::LineKind::Bad, "no time"},  // cut in half
        {"DX de DJ9YE:     abc  OH6OKSA  FT8 0849Z", spots::LineKind::Bad, "no frequency"},
        {"DX de DJ9YE:     999999999999.0  OH6OKSA  0849Z", spots::LineKind::Bad, "no frequency"},
        {"DX de DJ9YE:     50313.0  OH6OKSA  FT8 2561Z", spots::LineKind::Bad, "no time"},
        {"DX de DJ9YE:     50313.0  <OH6OKSA>  FT8 0849Z", spots::LineKind::Bad, "no call"},
        {"DX de :     50313.0  OH6OKSA  FT8 0849Z", spots::LineKind::Bad, "no spotter"},
        {"CC11^50313.0^OH6OKSA^13-Dec-2026", spots::LineKind::Bad, "too few CC11 fields"},
        {"DX de DJ9YE: 50313.0 OH6OKSA " + std::string(2000, 'x') + " 0849Z", spots::LineKind::Bad,
         "longer than 512 characters"},
        {std::string("\x00\x01\xff\xfe\x02 DX", 7), spots::LineKind::Bad, "control characters"},
        {"Hello DJ9YE, this is DB0SUE-7 in Hamburg", spots::LineKind::Other, ""},
        {"WWV de W0MU <18>:   SFI=70, A=5, K=1, No Storms -> No Storms", spots::LineKind::Other,
         ""},
        {"CC12^some talk", spots::LineKind::Other, ""},
        {"login: ", spots::LineKind::Other, ""},
        {"", spots::LineKind::Other, ""},
    };
    for (const auto& c : cases) {
        const spots::LineResult result = spots::parseLine(c.line);
        EXPECT_EQ(result.kind, c.kind) << c.line.substr(0, 60);
        EXPECT_EQ(result.why, c.why) << c.line.substr(0, 60);
    }
}

TEST(SpotLine, ReadsFrequenciesInKhzOrMhz) {
    const struct {
        const char* text;
        uint64_t hz;
    } cases[] = {
        {"50313.0", 50'313'000},
        {"7074", 7'074'000},
        {"1800.0", 1'800'000},
        {"1799.9", 1'799'900'000},
        {"144.3", 144'300'000},
        {"144.174", 144'174'000},
        {"14025.05", 14'025'050},
        {"10368100.0", 10'368'100'000},
        {"", 0},
        {".", 0},
        {"12a", 0},
        {"0", 0},
        {"-144.3", 0},
        {"99999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(spots::frequencyHz(c.text), c.hz) << c.text;
}

}  // namespace
