// When a moving GPS position should move my station: at most once a second, and only once
// it has gone further than a set distance from the position last taken. It also tells when
// the position taken is in another grid square (6 characters) than the one before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace station {

class FollowGate {
  public:
    // minimumMetres: the distance a position must move before it is taken again (0 takes
    // every change); minimumIntervalMs: the least time between two positions taken.
    explicit FollowGate(double minimumMetres, int64_t minimumIntervalMs = 1000);

    struct Step {
        bool take = false;  // the position below should become my station now
        double latitude = 0;
        double longitude = 0;
        // "FN42ll -> FN42ml" when a taken position crossed into another square; empty for the
        // first position taken and within a square.
        std::string crossing;
    };

    // A position (degrees) seen at nowMs (any monotonic clock, milliseconds). A position
    // that is not taken because it came too soon is worth retrying later: pending() then
    // answers true until a later offer takes it or reset() forgets it.
    Step offer(double latitude, double longitude, int64_t nowMs);
    bool pending() const { return waiting.has_value(); }
    // Retries the pending position at nowMs; the same as offer() with it.
    Step retry(int64_t nowMs);

    // Forgets the position last taken (following starts afresh).
    void reset();
    void setMinimumMetres(double metres) { minimumMetres = metres; }

  private:
    struct Taken {
        double latitude;
        double longitude;
        int64_t atMs;
        std::string grid;
    };
    struct Waiting {
        double latitude;
        double longitude;
    };
    double minimumMetres;
    int64_t minimumIntervalMs;
    std::optional<Taken> last;
    std::optional<Waiting> waiting;
};

}  // namespace station
