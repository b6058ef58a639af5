#include "planes/Aircraft.h"

#include <charconv>
#include <cmath>

namespace planes {

namespace {

constexpr int kMsgFields = 22;

// Reads a figure in [low, high]; an empty field leaves value as it is.
bool readNumber(std::string_view text, double low, double high, double& value) {
    if (text.empty()) return true;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!(number >= low && number <= high)) return false;
    value = number;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

bool Aircraft::hasPosition() const { return std::isfinite(lat) && std::isfinite(lon); }

Flight Aircraft::flightAt(double now) const {
    Flight flight;
    flight.altitudeM = altitudeFt * kMetresPerFoot;
    flight.speedKt = speedKt;
    flight.trackDeg = trackDeg;
    flight.climbMPerS = climbFtPerMin * kMetresPerFoot / 60;
    const double age = now - positionAt;
    if (hasPosition() && age <= AircraftTable::kDefaultSilence) {
        flight.lat = lat;
        flight.lon = lon;
        advance(flight.lat, flight.lon, speedKt, trackDeg, age);
    }
    return flight;
}

std::string_view lineFaultText(LineFault fault) {
    switch (fault) {
        case LineFault::None:
            return "read";
        case LineFault::NotMsg:
            return "not a MSG line";
        case LineFault::NotSbs:
            return "not a BaseStation line";
        case LineFault::BadType:
            return "transmission type not 1 to 8";
        case LineFault::TooFewFields:
            return "cut short";
        case LineFault::BadAddress:
            return "no ICAO address";
        case LineFault::BadNumber:
            return "a figure out of range";
    }
    return "unknown";
}

LineFault readSbsLine(std::string_view line, Report& report) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view fields[kMsgFields];
    int count = 0;
    for (std::size_t start = 0; count < kMsgFields;) {
        const std::size_t comma = line.find(',', start);
        fields[count++] =
            line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields[0] != "MSG") {
        for (const std::string_view kind : {"", "SEL", "ID", "AIR", "STA", "CLK"}) {
            if (fields[0] == kind) return LineFault::NotMsg;
        }
        return LineFault::NotSbs;
    }
    if (count < 2 || fields[1].size() != 1 || fields[1][0] < '1' || fields[1][0] > '8') {
        return LineFault::BadType;
    }
    if (count < kMsgFields) return LineFault::TooFewFields;

    Report read;
    const std::string_view hex = fields[4];
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), read.icao, 16);
    if (hex.size() != 6 || error != std::errc() || end != hex.data() + hex.size()) {
        return LineFault::BadAddress;
    }
    read.call = std::string(trimmed(fields[10]));
    double ground = kNoValue;
    if (!readNumber(fields[11], -2000, 130000, read.altitudeFt) ||
        !readNumber(fields[12], 0, 4000, read.speedKt) ||
        !readNumber(fields[13], 0, 360, read.trackDeg) ||
        !readNumber(fields[14], -90, 90, read.lat) ||
        !readNumber(fields[15], -180, 180, read.lon) ||
        !readNumber(fields[16], -40000, 40000, read.climbFtPerMin) ||
        !readNumber(fields[21], -1, 1, ground)) {
        return LineFault::BadNumber;
    }
    // A position is both halves or none.
    if (std::isfinite(read.lat) != std::isfinite(read.lon)) return LineFault::BadNumber;
    // dump1090 writes -1 for true, as BaseStation did.
    if (std::isfinite(ground)) read.onGround = ground != 0 ? 1 : 0;
    report = std::move(read);
    return LineFault::None;
}

bool LineSplitter::reset() {
    const bool had = !pending.empty() || skipping;
    pending.clear();
    skipping = false;
    return had;
}

void AircraftTable::take(const Report& report, double now) {
    Aircraft& plane = table[report.icao];
    plane.icao = report.icao;
    if (!report.call.empty()) plane.call = report.call;
    const auto update = [](double& value, double reported) {
        if (std::isfinite(reported)) value = reported;
    };
    update(plane.altitudeFt, report.altitudeFt);
    update(plane.speedKt, report.speedKt);
    update(plane.trackDeg, report.trackDeg);
    update(plane.climbFtPerMin, report.climbFtPerMin);
    if (std::isfinite(report.lat) && std::isfinite(report.lon)) {
        plane.lat = report.lat;
        plane.lon = report.lon;
        plane.positionAt = now - report.positionAge;
    }
    if (report.onGround >= 0) plane.onGround = report.onGround == 1;
    const double heard = now - report.heardAge;
    if (!(plane.heardAt >= heard)) plane.heardAt = heard;
    ++plane.messages;
}

LineFault AircraftTable::takeSbsLine(std::string_view line, double now) {
    ++lines;
    Report report;
    const LineFault fault = readSbsLine(line, report);
    if (fault == LineFault::None) {
        take(report, now);
    } else {
        ++faults[static_cast<int>(fault)];
    }
    return fault;
}

std::size_t AircraftTable::dropSilent(double now, double silence) {
    return std::erase_if(table,
                         [&](const auto& entry) { return now - entry.second.heardAt > silence; });
}

uint64_t AircraftTable::linesRefused() const {
    uint64_t total = 0;
    for (int fault = static_cast<int>(LineFault::NotSbs); fault < kLineFaults; ++fault) {
        total += faults[fault];
    }
    return total;
}

}  // namespace planes
