#include "geo/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace NumberText {

namespace {

char lowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}
char upperAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

int hexDigit(char ch) {
    if (isDigit(ch)) return ch - '0';
    const char lower = lowerAscii(ch);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

}  // namespace

int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    // Both limits are exact doubles; anything strictly between them truncates into range.
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::string Format(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return "";

    bool afterPoint = false;
    int padTo = 0;
    int decimals = 0;
    for (char ch : pattern) {
        if (ch == '.') {
            afterPoint = true;
        } else if (ch == '0' || ch == '#') {
            if (afterPoint) {
                ++decimals;
            } else if (ch == '0') {
                ++padTo;
            }
        }
    }

    // to_chars with a fixed precision rounds correctly from the binary value, so a half-way
    // decimal goes whichever way the stored double lies.
    std::string digits(std::numeric_limits<double>::max_exponent10 + 3 + decimals, '\0');
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      std::fabs(value), std::chars_format::fixed, decimals);
    digits.resize(static_cast<std::size_t>(result.ptr - digits.data()));

    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : digits.substr(point);

    const bool roundsToZero = digits.find_first_not_of("0.") == std::string::npos;
    if (whole == "0" && padTo == 0) whole.clear();
    if (static_cast<int>(whole.size()) < padTo) whole.insert(0, padTo - whole.size(), '0');

    // The sign is never dropped, "-" in the pattern or not: a negative value shown without it
    // would read back as a different number.
    const bool negative = value < 0 && !roundsToZero;
    std::string text = negative ? "-" : "";
    text += whole;
    text += fraction;
    return text;
}

std::string Str(int32_t value) { return std::to_string(value); }

std::string Str(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Fixed notation without a precision is the shortest text that reads back exactly, and
    // never uses an exponent (which Val does not read).
    std::array<char, std::numeric_limits<double>::max_exponent10 + 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

double Val(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    bool nonZeroWhole = false;
    while (pos < text.size() && isDigit(text[pos])) {
        nonZeroWhole = nonZeroWhole || text[pos] != '0';
        ++pos;
    }
    std::size_t end = pos;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) ++pos;
        end = pos;
    }
    const std::string_view number = text.substr(start, end - start);
    if (number.find_first_of("0123456789") == std::string_view::npos) return 0.0;

    double magnitude = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched on range errors: a nonzero whole part can
        // only have overflowed, anything else underflowed.
        magnitude = nonZeroWhole ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

double CDbl(std::string_view text) {
    if (text.size() >= 2 && text[0] == '&' && lowerAscii(text[1]) == 'h') {
        double value = 0.0;
        for (std::size_t pos = 2; pos < text.size(); ++pos) {
            const int digit = hexDigit(text[pos]);
            if (digit < 0) break;
            value = value * 16.0 + digit;
        }
        return value;
    }
    return Val(text);
}

std::string Uppercase(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = upperAscii(ch);
    return result;
}

std::string Lowercase(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = lowerAscii(ch);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::size_t findIgnoringCase(std::string_view alphabet, char ch) {
    const char wanted = lowerAscii(ch);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        if (lowerAscii(alphabet[i]) == wanted) return i;
    }
    return std::string_view::npos;
}

std::size_t CaseInsensitiveHash::operator()(std::string_view text) const noexcept {
    // FNV-1a over the lower-cased bytes, so texts equal ignoring case hash alike.
    std::uint64_t hash = 14695981039346656037ull;
    for (char ch : text) {
        hash ^= static_cast<unsigned char>(lowerAscii(ch));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

}  // namespace NumberText
