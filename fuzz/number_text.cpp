// Arbitrary bytes through the number-text rules: nothing may crash or hang, Str of a finite
// real reads back exactly through Val and CDbl, and Format's text reads back within half a unit
// of its last decimal. The first eight bytes are the real, the rest is a pattern and a text.
//   cmake --preset fuzz && cmake --build --preset fuzz --target number_text
//   build/fuzz/fuzz/number_text -jobs=1 fuzz/corpus/number_text
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "geo/NumberText.h"

namespace {

[[noreturn]] void fail(const char* what, double value, std::string_view text) {
    std::fprintf(stderr, "%s: value %.17g, text \"%.*s\"\n", what, value,
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

bool sameReal(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// A pattern of the kind the program writes: signs, optional and required digits, one point.
bool isNumberPattern(std::string_view pattern) {
    return pattern.find_first_not_of("-#0.") == std::string_view::npos &&
           pattern.find('.') == pattern.rfind('.');
}

int decimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
}

void checkStr(double value) {
    if (!std::isfinite(value)) return;
    const std::string text = number_text::Str(value);
    if (text.find_first_of("eE") != std::string::npos) fail("Str wrote an exponent", value, text);
    // A negative zero has no text of its own that differs from zero's reading.
    const double back = number_text::Val(text);
    if (!(value == 0 ? back == 0 : sameReal(back, value)))
        fail("Str does not read back through Val", value, text);
    if (!sameReal(number_text::CDbl(text), back)) fail("CDbl and Val differ on Str", value, text);
}

void checkFormat(double value, std::string_view pattern) {
    const std::string text = number_text::Format(value, pattern);
    if (!std::isfinite(value)) {
        if (!text.empty()) fail("Format of a non-finite value is not empty", value, text);
        return;
    }
    if (!isNumberPattern(pattern)) return;
    if (text.find_first_not_of("-.0123456789") != std::string::npos)
        fail("Format wrote a character that is no part of a number", value, text);
    const double back = number_text::Val(text);
    // The text is within half a unit of its last decimal of the value; reading it back may
    // add the rounding to the nearest double, a fraction of an ulp.
    const double halfUnit = 0.5 * std::pow(10.0, -decimalsOf(pattern));
    const double ulp = std::nextafter(std::fmax(std::fabs(value), std::fabs(back)),
                                      std::numeric_limits<double>::infinity()) -
                       std::fmax(std::fabs(value), std::fabs(back));
    if (std::fabs(back - value) > halfUnit * (1 + 1e-12) + 2 * ulp)
        fail("Format's text is further than half a unit from the value", value, text);
}

void checkReading(std::string_view text) {
    const double val = number_text::Val(text);
    const double cdbl = number_text::CDbl(text);
    if (std::isnan(val) || std::isnan(cdbl)) fail("a reading gave NaN", val, text);
    const bool hex = text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H');
    if (!hex && !sameReal(val, cdbl)) fail("CDbl differs from Val on decimal text", cdbl, text);
    (void)number_text::toInt32(val);
    (void)number_text::toInt32(cdbl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data), size);
    checkStr(value);
    checkStr(static_cast<double>(number_text::toInt32(value)));
    checkFormat(value, rest);
    checkReading(rest);
    // Texts the program itself writes are read back by the same rules.
    checkReading(number_text::Format(value, rest));
    checkStr(number_text::Val(rest));
    return 0;
}
