/*
 * Checks the UTC texts of UTC_Time against a clock frozen through setClock, while the fixture sets
 * the local zone to EST5 so that any use of local time shifts the hour or the date. SetUp saves
 * TZ, and TearDown restores both the zone and the system clock, so later tests see neither change.
 */
#include "geo/UTC_Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// Runs under a local zone five hours behind UTC, so any use of local time shows.
class UTCClock : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        setenv("TZ", "EST5", 1);
        // tzset makes the C library reread TZ after it changes.
        tzset();
    }
    void TearDown() override {
        UTC_Time::setClock({});
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void stopClockAt(sys_seconds moment) {
        // The lambda captures the moment by value, so every call returns that same instant.
        UTC_Time::setClock([moment] { return system_clock::time_point(moment); });
    }

  private:
    std::optional<std::string> savedTz_;
};

TEST_F(UTCClock, TextsOfTheMomentInUTC) {
    const struct {
        sys_seconds moment;
        const char* raw;
        const char* time;
        const char* date;
    } cases[] = {
        {sys_days{2012y / March / 1} + 5s, "2012-03-01 00:00:05", "00:00:05", "01-MAR-2012"},
        {sys_days{2009y / January / 5} + 9h + 3min + 7s, "2009-01-05 09:03:07", "09:03:07",
         "05-JAN-2009"},
        {sys_days{2010y / November / 30} + 23h + 59min + 59s, "2010-11-30 23:59:59", "23:59:59",
         "30-NOV-2010"},
        // 20:00 on 31 December at -05:00 is already the new year in UTC.
        {sys_days{2011y / December / 31} + 20h + 5h, "2012-01-01 01:00:00", "01:00:00",
         "01-JAN-2012"},
        {sys_days{1969y / December / 31} + 23h + 59min + 59s, "1969-12-31 23:59:59", "23:59:59",
         "31-DEC-1969"},
    };
    for (const auto& c : cases) {
        // The clock is frozen before all three calls, so they must agree on one moment, including
        // the last second of 1969, which lies before the epoch.
        stopClockAt(c.moment);
        EXPECT_EQ(UTC_Time::UTC_raw(), c.raw);
        EXPECT_EQ(UTC_Time::UTCtime(), c.time);
        EXPECT_EQ(UTC_Time::UTCdate(), c.date);
    }
}

TEST_F(UTCClock, EveryMonthHasItsAbbreviation) {
    const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (unsigned month = 1; month <= 12; ++month) {
        stopClockAt(sys_days{2020y / std::chrono::month{month} / 15});
        EXPECT_EQ(UTC_Time::UTCdate(), std::string("15-") + months[month - 1] + "-2020");
    }
}

TEST_F(UTCClock, FractionsOfASecondAreDropped) {
    UTC_Time::setClock(
        [] { return system_clock::time_point(sys_days{2012y / March / 1} + 999ms); });
    // The 999 ms are dropped, not rounded up to the next second.
    EXPECT_EQ(UTC_Time::UTC_raw(), "2012-03-01 00:00:00");
}

TEST_F(UTCClock, AnEmptyClockRestoresTheSystemClock) {
    stopClockAt(sys_days{1999y / June / 1});
    UTC_Time::setClock({});
    const std::string raw = UTC_Time::UTC_raw();
    // 19 characters is the 'YYYY-MM-DD HH:MM:SS' layout.
    EXPECT_EQ(raw.size(), 19u);
    // Four-digit years compare correctly as text. The frozen 1999 moment would fail this check, so
    // passing shows the real clock is back.
    EXPECT_GE(raw.substr(0, 4), "2024");
}

}  // namespace
