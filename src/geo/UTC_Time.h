// The texts of the main window's UTC clock. Every call reads the clock afresh and expresses
// it in UTC whatever the machine's time zone.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace UTC_Time {

// "YYYY-MM-DD HH:MM:SS" of the current moment in UTC, 19 characters, zero-padded.
std::string UTC_raw();
// "HH:MM:SS" of the current moment in UTC.
std::string UTCtime();
// "DD-MON-YYYY" of the current UTC date, month as "JAN" .. "DEC" (e.g. "05-JAN-2009").
std::string UTCdate();

// The clock the three functions read; tests replace it. An empty function restores the
// system clock.
using Clock = std::function<std::chrono::system_clock::time_point()>;
void setClock(Clock clock);

}  // namespace UTC_Time
