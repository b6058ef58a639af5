#include "map/LandFill.h"

#include <algorithm>

namespace map {

namespace {

constexpr long kSide = 65535;  // a side's length in the bin's units

// Distance from the south-west corner going counter-clockwise round the border, 0..4 sides:
// the south side eastwards, the east side northwards, the north side westwards, the west side
// southwards. The corners are at 0, 1, 2 and 3 sides, in the order of Bin::corners.
long borderPosition(BinSide side, std::array<uint16_t, 2> point) {
    switch (side) {
        case BinSide::South:
            return point[0];
        case BinSide::East:
            return kSide + point[1];
        case BinSide::North:
            return 2 * kSide + (kSide - point[0]);
        case BinSide::West:
            return 3 * kSide + (kSide - point[1]);
        case BinSide::None:
            break;
    }
    return -1;
}

struct Crossing {
    long position;
    size_t piece;
    bool entry;  // the piece's first point; else its last
};

class RingWriter {
  public:
    RingWriter(const Bin& bin, LandAreas& out)
        : bin_(bin), out_(out), scale_(bin.size / kSide), first_(out.points.size()) {}

    void point(std::array<uint16_t, 2> p) {
        out_.points.push_back({bin_.south + p[1] * scale_, bin_.west + p[0] * scale_});
    }
    void corner(int index) {
        const bool east = index == 1 || index == 2, north = index >= 2;
        out_.points.push_back(
            {bin_.south + (north ? bin_.size : 0), bin_.west + (east ? bin_.size : 0)});
    }
    // The corners passed going from position `from` to position `to` round the border,
    // counter-clockwise when forward, both ends left out.
    void border(long from, long to, bool forward) {
        const long perimeter = 4 * kSide;
        const long length = ((forward ? to - from : from - to) % perimeter + perimeter) % perimeter;
        for (int step = 0; step < 4; ++step) {
            // Corners in the order they are met.
            const long corner = forward ? (from / kSide + 1 + step) * kSide
                                        : ((from + kSide - 1) / kSide - 1 - step) * kSide;
            const long along = forward ? corner - from : from - corner;
            if (along <= 0 || along >= length) continue;
            this->corner(static_cast<int>(((corner / kSide) % 4 + 4) % 4));
        }
    }
    void close(uint8_t level) {
        const size_t count = out_.points.size() - first_;
        if (count >= 3) {
            out_.rings.push_back(
                {level, static_cast<uint32_t>(first_), static_cast<uint32_t>(count)});
        } else {
            out_.points.resize(first_);
        }
        first_ = out_.points.size();
    }

  private:
    const Bin& bin_;
    LandAreas& out_;
    double scale_;
    size_t first_;
};

// Whether every corner is at level or deeper: the whole bin is, when no piece of that level
// crosses it.
bool cornersAtLeast(const Bin& bin, int level) {
    return std::all_of(bin.corners.begin(), bin.corners.end(),
                       [level](uint8_t corner) { return corner >= level; });
}

// The rings of the part of bin at level or deeper that reaches its border; false when the
// crossings of that level cannot be closed.
bool closeCrossings(const Bin& bin, int level, LandAreas& out) {
    std::vector<Crossing> crossings;
    for (size_t i = 0; i < bin.pieces.size(); ++i) {
        const BinPiece& piece = bin.pieces[i];
        if (piece.level != level || piece.entry == BinSide::None) continue;
        if (piece.exit == BinSide::None || piece.points.size() < 2) return false;
        const long in = borderPosition(piece.entry, piece.points.front());
        const long out = borderPosition(piece.exit, piece.points.back());
        if (in < 0 || out < 0) return false;
        crossings.push_back({in, i, true});
        crossings.push_back({out, i, false});
    }
    if (crossings.empty()) {
        if (cornersAtLeast(bin, level)) {
            RingWriter ring(bin, out);
            for (int corner = 0; corner < 4; ++corner) ring.corner(corner);
            ring.close(static_cast<uint8_t>(level));
        }
        return true;
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.position < b.position; });
    const size_t n = crossings.size();

    // The border between two neighbouring crossings is wholly inside or wholly outside, and
    // crossing a shoreline switches between them; each corner strictly between two crossings
    // says which, and corners that disagree mean the pieces cannot be trusted.
    int insideParity = -1;  // the arcs i -> i+1 inside are those with i % 2 == insideParity
    for (int corner = 0; corner < 4; ++corner) {
        const long at = corner * kSide;
        for (size_t i = 0; i < n; ++i) {
            const long from = crossings[i].position;
            const long to = crossings[(i + 1) % n].position + (i + 1 == n ? 4 * kSide : 0);
            const long here = at < from ? at + 4 * kSide : at;
            if (from < here && here < to) {
                const bool inside = bin.corners[static_cast<size_t>(corner)] >= level;
                const int parity = static_cast<int>(i % 2) ^ (inside ? 0 : 1);
                if (insideParity >= 0 && parity != insideParity) return false;
                insideParity = parity;
                break;
            }
        }
    }
    if (insideParity < 0) return false;

    std::vector<size_t> endOf(2 * bin.pieces.size());  // crossing index of each piece's ends
    for (size_t i = 0; i < n; ++i) endOf[2 * crossings[i].piece + (crossings[i].entry ? 0 : 1)] = i;
    std::vector<bool> used(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (used[start]) continue;
        RingWriter ring(bin, out);
        size_t at = start;
        do {
            // Along the piece from this end to its other end.
            const Crossing& here = crossings[at];
            const BinPiece& piece = bin.pieces[here.piece];
            used[at] = true;
            if (here.entry) {
                for (const auto& p : piece.points) ring.point(p);
            } else {
                for (auto p = piece.points.rbegin(); p != piece.points.rend(); ++p) ring.point(*p);
            }
            const size_t other = endOf[2 * here.piece + (here.entry ? 1 : 0)];
            used[other] = true;
            // Then along the border, on the side that is inside, to the next crossing.
            const bool forward = static_cast<int>(other % 2) == insideParity;
            const size_t next = forward ? (other + 1) % n : (other + n - 1) % n;
            ring.border(crossings[other].position, crossings[next].position, forward);
            at = next;
        } while (at != start && !used[at]);
        if (at != start) return false;  // a piece met twice: the data contradicts itself
        ring.close(static_cast<uint8_t>(level));
    }
    return true;
}

}  // namespace

void fillBin(const Bin& bin, LandAreas& out) {
    const size_t rings = out.rings.size();
    for (int level = 1; level <= 4; ++level) {
        const size_t points = out.points.size(), before = out.rings.size();
        if (!closeCrossings(bin, level, out)) {
            out.points.resize(points);
            out.rings.resize(before);
            if (cornersAtLeast(bin, level)) {
                RingWriter ring(bin, out);
                for (int corner = 0; corner < 4; ++corner) ring.corner(corner);
                ring.close(static_cast<uint8_t>(level));
            }
        }
        for (const BinPiece& piece : bin.pieces) {
            if (piece.level != level || piece.entry != BinSide::None) continue;
            RingWriter ring(bin, out);
            for (const auto& p : piece.points) ring.point(p);
            ring.close(static_cast<uint8_t>(level));
        }
    }
    if (out.rings.size() > rings) ++out.bins;
}

}  // namespace map
