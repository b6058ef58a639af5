// Where a turn of the rotator stands, judged from the positions read while it turns: on its
// way, arrived, stopped by the user, or stalled (its position no longer changes short of the
// target: an end stop, a rotator that gave up, a jammed antenna). The command line and the
// Rotator window judge a turn the same way. Times are milliseconds of any steady clock.
#pragma once

#include <cstdint>

namespace station {

// azimuth (degrees, any value) as the user sees bearings: 0 <= result < 360.
double compassAzimuth(double azimuth);

class TurnWatch {
  public:
    enum class State { Idle, Turning, Arrived, Stopped, Stalled };

    // A position that has not moved by kMovedDegrees for kRestMs is at rest; at rest within
    // kArrivedWithinDegrees of the target a turn has arrived, and still for kStallMs short of
    // it a turn has stalled.
    static constexpr double kMovedDegrees = 0.2;
    static constexpr int64_t kRestMs = 500;
    static constexpr double kArrivedWithinDegrees = 2;
    static constexpr int64_t kStallMs = 3000;

    // A turn to target (degrees, any value) began at nowMs.
    void start(double target, int64_t nowMs);
    // The user stopped the turn.
    void stop();
    // A position read at nowMs (degrees, any value: -180..180 and 0..450 rotators alike);
    // answers the state after it. Once arrived, stopped or stalled the state stays until the
    // next start.
    State offer(double azimuth, int64_t nowMs);

    State state() const { return current; }
    double target() const { return wanted; }  // 0..360

  private:
    State current = State::Idle;
    double wanted = 0;
    double lastMoved = 0;  // the position at the last move, 0..360
    int64_t lastMovedMs = 0;
    bool positionSeen = false;
};

}  // namespace station
