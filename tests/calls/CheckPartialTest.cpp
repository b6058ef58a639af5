// Check partial and N+1: a small list for the reading rules, the packaged MASTER.SCP against a
// plain scan for the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calls/CheckPartial.h"

namespace {

using Calls = std::vector<std::string_view>;

TEST(CheckPartial, ReadsSortedWithoutRepeatsAndNamesThem) {
    const calls::CheckPartial list = calls::CheckPartial::parse(
        "#\n# Release 2024.01.02.00\n#\nK1ABC\r\nDL1ABC\n\n  g4abc \nK1ABC\nDL1ABD\n", "M.SCP");
    EXPECT_EQ(list.error(), "");
    EXPECT_EQ(list.version(), "2024.01.02.00");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.call(0), "DL1ABC");
    EXPECT_EQ(list.call(2), "G4ABC");
    EXPECT_EQ(list.repeats(), std::vector<std::string>{"M.SCP:8: K1ABC repeats line 4"});
    EXPECT_TRUE(list.knows("dl1abc"));
    EXPECT_TRUE(list.knows("EA8/DL1ABC/P"));
    EXPECT_FALSE(list.knows("DL1AB"));
    EXPECT_EQ(list.partial("abc"), (Calls{"DL1ABC", "G4ABC", "K1ABC"}));
    EXPECT_EQ(list.partial("1AB?"), (Calls{"DL1ABC", "DL1ABD", "K1ABC"}));
    EXPECT_EQ(list.partial("??"), (Calls{"DL1ABC", "DL1ABD", "G4ABC", "K1ABC"}));
    EXPECT_EQ(list.partial("A"), Calls{});
    EXPECT_EQ(list.partial("A-"), Calls{});
    EXPECT_EQ(list.nPlusOne("DL1ABC"), Calls{"DL1ABD"});
    EXPECT_EQ(list.nPlusOne("DL1AB"), (Calls{"DL1ABC", "DL1ABD"}));
    EXPECT_EQ(list.nPlusOne("XDL1ABC"), Calls{"DL1ABC"});
    EXPECT_EQ(list.nPlusOne("K1AB?"), Calls{});

    // Read to know calls only: the same calls known, no index searched.
    const calls::CheckPartial known = calls::CheckPartial::parse(
        "K1ABC\nDL1ABC\n", "M.SCP", calls::CheckPartial::Answers::KnowsOnly);
    EXPECT_TRUE(known.knows("K1ABC/P"));
    EXPECT_FALSE(known.knows("K1AB"));
    EXPECT_EQ(known.partial("ABC"), Calls{});
    EXPECT_EQ(known.nPlusOne("K1ABD"), Calls{});
}

TEST(CheckPartial, DamagedOrMissingGivesOneMessageAndNoList) {
    const calls::CheckPartial bad = calls::CheckPartial::parse("K1ABC\nK1 ABC\n", "MASTER.SCP");
    EXPECT_EQ(bad.error(),
              "MASTER.SCP:2: \"K1 ABC\" is no call; the check-partial list is not used");
    EXPECT_EQ(bad.size(), 0u);
    EXPECT_EQ(bad.partial("K1"), Calls{});
    EXPECT_FALSE(bad.knows("K1ABC"));
    EXPECT_EQ(calls::CheckPartial::parse("# only a comment\n", "M").error(),
              "M: holds no call; no check-partial list");
    EXPECT_EQ(calls::CheckPartial::read("/nonexistent/MASTER.SCP").error(),
              "/nonexistent/MASTER.SCP: no such file; no check-partial list");
}

// The edit distance of a and b, the textbook way (a table of prefixes).
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

TEST(CheckPartial, PackagedListAnswersAsAPlainScan) {
    const calls::CheckPartial list = calls::CheckPartial::read(std::string(calls::kDebianScpFile));
    ASSERT_EQ(list.error(), "");
    EXPECT_EQ(list.size(), 85456u);
    EXPECT_EQ(list.version(), "2023.05.02.00");
    EXPECT_TRUE(list.repeats().empty());
    for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LT(list.call(i - 1), list.call(i));
    for (std::string_view key : {"K1", "ZZ", "W1AW", "DL?AB", "?Q", "/P", "9A1A", "OH2BH"}) {
        SCOPED_TRACE(key);
        Calls partial, near;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string_view call = list.call(i);
            for (std::size_t at = 0; at + key.size() <= call.size(); ++at) {
                bool same = true;
                for (std::size_t k = 0; k < key.size(); ++k)
                    same = same && (key[k] == '?' || key[k] == call[at + k]);
                if (same) {
                    partial.push_back(call);
                    break;
                }
            }
            if (key.find('?') == std::string_view::npos && editDistance(key, call) == 1)
                near.push_back(call);
        }
        EXPECT_EQ(list.partial(key), partial);
        EXPECT_EQ(list.nPlusOne(key), near);
    }
    // A known answer, so that the scan above is no comparison of two empty lists: changed,
    // added (W1AGW, W1XAW) and never the key itself.
    const Calls near = list.nPlusOne("W1AW");
    EXPECT_EQ(near.size(), 24u);
    EXPECT_EQ(near.front(), "K1AW");
    EXPECT_EQ(near[4], "W1AGW");
    EXPECT_EQ(near.back(), "W8AW");
}

}  // namespace
