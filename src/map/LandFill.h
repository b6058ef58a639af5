// Filled land and lakes from GSHHG's bins, one bin at a time: no polygon is ever joined across
// bins. Each bin knows the level of its four corners and holds the pieces of shoreline that
// cross it, each entering and leaving through a side, or lying whole inside it. Closing every
// piece of one level along the bin's border, on the side its corners say, gives the part of the
// bin at that level or deeper; a bin no piece crosses is that of its corners.
//
// Levels: 0 ocean, 1 land, 2 lake, 3 island in a lake, 4 pond on such an island. Painting the
// rings of levels 1 to 4 in turn, each over the last, land for odd levels and water for even
// ones, over an ocean, shows every place with the colour of its own level.
#pragma once

#include "map/Projection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace map {

// Where a piece of shoreline crosses its bin's border, as GSHHG numbers the sides.
enum class BinSide : uint8_t { South = 0, East = 1, North = 2, West = 3, None = 4 };

// A piece of shoreline as one bin holds it. Points are offsets from the bin's south-west
// corner in 1/65535 of the bin's side; a crossing piece starts on side `entry` and ends on side
// `exit`; a piece with both None is a whole closed shoreline inside the bin.
struct BinPiece {
    uint8_t level = 1;  // 1..4; others are ignored
    BinSide entry = BinSide::None;
    BinSide exit = BinSide::None;
    std::vector<std::array<uint16_t, 2>> points;  // x, y; at least 2 for a crossing piece
};

struct Bin {
    double west = 0;   // degrees, 0..360
    double south = 0;  // degrees, -90..90
    double size = 1;   // degrees
    // Levels of the south-west, south-east, north-east and north-west corners, 0..4.
    std::array<uint8_t, 4> corners{};
    std::vector<BinPiece> pieces;
};

struct FillRing {
    uint8_t level;   // 1..4
    uint32_t first;  // index of the first point in LandAreas::points
    uint32_t count;  // at least 3; the last point joins the first
};

// Rings in degrees; a ring's longitudes stay within its bin (0..360) and its straight sides
// are meant in latitude and longitude, as the bins' own borders are.
struct LandAreas {
    std::vector<GeoPoint> points;
    std::vector<FillRing> rings;
    size_t bins = 0;  // bins filled, with at least one ring
};

// Adds bin's rings to out. The pieces of a level that cannot be closed (one that enters and
// never leaves, corners on both sides of the same stretch of border) leave that level of the
// bin to its corners rather than drawing a shape across it.
void fillBin(const Bin& bin, LandAreas& out);

}  // namespace map
