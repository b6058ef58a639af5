// The readers on files of the shapes operators bring, real ones and small ones of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "exchange/Readers.h"

namespace exchange {

void PrintTo(const Station& s, std::ostream* out) {
    *out << '{' << s.call << '|' << s.grid << '|' << s.lon << '|' << s.lat << '|' << s.notes
         << (s.listRow ? "|row}" : "}");
}
void PrintTo(const Problem& p, std::ostream* out) {
    *out << '{' << p.line << '|' << p.reason << '|' << p.call << '}';
}

}  // namespace exchange

namespace {

using exchange::Problem;
using exchange::ReadResult;
using exchange::Station;

ReadResult readFixture(const std::string& name) {
    return exchange::readFile(std::string(LOXALON_EXCHANGE_DATA) + "/" + name);
}

const Station* find(const ReadResult& result, const std::string& call) {
    const auto it = std::find_if(result.stations.begin(), result.stations.end(),
                                 [&](const Station& s) { return s.call == call; });
    return it == result.stations.end() ? nullptr : &*it;
}

struct FileCase {
    const char* file;
    exchange::Format format;
    std::size_t stations;
    std::size_t problems;
};

// Counts checked by hand against the files: every record with a call and a usable grid or
// position is a station, every other record one problem.
TEST(Readers, RealAndOwnFilesGiveTheirStationsAndProblems) {
    const FileCase cases[] = {
        {"adif_adif-processor_qrz-snippet.adi", exchange::Format::Adif, 69, 45},
        {"adif_adif-processor_Black-Crag-HEMA-fta.adi", exchange::Format::Adif, 30, 3},
        {"adif_adif-processor_SAT_log_20220403.adi", exchange::Format::Adif, 24, 0},
        {"adif_adif-processor_bad-gridsquare-qle.adi", exchange::Format::Adif, 42, 1},
        {"adif_adif-processor_DP9X.adi", exchange::Format::Adif, 0, 1},
        {"adif_farmergreg-adif_N3FJP-AClogAdif.adi", exchange::Format::Adif, 423, 15},
        {"adif_farmergreg-adif_Log4OM-first60.adi", exchange::Format::Adif, 60, 0},
        {"adif_adif-parser-ts_lotw.adi", exchange::Format::Adif, 1, 0},
        {"adif_PyADIF-File_utf8file.adi", exchange::Format::Adif, 2, 3},
        {"adx_adif-parser-ts_spec-sample.adx", exchange::Format::Adx, 0, 2},
        {"cabrillo_ham-cabrillo-py_2017-june-vhf-arrl.log", exchange::Format::Cabrillo, 37, 0},
        {"cabrillo_ham-cabrillo-py_2020-arrl-june-vhf-crlf.log", exchange::Format::Cabrillo, 44, 0},
        {"mixed.adi", exchange::Format::Adif, 5, 6},
        {"n1mm-callhistory.txt", exchange::Format::Csv, 5, 2},
        {"rover-222.log", exchange::Format::Cabrillo, 3, 2},
        {"stations.adx", exchange::Format::Adx, 2, 1},
        {"stations.csv", exchange::Format::Csv, 2, 1},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult result = readFixture(c.file);
        EXPECT_EQ(result.stations.size(), c.stations);
        EXPECT_EQ(result.problems.size(), c.problems);
        // The format comes from the content: the same bytes under a neutral name.
        std::string content;
        {
            FILE* f = std::fopen((std::string(LOXALON_EXCHANGE_DATA) + "/" + c.file).c_str(), "rb");
            ASSERT_NE(f, nullptr);
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
            std::fclose(f);
        }
        EXPECT_EQ(exchange::detectFormat(content, "list.dat"), c.format);
    }
}

TEST(Readers, AdifMixedShapesAreReadAsTheyWereMeant) {
    const ReadResult result = readFixture("mixed.adi");
    // Lower-case tags, byte-counted UTF-8 (18 bytes, 16 characters), junk after a value,
    // an 8-character grid's centre, first six characters stored in the program's case.
    EXPECT_EQ(result.stations[0],
              (Station{"W1AW/P", "FN31pr", "-72.729167", "41.714583", "Jörg, 41900 Petäjävesi"}));
    // 10 characters from GRIDSQUARE and GRIDSQUARE_EXT give the smallest cell's centre.
    EXPECT_EQ(result.stations[1], (Station{"K1ABC", "FN42ll", "-71.066840", "42.491580", ""}));
    // A position without a grid (unpadded degrees) gives both.
    EXPECT_EQ(result.stations[2], (Station{"G0XYZ", "IO83le", "-3.043333", "53.186667", ""}));
    // N000 00.000 / E000 00.000 is no position: the grid's centre, the program's own texts.
    EXPECT_EQ(result.stations[3], (Station{"DL1A", "JO62qm", "13.374994", "52.520831", ""}));
    // A position outside the exchanged grid is not trusted.
    EXPECT_EQ(result.stations[4], (Station{"ON4A", "JO20", "4.958329", "50.479165", ""}));
    const std::vector<Problem> expected = {{6, "placeholder grid JJ00aa", "EA1B"},
                                           {7, "no call", ""},
                                           {8, "bad grid IN2dp", "F1CD"},
                                           {9, "bad length <CALL:x>", ""},
                                           {10, "no grid", "F3GH"},
                                           {12, "record not ended by <EOR>", "OZ1A"}};
    EXPECT_EQ(result.problems, expected);
}

TEST(Readers, AdifLengthsAndHeaders) {
    struct Case {
        const char* name;
        std::string text;
        std::string call, grid, notes;
    };
    const Case cases[] = {
        {"length counted in characters", "<CALL:4>DL1A<GRIDSQUARE:4>JO62<NAME:4>J\xc3\xb6rg <EOR>",
         "DL1A", "JO62", "J\xc3\xb6rg"},
        {"character-counted length cutting a character",
         "<CALL:4>EA1A<QTH:5>RAN\xef\xbf\xbdN\n<GRIDSQUARE:4>IN80<EOR>", "EA1A", "IN80",
         "RAN\xef\xbf\xbdN"},
        {"type suffix, BOM and comment preamble",
         "\xEF\xBB\xBF#+++ Log4OM\n<ADIF_VERS:5>3.1.0<EOH>\n<call:5:S>ok1ab <gridsquare:4:G>jo70 "
         "<eor>",
         "OK1AB", "JO70", ""},
        {"header fields never reach a record",
         "WSJT-X ADIF Export<eoh>\n<call:4>K1AB <gridsquare:0> <gridsquare:4>FN42 <eor>", "K1AB",
         "FN42", ""},
        {"Latin-1 bytes become UTF-8", "<CALL:4>DL2A<GRIDSQUARE:4>JO50<NAME:4>D\xf6rr<EOR>", "DL2A",
         "JO50", "D\xc3\xb6rr"},
        {"comment when there is no name or place",
         "<CALL:4>G4AB<GRIDSQUARE:4>IO91<COMMENT:10>HEMA G/H-1<EOR>", "G4AB", "IO91", "HEMA G/H-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = exchange::readAdif(c.text);
        ASSERT_EQ(result.stations.size(), 1u);
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(result.stations[0].call, c.call);
        EXPECT_EQ(result.stations[0].grid, c.grid);
        EXPECT_EQ(result.stations[0].notes, c.notes);
    }
}

TEST(Readers, DamagedAdifNeverInventsStationsOrHangs) {
    const std::string texts[] = {
        "",
        "<",
        "<CALL:",
        "<CALL:999999999>x",
        "<CALL:4>W1A",
        "<<<<>>>>",
        "<EOR><EOR>",
        "<CALL:-1>W1AW<GRIDSQUARE:4>FN42<EOR>",
        std::string(1000, '<'),
        "CALL:6OZ1BEF GRIDSQUARE:6JO46OE",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const ReadResult result = exchange::readAdif(text);
        EXPECT_TRUE(result.stations.empty());
    }
    EXPECT_EQ(exchange::readAdif("<CALL:999999999>x").problems,
              (std::vector<Problem>{
                  {1, "bad length <CALL:999999999> runs past the end of the file", ""}}));
}

// A record is read whole or refused: no stored station ever holds fields of two records.
TEST(Readers, AdifRecordsNeverMixOrVanishSilently) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Station> stations;
        std::vector<Problem> problems;
    };
    const std::string k3 = "\n<call:5>K3AAA<name:3>Tim<eor>\n";
    const Case cases[] = {
        {"length too long for an ASCII value",
         "<call:5>K2AAA<gridsquare:6>FN42aa<name:6>Bob<eor>" + k3,
         {},
         {{1, "length of <name:6> runs into the next tag", "K2AAA"}, {2, "no grid", "K3AAA"}}},
        {"UTF-8 log re-saved as Latin-1",
         "<call:5>K2AAA<gridsquare:6>FN42aa<name:5>J\xf6rg<eor>" + k3,
         {{"K2AAA", "FN42aa", "-71.958333", "42.020833", "J\xc3\xb6rg"}},
         {{2, "no grid", "K3AAA"}}},
        {"length far past the record",
         "<call:5>K2AAA<gridsquare:6>FN42aa<name:300>Bob<eor>" + k3 + std::string(300, ' '),
         {},
         {{1, "length of <name:300> runs into the next tag", "K2AAA"}, {2, "no grid", "K3AAA"}}},
        {"two calls",
         "<call:5>K2AAA<gridsquare:4>FN42<call:5>K3AAA<eor>",
         {},
         {{1, "two calls in one record", "K2AAA"}}},
        {"two grids",
         "<call:5>K2AAA<gridsquare:4>FN42<gridsquare:4>EM73<eor>",
         {},
         {{1, "two grids in one record", "K2AAA"}}},
        {"a station on a grid line",
         "<call:4>W1AW<vucc_grids:9>EN98,FM08<eor>",
         {{"W1AW", "EN98", "-81.041670", "48.479165", "grids EN98,FM08"}},
         {}},
        {"control characters: dropped from notes, escaped in messages",
         "<call:4>W1AW<gridsquare:4>FN31<name:14>\x1b]0;evil\x07 Bob\x01<eor>\n"
         "<call:5>W1\x01"
         "AW<gridsquare:4>FN31<eor>",
         {{"W1AW", "FN31", "-73.041670", "41.479165", "]0;evil Bob"}},
         {{2, "bad call", "W1\\x01AW"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = exchange::readAdif(c.text);
        EXPECT_EQ(result.stations, c.stations);
        EXPECT_EQ(result.problems, c.problems);
    }
}

// Comments are lines and a quote inside a cell is a character, so nothing is swallowed.
TEST(Readers, CsvQuotesNeverSwallowRows) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> calls, grids;
    };
    const Case cases[] = {
        {"quote in a comment",
         "!!Order!!,Call,Loc1\n# it's \"ours\nK2ABC,FN20\nK4ABC,EM73\n",
         {"K2ABC", "K4ABC"},
         {"FN20", "EM73"}},
        {"quote inside an unquoted cell",
         "!!Order!!,Call,Name,Loc1\nK2ABC,O\"Neil,FN20\nK3ABC,Al,FN21\nK4ABC,Bo,EM73\n",
         {"K2ABC", "K3ABC", "K4ABC"},
         {"FN20", "FN21", "EM73"}},
        {"byte order mark and a quoted comment",
         "\xEF\xBB\xBF# \"call history\n!!Order!!,Call,Loc1\nK2ABC,FN20\n",
         {"K2ABC"},
         {"FN20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = exchange::read(c.text, "history.txt");
        std::vector<std::string> calls, grids;
        for (const Station& s : result.stations) {
            calls.push_back(s.call);
            grids.push_back(s.grid);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(grids, c.grids);
        EXPECT_TRUE(result.problems.empty());
    }
    EXPECT_EQ(exchange::readCsv("!!Order!!,Call,Name,Loc1\nK2ABC,O\"Neil,FN20\n").stations[0].notes,
              "O\"Neil");
}

TEST(Readers, CabrilloTakesTheWorkedStationsReceivedGrid) {
    const ReadResult rover = readFixture("rover-222.log");
    const std::vector<Station> expected = {
        {"K1ABC/R", "EN61av", "-87.958333", "41.895830", ""},
        {"K1ABC/R", "EN51xr", "-88.041674", "41.729164", ""},
        {"W2DEF", "EN62ad", "-87.958333", "42.145833", ""},
    };
    EXPECT_EQ(rover.stations, expected);
    EXPECT_EQ(rover.problems,
              (std::vector<Problem>{{9, "no grid", "W3GHI"}, {10, "bad grid EN6", "W4JKL"}}));

    // A template with signal reports around the grids.
    const ReadResult reports =
        exchange::readCabrillo("QSO: 144 CW 2020-06-13 1800 W1AW 599 FN31 K2XYZ 579 FN20\n");
    ASSERT_EQ(reports.stations.size(), 1u);
    EXPECT_EQ(reports.stations[0].call, "K2XYZ");
    EXPECT_EQ(reports.stations[0].grid, "FN20");

    // An HF log: the call has no grid, and the message says so.
    EXPECT_EQ(exchange::readCabrillo("QSO: 14000 CW 2020-06-13 1800 W1AW 599 05 K2XYZ 579 05 0\n"
                                     "QSO: 14000 CW 2020-06-13 1801 W1AW 599 05 K3XYZ 579 05\n")
                  .problems,
              (std::vector<Problem>{{1, "no grid", "K2XYZ"}, {2, "no grid", "K3XYZ"}}));

    // The 2017 log: text after END-OF-LOG is not read, the sent grid never taken.
    const ReadResult june = readFixture("cabrillo_ham-cabrillo-py_2017-june-vhf-arrl.log");
    ASSERT_NE(find(june, "K6SCC"), nullptr);
    EXPECT_EQ(find(june, "AG6QX")->grid, "CM97");
}

TEST(Readers, CallHistoryAndCsv) {
    const ReadResult history = readFixture("n1mm-callhistory.txt");
    EXPECT_EQ(history.stations[0], (Station{"2E0NKC", "IO91ub", "-.291673", "51.062500", ""}));
    EXPECT_EQ(find(history, "DD0VF/DF8AA")->notes, "Bernd E");
    EXPECT_EQ(find(history, "OK1KIR")->grid, "JO70fd");
    EXPECT_EQ(history.problems, (std::vector<Problem>{{11, "no grid", "NOGRID1"},
                                                      {12, "bad grid IN2dp", "BADGRID1"}}));

    const ReadResult userText =
        exchange::readCsv("!!Order!!,Call,Name,Loc1,UserText,\nW1AW,Hiram,FN31pr,EME only\n");
    ASSERT_EQ(userText.stations.size(), 1u);
    EXPECT_EQ(userText.stations[0].notes, "Hiram, EME only");

    const ReadResult csv = readFixture("stations.csv");
    // The program's own list: rows as stored, not recomputed.
    EXPECT_EQ(csv.stations[0],
              (Station{"K1ABC", "FN42ll", "-71.041670", "42.479165", "Ann, \"the\" op", true}));
    EXPECT_EQ(csv.stations[1], (Station{"w1xyz", "fn31", "", "", "two lines", true}));
    // The quoted line break spans two lines; the next record starts on line 5.
    EXPECT_EQ(csv.problems, (std::vector<Problem>{{5, "no call", ""}}));
}

TEST(Readers, AdxRecordsAndBrokenXml) {
    const ReadResult adx = readFixture("stations.adx");
    EXPECT_EQ(adx.stations[0], (Station{"G4ABC", "IO91wm", "-.125007", "51.520831", "Ann"}));
    EXPECT_EQ(adx.stations[1], (Station{"PA1XYZ", "JO22nc", "5.116667", "52.100000", ""}));
    EXPECT_EQ(adx.problems, (std::vector<Problem>{{19, "no grid", "PA2XYZ"}}));

    const ReadResult broken =
        exchange::readAdx("<?xml version=\"1.0\"?>\n<ADX>\n<RECORDS>\n<RECORD>");
    EXPECT_TRUE(broken.stations.empty());
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_EQ(broken.problems[0].reason.rfind("not well-formed XML", 0), 0u);
}

// A reading on another thread reports its bytes as it goes and stops when asked.
TEST(Readers, ProgressCountsBytesAndStopsAtOnce) {
    std::string adif, history = "!!Order!!,Call,Loc1\n", cabrillo = "START-OF-LOG: 3.0\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string call = "K" + std::to_string(i) + "AA";
        adif += "<CALL:" + std::to_string(call.size()) + ">" + call + "<GRIDSQUARE:4>FN42<EOR>\n";
        history += call + ",FN42\n";
        cabrillo += "QSO: 144 PH 2020-06-13 1800 W1AW FN31 " + call + " FN42\n";
    }
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"log.adi", adif},
                                     {"history.txt", history},
                                     {"log.cbr", cabrillo}}) {
        SCOPED_TRACE(name);
        exchange::ReadProgress progress;
        EXPECT_EQ(exchange::read(text, name, &progress).stations.size(), 1000u);
        EXPECT_EQ(progress.bytes.load(), text.size());
        exchange::ReadProgress stopped;
        stopped.stop = true;
        EXPECT_LE(exchange::read(text, name, &stopped).stations.size(), 1u);
        EXPECT_LT(stopped.bytes.load(), text.size() / 100);
    }
}

// Input that is no log says so, for the whole file, and gives no station.
TEST(Readers, WrongOrEmptyInputSaysSo) {
    const auto reasonOf = [](const ReadResult& result) {
        EXPECT_TRUE(result.stations.empty());
        return result.problems.size() == 1 && result.problems[0].line == 0
                   ? result.problems[0].reason
                   : std::string("<not one whole-file problem>");
    };
    EXPECT_EQ(reasonOf(exchange::read("just some words\n", "notes.bin")),
              "not a log or station list (ADIF, ADX, Cabrillo or CSV)");
    EXPECT_EQ(reasonOf(exchange::read("just some words\n", "notes.adi")), "no records found");
    EXPECT_EQ(reasonOf(exchange::read(" \r\n\n", "log.adi")), "empty file");
    EXPECT_EQ(reasonOf(exchange::read(std::string(100000, '\0'), "log.adi")),
              "not a text file (it holds NUL bytes)");
    EXPECT_EQ(reasonOf(exchange::readFile("/nonexistent/file.adi")), "cannot be read");
    EXPECT_EQ(reasonOf(exchange::readFile(LOXALON_EXCHANGE_DATA)), "is a folder, not a file");
    // A locations list is no list of stations; as locations it is what it is.
    const std::string locations = ::testing::TempDir() + "/locations.csv";
    std::ofstream(locations, std::ios::binary) << "Name,Grid,Lon,Lat\r\nHome,FN42ll,,\r\n";
    EXPECT_EQ(reasonOf(exchange::readFile(locations, exchange::ListKind::Stations)),
              "a list of locations (Name,Grid,Lon,Lat), not of stations");
    EXPECT_EQ(exchange::readFile(locations, exchange::ListKind::Locations).stations.size(), 1u);
}

}  // namespace
