// Coastlines, lakes and borders from GSHHG, as Debian's gmt-gshhg packages install it: the
// binned netCDF files GMT reads (binned_GSHHS_<r>.nc for shorelines, binned_border_<r>.nc for
// borders), read with the netCDF C library. Each file cuts the world into square bins and
// every line into pieces that stay inside one bin; the pieces are returned as they are, which
// is all that drawing lines needs; filled land is made bin by bin too (map/LandFill.h).
//
// Positions are degrees on the data's own datum (WGS 84, taken here as the program's sphere):
// latitude -90..90, longitude -180..180. Nothing is kept open: a call reads one resolution
// whole and closes the files.
#pragma once

#include "map/LandFill.h"
#include "map/Projection.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace map {

// Where the gmt-gshhg-low package puts its files (crude, low and intermediate).
inline constexpr const char* kGshhgFolder = "/usr/share/gmt-gshhg";

enum class Resolution : char {
    Crude = 'c',         // about 25 km between points; for the whole world
    Low = 'l',           // about 5 km; for regional views
    Intermediate = 'i',  // about 1 km; for views of a few hundred kilometres
};

enum class LineKind : uint8_t {
    Coast = 1,  // land and ocean
    Lake = 2,   // land and lake
    IslandInLake = 3,
    PondOnIsland = 4,
    NationalBorder = 11,
    StateBorder = 12,  // states and provinces, where the data has them
    MarineBorder = 13,
};

struct GeoLine {
    LineKind kind;
    uint32_t first;  // index of the first point in GeoLines::points
    uint32_t count;  // at least 2
};

struct GeoLines {
    std::vector<GeoPoint> points;
    std::vector<GeoLine> lines;
};

// Reads the shorelines (kinds 1 to 4) of one resolution, then its borders (kinds 11 to 13),
// from folder. On success out holds both and the result is true. A missing, unreadable or
// damaged file (counts that do not fit the arrays, points outside them) gives false, an
// English message in error naming the file, and out empty.
bool readGshhg(const std::filesystem::path& folder, Resolution resolution, GeoLines& out,
               std::string& error);

// Reads the shoreline file of one resolution and fills every bin (map/LandFill.h), Antarctica
// by its ice front; the rings' longitudes are 0..360, as the bins have them. A missing, unreadable
// or damaged file gives false, a message in error naming the file, and out empty, as readGshhg
// does.
bool readGshhgAreas(const std::filesystem::path& folder, Resolution resolution, LandAreas& out,
                    std::string& error);

}  // namespace map
