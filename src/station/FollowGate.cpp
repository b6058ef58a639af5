#include "station/FollowGate.h"

#include "geo/Convertions.h"

namespace station {

FollowGate::FollowGate(double minimumMetres, int64_t minimumIntervalMs)
    : minimumMetres(minimumMetres), minimumIntervalMs(minimumIntervalMs) {}

FollowGate::Step FollowGate::offer(double latitude, double longitude, int64_t nowMs) {
    if (last) {
        // The law of cosines loses precision for positions a few metres apart, which is
        // harmless here: it only has to tell "moved" from "still".
        const double metres =
            last->latitude == latitude && last->longitude == longitude
                ? 0
                : Convertions::Distance(last->latitude, last->longitude, latitude, longitude) *
                      1000;
        if (!(metres > minimumMetres)) {
            waiting.reset();
            return {};
        }
        if (nowMs - last->atMs < minimumIntervalMs) {
            waiting = Waiting{latitude, longitude};
            return {};
        }
    }
    waiting.reset();
    Step step{.take = true, .latitude = latitude, .longitude = longitude, .crossing = {}};
    std::string grid = Convertions::gridOfPosition(latitude, longitude);
    if (last && last->grid != grid) step.crossing = last->grid + " -> " + grid;
    last = Taken{latitude, longitude, nowMs, std::move(grid)};
    return step;
}

FollowGate::Step FollowGate::retry(int64_t nowMs) {
    if (!waiting) return {};
    const Waiting position = *waiting;
    return offer(position.latitude, position.longitude, nowMs);
}

void FollowGate::reset() {
    last.reset();
    waiting.reset();
}

}  // namespace station
