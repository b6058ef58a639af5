/*
 * Pins down the number-text helpers: Format writes a double by a digit pattern, Str writes numbers
 * that Val and CDbl read back to the same bits, toInt32 narrows with saturation, and the case
 * helpers fold only ASCII letters. Most tests run a table of cases through one call and name the
 * input on failure. The printf test instead compares Format with the C library over thousands of
 * generated values.
 */
#include "geo/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace number_text;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(Format, GivesTheTextsOfEveryPatternInUse) {
    // In these patterns a '#' digit is dropped where it would be a leading zero, while a '0' digit
    // is always written. So 0.95833 under '-###.000000' loses its whole part, and 0 under '-#'
    // gives an empty text. A whole part longer than the pattern still prints in full, as 123 under
    // '00' shows.
    const FormatCase cases[] = {
        {42.47916475, "-###.000000", "42.479165"},
        {0.95833, "-###.000000", ".958330"},
        {-0.5, "-###.000000", "-.500000"},
        {0.5, "-#0.000000", "0.500000"},
        {-33.5, "-#0.000000", "-33.500000"},
        {-0.5, "-##0.000000", "-0.500000"},
        {-(71.0 + 2.5 / 60.0), "-##0.000000", "-71.041667"},
        {5, "00", "05"},
        {42, "00", "42"},
        {123, "00", "123"},
        {71, "000", "071"},
        {3, "000", "003"},
        {5.26, "00.0", "05.3"},
        {44.994, "00.0", "45.0"},
        {59.96, "00.0", "60.0"},
        {5270.317, "######.0", "5270.3"},
        {0.04, "######.0", ".0"},
        {0, "######.0", ".0"},
        {42, "-#", "42"},
        {-3.6, "-#", "-4"},
        {0, "-#", ""},
        {0.4, "-#", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
    }
}

TEST(Format, RoundsFromTheBinaryValueNotTheDecimalText) {
    // Rounding the shortest decimal text would send 2.675 and 1.005 up. Only rounding the exact
    // stored value gives the lower digit expected here.
    const FormatCase cases[] = {
        {2.675, "0.00", "2.67"},     // stored just below the half
        {1.005, "0.00", "1.00"},     // stored just below the half
        {0.125, "0.00", "0.12"},     // an exact half rounds to even
        {0.375, "0.00", "0.38"},     // an exact half rounds to even
        {999.96, "00.0", "1000.0"},  // the carry lengthens the whole part
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
    }
}

// The C library's printf rounds exactly from the binary value as well; the two must agree
// on every magnitude and precision, ties and subnormals included.
TEST(Format, AgreesWithPrintfRounding) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::vector<double> values = {0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  0.125,
                                  0.0625,
                                  1e9,
                                  999999999.9999999,
                                  1e-320,
                                  5e-324,
                                  4503599627370495.5,
                                  1e22,
                                  1e300};
    for (int i = 0; i < 20000; ++i) {
        // Shifting out 11 of the 64 random bits leaves 53, and scaling by 2^-53 gives a fraction
        // in [0, 1) that a double holds exactly. The next line spreads it over exponents from -40
        // to 39.
        const double fraction = std::ldexp(static_cast<double>(random() >> 11), -53);
        values.push_back(std::ldexp(fraction, static_cast<int>(random() % 80) - 40));
        // Multiples of 1/64 end in a 5 at some decimal place. For example, 96/64 = 1.5 is a tie at
        // zero decimals, which printf sends to 2.
        values.push_back(static_cast<double>(random() % 2000000) / 64.0);  // exact halves
    }
    for (int decimals : {0, 1, 2, 3, 6, 9, 10, 17, 60}) {
        // Zero decimals use the bare '0' pattern, matching '%.0f', which prints no point. Three
        // decimals give '0.000'.
        const std::string pattern = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
        for (double value : values) {
            // 400 bytes hold the longest text here: 1e300 at 60 decimals is 301 digits, a point
            // and 60 decimals, which makes 362 characters plus the terminator.
            std::vector<char> expected(400);
            std::snprintf(expected.data(), expected.size(), "%.*f", decimals, value);
            // ASSERT stops at the first mismatch instead of reporting one failure per remaining
            // value.
            ASSERT_EQ(Format(value, pattern), expected.data()) << value << " with " << pattern;
        }
    }
}

TEST(Format, PatternsLongerThanAnyNumber) {
    // Leading '0' digits pad the number out to the pattern's full width, 450 characters here.
    EXPECT_EQ(Format(42, std::string(450, '0')), std::string(448, '0') + "42");
    // The 401 characters are the sign and 400 digits, with 1e300's 301 whole digits padded out to
    // the pattern.
    EXPECT_EQ(Format(-1e300, "-" + std::string(400, '0')).size(), 401u);
    // Five hundred decimal places run past any digit a double carries, so all after the 5 are
    // zeros.
    EXPECT_EQ(Format(0.5, "." + std::string(500, '0')),
              "." + std::string(1, '5') + std::string(499, '0'));
}

TEST(Format, NegativeZeroAndNonFiniteValues) {
    // A negative value that rounds to zero prints without its sign, as does -0.0 itself.
    // Infinities and NaN give an empty text under every pattern tried.
    EXPECT_EQ(Format(-0.0000001, "-#0.000000"), "0.000000");
    EXPECT_EQ(Format(-0.0, "-##0.000000"), "0.000000");
    EXPECT_EQ(Format(-0.4, "-#"), "");
    EXPECT_EQ(Format(kInf, "-#"), "");
    EXPECT_EQ(Format(-kInf, "######.0"), "");
    EXPECT_EQ(Format(kNaN, "00.0"), "");
    // A '#' pattern still widens to fit, since 1e300 needs all 301 whole digits.
    EXPECT_EQ(Format(1e300, "-#").size(), 301u);
}

TEST(Str, IntegersAsPlainDigits) {
    EXPECT_EQ(Str(int32_t{0}), "0");
    EXPECT_EQ(Str(int32_t{359}), "359");
    EXPECT_EQ(Str(int32_t{-12}), "-12");
    // The most negative int32 has no positive counterpart in int32, yet it must print in full.
    EXPECT_EQ(Str(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(Str, RealsReadBackExactlyAndNeverUseAnExponent) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3.0,
                                  42.479165,
                                  -71.04167,
                                  1e22,
                                  1e300,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min()};
    std::mt19937_64 random(20260);
    for (int i = 0; i < 2000; ++i) {
        // Reinterpreting random 64-bit patterns reaches every exponent and the subnormals. NaNs
        // and infinities are left out.
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) values.push_back(value);
    }
    for (double value : values) {
        const std::string text = Str(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // The bits are compared rather than the values because 0.0 == -0.0, so only the bits show
        // that -0.0 reads back with its sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(Val(text)), std::bit_cast<uint64_t>(value)) << text;
        EXPECT_EQ(std::bit_cast<uint64_t>(CDbl(text)), std::bit_cast<uint64_t>(value)) << text;
    }
    // The shortest text is expected: no trailing zeros, and no point for a whole value.
    EXPECT_EQ(Str(0.5), "0.5");
    EXPECT_EQ(Str(-2.0), "-2");
}

struct ReadCase {
    const char* text;
    double expected;
};

TEST(Val, ReadsTheLeadingDecimalNumber) {
    // Val reads only a number at the very start. A leading space gives 0, a second point or an
    // exponent letter ends the number, and text with no digits gives 0.
    const ReadCase cases[] = {
        {"", 0},
        {"abc", 0},
        {".5", 0.5},
        {"071", 71},
        {"12abc", 12},
        {"30.0", 30},
        {".958330", 0.95833},
        {"-.5", -0.5},
        {"+3", 3},
        {"-", 0},
        {".", 0},
        {"-.", 0},
        {" 5", 0},
        {"1e5", 1},
        {"1.2.3", 1.2},
        {"5.", 5},
        {"-71.041667", -71.041667},
    };
    for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Val, NumbersBeyondADoubleGiveInfinityOrZero) {
    const std::string nines(400, '9');
    EXPECT_EQ(Val(nines), kInf);
    EXPECT_EQ(Val("-" + nines + ".5"), -kInf);
    // The comparison uses ==, so -0.0 would pass here as well; these two lines do not fix the sign
    // of an underflow.
    EXPECT_EQ(Val("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(Val("-0." + std::string(400, '0') + "1"), 0.0);
    // A hundred thousand digits lie far past the largest double, and the result must still be
    // infinity.
    EXPECT_EQ(Val(std::string(100000, '1')), kInf);
}

TEST(CDbl, ReadsHexadecimalAfterAmpersandH) {
    // After '&h' or '&H', hex digits in either case are read up to the first non-hex character, so
    // '&h1g' is 1 and '&h' alone is 0. Text without the prefix reads as decimal.
    const ReadCase cases[] = {
        {"&hFF", 255}, {"&h08", 8}, {"&hff", 255},  {"&H1f", 31},    {"&h", 0},
        {"&hzz", 0},   {"&h1g", 1}, {"12.5", 12.5}, {"-.25", -0.25}, {"&", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CDbl(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ToInt32, DropsTheFractionAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // toInt32 truncates toward zero, maps NaN to 0 and clamps anything beyond int32 to the nearer
    // end. For example, 2147483647.9 truncates to the maximum, while 2147483648.0 is clamped to
    // it.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.0, 0},
        {kNaN, 0},
        {kInf, kMax},
        {-kInf, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
    };
    for (const auto& c : cases) EXPECT_EQ(toInt32(c.value), c.expected) << c.value;
}

TEST(LetterCase, OnlyAsciiLettersHaveACase) {
    // The two-byte non-ASCII sequences pass through untouched, and two strings that differ only in
    // such bytes stay unequal.
    EXPECT_EQ(Uppercase("fn42ll-\xC3\xA9"), "FN42LL-\xC3\xA9");
    EXPECT_EQ(Lowercase("FN42LL-\xC3\x89"), "fn42ll-\xC3\x89");
    EXPECT_TRUE(equalsIgnoringCase("lat", "LAT"));
    EXPECT_FALSE(equalsIgnoringCase("lat", "LATS"));
    EXPECT_FALSE(equalsIgnoringCase("\xC3\xA9", "\xC3\x89"));
    // findIgnoringCase gives the index of the first character equal to the one sought in either
    // case. Here 'f' matches 'F' at 5, and 'y' finds nothing in a string that stops at 'X'.
    EXPECT_EQ(findIgnoringCase("ABCDEFGHIJKLMNOPQRSTUVWX", 'f'), 5u);
    EXPECT_EQ(findIgnoringCase("ABCDEFGHIJKLMNOPQRSTUVWX", 'y'), std::string_view::npos);
    EXPECT_EQ(findIgnoringCase("0123456789", '7'), 7u);
}

TEST(LetterCase, HashMatchesEqualityIgnoringCase) {
    // contains with a string_view key compiles only when both the hash and the equality are
    // transparent. The hash must also give 'w1aw' and 'W1AW' the same value, or the lookup would
    // search the wrong bucket.
    std::unordered_set<std::string, CaseInsensitiveHash, CaseInsensitiveEqual> calls = {"W1AW",
                                                                                        "g4abc"};
    EXPECT_TRUE(calls.contains(std::string_view("w1aw")));
    EXPECT_TRUE(calls.contains(std::string_view("G4ABC")));
    EXPECT_FALSE(calls.contains(std::string_view("W1AX")));
}

}  // namespace
