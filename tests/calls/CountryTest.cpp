// The loggers' rules, one row each, against the country file Debian packages, and what a
// damaged file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calls/Country.h"

namespace {

const calls::CountryFile& packaged() {
    static const calls::CountryFile file =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    return file;
}

struct Row {
    const char* call;
    bool wae;
    const char* prefix;  // the entity's primary prefix; "" for no entity
    int cq, itu;
    const char* shows;
};

const Row kRules[] = {
    {"W1AW", false, "K", 5, 8, "a plain call by its prefix"},
    {"w1aw ", false, "K", 5, 8, "any case, spaces around"},
    {"N2NL/MM", false, "K", 7, 8, "an exact call with /MM comes before the /MM rule"},
    {"3A/4Z5KJ/LH", false, "3A", 14, 27, "an exact call with its suffixes"},
    {"OK1MLG/MM", false, "", 0, 0, "/MM has no entity, never Scotland's MM"},
    {"DL1ABC/AM", false, "", 0, 0, "/AM has no entity"},
    {"G8ERJ", false, "K", 5, 8, "an exact call overrides its prefix"},
    {"G8ABC", false, "G", 14, 27, "an exact call never becomes a prefix"},
    {"G8ERJ/P", false, "K", 5, 8, "/P dropped, the exact calls tried again"},
    {"W8LR/R", false, "K", 4, 8, "/R is a rover, not Russia"},
    {"DL1ABC/QRP", false, "DL", 14, 28, "/QRP dropped"},
    {"PA3ABC/B", false, "PA", 14, 27, "/B dropped"},
    {"DL1ABC/X", false, "DL", 14, 28, "any single letter dropped"},
    {"DL1ABC-1", false, "DL", 14, 28, "an SSID dropped"},
    {"W1AW/4", false, "K", 5, 8, "a call-area digit replaced"},
    {"K1ABC/6", false, "K", 3, 6, "the new call area changes the zones"},
    {"VE3ABC", false, "VE", 4, 4, "a prefix override of the zones"},
    {"VE3ABC/7", false, "VE", 3, 2, "the new call area's override"},
    {"EA8/DL1ABC", false, "EA8", 33, 36, "a place before the call"},
    {"DL1ABC/EA8", false, "EA8", 33, 36, "a place after the call"},
    {"DL1ABC/EA8/P", false, "EA8", 33, 36, "a place, then a modifier"},
    {"RA0AA", false, "UA9", 18, 32, "the longest prefix's zone override (RA0A, not RA0)"},
    {"RA0CA", false, "UA9", 19, 34, "another zone of the same entity"},
    {"KG4AB", false, "KG4", 8, 11, "KG4 and two letters is Guantanamo"},
    {"KG4ABC", false, "K", 5, 8, "KG4 and three letters is the USA"},
    {"KG4A", false, "K", 5, 8, "KG4 and one letter is the USA"},
    {"3Y0X", false, "3Y/p", 12, 72, "an exact call of Peter 1"},
    {"3Y0E", false, "3Y/b", 38, 67, "an exact call of Bouvet"},
    {"3Y0K", false, "CE9", 13, 73, "any other 3Y call is Antarctica by the prefix 3Y"},
    {"IT9ABC", false, "I", 15, 28, "a WAE entity gives its DXCC parent"},
    {"IT9ABC", true, "IT9", 15, 28, "... and itself with WAE"},
    {"IG9ABC", false, "I", 33, 37, "the WAE entity's zones stay where the call is"},
    {"4U1A", false, "OE", 15, 28, "a call listed under both is the parent without WAE"},
    {"4U1A", true, "4U1V", 15, 28, "... and the WAE entity with it"},
    {"VERSION", false, "", 0, 0, "a version marker is no call"},
    {"VER20230502", false, "", 0, 0, "a dated version marker is no call"},
    {"//", false, "", 0, 0, "slashes alone are no call"},
    {"", false, "", 0, 0, "nothing"},
    {"DL1 ABC", false, "", 0, 0, "a text that is no call"},
    {"QQ1ABC", false, "", 0, 0, "no prefix resolves it"},
};

TEST(CountryRules, EachRuleAgainstThePackagedFile) {
    const calls::CountryFile& file = packaged();
    ASSERT_EQ(file.error(), "");
    for (const Row& row : kRules) {
        SCOPED_TRACE(std::string(row.call) + (row.wae ? " (WAE)" : "") + ": " + row.shows);
        const calls::Country country = file.lookup(row.call, row.wae);
        if (*row.prefix == '\0') {
            EXPECT_EQ(country.entity, nullptr);
            continue;
        }
        ASSERT_NE(country.entity, nullptr);
        EXPECT_EQ(country.entity->prefix, row.prefix);
        EXPECT_EQ(country.cq, row.cq);
        EXPECT_EQ(country.itu, row.itu);
    }
}

TEST(CountryRules, EntityFiguresAreConvertedToEastPositive) {
    const calls::CountryFile& file = packaged();
    EXPECT_EQ(file.entityCount(), 346u);
    EXPECT_EQ(file.version(), "2023-05-02");

    const calls::Country usa = file.lookup("W1AW");
    ASSERT_NE(usa.entity, nullptr);
    EXPECT_EQ(usa.entity->name, "United States");
    EXPECT_EQ(usa.entity->dxcc, 291);
    EXPECT_EQ(usa.continent, "NA");
    EXPECT_NEAR(usa.lat, 37.60, 1e-9);
    EXPECT_NEAR(usa.lon, -91.87, 1e-9);  // the file's 91.87 is west
    EXPECT_NEAR(usa.utcOffset, -5.0, 1e-9);

    const calls::Country sicily = file.lookup("IT9ABC", true);
    ASSERT_NE(sicily.entity, nullptr);
    EXPECT_TRUE(sicily.wae);
    EXPECT_EQ(sicily.entity->dxcc, 248);
    ASSERT_NE(sicily.entity->parent, nullptr);
    EXPECT_EQ(sicily.entity->parent->name, "Italy");
    EXPECT_FALSE(file.lookup("IT9ABC").wae);
}

TEST(CountryFile, DamagedOrMissingGivesOneMessageAndNoData) {
    const std::string good = "DL,Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DL;\n";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {good + "F,France,227,EU,14,27,46.0,-2.0,-1.0,F\n",
         "cty.csv:2: the record does not end with \";\" (record cut short?); the country file "
         "is not used"},
        {good + "F,France,227,EU,41,27,46.0,-2.0,-1.0,F;\n",
         "cty.csv:2: the record CQ zone \"41\" is not 1..40; the country file is not used"},
        {good + "F,France,227,EU,14,27\n",
         "cty.csv:2: the record has 6 fields, not 10; the country file is not used"},
        {"F,France,227,EU,14,27,46.0,-2.0,-1.0,F(15;\n",
         "cty.csv:1: the record \"F(15\" has an unclosed or unknown override; the country file "
         "is not used"},
        {"\n\n", "cty.csv: holds no country record; no countries are known"},
    };
    for (const Case& c : cases) {
        const calls::CountryFile file = calls::CountryFile::parse(c.text, "cty.csv");
        EXPECT_EQ(file.error(), c.error);
        EXPECT_TRUE(file.empty());
        EXPECT_EQ(file.lookup("DL1ABC").entity, nullptr);
    }
    const calls::CountryFile missing = calls::CountryFile::read("/nonexistent/cty.csv");
    EXPECT_EQ(missing.error(), "/nonexistent/cty.csv: no such file; no countries are known");
    EXPECT_EQ(missing.lookup("DL1ABC").entity, nullptr);
}

// A WAE entity's calls listed again under its parent are the file's custom; the same prefix
// in two countries is named, the first kept.
TEST(CountryFile, RepeatsAreNamedAndTheFirstKept) {
    EXPECT_TRUE(packaged().repeats().empty());
    const calls::CountryFile file = calls::CountryFile::parse(
        "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I IT9 =IT9ABC;\n"
        "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 =IT9ABC;\n"
        "F,France,227,EU,14,27,46.0,-2.0,-1.0,F I;\n",
        "cty.csv");
    EXPECT_EQ(file.error(), "");
    EXPECT_EQ(file.repeats(), std::vector<std::string>{
                                  "cty.csv:3: I is listed on line 1 already; that one is kept"});
    EXPECT_EQ(file.lookup("I1ABC").entity->name, "Italy");
    EXPECT_EQ(file.lookup("IT9ABC", true).entity->name, "Sicily");
    EXPECT_EQ(file.lookup("IT9ABD", true).entity->name, "Sicily");
    EXPECT_EQ(file.lookup("IT9ABD").entity->name, "Italy");
}

TEST(CountryFile, OverridesOfPositionContinentAndTime) {
    const calls::CountryFile file = calls::CountryFile::parse(
        "DL,Germany,230,EU,14,28,51.00,-10.00,-1.0,DL =DL0X<-10.5/20.25>{AF}~2~;\n", "t.csv");
    const calls::Country country = file.lookup("DL0X");
    ASSERT_NE(country.entity, nullptr);
    EXPECT_EQ(country.matched, "=DL0X");
    EXPECT_NEAR(country.lat, -10.5, 1e-5);
    EXPECT_NEAR(country.lon, -20.25, 1e-5);
    EXPECT_EQ(country.continent, "AF");
    EXPECT_NEAR(country.utcOffset, -2, 1e-5);
    EXPECT_EQ(file.lookup("DL1ABC").matched, "DL");
}

}  // namespace
