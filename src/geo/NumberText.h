// The number and text rules that every part of the program shares: how reals become text
// for the fields and the preferences file, how typed text becomes a number again, and how
// texts are compared. Everything that turns a number into text or back calls these, so a
// field, a stored value and a calculation always agree to the last digit.
//
// Letter case: only the ASCII letters A-Z and a-z have a case here; every other byte,
// including each byte of a multi-byte UTF-8 character, is left as it is and compared as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace number_text {

// Real to whole number, dropping the fraction toward zero (2.9 -> 2, -2.9 -> -2).
// Values beyond the 32-bit range saturate at INT32_MIN / INT32_MAX, and NaN gives 0, so no
// typed text can reach undefined behaviour through a conversion.
int32_t toInt32(double value);

// Formats value with a pattern made of "-" (sign), "#" (optional digit), "0" (required digit)
// and "." (decimal point): rounded correctly to as many decimals as the pattern has characters
// after the point (exact halves of the binary value to even), the whole part never
// truncated and padded with zeros to the count of "0" before the point, no integer digit when
// the whole part is zero and the pattern has no "0" before the point.
//   Format(0.95833, "-###.000000") == ".958330"   Format(0, "######.0") == ".0"
//   Format(-3.6, "-#") == "-4"                     Format(0, "-#") == ""
// A negative value that rounds to zero prints without a sign; any other negative value prints
// "-" even if the pattern has none. Infinity and NaN give "".
std::string Format(double value, std::string_view pattern);

// Decimal digits of an integer, "-" in front of a negative one ("0", "359", "-12").
std::string Str(int32_t value);
// Shortest decimal text, "." as the point and never an exponent ("0.5", "-2", "1e22" as
// "10000000000000000000000"), that Val and CDbl read back to exactly the same double. Finite
// values only: infinity gives "inf"/"-inf" and NaN "nan", which read back as 0.
std::string Str(double value);

// The longest leading decimal number: optional sign, digits, optional "." and digits
// (".5" and "-.5" included); anything after it is ignored; no number at the start gives 0.
// Leading blanks are not skipped and no exponent is read. A number too large for a double
// gives +/-infinity.
double Val(std::string_view text);

// As Val, and in addition "&h" followed by hexadecimal digits (either case) reads as that
// hexadecimal number ("&hFF" -> 255); "&h" without digits gives 0.
double CDbl(std::string_view text);

std::string Uppercase(std::string_view text);
std::string Lowercase(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Position (0-based) of the first occurrence of ch in alphabet, ignoring case; npos if absent.
std::size_t findIgnoringCase(std::string_view alphabet, char ch);

// Hash and equality for unordered containers keyed by text that must match ignoring case.
struct CaseInsensitiveHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return equalsIgnoringCase(a, b);
    }
};

}  // namespace number_text
