#include "geo/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace number_text {

namespace {

constexpr std::size_t kMaxWholeDigits = std::numeric_limits<double>::max_exponent10 + 1;
constexpr int kFastDecimals = 9;
constexpr std::array<std::uint64_t, kFastDecimals + 1> kScales = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
constexpr std::string_view kDigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

// Fixed-point text of magnitude (finite, not negative) rounded to `decimals`: the whole
// digits, then "." and the decimals when there are any, placed somewhere in the
// kMaxWholeDigits + 1 + decimals characters from `room`; whether every digit is 0.
//
// The program formats small values to at most six decimals many thousand times per list, so
// that case is done in integer arithmetic: magnitude is exactly mantissa / 2^shift,
// mantissa * 10^decimals fits in 128 bits, and the shift rounds half to even on that exact
// value, as to_chars does for the rest.
struct FixedText {
    char* begin;
    char* point;  // the "." or, without decimals, the end
    char* end;
    bool zero;
};

FixedText fixedText(double magnitude, int decimals, char* room) {
    if (decimals > kFastDecimals || magnitude >= 1e9) {
        char* const end = std::to_chars(room, room + kMaxWholeDigits + 1 + decimals, magnitude,
                                        std::chars_format::fixed, decimals)
                              .ptr;
        return {room, std::find(room, end, '.'), end,
                std::none_of(room, end, [](char ch) { return ch > '0'; })};
    }
    __extension__ using Wide = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int exponent = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = exponent == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    // Subnormals share the smallest exponent. magnitude < 1e9 < 2^52, so shift >= 1.
    const int shift = 1075 - (exponent == 0 ? 1 : exponent);

    const Wide scaled =
        Wide{mantissa} * kScales[static_cast<std::size_t>(decimals)];  // < 2^53 * 10^9 < 2^83
    std::uint64_t rounded = 0;                                         // < 1e18
    if (shift < 128) {
        const Wide half = Wide{1} << (shift - 1);
        const Wide remainder = scaled & ((Wide{1} << shift) - 1);
        rounded = static_cast<std::uint64_t>(scaled >> shift);
        if (remainder > half || (remainder == half && (rounded & 1) != 0)) ++rounded;
    }

    // Right to left, two digits at a time, at least one whole digit; 19 digits and the point
    // always fit the room.
    const bool zero = rounded == 0;
    char* const end = room + 20 + decimals;
    char* out = end;
    const auto putPair = [&out, &rounded] {
        out -= 2;
        std::copy_n(kDigitPairs.data() + 2 * (rounded % 100), 2, out);
        rounded /= 100;
    };
    int left = decimals;
    for (; left >= 2; left -= 2) putPair();
    if (left == 1) {
        *--out = static_cast<char>('0' + rounded % 10);
        rounded /= 10;
    }
    if (decimals > 0) *--out = '.';
    char* const point = out;
    while (rounded >= 10) putPair();
    if (rounded > 0 || out == point) *--out = static_cast<char>('0' + rounded);
    return {out, point, end, zero};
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

    // Decimals: every character after the point; padding: every "0" before it.
    const std::size_t patternPoint = std::min(pattern.find('.'), pattern.size());
    const int decimals =
        static_cast<int>(pattern.size() - std::min(patternPoint + 1, pattern.size()));
    const int padTo =
        static_cast<int>(std::count(pattern.begin(), pattern.begin() + patternPoint, '0'));

    // Correctly rounded from the binary value, so a half-way decimal goes whichever way the
    // stored double lies. The digits go in after room for the sign and the padding, so the
    // text is cut from one buffer in one copy. Every pattern the program uses fits the stack
    // buffer; only an absurdly long pattern needs the heap.
    const std::size_t needed = 1 + static_cast<std::size_t>(padTo) + kMaxWholeDigits + 1 +
                               static_cast<std::size_t>(decimals);
    std::array<char, 400> stackBuffer;
    std::string heapBuffer;
    char* buffer = stackBuffer.data();
    if (needed > stackBuffer.size()) {
        heapBuffer.resize(needed);
        buffer = heapBuffer.data();
    }
    const FixedText digits = fixedText(std::fabs(value), decimals, buffer + 1 + padTo);
    char* start = digits.begin;
    if (padTo == 0 && digits.point - start == 1 && *start == '0') ++start;
    while (digits.point - start < padTo) *--start = '0';
    // The sign is never dropped, "-" in the pattern or not: a negative value shown without it
    // would read back as a different number. Only a value that rounds to zero loses it.
    if (value < 0 && !digits.zero) *--start = '-';
    return std::string(start, digits.end);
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
    const char lower = lowerAscii(ch);
    if (lower == upperAscii(ch)) return alphabet.find(ch);
    // For a letter, setting bit 0x20 maps exactly its two cases onto its lower case, so one
    // pass needs no case-folding of the alphabet: grid letters are looked up for every stored
    // station.
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        if ((alphabet[i] | 0x20) == lower) return i;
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

}  // namespace number_text
