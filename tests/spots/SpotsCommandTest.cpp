// loxalon-cli spots run as a user runs it, against the tests' own DX cluster node on
// 127.0.0.1 (with_cluster_node.sh): every spot's line in JSON, the filters, the text lines,
// a node that says nothing, and wrong usage.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"

namespace {

using cli_test::CliRun;
using cli_test::runCli;

std::string port(const char* variable) {
    return std::to_string(qEnvironmentVariableIntValue(variable));
}

std::vector<QJsonObject> jsonLines(const std::string& out) {
    std::vector<QJsonObject> rows;
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        if (line.isEmpty()) continue;
        QJsonParseError error;
        rows.push_back(QJsonDocument::fromJson(line, &error).object());
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    return rows;
}

class SpotsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIntValue("LOXALON_CLUSTER_PORT") == 0)
            GTEST_SKIP() << "run through with_cluster_node.sh";
        char pattern[] = "/tmp/loxalon-spots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        config = pattern;
    }
    void TearDown() override {
        if (!config.empty()) std::filesystem::remove_all(config);
    }

    CliRun spots(std::vector<std::string> args, const char* portVariable = "LOXALON_CLUSTER_PORT") {
        args.insert(args.begin(), {"spots", "--host", "127.0.0.1", "--port", port(portVariable)});
        return runCli(LOXALON_CLI, args, config);
    }

    std::filesystem::path config;
};

TEST_F(SpotsCommandTest, PrintsEverySpotAsJsonPlacedBySpotStoredGridOrCountry) {
    // Distances are the program's own; an independent haversine at 6371 km gives 1379 km at
    // 29.6 degrees to KP32eq and 1417 km from JO43hv, and 831 km at 167.4 degrees to the
    // centre of Croatia in cty.csv.
    // OH1LA's spot names no locator: its stored grid places it.
    const std::filesystem::path list = config / "stations.csv";
    std::ofstream(list) << "Call,Grid\nOH1LA,KP20\n";
    const CliRun import = runCli(LOXALON_CLI, {"stations", "import", list.string()}, config);
    ASSERT_EQ(import.status, 0) << import.err;

    const CliRun run = spots({"--call", "N0CALL", "--from", "JO62", "--json", "--count", "8"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<QJsonObject> rows = jsonLines(run.out);
    ASSERT_EQ(rows.size(), 8u) << run.out;
    EXPECT_EQ(rows[0], (QJsonObject{{"time", "08:49"},
                                    {"freqKhz", 50313},
                                    {"band", "6m"},
                                    {"call", "OH6OKSA"},
                                    {"grid", "KP32eq"},
                                    {"gridFrom", "spot"},
                                    {"bearing", 29},
                                    {"km", 1382.6},
                                    {"spotter", "DJ9YE"},
                                    {"spotterGrid", "JO43hv"},
                                    {"spotterKm", 1416.7},
                                    {"mode", "FT8"},
                                    {"prop", "ES"},
                                    {"comment", "JO43HV<ES>KP32EQ FT8 mni tnx Q"}}));
    EXPECT_EQ(rows[2]["freqKhz"], 10368100);
    EXPECT_EQ(rows[2]["band"], "3cm");
    EXPECT_EQ(rows[3]["freqKhz"], 144300) << "144.300 is MHz";
    EXPECT_EQ(rows[3]["spotterGrid"], QJsonValue::Null);
    EXPECT_EQ(rows[3]["spotterKm"], QJsonValue::Null);
    EXPECT_EQ(rows[4]["call"], "OH1LA");
    EXPECT_EQ(rows[4]["grid"], "KP20");
    EXPECT_EQ(rows[4]["gridFrom"], "stored");
    EXPECT_EQ(rows[5]["call"], "9A1CCY");
    EXPECT_EQ(rows[5]["gridFrom"], "country");
    EXPECT_EQ(rows[5]["grid"], QJsonValue::Null);
    EXPECT_TRUE(rows[5]["km"].isDouble()) << "measured to Croatia's centre";
    EXPECT_EQ(rows[5]["prop"], QJsonValue::Null);
    EXPECT_EQ(rows[6]["call"], "VK4CDI") << "the line cut in half, whole again";
    EXPECT_EQ(rows[7]["call"], "DK2XY");
    EXPECT_NE(run.err.find("line skipped (control characters)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("3 bad lines skipped: 1 control characters, 1 longer than 512 "
                           "characters, 1 no frequency"),
              std::string::npos)
        << run.err;
}

TEST_F(SpotsCommandTest, FiltersByBandAndDistanceInTextLines) {
    const CliRun band =
        spots({"--call", "N0CALL", "--from", "JO62", "--band", "2M", "--seconds", "3"});
    EXPECT_EQ(band.status, 0) << band.err;
    EXPECT_EQ(band.out,
              "19:12\t144174.0\t2m\tG4DEZ\tIO91wm\t268\t900.7\tSM6FHZ\tJO57tq\t1018.7\tFT8\tTR\t"
              "IO91WM <TR> JO57TQ FT8 tks QSO\n"
              "15:03\t144300.0\t2m\tON4XYZ\tJO20\t251\t592.9\tPA3ABC\t\t\tSSB\tMS\t"
              "JO20 SSB 59 via MS <MS>\n");

    const CliRun near =
        spots({"--call", "N0CALL", "--from", "JO62", "--max-km", "900", "--seconds", "3"});
    EXPECT_EQ(near.status, 0) << near.err;
    std::vector<std::string> calls;
    std::istringstream lines(near.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column < 4; ++column) std::getline(fields, field, '\t');
        calls.push_back(field);
    }
    // Croatia's centre stands for 9A1CCY, the country named in brackets.
    EXPECT_EQ(calls, (std::vector<std::string>{"ON4XYZ", "9A1CCY", "DK2XY"})) << near.out;
    EXPECT_NE(near.out.find("\t9A1CCY\t(Croatia)\t167\t829.4\t"), std::string::npos) << near.out;
}

TEST_F(SpotsCommandTest, ReadsCcClusterAndWaitsOutASilentNode) {
    const CliRun cc = spots({"--call", "N0CALL", "--from", "FN31", "--json", "--count", "2"},
                            "LOXALON_CLUSTER_CC_PORT");
    ASSERT_EQ(cc.status, 0) << cc.err;
    const std::vector<QJsonObject> rows = jsonLines(cc.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["call"], "AE1AA");
    EXPECT_EQ(rows[1]["grid"], "FN43");
    EXPECT_EQ(rows[1]["spotterGrid"], "FN20");
    EXPECT_EQ(rows[1]["freqKhz"], 7074);

    const CliRun silent = spots({"--call", "N0CALL", "--from", "JO62", "--seconds", "1"},
                                "LOXALON_CLUSTER_SILENT_PORT");
    EXPECT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.out, "");
}

TEST_F(SpotsCommandTest, RefusesWrongUsage) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"spots", "--call", "N0CALL"}, 2, "--host and --call are needed"},
        {{"spots", "--host", "127.0.0.1"}, 2, "--host and --call are needed"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0 CALL"}, 2, "--call must be a call"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0CALL", "--port", "0"},
         2,
         "--port must be a port number"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0CALL", "--band", "144"},
         2,
         "--band must be a band name"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0CALL", "--max-km", "0"},
         2,
         "--max-km must be whole km"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0CALL", "--from", "XX99"},
         1,
         "is neither a grid square nor lat,lon"},
        {{"spots", "--host", "127.0.0.1", "--call", "N0CALL"}, 1, "no station of mine is saved"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(LOXALON_CLI, c.args, config);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
