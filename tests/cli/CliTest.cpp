// loxalon-cli run as a user runs it: its texts, its exit status, and the stored lists it
// reads and writes in a Preferences folder of the test's own.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "plist/preferences/PreferencesLock.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = LOXALON_EXCHANGE_DATA;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void spit(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/loxalon-cli-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        config = folder / "config";
        fs::create_directories(config);
    }
    void TearDown() override { fs::remove_all(folder); }

    using Run = cli_test::CliRun;

    // Runs the command line with the blank-separated words of args (the tests' paths hold no
    // blanks) and input on its standard input.
    Run run(const std::string& args, const std::string& input = {}) {
        std::vector<std::string> words;
        std::istringstream split(args);
        for (std::string word; split >> word;) words.push_back(word);
        return cli_test::runCli(LOXALON_CLI, words, config, input);
    }

    fs::path preferences() const { return config / "Tarv Loxalon.plist"; }

    fs::path folder, config;
};

TEST_F(CliTest, PathTextsAndContestDistance) {
    const Run path = run("path FN42 JO01bm");
    EXPECT_EQ(path.status, 0);
    EXPECT_EQ(path.out,
              "From: FN42\nTo: JO01bm\nBearing: 53\nReturn bearing: 288\n"
              "Distance: 5271.2 km  3275.4 mi  2846.2 nmi\nLong path bearing: 233\n"
              "Long path distance: 34759.0 km\nContest distance: 5268 km\n");
    // Ten degrees of the equator: 1112 km by the contest rule, plus one.
    const Run equator = run("path 0,0 0,10 --json");
    EXPECT_EQ(equator.out,
              "{\"bearing\":90,\"contestKm\":1113,\"from\":\"JJ00aa\",\"km\":1111.9,"
              "\"longPathBearing\":270,\"longPathKm\":38918.2,\"mi\":690.9,\"nmi\":600.4,"
              "\"returnBearing\":270,\"to\":\"JJ50aa\"}\n");
    // "-0" is 0, not a half turn.
    EXPECT_EQ(run("path 0,0 -0,-0").out, run("path 0,0 0,0").out);
    // The same station: no distance, the contest's minimum.
    EXPECT_EQ(run("path FN42ll fn42LL").out.find("Contest distance: 1 km") != std::string::npos,
              true);
}

TEST_F(CliTest, PairsFromStandardInputOneLineEach) {
    const Run pairs = run("path -", "FN42 JO01bm\n\nFN42 XX99\r\n 0,0\t0,10 \n");
    EXPECT_EQ(pairs.status, 1);
    EXPECT_EQ(pairs.out,
              "53\t288\t5271.2\t3275.4\t2846.2\t233\t34759.0\t5268\n\n\n"
              "90\t270\t1111.9\t690.9\t600.4\t270\t38918.2\t1113\n");
    EXPECT_EQ(pairs.err,
              "-:2: not a pair FROM TO\n"
              "-:3: not a grid (4 to 10 characters) or lat,lon in decimal degrees: XX99\n");
    // JSON lines: a bad line is an object that says why.
    const std::string json = run("path - --json", "FN42 JO01bm\nFN42\n").out;
    EXPECT_EQ(json.substr(json.find('\n')), "\n{\"error\":\"not a pair FROM TO\",\"line\":2}\n");
}

// Every line of every --json output is JSON a strict parser reads, at the figures' edges and
// with texts that need escaping.
TEST_F(CliTest, JsonOutputsParse) {
    const fs::path log = folder / "quoted.log";
    spit(log,
         "START-OF-LOG: 3.0\nCALLSIGN: OK1\"TST\nGRID-LOCATOR: JO60RN\n"
         "QSO: 144 PH 2024-05-04 1400 OK1TST 59 DL\"1\x01 59 JO62QM\n"
         "QSO: 144 PH 2024-05-04 1401 OK1TST 59 DL1ABC 59 JO60RN\n"
         "QSO: 144 PH 2024-05-04 1402 OK1TST 59 DL1XYZ 59 \n"
         "END-OF-LOG:\n");
    const std::string at = " --at 2024-06-21T12:00Z";
    const std::pair<std::string, std::string> cases[] = {
        {"path FN42ll FN42ll --json", ""},
        {"path 0,0 0,180 --json", ""},
        {"path 90,0 -90,0 --json", ""},
        {"path - --json", "A\x01\"B FN42\n\nFN42 JO01\n0,0 0,0\n"},
        {"sky 90,0 --json" + at, ""},
        {"sky FN42 -90,180 --json" + at, ""},
        {"moon-windows FN42 JO60 --json" + at, ""},
        {"moon-windows 90,0 -90,0 --json" + at, ""},
        {"score " + log.string() + " --json", ""},
    };
    for (const auto& [args, input] : cases) {
        SCOPED_TRACE(args);
        const Run result = run(args, input);
        ASSERT_FALSE(result.out.empty()) << result.err;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            QJsonParseError error;
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        }
    }
}

// A place at the poles or on the date line has a grid the program reads back; where my
// station stands there is nothing to turn the rotator to.
TEST_F(CliTest, NoImpossibleGridOrBearing) {
    const std::string at = " --at 2024-06-21T12:00Z";
    const std::string cases[] = {"path 90,180 -90,-180", "path 0,180 90,0", "sky 90,180" + at,
                                 "moon-windows 90,0 0,180" + at};
    const std::regex grid("\\b[A-Z]{2}[0-9]{2}[a-x]{2}\\b");
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const Run result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        int grids = 0;
        for (std::sregex_iterator it(result.out.begin(), result.out.end(), grid), end; it != end;
             ++it, ++grids) {
            const std::string found = it->str();
            EXPECT_TRUE(found[0] <= 'R' && found[1] <= 'R') << found;
        }
        EXPECT_GT(grids, 0) << result.out;
    }
    EXPECT_NE(run("path 90,180 0,0").out.find("From: AR09ax\n"), std::string::npos);
    EXPECT_EQ(run("position AR09ax").status, 0);
    const Run rotate = run("rotate FN42ll --from FN42ll --port 127.0.0.1:1 --wait 0");
    EXPECT_EQ(rotate.status, 1);
    EXPECT_EQ(rotate.err,
              "rotate: FN42ll is where my station stands; there is no bearing to turn to\n");
}

TEST_F(CliTest, ConversionsAndUsage) {
    struct Case {
        const char* args;
        int status;
        const char* out;
    };
    const Case cases[] = {
        {"grid 42.479165 -71.041671", 0, "FN42ll\n"},
        {"grid -33.0 -72.0", 0, "FF47aa\n"},
        {"position fn42", 0,
         "LAT: 42.479165\nLON: -71.041670\nLAT DMS: 42:28:45.0:N\nLON DMS: 071:02:30.0:W\n"},
        {"position JJ00aa55", 0,
         "LAT: .022917\nLON: .045833\nLAT DMS: 00:01:22.5:N\nLON DMS: 000:02:45.0:E\n"},
        {"dms -0.5 3.999999", 0, "LAT: 00:30:00.0:S\nLON: 003:59:60.0:E\n"},
        {"grid 91 0", 1, ""},
        {"grid 1x 0", 1, ""},
        {"position FN4", 1, ""},
        {"path FN42 ZZ00", 1, ""},
        {"grid 1", 2, ""},
        {"path", 2, ""},
        {"path FN42 JO01 --fast", 2, ""},
        {"frobnicate", 2, ""},
        {"", 2, ""},
        {"stations", 2, ""},
        {"stations import", 2, ""},
        {"stations import x.adi --existing maybe", 2, ""},
        {"stations list --format xml", 2, ""},
        {"locations list --format adif", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Run result = run(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err.empty(), c.status == 0) << result.err;
    }
    EXPECT_EQ(run("--version").out, std::string("loxalon-cli ") + LOXALON_VERSION + "\n");
    EXPECT_NE(run("--help").out.find("stations import FILE..."), std::string::npos);
    // A command used wrongly shows its own usage, not the exit status's number.
    for (const char* command : {"gps --wait", "rotate", "map", "wsjtx --interface lo",
                                "planes --from 0,0", "spots --call N0CALL"}) {
        SCOPED_TRACE(command);
        const Run wrong = run(command);
        EXPECT_EQ(wrong.status, 2);
        const std::string words(command);
        const std::string name = words.substr(0, words.find(' '));
        EXPECT_NE(wrong.err.find("usage: loxalon-cli " + name), std::string::npos) << wrong.err;
    }
}

// The device commands run in a module found beside the command; a copy of the command without
// it still runs the other commands and names the missing module.
TEST_F(CliTest, CommandWithoutItsDeviceModuleSaysWhatIsMissing) {
    const fs::path copy = folder / "bin" / "loxalon-cli";
    fs::create_directories(copy.parent_path());
    fs::copy_file(LOXALON_CLI, copy);
    EXPECT_EQ(cli_test::runCli(copy, {"grid", "42.479165", "-71.041671"}, config).out, "FN42ll\n");
    const Run missing =
        cli_test::runCli(copy, {"map", "--center", "FN31", "--out", "x.png"}, config);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("loxalon-cli-devices.so"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(folder / "x.png"));
}

TEST_F(CliTest, ImportReportsRefusedLinesAndKeepsTheRest) {
    const std::string rover = kData + "/rover-222.log";
    const Run dry = run("stations import " + rover + " --dry-run");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out,
              "Records with a grid: 3\nRepeated calls merged: 1\nWould add: 2\nWould update: 0\n"
              "Would keep: 0\nRefused: 2\n");
    EXPECT_EQ(dry.err, rover + ":9: W3GHI: no grid\n" + rover +
                           ":10: W4JKL: bad grid EN6\n2 records refused\n");
    EXPECT_FALSE(fs::exists(preferences()));

    EXPECT_EQ(run("stations import " + kData + "/stations.csv").out,
              "Added 2, updated 0, kept 0, refused 1\n");
    EXPECT_EQ(run("stations import " + kData + "/stations.adx --existing add").out,
              "Added 2, updated 0, kept 0, refused 1\n");
    const Run list = run("stations list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(
        list.out,
        "Call,Grid,Lon,Lat,Notes\r\nK1ABC,FN42ll,-71.041670,42.479165,\"Ann, \"\"the\"\" op\"\r\n"
        "w1xyz,fn31,,,two lines\r\n"
        "G4ABC,IO91wm,-.125007,51.520831,Ann\r\n"
        "PA1XYZ,JO22nc,5.116667,52.100000,\r\n");
    // A file that gives no station: named, nothing changes, not one byte.
    const std::string before = slurp(preferences());
    const Run broken = run("stations import " + kData + "/adif_adif-processor_DP9X.adi");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err, kData +
                              "/adif_adif-processor_DP9X.adi:25: record not ended by <EOR>\n"
                              "1 record refused\nloxalon-cli: " +
                              kData +
                              "/adif_adif-processor_DP9X.adi: no station to import; nothing was "
                              "changed\n");
    EXPECT_EQ(slurp(preferences()), before);
}

// 0: written (refused records listed); 1: nothing written, and why, naming the file;
// 2: wrong usage. Nothing is ever half done.
TEST_F(CliTest, ExitStatusSaysWhetherAnythingWasWritten) {
    spit(folder / "empty.adi", "");
    spit(folder / "words.adi", "a text file, not a log\n");
    spit(folder / "zeros.adi", std::string(1 << 20, '\0'));
    spit(folder / "places.csv", "Name,Grid,Lon,Lat\r\nHome,FN42ll,-71.041670,42.479165\r\n");
    spit(folder / "mixed.adi",
         "<call:5>K2AAA<gridsquare:6>FN42aa<name:6>Bob<eor>\n"
         "<call:5>K3AAA<gridsquare:4>FN43<eor>\n");
    struct Case {
        std::string args;
        int status;
        const char* err;  // a part of the message
        bool written;
    };
    const std::string rover = kData + "/rover-222.log";
    const std::string f = folder.string();
    const Case cases[] = {
        {"stations import " + rover, 0, "2 records refused", true},
        {"stations import " + rover + " --strict", 1, "--strict", false},
        {"stations import " + f + "/mixed.adi", 0, ":1: K2AAA: length of <name:6> runs into", true},
        {"stations import " + rover + " --existing", 2, "--existing takes update, keep or add",
         false},
        {"stations import " + kData, 1, "is a folder, not a file", false},
        {"stations import " + f + "/empty.adi", 1, "empty.adi: empty file", false},
        {"stations import " + f + "/words.adi", 1, "words.adi: no records found", false},
        {"stations import " + f + "/zeros.adi", 1, "not a text file", false},
        {"stations import " + f + "/places.csv", 1, "a list of locations", false},
        {"stations import " + rover + " " + f + "/empty.adi", 1, "empty.adi: no station", false},
        {"locations import " + f + "/places.csv", 0, "", true},
        {"locations export " + f + "/places.adi", 2, "CSV only", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(preferences());
        const Run result = run(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(fs::exists(preferences()), c.written);
        EXPECT_EQ(c.written, result.out.starts_with("Added ")) << result.out;
    }
    EXPECT_FALSE(fs::exists(folder / "places.adi"));
    // The preferences path taken by a folder: a message, no crash.
    fs::create_directories(preferences());
    const Run folderAsFile = run("stations import " + rover);
    EXPECT_EQ(folderAsFile.status, 1);
    EXPECT_NE(folderAsFile.err.find("is not a file"), std::string::npos) << folderAsFile.err;
}

TEST_F(CliTest, ControlCharactersNeverReachTheTerminalOrTheFile) {
    spit(folder / "evil.adi",
         "<call:4>W1AW<gridsquare:4>FN31<name:8>\x1b]0;x\x07"
         "Al<eor>\n"
         "<call:5>W2\x01"
         "AB<gridsquare:4>FN31<eor>\n");
    const Run result = run("stations import " + folder.string() + "/evil.adi");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find(":2: W2\\x01AB: bad call"), std::string::npos) << result.err;
    for (const std::string& text : {result.err, slurp(preferences()), run("stations list").out})
        EXPECT_EQ(text.find_first_of("\x01\x07\x1b"), std::string::npos);
    EXPECT_NE(run("stations list").out.find("W1AW,FN31,-73.041670,41.479165,]0;xAl"),
              std::string::npos);
}

TEST_F(CliTest, ReadingCommandsWriteNothing) {
    const fs::path binary = fs::path(LOXALON_BINARY_DATA) / "plistlib.plist";
    ASSERT_TRUE(fs::exists(binary));
    fs::copy_file(binary, preferences());
    EXPECT_EQ(run("stations list").status, 0);
    EXPECT_EQ(run("stations import " + kData + "/rover-222.log --dry-run").status, 0);
    // The commands that read the preferences for a default: whether they get further or not,
    // the preferences stay alone in their folder.
    const fs::path log = folder / "log.adi";
    spit(log,
         "<EOH><CALL:5>DL1AA<BAND:2>2m<GRIDSQUARE:4>JO50<QSO_DATE:8>20240504"
         "<TIME_ON:4>1400<EOR>\n");
    run("score " + log.string() + " --edi " + (folder / "out.edi").string() + " --band 144");
    run("wsjtx --seconds 0");
    run("spots --host 127.0.0.1 --port 1 --call N0CALL --seconds 0");
    run("gps --wait 0.1");
    run("rotate FN42 --wait 0.1");
    run("planes path --to FN42");
    EXPECT_EQ(slurp(preferences()), slurp(binary));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(config)) files.push_back(entry.path());
    EXPECT_EQ(files, std::vector<fs::path>{preferences()});
}

TEST_F(CliTest, ExportThenImportElsewhereGivesTheSameLists) {
    run("stations import " + kData + "/mixed.adi " + kData + "/n1mm-callhistory.txt");
    run("locations import " + kData + "/stations.csv");
    const std::string stations = run("stations list").out;
    const std::string locations = run("locations list").out;
    ASSERT_NE(stations.find("W1AW/P"), std::string::npos);
    for (const char* name : {"s.adi", "s.csv"}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        EXPECT_EQ(run("stations export " + file.string()).status, 0);
        EXPECT_EQ(run("locations export " + (folder / "l.csv").string()).status, 0);
        fs::remove(preferences());
        EXPECT_EQ(run("stations import " + file.string()).status, 0);
        EXPECT_EQ(run("locations import " + (folder / "l.csv").string()).status, 0);
        EXPECT_EQ(run("stations list").out, stations);
        EXPECT_EQ(run("locations list").out, locations);
    }
    EXPECT_EQ(run("stations export " + (folder / "no/such/dir/x.csv").string()).status, 1);
}

TEST_F(CliTest, LockOfARunningProgramRefusesAndAStaleOrForeignOneDoesNot) {
    const fs::path lock = plist_code::PreferencesLock::lockFileOf(preferences());
    {
        // A live holder: this test process, which takes the lock as the program does.
        const auto held = plist_code::PreferencesLock::acquire(preferences());
        ASSERT_NE(held, nullptr);
        const Run refused = run("stations import " + kData + "/stations.csv");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("the program is running (process " + std::to_string(getpid()) +
                                   ") and owns " + preferences().string() + " (lock file " +
                                   lock.string() + ")"),
                  std::string::npos)
            << refused.err;
        EXPECT_FALSE(fs::exists(preferences()));
    }
    // A lock naming a process that runs but never took it (its id was reused): not a holder.
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    spit(lock, std::to_string(child) + "\n" + host + "\n1\n");
    EXPECT_EQ(run("stations import " + kData + "/stations.csv").out,
              "Added 2, updated 0, kept 0, refused 1\n");
    EXPECT_FALSE(fs::exists(lock));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The lock of a process that is gone: stale, and the import goes ahead.
    spit(lock, std::to_string(child) + "\n" + host + "\n");
    fs::remove(preferences());
    const Run stale = run("stations import " + kData + "/stations.csv");
    EXPECT_EQ(stale.out, "Added 2, updated 0, kept 0, refused 1\n");
    EXPECT_FALSE(fs::exists(lock));
}

}  // namespace
