// The aircraft table from dump1090's BaseStation lines (copied from what the receiver wrote) and
// from its aircraft.json: what each message type sets, merging by address, silence, dead
// reckoning, and the lines and records that must be refused with their reason.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <string>
#include <vector>

#include "planes/Aircraft.h"
#include "planes/Receiver.h"

namespace {

using planes::LineFault;

// The receiver's date and time fields are its local time; the table never reads them, so the
// ones here are deliberately not now.
const std::string kStamp = "2026/12/13,21:51:29.830,2026/12/13,21:51:30.133";

std::string msg(int type, const std::string& hex, const std::string& rest) {
    return "MSG," + std::to_string(type) + ",1,1," + hex + ",1," + kStamp + "," + rest;
}

TEST(AircraftTest, SbsLinesReadAsDump1090WritesThem) {
    const struct {
        const char* name;
        std::string line;
        LineFault fault;
    } cases[] = {
        {"identification, padded call", msg(1, "4840D6", "KLM1023 ,,,,,,,,,,,0"), LineFault::None},
        {"airborne position", msg(3, "40621D", ",38000,,,52.26578,3.93891,,,0,0,0,0"),
         LineFault::None},
        {"velocity", msg(4, "485020", ",,159,183,,,-832,,,,,0"), LineFault::None},
        {"on the ground, BaseStation's -1", msg(2, "40621D", ",0,12,90,52.1,3.9,,,,,,-1"),
         LineFault::None},
        {"all-call reply", msg(8, "40621D", ",,,,,,,,,,,0"), LineFault::None},
        {"CR LF line end", msg(5, "40621D", ",38000,,,,,,,0,,0,0\r"), LineFault::None},
        {"a status line",
         "STA,,5,179,400AE7,10103,2008/11/28,14:58:51.153,2008/11/28,"
         "14:58:51.153,RM",
         LineFault::NotMsg},
        {"dump1090's heartbeat", "", LineFault::NotMsg},
        {"a raw frame: the wrong port", "*8D40621D58C382D690C8AC2863A7;", LineFault::NotSbs},
        {"type 9", msg(9, "40621D", ",,,,,,,,,,,0"), LineFault::BadType},
        {"cut off in the middle", msg(3, "40621D", ",38000,,,52.265"), LineFault::TooFewFields},
        {"five-digit address", msg(3, "40621", ",38000,,,,,,,,,,0"), LineFault::BadAddress},
        {"address not hexadecimal", msg(3, "40621G", ",38000,,,,,,,,,,0"), LineFault::BadAddress},
        {"latitude 95", msg(3, "40621D", ",38000,,,95,3.9,,,,,,0"), LineFault::BadNumber},
        {"latitude without longitude", msg(3, "40621D", ",38000,,,52.2,,,,,,,0"),
         LineFault::BadNumber},
        {"altitude as text", msg(3, "40621D", ",FL380,,,,,,,,,,0"), LineFault::BadNumber},
    };
    for (const auto& c : cases) {
        planes::Report report;
        EXPECT_EQ(planes::readSbsLine(c.line, report), c.fault) << c.name;
    }

    planes::Report report;
    ASSERT_EQ(planes::readSbsLine(cases[0].line, report), LineFault::None);
    EXPECT_EQ(report.icao, 0x4840D6u);
    EXPECT_EQ(report.call, "KLM1023");
    ASSERT_EQ(planes::readSbsLine(cases[2].line, report), LineFault::None);
    EXPECT_EQ(report.speedKt, 159);
    EXPECT_EQ(report.trackDeg, 183);
    EXPECT_EQ(report.climbFtPerMin, -832);
    EXPECT_TRUE(std::isnan(report.altitudeFt));
    ASSERT_EQ(planes::readSbsLine(cases[3].line, report), LineFault::None);
    EXPECT_EQ(report.onGround, 1);
}

TEST(AircraftTest, MessagesMergeByAddressAndSilentAircraftAreDropped) {
    planes::AircraftTable table;
    table.takeSbsLine(msg(1, "4840D6", "KLM1023 ,,,,,,,,,,,0"), 100);
    table.takeSbsLine(msg(3, "4840D6", ",38000,,,52,4,,,0,0,0,0"), 101);
    table.takeSbsLine(msg(4, "4840D6", ",,480,90,,,0,,,,,0"), 102);
    table.takeSbsLine(msg(5, "4840D6", ",37975,,,,,,,0,,0,0"), 103);
    table.takeSbsLine(msg(3, "40621D", ",12000,,,52.5,4.5,,,0,0,0,0"), 130);
    table.takeSbsLine(msg(3, "40621D", ",12000,,,52.5"), 131);
    table.takeSbsLine("STA,,5,179,400AE7,10103", 131);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.linesRead(), 7u);
    EXPECT_EQ(table.linesRefused(), 1u);
    EXPECT_EQ(table.linesRefused(LineFault::TooFewFields), 1u);

    const planes::Aircraft& klm = table.aircraft().at(0x4840D6);
    EXPECT_EQ(klm.call, "KLM1023");
    EXPECT_EQ(klm.altitudeFt, 37975);  // the newest figure
    EXPECT_EQ(klm.speedKt, 480);
    EXPECT_EQ(klm.positionAt, 101);
    EXPECT_EQ(klm.heardAt, 103);
    EXPECT_EQ(klm.messages, 4u);

    // Dead reckoning: 30 s at 480 kt east is 7.408 km further along the parallel.
    const planes::Flight flight = klm.flightAt(131);
    EXPECT_NEAR(flight.lat, 52, 0.01);
    EXPECT_NEAR((flight.lon - 4) * 6371 * std::cos(52 * M_PI / 180) * M_PI / 180, 7.408, 0.01);
    EXPECT_NEAR(flight.altitudeM, 37975 * 0.3048, 1e-9);
    // A position older than the silence limit is not carried on.
    EXPECT_TRUE(std::isnan(klm.flightAt(101 + 61).lat));

    EXPECT_EQ(table.dropSilent(160), 0u);
    EXPECT_EQ(table.dropSilent(164), 1u);
    EXPECT_EQ(table.aircraft().count(0x4840D6), 0u);
    EXPECT_EQ(table.dropSilent(200), 1u);
}

TEST(AircraftTest, TheSplitterKeepsHalfLinesAndDropsOverlongOnes) {
    planes::LineSplitter splitter;
    std::vector<std::string> lines;
    const auto take = [&](std::string_view line) { lines.emplace_back(line); };
    const std::string stream = "MSG,1\r\nMSG,2\nMSG,3";
    for (const char c : stream) splitter.feed(std::string_view(&c, 1), take);
    EXPECT_EQ(lines, (std::vector<std::string>{"MSG,1", "MSG,2"}));
    EXPECT_EQ(splitter.waiting(), 5u);
    splitter.feed("\n", take);
    EXPECT_EQ(lines.back(), "MSG,3");

    splitter.feed(std::string(planes::LineSplitter::kMaxLine + 1, 'x'), take);
    splitter.feed("yyy\nMSG,4\nMSG,", take);
    EXPECT_EQ(lines.back(), "MSG,4");
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(splitter.overlongLines(), 1u);
    EXPECT_TRUE(splitter.reset());
    EXPECT_FALSE(splitter.reset());
}

TEST(AircraftTest, AircraftJsonRecordsMergeAndBadOnesAreNamed) {
    const QByteArray text = R"({ "now" : 1797198693.6, "messages" : 3, "aircraft" : [
    {"hex":"40621d","flight":"DLH4AB  ","lat":52.265780,"lon":3.938913,"nucp":7,"seen_pos":3.4,
     "altitude":38000,"vert_rate":0,"track":90,"speed":450,"mlat":[],"tisb":[],"messages":2,
     "seen":1.5,"rssi":-49.5},
    {"hex":"~4840d6","altitude":"ground","speed":12,"seen":0.5},
    {"flight":"NOHEX"},
    {"hex":"485020","lat":52.1,"seen":2},
    {"hex":"485021","lat":152.1,"lon":4,"seen":2}
  ]})";
    std::vector<std::string> problems;
    const auto reports = planes::readAircraftJson(text, problems);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"record 3: no hex address", "record 4: half a position",
                                        "record 5: a figure out of range"}));
    EXPECT_EQ(reports[0].icao, 0x40621Du);
    EXPECT_EQ(reports[0].call, "DLH4AB");
    EXPECT_EQ(reports[0].altitudeFt, 38000);
    EXPECT_EQ(reports[0].positionAge, 3.4);
    EXPECT_EQ(reports[1].onGround, 1);

    planes::AircraftTable table;
    for (const auto& report : reports) table.take(report, 50);
    EXPECT_NEAR(table.aircraft().at(0x40621D).positionAt, 46.6, 1e-9);
    EXPECT_NEAR(table.aircraft().at(0x40621D).heardAt, 48.5, 1e-9);

    problems.clear();
    EXPECT_TRUE(
        planes::readAircraftJson(R"({ "now" : 1797198693.6, "aircraft" : [ {"hex")", problems)
            .empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("not JSON at byte", 0), 0u) << problems[0];
}

}  // namespace
