// The log readers on the real logs of tests/data/scoring and on small logs of our own that
// show one variant or one fault each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "contest/Log.h"
#include "contest/Rules.h"

namespace {

using contest::Band;
using contest::Log;

Log readScoring(const std::string& name) {
    return contest::readLogFile(std::string(LOXALON_SCORING_DATA) + "/" + name);
}

std::size_t refusedCount(const Log& log) {
    return static_cast<std::size_t>(
        std::count_if(log.contacts.begin(), log.contacts.end(),
                      [](const auto& c) { return !c.refused.empty(); }));
}

TEST(LogReaders, RealLogs) {
    struct Case {
        const char* file;
        contest::LogFormat format;
        std::size_t contacts, refused, problems;
        const char* myCall;
        const char* myGrid;
        Band band;
    };
    using contest::LogFormat;
    const Case cases[] = {
        {"E71W_144.edi", LogFormat::Edi, 71, 0, 0, "E71W", "JN93GT", Band::M2},
        {"LZ2ZGJ_144.edi", LogFormat::Edi, 27, 0, 0, "LZ2ZGJ", "KN23BE", Band::M2},
        {"yo2lza_20160514_091251.edi", LogFormat::Edi, 187, 0, 0, "YO2LZA", "KN05RK", Band::M2},
        // Six records refused (dates, times, a locator), four faults that do not change the
        // score reported (mode 10, reports 159 on SSB and 509, number a001).
        {"invalid_qso1.edi", LogFormat::Edi, 87, 6, 4, "YO5ER/P", "KN27FH", Band::M2},
        {"invalid_qth1.edi", LogFormat::Edi, 87, 0, 1, "YO5ER/P", "", Band::M2},
        {"2017-june-vhf-arrl.cabrillo", LogFormat::Cabrillo, 37, 0, 0, "W6REK", "CM97",
         Band::Unknown},
        {"2020-arrl-june-vhf.cabrillo.txt", LogFormat::Cabrillo, 44, 0, 0, "W6REK/R", "CM97",
         Band::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Log log = readScoring(c.file);
        EXPECT_EQ(log.error, "");
        EXPECT_EQ(log.format, c.format);
        EXPECT_EQ(log.contacts.size(), c.contacts);
        EXPECT_EQ(refusedCount(log), c.refused);
        EXPECT_EQ(log.problems.size(), c.problems);
        EXPECT_EQ(log.myCall, c.myCall);
        EXPECT_EQ(log.myGrid, c.myGrid);
        EXPECT_EQ(log.band, c.band);
    }
}

TEST(LogReaders, EdiClaimsAndRefusalsOfRealLogs) {
    const Log e71w = readScoring("E71W_144.edi");
    EXPECT_EQ(e71w.claimed.qsos, 70);
    EXPECT_EQ(e71w.claimed.points, 23599);
    EXPECT_EQ(e71w.claimed.score, 23599);
    EXPECT_FALSE(e71w.claimed.squares);  // "CWWLs=;;"
    ASSERT_TRUE(e71w.claimed.odx);
    EXPECT_EQ(e71w.claimed.odx->call, "LZ2SQ");
    EXPECT_EQ(e71w.claimed.odx->grid, "KN33GN");
    EXPECT_EQ(e71w.claimed.odx->km, 644);
    const auto repeat = std::find_if(e71w.contacts.begin(), e71w.contacts.end(),
                                     [](const auto& c) { return c.claimedDupe; });
    ASSERT_NE(repeat, e71w.contacts.end());
    EXPECT_EQ(repeat->line, 67);
    EXPECT_EQ(repeat->call, "HA3GO/P");

    const Log broken = readScoring("invalid_qso1.edi");
    std::vector<std::string> reasons;
    for (const auto& c : broken.contacts) {
        if (!c.refused.empty()) reasons.push_back(std::to_string(c.line) + " " + c.refused);
    }
    const std::vector<std::string> expected = {
        "41 date 20260507 outside the contest (20160507 to 20160508)",
        "42 bad date 161507",
        "43 bad date 160537",
        "44 bad time 3408",
        "45 bad time 1479",
        "51 bad locator KN14ZZ",
    };
    EXPECT_EQ(reasons, expected);
    const Log badOwn = readScoring("invalid_qth1.edi");
    ASSERT_EQ(badOwn.problems.size(), 1u);
    EXPECT_EQ(badOwn.problems[0].line, 5);
    EXPECT_EQ(badOwn.problems[0].reason, "bad own locator \"KN27F\" (PWWLo)");
}

// What other writers do to the header: a byte order mark, "REGITEST", keys in other case,
// "1.3 GHz", "22,1", a record count that does not match, a short record.
TEST(LogReaders, EdiVariants) {
    const Log log = contest::readLog(
        "\xEF\xBB\xBF[REGITEST;1]\r\npcall=ok1aa\r\nPWWLO=jo60lj\r\npband=1.3 GHz\r\n"
        "CQSOS=22,1\r\n[QSORecords;3]\r\n"
        "160507;1400;DL1AA;2;599;001;599;001;;JO50;;;;;\r\n"
        "160507;1401;DL1BB;2\r\n");
    EXPECT_EQ(log.format, contest::LogFormat::Edi);
    EXPECT_EQ(log.myCall, "OK1AA");
    EXPECT_EQ(log.myGrid, "JO60LJ");
    EXPECT_EQ(log.band, Band::Cm23);
    EXPECT_EQ(log.claimed.qsos, 22);
    ASSERT_EQ(log.contacts.size(), 2u);
    EXPECT_EQ(log.contacts[0].grid, "JO50");
    EXPECT_EQ(log.contacts[0].date, "20160507");
    EXPECT_FALSE(log.contacts[0].claimedPoints);
    EXPECT_EQ(log.contacts[1].refused, "record of 4 fields, not 15");
    ASSERT_EQ(log.problems.size(), 1u);
    EXPECT_EQ(log.problems[0].line, 6);
    EXPECT_EQ(log.problems[0].reason, "[QSORecords;3] announces 3 records; the file holds 2");
}

// A contact keeps its exchange in short fields; a longer text than any logger writes is cut
// to its field, and the cut is reported with the record's line.
TEST(LogReaders, OverlongExchangeFieldsAreCutAndReported) {
    const Log edi = contest::readLog(
        "[REG1TEST;1]\r\nPBand=144 MHz\r\n[QSORecords;1]\r\n"
        "160507;1400;DL1AA;1;59;123456789;59;001;;JO50;;;;;\r\n");
    ASSERT_EQ(edi.contacts.size(), 1u);
    EXPECT_EQ(edi.contacts[0].sentNr, "1234567");
    EXPECT_EQ(edi.contacts[0].refused, "");
    ASSERT_EQ(edi.problems.size(), 1u);
    EXPECT_EQ(edi.problems[0].line, 4);
    EXPECT_EQ(edi.problems[0].reason, "sent number 123456789 cut to 7 characters");

    const Log adif = contest::readLog(
        "<EOH>\n<CALL:5>DL1AA<BAND:2>2m<GRIDSQUARE:4>JO50<MODE:18>DIGITALVOICEDSTARX<EOR>\n");
    ASSERT_EQ(adif.contacts.size(), 1u);
    EXPECT_EQ(adif.contacts[0].mode, "DIGITALVOICEDST");
    ASSERT_EQ(adif.problems.size(), 1u);
    EXPECT_EQ(adif.problems[0].line, 2);
    EXPECT_EQ(adif.problems[0].reason, "mode DIGITALVOICEDSTARX cut to 15 characters");
}

TEST(LogReaders, CabrilloLinesAndClaim) {
    const Log log = contest::readLog(
        "START-OF-LOG: 3.0\n"
        "CALLSIGN: N0AA\n"
        "CATEGORY-STATION: ROVER\n"
        "CLAIMED-SCORE: 1,234\n"
        "QSO: 144205 PH 2021-06-12 1800 N0AA EN34 W0BB EN35\n"     // kHz
        "QSO: 10G PH 2021-06-12 1801 N0AA EN34ab W0BB en35xx10\n"  // 6 and 8 characters
        "QSO: 432 PH 2021-06-12 1802 N0AA W0CC EN35\n"             // no own grid
        "QSO: 14250 PH 2021-06-12 1803 N0AA EN34 W0DD EN35\n"      // HF
        "QSO: 144 PH 2021-06-31 1804 N0AA EN34 W0EE EN35\n"
        "QSO: 144 PH 2021-06-12 1805 N0AA EN34 W0FF JJ00\n"
        "QSO: 144 PH 2021-06-12\n"
        "END-OF-LOG:\n"
        "QSO: 144 PH 2021-06-12 1806 N0AA EN34 W0GG EN35\n");
    EXPECT_EQ(log.format, contest::LogFormat::Cabrillo);
    EXPECT_TRUE(log.rover);
    EXPECT_EQ(log.claimed.score, 1234);
    ASSERT_EQ(log.contacts.size(), 7u);
    EXPECT_EQ(log.contacts[0].band, Band::M2);
    EXPECT_EQ(log.contacts[0].date, "20210612");
    EXPECT_EQ(log.contacts[1].band, Band::Cm3);
    EXPECT_EQ(log.contacts[1].myGrid, "EN34AB");
    EXPECT_EQ(log.contacts[1].grid, "EN35XX");
    EXPECT_EQ(log.contacts[2].myGrid, "");
    EXPECT_EQ(log.contacts[2].call, "W0CC");
    EXPECT_EQ(log.contacts[2].refused, "");
    const char* refused[] = {"no band of 50 MHz and up: 14250", "bad date 2021-06-31",
                             "bad locator JJ00", "QSO line of 3 fields"};
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(log.contacts[3 + i].refused, refused[i]);
    EXPECT_EQ(log.contacts[6].line, 11);
}

// The fields of a QSO line found by its layout, whether or not the own grid and the sent
// report are there; what does not fit the layout is refused by line.
TEST(LogReaders, CabrilloQsoLayout) {
    struct Case {
        const char* rest;  // after "QSO: 144 PH 2024-05-04 1400 OK1TST "
        const char *call, *myGrid, *sentRst, *sentNr, *rcvdRst, *rcvdNr, *grid, *refused;
    };
    const Case cases[] = {
        {"59 DL1ABC 59 JO62QM", "DL1ABC", "JO60RN", "59", "", "59", "", "JO62QM", ""},
        {"59 010 OE1XYZ 59 011 JN88EF", "OE1XYZ", "JO60RN", "59", "010", "59", "011", "JN88EF", ""},
        {"59 001 JO70AA SP6ABC 59 007 JO80GB 1", "SP6ABC", "JO70AA", "59", "001", "59", "007",
         "JO80GB", ""},
        {"JO70 SP6ABC JO80", "SP6ABC", "JO70", "", "", "", "", "JO80", ""},
        {"59 010 59 JO62QM", "", "JO60RN", "", "", "", "", "",
         "more than a report and a number sent"},
        {"59 1 2 DL1ABC 59 JO62QM", "", "JO60RN", "", "", "59", "", "JO62QM",
         "more than a report and a number sent"},
        {"59 DL1ABC 59 JO62QM XX", "DL1ABC", "JO60RN", "59", "", "59", "", "JO62QM",
         "unexpected XX after the locator"},
        {"59 DL1ABC 59", "DL1ABC", "JO60RN", "59", "", "59", "", "", "no locator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const Log log = contest::readLog(
            "START-OF-LOG: 3.0\nGRID-LOCATOR: JO60RN\n"
            "QSO: 144 PH 2024-05-04 1400 OK1TST " +
            std::string(c.rest) + "\nEND-OF-LOG:\n");
        ASSERT_EQ(log.contacts.size(), 1u);
        const contest::Contact& contact = log.contacts[0];
        EXPECT_EQ(contact.call, c.call);
        EXPECT_EQ(contact.myGrid, c.myGrid);
        EXPECT_EQ(contact.sentRst, c.sentRst);
        EXPECT_EQ(contact.sentNr, c.sentNr);
        EXPECT_EQ(contact.rcvdRst, c.rcvdRst);
        EXPECT_EQ(contact.rcvdNr, c.rcvdNr);
        EXPECT_EQ(contact.grid, c.grid);
        EXPECT_EQ(contact.refused, c.refused);
    }
    EXPECT_EQ(
        contest::readLog("START-OF-LOG: 3.0\nQSO: 145 PH 2024-05-04 1400 OK1TST DL1ABC JO62QM\n")
            .contacts.at(0)
            .refused,
        "unknown band 145 (expected 50, 70, 144, 222, 432, 902, 1.2G up to 241G, LIGHT, "
        "or a frequency in kHz such as 144300)");
}

TEST(LogReaders, AdifBandOrFrequencyAndOwnGrid) {
    const Log log = contest::readLog(
        "header<EOH>\n"
        "<CALL:5>DL1AA<BAND:4>70CM<GRIDSQUARE:6>JO62qm<MY_GRIDSQUARE:4>JO61<QSO_DATE:8>20230506"
        "<TIME_ON:6>140312<MODE:2>CW<STATION_CALLSIGN:5>DL0XX<EOR>\n"
        "<CALL:5>DL1BB<FREQ:7>144.300<GRIDSQUARE:4>JO50<EOR>\n"
        "<CALL:5>DL1CC<BAND:3>20m<GRIDSQUARE:4>JO50<EOR>\n"
        "<CALL:5>DL1DD<BAND:2>2m<GRIDSQUARE:2>JO<EOR>\n"
        "<CALL:5>DL1EE<BAND:2>2m<GRIDSQUARE:4>JO50\n");
    EXPECT_EQ(log.format, contest::LogFormat::Adif);
    ASSERT_EQ(log.contacts.size(), 5u);
    const contest::Contact& first = log.contacts[0];
    EXPECT_EQ(first.band, Band::Cm70);
    EXPECT_EQ(first.grid, "JO62QM");
    EXPECT_EQ(first.myGrid, "JO61");
    EXPECT_EQ(first.myCall, "DL0XX");
    EXPECT_EQ(first.time, "1403");
    EXPECT_EQ(log.contacts[1].band, Band::M2);
    EXPECT_EQ(log.contacts[1].refused, "");
    EXPECT_EQ(log.contacts[2].refused, "no band of 50 MHz and up: 20m");
    EXPECT_EQ(log.contacts[3].refused, "bad locator JO");
    EXPECT_EQ(log.contacts[4].refused, "record not ended by <EOR>");
    EXPECT_EQ(log.contacts[4].line, 6);
}

// A file the reader cannot take apart says so; one in UTF-16 is simply read, and a log of
// the last century keeps its dates.
TEST(LogReaders, EdiEncodingSectionsAndCentury) {
    const std::string edi =
        "[REG1TEST;1]\r\nPCall=OK1AA\r\nPWWLo=JO60LJ\r\nPBand=144 MHz\r\n"
        "TDate=19990501;19990502\r\n[QSORecords;1]\r\n"
        "990501;1400;DL1AA;1;59;001;59;001;;JO50;100;;;;\r\n";
    const Log old = contest::readLog(edi);
    ASSERT_EQ(old.contacts.size(), 1u);
    EXPECT_EQ(old.contacts[0].date, "19990501");
    EXPECT_EQ(old.contacts[0].refused, "");
    // A contest over the turn of the century: each day in its own.
    std::string turn = edi;
    turn.replace(turn.find("19990501;19990502"), 17, "19991231;20000101");
    turn.replace(turn.find("990501;1400"), 6, "000101");
    const Log spanning = contest::readLog(turn);
    ASSERT_EQ(spanning.contacts.size(), 1u);
    EXPECT_EQ(spanning.contacts[0].date, "20000101");
    EXPECT_EQ(spanning.contacts[0].refused, "");

    std::string noSection = edi;
    noSection.erase(noSection.find("[QSORecords;1]\r\n"), 16);
    EXPECT_EQ(contest::readLog(noSection).error,
              "no [QSORecords] section: the log could not be read");

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "loxalon-utf16-log.edi";
    {
        std::ofstream out(file, std::ios::binary);
        out << "\xFF\xFE";
        for (const char c : edi) out << c << '\0';
    }
    const Log utf16 = contest::readLogFile(file);
    std::filesystem::remove(file);
    EXPECT_EQ(utf16.error, "");
    EXPECT_EQ(utf16.myCall, "OK1AA");
    ASSERT_EQ(utf16.contacts.size(), 1u);
    EXPECT_EQ(utf16.contacts[0].call, "DL1AA");
}

// A log of more records and faults than any contest has is refused, not held in memory.
TEST(LogReaders, RecordsBeyondTheLimit) {
    const std::size_t lines = contest::kMaxLogEntries + 1;
    std::string edi = "[REG1TEST;1]\nPBand=144 MHz\n[QSORecords;1]\n", cabrillo, adif = "<EOH>";
    for (std::size_t i = 0; i < lines; ++i) {
        edi += "x\n";
        cabrillo += "QSO: 144\n";
        adif += "<EOR>";
    }
    for (const std::string* text : {&edi, &cabrillo, &adif}) {
        const Log log = contest::readLog(*text);
        EXPECT_EQ(log.error,
                  "more than 200000 records and faults; not read (no contest log comes near)");
        EXPECT_TRUE(log.contacts.empty());
    }
}

TEST(LogReaders, FilesThatAreNoLog) {
    EXPECT_EQ(contest::readLog("just some text").error,
              "not a contest log (EDI, Cabrillo or ADIF)");
    EXPECT_EQ(readScoring("no-such-file.edi").error, "cannot be read");
}

}  // namespace
