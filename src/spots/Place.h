// Where a spotted station is and how far and which way from my station and from the spotter:
// the locator in the spot; else the grid of the stored station with its call; else the centre
// of its country by the country file, marked as such (a country's centre can lie a thousand
// km from the station). No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "spots/SpotLine.h"

namespace calls {
class CountryFile;
}

namespace spots {

enum class GridFrom : uint8_t { None, Spot, Stored, Country };

// "spot", "stored", "country"; "" for None.
std::string_view gridFromName(GridFrom from);

struct Placed {
    GridFrom from = GridFrom::None;  // None: nothing places the station
    std::string grid;                // the spot's or the stored locator; "" for a country's centre
    std::string country;             // with Country: the entity's name ("Finland")
    double lat = 0;  // where the station is taken to be, degrees, north and east positive
    double lon = 0;
    // From my station; meaningful with from not None and my position set.
    bool measured = false;
    int32_t bearing = 0;  // degrees 0..359
    double km = 0;
    // From the spotter's locator; meaningful with from not None and a spotter's locator.
    bool fromSpotter = false;
    int32_t spotterBearing = 0;
    double spotterKm = 0;
};

class Placer {
  public:
    // Degrees, north and east positive.
    void setMyPosition(double lat, double lon);
    bool hasMyPosition() const { return havePosition_; }
    // The stored stations as upper-case call -> grid; a grid that is no locator is ignored.
    void setStored(std::unordered_map<std::string, std::string> callToGrid);
    // Not owned; nullptr or an empty file: no country centres.
    void setCountries(const calls::CountryFile* countries) { countries_ = countries; }

    // The stored station's grid for a call: the call as it is, else its home call ("EA8/DL1ABC"
    // and "DL1ABC/P" give DL1ABC's); "" when none is stored.
    std::string storedGrid(std::string_view call) const;

    Placed place(const Spot& spot) const;

  private:
    std::unordered_map<std::string, std::string> stored_;
    const calls::CountryFile* countries_ = nullptr;
    bool havePosition_ = false;
    double myLat_ = 0;
    double myLon_ = 0;
};

}  // namespace spots
