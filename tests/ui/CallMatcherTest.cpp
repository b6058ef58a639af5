// Which stored calls a typed pattern lists: a prefix match in which the typed characters keep
// their regular-expression meaning, and the fast prefix paths agreeing with the engine.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "ui/ListBox.h"
#include "ui/stations/CallMatcher.h"

namespace {

QString matchList(const QStringList& calls, const QString& pattern) {
    ui::ListBoxModel rows(5);
    for (const QString& call : calls) rows.appendRow({call, QStringLiteral("FN42")});
    const ui::CallMatcher matcher(pattern);
    const ui::CallMatcher::Matches found = matcher.matchList(rows);
    EXPECT_EQ(found.error, matcher.isValid() ? QString() : matcher.errorString());
    return found.calls;
}

// The engine's own verdict, searched unanchored as typed: the first match starts at 0.
bool engineSaysMatch(const QString& pattern, const QString& call) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(call);
    return match.hasMatch() && match.capturedStart() == 0;
}

struct MatchCase {
    const char* what;  // the case's name
    QStringList calls;
    QString pattern;
    QString expected;
};

class CallMatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CallMatchTable, ListsMatchingCallsInRowOrder) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(matchList(c.calls, c.pattern), c.expected) << c.what;
    for (const QString& call : c.calls) {
        EXPECT_EQ(ui::CallMatcher(c.pattern).matches(call), engineSaysMatch(c.pattern, call))
            << c.what << ": " << call.toStdString();
    }
}

const QStringList kThree = {"Q1AB", "Q2XY", "Q1CD"};
const QString kEveryLetterOrDigit =
    "(A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z|0|1|2|3|4|5|6|7|8|9)+$";

INSTANTIATE_TEST_SUITE_P(
    Patterns, CallMatchTable,
    ::testing::Values(
        MatchCase{"OneLetter", kThree, "Q", "Q1AB Q2XY Q1CD "},
        MatchCase{"TwoCharacters", kThree, "Q1", "Q1AB Q1CD "},
        MatchCase{"Prefix", kThree, "Q1C", "Q1CD "},
        MatchCase{"DigitInsideIsNoPrefix", kThree, "1", ""},
        MatchCase{"PointIsAnyCharacter", {"Q1AB", "", "K"}, ".", "Q1AB K "},
        MatchCase{"SlashIsOrdinary", {"Q3/Q1AB", "Q3Q1AB"}, "Q3/", "Q3/Q1AB "},
        MatchCase{"LetterCaseMatters", {"q1ab", "Q1AB"}, "Q1", "Q1AB "},
        MatchCase{"QuantifierMakesLetterOptional", {"Q1AB", "QAB", "K"}, "Q1?A", "Q1AB QAB "},
        MatchCase{"StarAfterPrefix", {"Q1AB", "Q", "K1"}, "Q1*", "Q1AB Q "},
        MatchCase{"Alternatives", {"Q1AB", "K1AB", "G1AB"}, "Q1|K", "Q1AB K1AB "},
        MatchCase{"CharacterClass", {"Q1AB", "Q2AB", "Q3AB"}, "Q[12]", "Q1AB Q2AB "},
        MatchCase{"MatchMovedByKeepOut", {"ABC"}, "A\\KB", ""},
        MatchCase{"LookbehindAtStart", {"AB"}, "(?<=A)B", ""},
        MatchCase{"DuplicatesListedEachTime", {"Q1AB", "Q1AB"}, "Q1", "Q1AB Q1AB "},
        MatchCase{"PrefixLongerThanEightCharacters",
                  {"ABCDEFGHIJ1", "ABCDEFGHIX", "ABCDEFGH"},
                  "ABCDEFGHIJ",
                  "ABCDEFGHIJ1 "},
        MatchCase{"NonAsciiPrefix", {"ÆØ1", "AØ1"}, "ÆØ", "ÆØ1 "},
        MatchCase{"PointsAmongLetters", {"K1AB", "K2", "K", "G1A", "K12"}, "K.A", "K1AB "},
        MatchCase{"PointsOnly", {"AB", "A", "ABC", ""}, "..", "AB ABC "},
        MatchCase{"PointTakesAPairAsOneCharacter",
                  {QString::fromUtf8("\xF0\x9F\x93\xA1X"), QString::fromUtf8("\xF0\x9F\x93\xA1")},
                  ".X",
                  QString::fromUtf8("\xF0\x9F\x93\xA1X ")},
        MatchCase{"PointIsNoLineFeed", {"A\nB", "A\rB", "AxB"}, "A.B", "A\rB AxB "},
        // Ordinary patterns stay within the engine's match limit on long calls, also in its
        // interpreter (this table runs a second time with the compiled code off).
        MatchCase{"EveryLetterOrDigitToTheEnd",
                  {"Q1ABCDEFGHIJKLMN", "Q1ABCDEFGHIJKLM/", QString(16, u'9')},
                  kEveryLetterOrDigit,
                  "Q1ABCDEFGHIJKLMN " + QString(16, u'9') + " "},
        MatchCase{"GroupRepeatedOverALongCall",
                  {QString(200, u'A'), QString(199, u'A') + "/", "/"},
                  "(.)+$",
                  QString(200, u'A') + " " + QString(199, u'A') + "/ / "},
        // A quantifier after a construct that matches nothing applies to the letter before it.
        MatchCase{"QuantifierAfterEndOfQuoting", {"A", "AC", "AB", "B"}, "AB\\E?", "A AC AB "},
        MatchCase{"QuantifierAfterComment", {"A", "AC", "B"}, "AB(?#note)*", "A AC "},
        MatchCase{"QuantifierAfterEmptyQuoting", {"A", "AB", "B"}, "AB\\Q\\E?", "A AB "}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.what); });

TEST(CallMatcher, InvalidPatternGivesTheEnginesMessageAndNoMatches) {
    for (const char* pattern : {"(", "[", "Q("}) {
        const ui::CallMatcher matcher(pattern);
        EXPECT_FALSE(matcher.isValid()) << pattern;
        EXPECT_EQ(matcher.errorString(), QRegularExpression(pattern).errorString());
        EXPECT_FALSE(matcher.errorString().isEmpty());
        EXPECT_EQ(matchList(kThree, pattern), "");
    }
}

}  // namespace
