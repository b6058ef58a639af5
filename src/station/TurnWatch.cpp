#include "station/TurnWatch.h"

#include <cmath>

namespace station {

namespace {

// Degrees between two headings the short way round, 0..180.
double apart(double a, double b) {
    const double difference = std::fmod(std::abs(a - b), 360);
    return difference > 180 ? 360 - difference : difference;
}

}  // namespace

double compassAzimuth(double azimuth) {
    const double heading = std::fmod(azimuth, 360);
    // -0.0 and values a rounding below 360 read as 0, as on every compass.
    const double positive = heading < 0 ? heading + 360 : heading;
    return positive >= 360 || positive == 0 ? 0 : positive;
}

void TurnWatch::start(double target, int64_t nowMs) {
    current = State::Turning;
    wanted = compassAzimuth(target);
    lastMovedMs = nowMs;
    positionSeen = false;
}

void TurnWatch::stop() {
    if (current == State::Turning) current = State::Stopped;
}

TurnWatch::State TurnWatch::offer(double azimuth, int64_t nowMs) {
    if (current != State::Turning) return current;
    const double heading = compassAzimuth(azimuth);
    if (!positionSeen || apart(heading, lastMoved) >= kMovedDegrees) {
        // The first position only marks where the turn starts from; the time it started at
        // stays, so a rotator that never moves at all stalls too.
        if (positionSeen) lastMovedMs = nowMs;
        lastMoved = heading;
        positionSeen = true;
        return current;
    }
    // Rest is judged over time, not between two readings: a busy machine may read twice within
    // a few milliseconds while the rotator still passes through the last degrees.
    const int64_t stillMs = nowMs - lastMovedMs;
    if (stillMs >= kRestMs && apart(heading, wanted) <= kArrivedWithinDegrees) {
        current = State::Arrived;
    } else if (stillMs >= kStallMs) {
        current = State::Stalled;
    }
    return current;
}

}  // namespace station
