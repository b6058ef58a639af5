// Coastlines, lakes and borders from GSHHG, as Debian's gmt-gshhg packages install it: the
// binned netCDF files GMT reads (binned_GSHHS_<r>.nc for shorelines, binned_border_<r>.nc for
// borders), read with the netCDF C library. Each file cuts the world into square bins and
// every line into pieces that stay inside one bin; the pieces are returned as they are, which
// is all that drawing lines needs; filled land is made bin by bin too (map/LandFill.h).
//
// The finer levels are large (the full one holds 11 million points), so GshhgData keeps a
// level packed as the files hold it and turns into lines and land only the bins asked for.
//
// Positions are degrees on the data's own datum (WGS 84, taken here as the program's sphere):
// latitude -90..90, longitude -180..180. Nothing is kept open: a read takes one resolution
// whole and closes the files.
#pragma once

#include "map/LandFill.h"
#include "map/Projection.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace map {

// Where the gmt-gshhg packages put their files: gmt-gshhg-low the crude, low and intermediate
// levels, gmt-gshhg-high and gmt-gshhg-full one level each.
inline constexpr const char* kGshhgFolder = "/usr/share/gmt-gshhg";

enum class Resolution : char {
    Crude = 'c',         // about 25 km between points; for the whole world
    Low = 'l',           // about 5 km; for regional views
    Intermediate = 'i',  // about 1 km; for views of a few hundred kilometres
    High = 'h',          // about 200 m
    Full = 'f',          // the full data, about 40 m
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

// One resolution of GSHHG, read whole and checked, kept packed (16-bit offsets in each bin, as
// the files hold them): its lines and land are made a bin at a time. Bins are numbered row by
// row from the north-west, 0..binCount()-1.
class GshhgData {
  public:
    // Reads the shoreline file of resolution from folder, and its border file when borders is
    // true. False, with an English message naming the file in error and this left empty, for
    // a missing, unreadable or damaged file: a bin layout that does not tile the globe (or
    // differs between the two files), bins that name segments outside the file, segments that
    // name points outside it or leave their bin by no side.
    bool read(const std::filesystem::path& folder, Resolution resolution, bool borders,
              std::string& error);

    size_t binCount() const { return shores_.firstSegment.size(); }
    double binSize() const { return shores_.size; }  // degrees
    // The bin's south-west corner: latitude -90..90, longitude 0..360.
    GeoPoint binCorner(size_t bin) const;
    // Whether the shoreline file holds the corner levels that filling land needs.
    bool hasAreas() const { return !corners_.empty(); }

    // Appends the bin's shorelines (kinds 1 to 4), then its borders (11 to 13) when read.
    void addLines(size_t bin, GeoLines& out) const;
    // Fills the bin into out (map/LandFill.h), Antarctica by its ice front; nothing without
    // hasAreas().
    void addAreas(size_t bin, LandAreas& out) const;

  private:
    // The layout both kinds of file share.
    struct Packed {
        double size = 0;  // degrees
        int perRow = 0;
        std::vector<int> firstSegment;  // per bin
        std::vector<short> segments;    // per bin; read as unsigned
        std::vector<int> start;         // per segment: its first point
        std::vector<short> dx, dy;      // per point: 1/65535 of the bin from its south-west
    };
    Packed shores_;
    std::vector<int> shoreInfo_;         // points, level, exit and entry side in one
    std::vector<short> corners_;         // per bin: the four corner levels in one
    std::vector<signed char> iceFront_;  // per segment
    Packed borders_;
    std::vector<short> borderPoints_;  // per segment
    std::vector<short> borderLevels_;  // per segment

    friend struct GshhgReader;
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
