// loxalon-cli score called in process on the real logs: the report's texts, the JSON object,
// the EDI file it writes and its exit status.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Commands.h"
#include "contest/Log.h"
#include "contest/Rules.h"
#include "geo/Convertions.h"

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
    // km rounded to one decimal, as a JSON number: 0 within the own square, and one tenth
    // at most on every other contact.
    EXPECT_NE(out.str().find("\"km\":0,"), std::string::npos);
    int farther = 0;
    for (const QJsonValue& qso : json["qsos"].toArray()) {
        const QJsonValue km = qso.toObject()["km"];
        if (!km.isDouble()) continue;
        EXPECT_EQ(km.toDouble(), std::round(km.toDouble() * 10) / 10) << km.toDouble();
        if (km.toDouble() != std::round(km.toDouble())) ++farther;
    }
    EXPECT_GT(farther, 0) << "no contact with a fraction of a km shows the rounding";
}

// The JSON object says what the text report says beside the figures: the claims'
// differences with their causes and the files' faults.
TEST_F(ScoreCommand, JsonCarriesDifferencesAndFaults) {
    const auto json = [&](const std::string& file) {
        EXPECT_EQ(run({kData + "/" + file, "--json"}), cli::kOk);
        return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    };
    const QJsonArray differences = json("LZ2ZGJ_144.edi")["differences"].toArray();
    const auto has = [](const QJsonArray& list, const char* key, const QString& text) {
        return std::any_of(list.begin(), list.end(), [&](const QJsonValue& item) {
            return item.toObject()[key].toString() == text;
        });
    };
    EXPECT_TRUE(has(differences, "what", "QSOPoints 145, by the rule 127")) << out.str();
    EXPECT_TRUE(has(differences, "cause", "scored from own locator KN23AA")) << out.str();
    const QJsonArray faults = json("invalid_qth1.edi")["faults"].toArray();
    ASSERT_EQ(faults.size(), 1) << out.str();
    EXPECT_TRUE(faults[0].toObject()["reason"].toString().startsWith("bad own locator"));
    EXPECT_GT(faults[0].toObject()["line"].toInt(), 0);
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

// Three stations worked with a report and no own grid on the line, the own grid in the
// header: three QSOs scored from it, and the EDI file written in the same run from the same
// grid.
TEST_F(ScoreCommand, CabrilloWithoutOwnGridOnTheLines) {
    const fs::path log = folder / "ok1tst.log";
    std::ofstream(log) << "START-OF-LOG: 3.0\nCALLSIGN: OK1TST\nGRID-LOCATOR: JO60RN\n"
                          "QSO: 144000 PH 2024-05-04 1400 OK1TST 59 DL1ABC 59 JO62QM\n"
                          "QSO: 144000 PH 2024-05-04 1401 OK1TST 59 010 OE1XYZ 59 011 JN88EF\n"
                          "QSO: 144000 PH 2024-05-04 1402 OK1TST 59 SP6ABC 59 JO80GB\n"
                          "END-OF-LOG:\n";
    const fs::path edi = folder / "out.edi";
    ASSERT_EQ(run({log.string(), "--edi", edi.string(), "--band", "144"}), cli::kOk) << err.str();
    int64_t sum = 0;
    for (const char* grid : {"JO62QM", "JN88EF", "JO80GB"})
        sum += Convertions::commencedKm(contest::contestKm("JO60RN", grid));
    const std::string points = std::to_string(sum);
    EXPECT_NE(out.str().find("My grid: JO60RN"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Total: 3 QSOs, " + points + " points"), std::string::npos)
        << out.str();
    const contest::Log back = contest::readLogFile(edi);
    EXPECT_EQ(back.myGrid, "JO60RN");
    EXPECT_EQ(back.claimed.points, std::stoll(points));
    ASSERT_EQ(back.contacts.size(), 3u);
    EXPECT_EQ(back.contacts[1].call, "OE1XYZ");
}

// The EDI file holds every record it announces, each whole, or is not written.
TEST_F(ScoreCommand, EdiFileWholeOrNotWritten) {
    const fs::path adif = folder / "log.adi";
    std::ofstream(adif) << "<EOH>\n"
                           "<CALL:5>DL1AA<BAND:2>2m<GRIDSQUARE:4>JO50<MY_GRIDSQUARE:6>JO60RN<EOR>\n"
                           "<CALL:5>DL1BB<BAND:2>2m<GRIDSQUARE:4>JO51<MY_GRIDSQUARE:6>JO60RN"
                           "<QSO_DATE:8>20240504<EOR>\n"
                           "<CALL:5>DL1CC<BAND:2>2m<GRIDSQUARE:4>JO52<MY_GRIDSQUARE:6>JO60RN"
                           "<QSO_DATE:8>20240504<TIME_ON:4>1400<EOR>\n";
    const std::string e71w = kData + "/E71W_144.edi";
    const fs::path edi = folder / "out.edi";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string message;  // on standard error
        int32_t records;      // read back; -1 for no file
    };
    const Case cases[] = {
        {"records without date or time",
         {adif.string()},
         cli::kOk,
         "log.adi:2: not in the EDI file: no date\nscore: " + adif.string() +
             ":3: not in the EDI file: no time",
         1},
        {"no record of the band",
         {e71w, "--band", "432"},
         cli::kBadInput,
         "nothing to write on 70cm",
         -1},
        {"--my does not replace the log's grid", {e71w, "--my", "JN93AA"}, cli::kOk, "", 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(edi);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--edi", edi.string()});
        if (std::find(args.begin(), args.end(), "--band") == args.end())
            args.insert(args.end(), {"--band", "144"});
        EXPECT_EQ(run(args), c.status) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        if (c.records < 0) {
            EXPECT_FALSE(fs::exists(edi));
            continue;
        }
        const contest::Log back = contest::readLogFile(edi);
        EXPECT_EQ(back.contacts.size(), static_cast<std::size_t>(c.records));
        for (const contest::Contact& contact : back.contacts) EXPECT_EQ(contact.refused, "");
    }
}

// One contest distance: what path says for a pair of grids is what the score gives a contact
// between them, a 4-character grid standing for its square's centre.
TEST_F(ScoreCommand, ContestDistanceOfPathIsTheScoresPoints) {
    const std::pair<const char*, const char*> pairs[] = {
        {"FN42", "EN37"}, {"FN42LL", "EN37"}, {"JO60RN", "JO62"}, {"JO60", "JO60"}};
    for (const auto& [mine, theirs] : pairs) {
        SCOPED_TRACE(std::string(mine) + " " + theirs);
        std::istringstream in;
        out.str({});
        ASSERT_EQ(cli::runPath({mine, theirs}, in, out, err), cli::kOk);
        const std::string path = out.str();
        const std::size_t at = path.find("Contest distance: ");
        ASSERT_NE(at, std::string::npos) << path;
        const int km = std::stoi(path.substr(at + 18));

        const fs::path log = folder / "pair.log";
        std::ofstream(log) << "START-OF-LOG: 3.0\nQSO: 144 PH 2024-05-04 1400 OK1TST " << mine
                           << " DL1ABC " << theirs << "\nEND-OF-LOG:\n";
        ASSERT_EQ(run({log.string()}), cli::kOk);
        EXPECT_NE(out.str().find("Total: 1 QSOs, " + std::to_string(km) + " points"),
                  std::string::npos)
            << out.str();
    }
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

namespace {

// Calls the check-partial list does not know are named as a hint; the score is the same with
// a list that knows every call, and a list that cannot be read leaves the report as it was.
TEST_F(ScoreCommand, CallsNotInCheckPartialAreAHintOnly) {
    const std::string log = kData + "/E71W_144.edi";
    const fs::path list = folder / "MASTER.SCP";
    std::ofstream(list) << "# Release 2024\nYT0B\nYU4ZZ\n9A1N\n";
    ASSERT_EQ(run({log, "--scp", list.string()}), cli::kOk);
    const std::string withHints = out.str();
    EXPECT_EQ(withHints.find("YU4ZZ not in check partial"), std::string::npos);
    EXPECT_NE(withHints.find("\nHints (the score is unchanged):\n" + log +
                             ":42: 9A0V not in check partial (possible busted call)\n"),
              std::string::npos)
        << withHints;

    ASSERT_EQ(run({log, "--scp", (folder / "missing").string()}), cli::kOk);
    EXPECT_EQ(err.str(), "score: " + (folder / "missing").string() +
                             ": no such file; no check-partial list\n");
    EXPECT_EQ(out.str().find("Hints"), std::string::npos);
    EXPECT_EQ(out.str(), withHints.substr(0, withHints.find("\nHints")));

    ASSERT_EQ(run({log, "--scp", list.string(), "--json"}), cli::kOk);
    const QJsonArray hints = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()))
                                 .object()["notInCheckPartial"]
                                 .toArray();
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints[0].toObject()["call"].toString(), "9A0V");
    EXPECT_EQ(hints[0].toObject()["line"].toInt(), 42);
}

}  // namespace
