#include "geo/UTC_Time.h"

#include <array>
#include <cstdio>

#include "geo/NumberText.h"

namespace UTC_Time {

namespace {

Clock& clockSource() {
    static Clock clock = [] { return std::chrono::system_clock::now(); };
    return clock;
}

constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

void setClock(Clock clock) {
    clockSource() = clock ? std::move(clock) : [] { return std::chrono::system_clock::now(); };
}

std::string UTC_raw() {
    using namespace std::chrono;
    // Calendar arithmetic on the time point itself: system_clock counts UTC, so neither TZ nor
    // the local-time tables are ever consulted.
    const auto now = floor<seconds>(clockSource()());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};

    std::array<char, 48> text{};
    const int length = std::snprintf(
        text.data(), text.size(), "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
        static_cast<long>(time.seconds().count()));
    return std::string(text.data(), static_cast<std::size_t>(length));
}

std::string UTCtime() {
    const std::string raw = UTC_raw();
    return raw.substr(raw.size() - 8);
}

std::string UTCdate() {
    const std::string raw = UTC_raw();
    const std::string date = raw.substr(0, raw.size() - 8);
    const std::string year = date.substr(0, 4);
    const int32_t month = number_text::toInt32(number_text::Val(date.substr(5, 2)));
    const std::string day = date.substr(8, 2);
    return day + "-" + kMonths[static_cast<std::size_t>(month - 1)] + "-" + year;
}

}  // namespace UTC_Time
