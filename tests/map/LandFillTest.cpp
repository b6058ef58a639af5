// Filling one bin: small bins built here, each read back at points of known level.
#include "map/LandFill.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using map::Bin;
using map::BinPiece;
using map::BinSide;

constexpr uint16_t kFull = 65535;

// The deepest level whose rings hold point, as painting the levels in turn shows it.
int levelAt(const map::LandAreas& areas, map::GeoPoint p) {
    int deepest = 0;
    for (const map::FillRing& ring : areas.rings) {
        bool inside = false;
        for (uint32_t i = 0, j = ring.count - 1; i < ring.count; j = i++) {
            const map::GeoPoint a = areas.points[ring.first + i], b = areas.points[ring.first + j];
            if ((a.lat > p.lat) != (b.lat > p.lat) &&
                p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon) {
                inside = !inside;
            }
        }
        if (inside && ring.level > deepest) deepest = ring.level;
    }
    return deepest;
}

// A 10-degree bin at 40..50 N, 280..290 E, points given in tenths of its side.
Bin bin(std::array<uint8_t, 4> corners, std::initializer_list<BinPiece> pieces) {
    return {280, 40, 10, corners, pieces};
}
BinPiece piece(uint8_t level, BinSide entry, BinSide exit,
               std::initializer_list<std::array<double, 2>> tenths) {
    BinPiece p{level, entry, exit, {}};
    for (const auto& t : tenths) {
        p.points.push_back({static_cast<uint16_t>(t[0] * kFull / 10 + 0.5),
                            static_cast<uint16_t>(t[1] * kFull / 10 + 0.5)});
    }
    return p;
}
BinPiece square(uint8_t level, double from, double to) {
    return piece(level, BinSide::None, BinSide::None,
                 {{from, from}, {to, from}, {to, to}, {from, to}, {from, from}});
}

struct Probe {
    double x, y;  // tenths of the bin's side from its south-west corner
    int level;
};

struct Case {
    const char* what;
    Bin bin;
    std::vector<Probe> probes;
};

TEST(LandFill, BinsReadBackAtPointsOfKnownLevel) {
    const Case cases[] = {
        {"no piece, all corners land", bin({1, 1, 1, 1}, {}), {{5, 5, 1}, {0.1, 9.9, 1}}},
        {"no piece, all corners ocean", bin({0, 0, 0, 0}, {}), {{5, 5, 0}}},
        {"no piece, inside a lake", bin({2, 2, 2, 2}, {}), {{5, 5, 2}}},
        // A coast from south to north; land on the side of the land corners, whichever way
        // the piece runs.
        {"coast south to north, land west",
         bin({1, 0, 0, 1}, {piece(1, BinSide::South, BinSide::North, {{5, 0}, {4, 5}, {5, 10}})}),
         {{2, 5, 1}, {4.5, 9, 1}, {6, 5, 0}, {9, 1, 0}}},
        {"coast north to south, land east",
         bin({0, 1, 1, 0}, {piece(1, BinSide::North, BinSide::South, {{5, 10}, {4, 5}, {5, 0}})}),
         {{2, 5, 0}, {6, 5, 1}, {9, 9, 1}}},
        // A cape cutting the south-west corner off; the rest of the bin is land.
        {"corner cut off",
         bin({0, 1, 1, 1}, {piece(1, BinSide::West, BinSide::South, {{0, 3}, {2, 2}, {3, 0}})}),
         {{0.5, 0.5, 0}, {5, 5, 1}, {9.5, 0.5, 1}, {0.5, 9.5, 1}}},
        // A peninsula in and out through the south side: no corner is land, the arc
        // between its ends is.
        {"peninsula through one side",
         bin({0, 0, 0, 0},
             {piece(1, BinSide::South, BinSide::South, {{2, 0}, {2, 5}, {6, 5}, {6, 0}})}),
         {{4, 2.5, 1}, {1, 1, 0}, {8, 8, 0}, {4, 7, 0}}},
        // Two coasts across the bin: a strait of ocean between two lands.
        {"strait between two coasts",
         bin({1, 1, 1, 1}, {piece(1, BinSide::West, BinSide::East, {{0, 4}, {10, 4}}),
                            piece(1, BinSide::East, BinSide::West, {{10, 6}, {0, 6}})}),
         {{5, 2, 1}, {5, 5, 0}, {5, 8, 1}}},
        // A lake whole inside, an island in it and a pond on the island.
        {"lake, island, pond",
         bin({1, 1, 1, 1}, {square(2, 1, 9), square(3, 3, 7), square(4, 4.5, 5.5)}),
         {{0.5, 0.5, 1}, {2, 2, 2}, {3.5, 3.5, 3}, {5, 5, 4}}},
        // A lake shore crossing the bin, its northern half lake, an island in that half.
        {"lake across the bin with an island",
         bin({1, 1, 2, 2},
             {piece(2, BinSide::East, BinSide::West, {{10, 5}, {5, 4}, {0, 5}}), square(3, 6, 8)}),
         {{5, 2, 1}, {2, 6, 2}, {7, 7, 3}, {9, 9.5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map::LandAreas areas;
        map::fillBin(c.bin, areas);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(levelAt(areas, {40 + p.y, 280 + p.x}), p.level) << "at " << p.x << "," << p.y;
        }
        for (const map::FillRing& ring : areas.rings) {
            EXPECT_GE(ring.count, 3u);
            EXPECT_LE(ring.first + ring.count, areas.points.size());
        }
    }
}

// Pieces that contradict each other (a shore that enters and never leaves) leave the level to
// the corners instead of drawing a shape that crosses the bin.
TEST(LandFill, UnclosablePiecesGiveWayToTheCorners) {
    map::LandAreas areas;
    map::fillBin(bin({1, 1, 1, 1}, {piece(1, BinSide::South, BinSide::None, {{5, 0}, {5, 5}}),
                                    piece(2, BinSide::West, BinSide::East, {{0, 5}, {10, 5}})}),
                 areas);
    EXPECT_EQ(levelAt(areas, {41, 285}), 1);
    // Level 2 has one crossing and no corner at 2: the shore is there, but which side is lake
    // the corners deny; nothing of it is drawn.
    EXPECT_EQ(levelAt(areas, {49, 285}), 1);
    EXPECT_EQ(areas.bins, 1u);
}

}  // namespace
