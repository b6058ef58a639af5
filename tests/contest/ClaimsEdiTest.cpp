// Claims against the rules on the real logs, with the causes their notes name, and EDI files
// written from each format and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "contest/Claims.h"
#include "contest/EdiWriter.h"
#include "contest/Log.h"
#include "contest/Rules.h"
#include "geo/Convertions.h"

namespace {

using contest::Log;

Log readScoring(const std::string& name) {
    return contest::readLogFile(std::string(LOXALON_SCORING_DATA) + "/" + name);
}

std::vector<contest::ClaimDifference> differences(const Log& log, contest::Rule rule) {
    contest::ScoreOptions options;
    options.rule = rule;
    const std::vector<Log> logs = {log};
    return contest::checkClaims(logs, contest::score(logs, options), options);
}

TEST(Claims, LogScoredByTheRuleAgrees) {
    const Log log = readScoring("yo2lza_20160514_091251.edi");
    contest::ScoreOptions options;
    const contest::Score score = contest::score({log}, options);
    EXPECT_EQ(score.points, 73892);  // its CQSOP
    EXPECT_EQ(score.bands.at(0).squares, 56);
    ASSERT_TRUE(score.odx);
    EXPECT_EQ(score.odx->call, "IQ4AX");
    EXPECT_EQ(Convertions::commencedKm(score.odx->km), 840);
    EXPECT_TRUE(differences(log, contest::Rule::IaruKm).empty());
}

// E71W's logger rounded to the nearest km: each record one short, the totals their sum.
TEST(Claims, RoundedDistancesExplained) {
    const auto found = differences(readScoring("E71W_144.edi"), contest::Rule::IaruKm);
    ASSERT_EQ(found.size(), 37u);
    EXPECT_EQ(found[0].what, "CQSOP 23599, by the rule 23634");
    EXPECT_EQ(found[0].cause, "the sum of the records' claimed points; 35 records differ");
    EXPECT_EQ(found[1].what, "CToSc 23599, by the rule 23634");
    for (std::size_t i = 2; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].line);
        EXPECT_EQ(found[i].cause, "rounded to the nearest km instead of commenced");
    }
    EXPECT_EQ(found[2].line, 41);
    EXPECT_EQ(found[2].what, "QSOPoints 141, by the rule 142");
}

// LZ2ZGJ's points all come out from KN23AA, not from its header's KN23BE; invalid_qth1's
// header locator lost a character.
TEST(Claims, WrongOwnLocatorFound) {
    struct Case {
        const char* file;
        const char* locator;
        const char* what;
    };
    const Case cases[] = {
        {"LZ2ZGJ_144.edi", "KN23AA", "own locator KN23BE, the records' points come from KN23AA"},
        {"invalid_qth1.edi", "KN27FH",
         "own locator \"KN27F\" (unusable), the records' points come from KN27FH"},
        {"E71W_144.edi", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Log log = readScoring(c.file);
        EXPECT_EQ(contest::likelyOwnLocator(log).value_or(""), c.locator);
        if (c.what == nullptr) continue;
        const auto found = differences(log, contest::Rule::IaruKm);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].what, c.what);
        EXPECT_EQ(found[0].cause, "scored from a wrong own locator");
    }
    const auto lz = differences(readScoring("LZ2ZGJ_144.edi"), contest::Rule::IaruKm);
    const auto odx = std::find_if(lz.begin(), lz.end(),
                                  [](const auto& d) { return d.what.starts_with("CODXC"); });
    ASSERT_NE(odx, lz.end());
    EXPECT_EQ(odx->cause, "scored from own locator KN23AA");
}

// Records refused by the reader still claim points; the count says so.
TEST(Claims, RefusedRecordsInTheTotals) {
    const auto found = differences(readScoring("invalid_qso1.edi"), contest::Rule::IaruKm);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0].what, "CQSOs 87, by the rule 81");
    EXPECT_EQ(found[0].cause, "6 records refused");
    EXPECT_EQ(found[1].what.substr(0, 11), "CQSOP 30504");
    EXPECT_NE(found[1].cause.find("6 refused records claim"), std::string::npos);
}

TEST(Claims, ArrlLogsMatchTheirClaimAndTheRobot) {
    const Log fixed = readScoring("2017-june-vhf-arrl.cabrillo");
    EXPECT_EQ(fixed.claimed.score, 352);
    EXPECT_TRUE(differences(fixed, contest::Rule::ArrlVhfJun).empty());
    // A claim the rule does not give is named, with the rule's figure.
    Log wrongClaim = fixed;
    wrongClaim.claimed.score = 300;
    const auto found = differences(wrongClaim, contest::Rule::ArrlVhfJun);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].what, "CLAIMED-SCORE 300, by the rule 352");
    EXPECT_EQ(found[0].line, 0);

    // The ARRL robot: "Raw Score: 58 Qpts x 13 Mults = 754".
    contest::ScoreOptions options;
    options.rule = contest::Rule::ArrlVhfJun;
    const contest::Score rover =
        contest::score({readScoring("2020-arrl-june-vhf.cabrillo.txt")}, options);
    EXPECT_EQ(rover.points, 58);
    EXPECT_EQ(rover.multipliers, 13);
    EXPECT_EQ(rover.score, 754);
}

std::filesystem::path scratchFile(const char* name) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("contest_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Written, saved, read back: the same contacts and the same totals and claims.
TEST(EdiWriter, ReadsBackTheSame) {
    struct Case {
        const char* file;
        contest::Band band;
        const char* myGrid;
        std::size_t leftOut;
    };
    const Case cases[] = {
        {"E71W_144.edi", contest::Band::M2, "JN93GT", 0},
        // The rover's contacts from CM87 and CM96 cannot go into a file for CM97.
        {"2020-arrl-june-vhf.cabrillo.txt", contest::Band::M2, "CM97", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<Log> logs = {readScoring(c.file)};
        const contest::EdiStation station{"Test", "N0CALL", c.myGrid, "SINGLE"};
        const contest::EdiOutput output = contest::writeEdi(logs, c.band, station);
        EXPECT_EQ(output.leftOut.size(), c.leftOut);
        const auto path = scratchFile("out.edi");
        ASSERT_TRUE(contest::saveEdi(path, output));
        const Log back = contest::readLogFile(path);
        EXPECT_TRUE(back.problems.empty());
        EXPECT_EQ(back.band, c.band);
        EXPECT_EQ(back.myGrid, c.myGrid);

        contest::ScoreOptions options;
        const contest::Score before = contest::score(logs, options);
        const contest::Score after = contest::score({back}, options);
        const contest::BandScore& was = before.bands.at(0);
        const contest::BandScore& is = after.bands.at(0);
        if (c.leftOut == 0) {
            EXPECT_EQ(is.qsos, was.qsos);
            EXPECT_EQ(is.points, was.points);
            EXPECT_EQ(is.dupes, was.dupes);
        }
        EXPECT_EQ(back.claimed.points, is.points);
        EXPECT_EQ(back.claimed.qsos, is.qsos);
        EXPECT_EQ(back.claimed.squares, is.squares);
        EXPECT_TRUE(differences(back, contest::Rule::IaruKm).empty());
        std::size_t written = 0;
        for (std::size_t i = 0; i < logs[0].contacts.size(); ++i) {
            const contest::Contact& was = logs[0].contacts[i];
            if (was.band != c.band || was.myGrid != c.myGrid) continue;
            ASSERT_LT(written, back.contacts.size());
            const contest::Contact& is = back.contacts[written++];
            EXPECT_EQ(is.call, was.call);
            EXPECT_EQ(is.grid, was.grid);
            EXPECT_EQ(is.date, was.date);
            EXPECT_EQ(is.time, was.time);
        }
        EXPECT_EQ(written, back.contacts.size());
    }
}

TEST(EdiWriter, LightHasNoEdiBand) {
    EXPECT_TRUE(contest::writeEdi({}, contest::Band::Light, {}).text.empty());
    EXPECT_FALSE(contest::saveEdi(scratchFile("light.edi"), {}));
    EXPECT_EQ(contest::ediMode("PH"), "1");
    EXPECT_EQ(contest::ediMode("cw"), "2");
    EXPECT_EQ(contest::ediMode("FT8"), "0");
}

}  // namespace
