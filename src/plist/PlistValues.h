// The two value types that the property-list store keeps as text: a calendar date with its
// time of day, and a 24-bit colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A date and time as the caller holds it: no time zone is attached or converted.
// month 1-12, day 1-31 (a day that exists in that month), hour 0-23, minute and second 0-59.
struct PlistDate {
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    // The present local date and time.
    static PlistDate now();

    // The stored text "Y-MM-DDTHH:MM:SSZ": the year as a plain decimal number, every other
    // field with at least two digits (a leading "0" below 10). The fields are taken as they
    // stand: no range is checked and no time zone is converted.
    std::string text() const;

    // The calendar date and time of a whole number of seconds since 1970-01-01 00:00:00 UTC,
    // in UTC.
    static PlistDate fromUnixSeconds(int64_t seconds);

    // "month/day/year" as whole decimal numbers (e.g. "3/5/2008" or "03/05/2008") at midnight.
    // Accepts exactly the days of the Gregorian calendar for years 1 to 9999; anything else
    // (other separators, signs, blanks, a 30 February) gives no date.
    static std::optional<PlistDate> fromMonthDayYear(std::string_view text);

    friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

// Red, green and blue, each 0-255.
struct PlistColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const PlistColor&, const PlistColor&) = default;
};
