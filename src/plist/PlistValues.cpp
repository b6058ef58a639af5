#include "plist/PlistValues.h"

#include <array>
#include <chrono>
#include <ctime>

#include "geo/NumberText.h"

namespace {

bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t daysInMonth(int32_t year, int32_t month) {
    static constexpr std::array<int32_t, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// A whole decimal number of at most maxDigits digits, nothing else.
std::optional<int32_t> wholeNumber(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return number_text::toInt32(number_text::Val(text));
}

}  // namespace

std::string PlistDate::text() const {
    const auto two = [](int32_t n) {
        std::string digits = number_text::Str(n);
        if (n < 10) digits.insert(0, 1, '0');
        return digits;
    };
    return number_text::Str(year) + "-" + two(month) + "-" + two(day) + "T" + two(hour) + ":" +
           two(minute) + ":" + two(second) + "Z";
}

PlistDate PlistDate::fromUnixSeconds(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds point{std::chrono::seconds{seconds}};
    const auto date = floor<days>(point);
    const year_month_day ymd{date};
    const hh_mm_ss<std::chrono::seconds> time{point - date};
    return {static_cast<int32_t>(ymd.year()),
            static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.day())),
            static_cast<int32_t>(time.hours().count()),
            static_cast<int32_t>(time.minutes().count()),
            static_cast<int32_t>(time.seconds().count())};
}

PlistDate PlistDate::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::optional<PlistDate> PlistDate::fromMonthDayYear(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto month = wholeNumber(text.substr(0, first), 2);
    const auto day = wholeNumber(text.substr(first + 1, second - first - 1), 2);
    const auto year = wholeNumber(text.substr(second + 1), 4);
    if (!month || !day || !year) return std::nullopt;
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    return PlistDate{*year, *month, *day, 0, 0, 0};
}
