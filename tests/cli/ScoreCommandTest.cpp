// loxalon-cli score called in process on the real logs: the report's texts, the JSON object,
// the EDI file it writes and its exit status.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Commands.h"
#include "contest/Log.h"
#include "contest/Rules.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = LOXALON_SCORING_DATA;

class ScoreCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/loxalon-score-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // No preferences of the user's may stand in for the logs' own station.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(folder); }

    int run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        std::istringstream in;
        return cli::runScore(args, in, out, err);
    }

    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(ScoreCommand, ReportListsDifferencesRefusalsAndFaultsByFileAndLine) {
    const std::string log = kData + "/invalid_qso1.edi";
    const std::string other = kData + "/LZ2ZGJ_144.edi";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {log,
         {"Rule: iaru-km  My grid: KN27FH\n",
          log + ": CQSOs 87, by the rule 81 (6 records refused)\n",
          log + ":41: date 20260507 outside the contest (20160507 to 20160508)\n",
          log + ":46: bad mode 10\n"}},
        {other,
         {other + ": own locator KN23BE, the records' points come from KN23AA (scored from a "
                  "wrong own locator)\n",
          other + ":43: QSOPoints 145, by the rule 127 (scored from own locator KN23AA)\n"}},
    };
    for (const auto& [file, lines] : cases) {
        ASSERT_EQ(run({file}), cli::kOk);
        for (const std::string& line : lines)
            EXPECT_NE(out.str().find(line), std::string::npos) << line << "\nin\n" << out.str();
    }
}

// A station's logs of two bands score together, each band on its own line.
TEST_F(ScoreCommand, LogsOfSeveralBands) {
    const fs::path uhf = folder / "E71W_432.edi";
    std::ofstream(uhf) << "[REG1TEST;1]\nPCall=E71W\nPWWLo=JN93GT\nPBand=432 MHz\n"
                          "[QSORecords;2]\n"
                          "160507;1500;YU1EO;1;59;001;59;001;;KN04FR;184;;;;\n"
                          "160507;1501;YT0B;1;59;002;59;002;;KN04GL;176;;;;\n";
    ASSERT_EQ(run({kData + "/E71W_144.edi", uhf.string(), "--band-factor", "70cm=2"}), cli::kOk);
    const std::string text = out.str();
    EXPECT_NE(text.find("\n2m          70      1        0      23634"), std::string::npos) << text;
    EXPECT_NE(text.find("\n70cm         2      0        0"), std::string::npos) << text;
    EXPECT_NE(text.find("Total: 72 QSOs"), std::string::npos) << text;
}

// The rover log as JSON, against the ARRL robot's "58 Qpts x 13 Mults = 754".
TEST_F(ScoreCommand, JsonObject) {
    ASSERT_EQ(run({kData + "/2020-arrl-june-vhf.cabrillo.txt", "--rule", "arrl-vhf-jun", "--json"}),
              cli::kOk);
    QJsonParseError error;
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
    EXPECT_EQ(json["rule"].toString(), "arrl-vhf-jun");
    EXPECT_EQ(json["myGrid"].toString(), "CM97");
    const QJsonObject total = json["total"].toObject();
    EXPECT_EQ(total["qsos"].toInt(), 44);
    EXPECT_EQ(total["points"].toInt(), 58);
    EXPECT_EQ(total["multipliers"].toInt(), 13);
    EXPECT_EQ(total["score"].toInt(), 754);
    EXPECT_TRUE(json["claimed"].toObject()["score"].isNull());
    const QJsonArray bands = json["bands"].toArray();
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0].toObject()["band"].toString(), "2m");
    EXPECT_EQ(bands[1].toObject()["band"].toString(), "1.25m");
    EXPECT_EQ(bands[2].toObject()["band"].toString(), "70cm");
    const QJsonObject first = json["qsos"].toArray()[0].toObject();
    EXPECT_EQ(first["line"].toInt(), 18);
    EXPECT_EQ(first["call"].toString(), "K6DJV");
    EXPECT_EQ(first["status"].toString(), "ok");
    EXPECT_TRUE(first["reason"].isNull());
    // km with one decimal, as a number.
    EXPECT_NE(out.str().find("\"km\":0.0,"), std::string::npos);
}

TEST_F(ScoreCommand, EdiFileAndBandFactor) {
    const fs::path edi = folder / "out.edi";
    ASSERT_EQ(run({kData + "/yo2lza_20160514_091251.edi", "--band-factor", "144=3", "--edi",
                   edi.string(), "--band", "2m"}),
              cli::kOk)
        << err.str();
    EXPECT_NE(out.str().find("score 221676"), std::string::npos) << out.str();
    const contest::Log back = contest::readLogFile(edi);
    EXPECT_EQ(back.contacts.size(), 187u);
    EXPECT_EQ(back.claimed.points, 73892);
    EXPECT_EQ(back.claimed.score, 3 * 73892);
    EXPECT_EQ(back.myCall, "YO2LZA");
}

TEST_F(ScoreCommand, ExitStatus) {
    const std::string log = kData + "/E71W_144.edi";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{log, "--rule", "arrl"}, cli::kUsage, "unknown rule \"arrl\""},
        {{log, "--edi", "x.edi"}, cli::kUsage, "--edi and --band go together"},
        {{log, "--band-factor", "144"}, cli::kUsage, "--band-factor needs BAND=N"},
        {{log, "--my", "KN2"}, cli::kUsage, "--my needs a grid"},
        {{log, "--edi", "x.edi", "--band", "light"}, cli::kUsage, "no EDI band \"light\""},
        {{}, cli::kUsage, "give one or more logs"},
        {{log, kData + "/README.md"}, cli::kBadInput, "README.md: not a contest log"},
        {{log, kData + "/missing.edi"}, cli::kBadInput, "missing.edi: cannot be read"},
        {{log, "--edi", (folder / "no" / "x.edi").string(), "--band", "144"},
         cli::kBadInput,
         "could not save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
