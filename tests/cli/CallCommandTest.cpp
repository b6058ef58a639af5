// loxalon-cli call run as a user runs it, against Debian's packaged country file and
// check-partial list: the loggers' rules through --json, the texts, standard input, my stored
// station and a damaged file.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"

namespace {

namespace fs = std::filesystem;

class CallCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/loxalon-call-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    cli_test::CliRun run(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), "call");
        return cli_test::runCli(LOXALON_CLI, args, folder, input);
    }

    fs::path folder;
};

struct Row {
    const char* call;
    const char* prefix;  // nullptr: "entity" is null
    int cq, itu;
};

// The rules of the library's table, as the command answers them.
const Row kRules[] = {
    {"W1AW", "K", 5, 8},
    {"N2NL/MM", "K", 7, 8},
    {"OK1MLG/MM", nullptr, 0, 0},
    {"G8ERJ", "K", 5, 8},
    {"G8ABC", "G", 14, 27},
    {"G8ERJ/P", "K", 5, 8},
    {"W8LR/R", "K", 4, 8},
    {"K1ABC/6", "K", 3, 6},
    {"VE3ABC/7", "VE", 3, 2},
    {"EA8/DL1ABC", "EA8", 33, 36},
    {"DL1ABC/EA8", "EA8", 33, 36},
    {"RA0AA", "UA9", 18, 32},
    {"KG4AB", "KG4", 8, 11},
    {"KG4ABC", "K", 5, 8},
    {"3Y0X", "3Y/p", 12, 72},
    {"3Y0K", "CE9", 13, 73},
    {"IT9ABC", "I", 15, 28},
    {"VERSION", nullptr, 0, 0},
    {"VER20230502", nullptr, 0, 0},
};

TEST_F(CallCommandTest, RulesThroughJson) {
    std::vector<std::string> args{"--json", "--from", "JO60"};
    for (const Row& row : kRules) args.push_back(row.call);
    const cli_test::CliRun call = run(args);
    EXPECT_EQ(call.status, 0) << call.err;
    std::istringstream lines(call.out);
    std::string line;
    for (const Row& row : kRules) {
        SCOPED_TRACE(row.call);
        ASSERT_TRUE(std::getline(lines, line));
        const QJsonObject answer =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        EXPECT_EQ(answer["call"].toString().toStdString(), row.call);
        if (!row.prefix) {
            EXPECT_TRUE(answer["entity"].isNull());
            EXPECT_TRUE(answer["bearing"].isNull());
            continue;
        }
        EXPECT_EQ(answer["prefix"].toString().toStdString(), row.prefix);
        EXPECT_EQ(answer["cq"].toInt(), row.cq);
        EXPECT_EQ(answer["itu"].toInt(), row.itu);
        EXPECT_TRUE(answer["bearing"].isDouble());
    }
    EXPECT_FALSE(std::getline(lines, line));
}

// Bearing and km checked against a plain great-circle sum (168.8 degrees, 453 km on a sphere).
TEST_F(CallCommandTest, AllKeysOfOneCall) {
    const cli_test::CliRun call = run({"it9abc", "--wae", "--json", "--from", "JN61"});
    EXPECT_EQ(call.out,
              "{\"bearing\":168,\"call\":\"IT9ABC\",\"continent\":\"EU\",\"cq\":15,\"dxcc\":248,"
              "\"entity\":\"Sicily\",\"inScp\":false,\"itu\":28,\"km\":451.4,\"lat\":37.5,"
              "\"lon\":14,\"nPlusOne\":[\"IT9ABY\",\"IT9AKC\",\"IT9AYC\"],\"prefix\":\"IT9\","
              "\"wae\":true}\n");
}

TEST_F(CallCommandTest, TextsFromStandardInputAndMyStoredStation) {
    plist preferences;
    preferences.savePath = folder / "Tarv Loxalon.plist";
    preferences.root->SetData(std::string(preference_keys::kLat), "42.5");
    preferences.root->SetData(std::string(preference_keys::kLon), "-71.0");
    preferences.Save();
    const cli_test::CliRun call = run({"-"}, "w1aw\n\nOK1MLG/MM\r\n");
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.out,
              "Call: W1AW\nEntity: United States (K), DXCC 291\nContinent: NA\nCQ zone: 5\n"
              "ITU zone: 8\nCountry centre: 37.60, -91.87\nBearing to the country centre: 259\n"
              "Distance to the country centre: 1852.6 km\nIn MASTER.SCP: yes\nN+1: K1AW N1AW "
              "W1AA W1AD W1AGW W1AH W1AL W1AM W1AN W1AO W1AP W1AQ W1AU W1AX W1OW W1TW W1VW "
              "W1XAW W1YW W2AW W3AW W4AW W7AW W8AW\n\n"
              "Call: OK1MLG/MM\nEntity: none\nIn MASTER.SCP: yes\nN+1: none\n");
}

TEST_F(CallCommandTest, DamagedFilesSayWhereAndTheRestStillAnswers) {
    const fs::path cty = folder / "cty.csv";
    std::ofstream(cty) << "DL,Germany,230,EU,14,28,51.00,-10.00,-1.0,DL;\nF,France,227,EU\n";
    const cli_test::CliRun call =
        run({"DL1ABC", "--json", "--from", "JO60", "--cty", cty.string()});
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "call: " + cty.string() +
                            ":2: the record has 4 fields, not 10; the country file is not used\n");
    EXPECT_NE(call.out.find("\"entity\":null"), std::string::npos);
    EXPECT_NE(call.out.find("\"nPlusOne\":[\"DL1AB\","), std::string::npos) << call.out;

    const cli_test::CliRun missing = run({"DL1ABC", "--from", "JO60", "--scp", "/nonexistent"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "call: /nonexistent: no such file; no check-partial list\n");
    EXPECT_NE(missing.out.find("Entity: Fed. Rep. of Germany (DL)"), std::string::npos);
    EXPECT_EQ(missing.out.find("MASTER.SCP"), std::string::npos);

    EXPECT_EQ(run({"--json"}).status, 2);
    EXPECT_EQ(run({"W1AW", "--from", "XX"}).status, 1);
}

}  // namespace
