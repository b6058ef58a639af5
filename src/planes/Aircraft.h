// The aircraft a receiver hears (no Qt): dump1090's BaseStation (SBS-1) lines read into one
// table keyed by ICAO address, reports from its aircraft.json (read in Receiver.h) merged into
// the same table,
// aircraft dropped after a silence, and positions carried forward to "now" by dead reckoning.
//
// Times are seconds on the caller's steady clock. The dates and times inside an SBS line are
// the receiver's local time without a zone, so the table never reads them: a message counts
// from when it was taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "planes/Scatter.h"

namespace planes {

// One aircraft; unknown values are NaN (call sign: empty).
struct Aircraft {
    uint32_t icao = 0;  // 24-bit address
    std::string call;   // trimmed of dump1090's padding to 8 characters
    double altitudeFt = kNoValue;
    double speedKt = kNoValue;
    double trackDeg = kNoValue;
    double lat = kNoValue;
    double lon = kNoValue;
    double climbFtPerMin = 0;
    bool onGround = false;
    double positionAt = kNoValue;  // when lat/lon were true
    double heardAt = kNoValue;     // the last message
    uint64_t messages = 0;

    bool hasPosition() const;
    // The flight as the scatter figures take it, the position dead-reckoned to now; a
    // position older than AircraftTable::kDefaultSilence is not carried on (NaN).
    Flight flightAt(double now) const;
};

// Why a line was refused.
enum class LineFault : uint8_t {
    None,
    NotMsg,        // SEL, ID, AIR, STA and CLK lines and dump1090's empty heartbeat: nothing we use
    NotSbs,        // not a BaseStation line at all (a wrong port, another protocol)
    BadType,       // a transmission type outside 1 to 8
    TooFewFields,  // fewer than the 22 fields of a MSG line (a line cut short)
    BadAddress,    // not six hexadecimal digits
    BadNumber,     // a figure that does not read as a number, or out of its range
};
inline constexpr int kLineFaults = 7;
std::string_view lineFaultText(LineFault fault);

// One message: what an SBS line or an aircraft.json record says; NaN where it says nothing.
struct Report {
    uint32_t icao = 0;
    std::string call;  // empty: not given
    double altitudeFt = kNoValue;
    double speedKt = kNoValue;
    double trackDeg = kNoValue;
    double lat = kNoValue;
    double lon = kNoValue;
    double climbFtPerMin = kNoValue;
    int onGround = -1;       // -1 not given, 0 airborne, 1 on the ground
    double positionAge = 0;  // seconds the position was old when reported
    double heardAge = 0;     // seconds since the aircraft's last message when reported
};

// Reads one SBS line (without its line end; a trailing CR is taken): fault None and the
// report, or the fault. Fields beyond the 22nd are ignored.
LineFault readSbsLine(std::string_view line, Report& report);

// Splits a byte stream into lines: bytes go in as they arrive, whole lines come out, the part
// of a line not yet ended waits for the rest. A line longer than kMaxLine is dropped whole
// and counted (no receiver writes one; it is a wrong port or a broken peer).
class LineSplitter {
  public:
    static constexpr std::size_t kMaxLine = 512;

    // Calls take(line) for each line ended in bytes (LF, CR LF taken).
    template <typename Take>
    void feed(std::string_view bytes, Take&& take) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (!skipping) {
                if (pending.size() + piece.size() > kMaxLine) {
                    skipping = true;
                    pending.clear();
                    ++overlong;
                } else {
                    pending.append(piece);
                }
            }
            if (end == std::string_view::npos) return;
            if (!skipping) {
                std::string_view line = pending;
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                take(line);
            }
            pending.clear();
            skipping = false;
            bytes.remove_prefix(end + 1);
        }
    }

    // The part of a line still waiting; what a closed connection leaves unfinished.
    std::size_t waiting() const { return pending.size(); }
    // Forgets the waiting part (the connection closed); answers whether there was one.
    bool reset();
    uint64_t overlongLines() const { return overlong; }

  private:
    std::string pending;
    bool skipping = false;
    uint64_t overlong = 0;
};

class AircraftTable {
  public:
    static constexpr double kDefaultSilence = 60;  // seconds, as dump1090 itself forgets

    // Merges a report taken at now into its aircraft (a new one for a new address).
    void take(const Report& report, double now);
    // Reads one SBS line into the table; counts it and, when refused, its fault.
    LineFault takeSbsLine(std::string_view line, double now);

    // Drops every aircraft silent for longer than silence seconds; answers how many.
    std::size_t dropSilent(double now, double silence = kDefaultSilence);

    const std::unordered_map<uint32_t, Aircraft>& aircraft() const { return table; }
    std::size_t size() const { return table.size(); }
    uint64_t linesRead() const { return lines; }
    uint64_t linesRefused(LineFault fault) const { return faults[static_cast<int>(fault)]; }
    uint64_t linesRefused() const;  // all faults but NotMsg, which is no fault of the line

  private:
    std::unordered_map<uint32_t, Aircraft> table;
    uint64_t lines = 0;
    uint64_t faults[kLineFaults]{};
};

}  // namespace planes
