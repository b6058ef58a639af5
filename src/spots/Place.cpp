#include "spots/Place.h"

#include "calls/CallText.h"
#include "calls/Country.h"
#include "exchange/Grid.h"
#include "geo/Convertions.h"

namespace spots {

std::string_view gridFromName(GridFrom from) {
    switch (from) {
        case GridFrom::Spot:
            return "spot";
        case GridFrom::Stored:
            return "stored";
        case GridFrom::Country:
            return "country";
        case GridFrom::None:
            break;
    }
    return {};
}

void Placer::setMyPosition(double lat, double lon) {
    havePosition_ = true;
    myLat_ = lat;
    myLon_ = lon;
}

void Placer::setStored(std::unordered_map<std::string, std::string> callToGrid) {
    std::erase_if(callToGrid, [](const auto& entry) { return !exchange::isGrid(entry.second); });
    stored_ = std::move(callToGrid);
}

std::string Placer::storedGrid(std::string_view call) const {
    const std::string normal = calls::normalCall(call);
    if (normal.empty()) return {};
    if (const auto found = stored_.find(normal); found != stored_.end()) return found->second;
    const std::string_view home = calls::baseCall(normal);
    if (home.size() == normal.size()) return {};
    const auto found = stored_.find(std::string(home));
    return found == stored_.end() ? std::string() : found->second;
}

Placed Placer::place(const Spot& spot) const {
    Placed placed;
    if (!spot.grid.empty()) {
        placed.from = GridFrom::Spot;
        placed.grid = spot.grid;
    } else if (std::string grid = storedGrid(spot.call); !grid.empty()) {
        placed.from = GridFrom::Stored;
        placed.grid = exchange::storedGrid(grid);
    } else if (countries_ != nullptr && !countries_->empty()) {
        const calls::Country country = countries_->lookup(spot.call);
        if (country.entity == nullptr) return placed;
        placed.from = GridFrom::Country;
        placed.country = country.entity->name;
        placed.lat = country.lat;
        placed.lon = country.lon;
    } else {
        return placed;
    }
    if (!placed.grid.empty()) {
        const exchange::Position centre = exchange::gridCentre(placed.grid);
        placed.lat = centre.lat;
        placed.lon = centre.lon;
    }
    if (havePosition_) {
        placed.measured = true;
        placed.bearing = Convertions::Heading(myLat_, myLon_, placed.lat, placed.lon);
        placed.km = Convertions::Distance(myLat_, myLon_, placed.lat, placed.lon);
    }
    if (!spot.spotterGrid.empty()) {
        const exchange::Position spotter = exchange::gridCentre(spot.spotterGrid);
        placed.fromSpotter = true;
        placed.spotterBearing =
            Convertions::Heading(spotter.lat, spotter.lon, placed.lat, placed.lon);
        placed.spotterKm = Convertions::Distance(spotter.lat, spotter.lon, placed.lat, placed.lon);
    }
    return placed;
}

}  // namespace spots
