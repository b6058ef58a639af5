// The filled land layer: GSHHG's bins filled one by one (map/LandFill.h) and projected as views
// first show them for a centre, then only scaled, culled and filled level by level per redraw.
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace map {

using namespace paint;

namespace {

// Longest side a projected ring keeps: the bins' straight borders are curves in the plane, and
// near the rim two close points can land far apart.
constexpr double kStepKm = 100;
constexpr int kMaxSplits = 14;
// How far from the antipode, as a share of a side, a ring's direction into it is taken.
constexpr double kNear = 1e-6;

GeoPoint between(GeoPoint a, GeoPoint b, double t) {
    return {a.lat + (b.lat - a.lat) * t, a.lon + (b.lon - a.lon) * t};
}

// Projects rings, putting in points wherever a side would cut a corner, and taking each
// passage through the antipode round the rim, the short way, as the plane shows it.
class RingProjector {
  public:
    explicit RingProjector(const AzimuthalEquidistant& projection)
        : projection_(projection),
          antipode_{-projection.centre().lat, projection.centre().lon + 180} {}

    // Whether a ring in ring's lon/lat box holds the antipode, and where it is in the ring's
    // longitudes.
    bool holdsAntipode(const std::vector<GeoPoint>& ring, GeoPoint& at) const {
        double minLat = 90, maxLat = -90, minLon = 1e9, maxLon = -1e9;
        for (const GeoPoint& p : ring) {
            minLat = std::min(minLat, p.lat);
            maxLat = std::max(maxLat, p.lat);
            minLon = std::min(minLon, p.lon);
            maxLon = std::max(maxLon, p.lon);
        }
        at = antipode_;
        at.lon = minLon + std::fmod(std::fmod(antipode_.lon - minLon, 360.0) + 360.0, 360.0);
        if (at.lon > maxLon && at.lon - 360 >= minLon - 1e-9) at.lon -= 360;
        return at.lat >= minLat - 1e-9 && at.lat <= maxLat + 1e-9 && at.lon >= minLon - 1e-9 &&
               at.lon <= maxLon + 1e-9;
    }

    // Appends the plane points of ring to out.
    void project(const std::vector<GeoPoint>& ring, std::vector<QPointF>& out) {
        out_ = &out;
        const size_t n = ring.size();
        size_t start = 0;
        while (start < n && atAntipode(ring[start])) ++start;
        if (start == n) return;
        double intoRim = 0;
        for (size_t i = 0; i < n; ++i) {
            const GeoPoint v = ring[(start + i) % n], next = ring[(start + i + 1) % n];
            const bool here = atAntipode(v), there = atAntipode(next);
            if (!here) {
                if (i == 0) put(forward(v));
                if (!there) {
                    side(v, forward(v), next, forward(next), 0);
                    if (i + 1 < n) put(forward(next));
                } else {
                    const GeoPoint near = between(v, next, 1 - kNear);
                    const PlanePoint p = forward(near);
                    side(v, forward(v), near, p, 0);
                    put(p);
                    intoRim = std::atan2(p.x, p.y);
                }
            } else if (!there) {
                const GeoPoint near = between(v, next, kNear);
                const PlanePoint p = forward(near);
                rim(intoRim, std::atan2(p.x, p.y));
                put(p);
                side(near, p, next, forward(next), 0);
                if (i + 1 < n) put(forward(next));
            }
        }
    }

  private:
    bool atAntipode(GeoPoint p) const {
        if (std::abs(p.lat - antipode_.lat) > 1e-9) return false;
        return std::abs(antipode_.lat) > 90 - 1e-9 ||
               std::abs(std::remainder(p.lon - antipode_.lon, 360.0)) < 1e-9;
    }
    PlanePoint forward(GeoPoint p) const { return projection_.forward(p); }
    void put(PlanePoint p) { out_->emplace_back(p.x, p.y); }

    // The points between a and b (not a or b themselves) that keep the side short.
    void side(GeoPoint a, PlanePoint pa, GeoPoint b, PlanePoint pb, int depth) {
        const double dx = pb.x - pa.x, dy = pb.y - pa.y;
        if (depth >= kMaxSplits || dx * dx + dy * dy <= kStepKm * kStepKm) return;
        const GeoPoint m = between(a, b, 0.5);
        const PlanePoint pm = forward(m);
        side(a, pa, m, pm, depth + 1);
        put(pm);
        side(m, pm, b, pb, depth + 1);
    }

    // Along the rim from bearing `from` to bearing `to` (radians), the short way.
    void rim(double from, double to) {
        const double turn = std::remainder(to - from, 2 * kPi);
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / (kPi / 90))));
        for (int k = 0; k <= steps; ++k) {
            const double a = from + turn * k / steps;
            put({kRimKm * std::sin(a), kRimKm * std::cos(a)});
        }
    }

    const AzimuthalEquidistant& projection_;
    GeoPoint antipode_;
    std::vector<QPointF>* out_ = nullptr;
};

// The part of ring on one side of a parallel (axis 0) or meridian (axis 1), keeping the side
// where the coordinate is at most (below) or at least value.
std::vector<GeoPoint> clip(const std::vector<GeoPoint>& ring, int axis, double value, bool below) {
    auto coord = [axis](const GeoPoint& p) { return axis == 0 ? p.lat : p.lon; };
    auto inside = [&](const GeoPoint& p) { return below ? coord(p) <= value : coord(p) >= value; };
    std::vector<GeoPoint> out;
    for (size_t i = 0; i < ring.size(); ++i) {
        const GeoPoint& a = ring[i];
        const GeoPoint& b = ring[(i + 1) % ring.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            GeoPoint cut = between(a, b, (value - coord(a)) / (coord(b) - coord(a)));
            (axis == 0 ? cut.lat : cut.lon) = value;  // exactly on the line, so corners meet
            out.push_back(cut);
        }
    }
    return out;
}

}  // namespace

bool MapRenderer::projectFills(Level& level, size_t bin) const {
    LandAreas source;
    level.source.addAreas(bin, source);
    std::vector<QPointF>& points = level.fillPoints;
    const size_t before = level.fills.size();
    RingProjector projector(projection_);
    std::vector<GeoPoint> ring;
    auto add = [&](uint8_t kind, const std::vector<GeoPoint>& part) {
        if (part.size() < 3) return;
        const size_t first = points.size();
        projector.project(part, points);
        const size_t count = points.size() - first;
        if (count < 3) {
            points.resize(first);
            return;
        }
        FillPiece piece{
            kind, static_cast<uint32_t>(first), static_cast<uint32_t>(count), 1e9f, 1e9f, -1e9f,
            -1e9f};
        for (size_t i = first; i < points.size(); ++i) {
            const QPointF& p = points[i];
            piece.minX = std::min(piece.minX, static_cast<float>(p.x()));
            piece.minY = std::min(piece.minY, static_cast<float>(p.y()));
            piece.maxX = std::max(piece.maxX, static_cast<float>(p.x()));
            piece.maxY = std::max(piece.maxY, static_cast<float>(p.y()));
        }
        // A ring with no area (a sliver along a bin's side) would paint nothing.
        if (piece.maxX - piece.minX <= 0 || piece.maxY - piece.minY <= 0) {
            points.resize(first);
            return;
        }
        level.fills.push_back(piece);
    };
    for (const FillRing& filled : source.rings) {
        ring.assign(source.points.begin() + filled.first,
                    source.points.begin() + filled.first + filled.count);
        GeoPoint antipode;
        if (!projector.holdsAntipode(ring, antipode)) {
            add(filled.level, ring);
            continue;
        }
        // A ring round the antipode would turn inside out in the plane: its quarters about
        // it each meet the antipode at a corner only, which the projector takes round the rim.
        const bool pole = std::abs(antipode.lat) > 90 - 1e-9;
        for (const bool west : {true, false}) {
            const auto half = clip(ring, 1, antipode.lon, west);
            if (pole) {
                add(filled.level, half);
                continue;
            }
            for (const bool south : {true, false})
                add(filled.level, clip(half, 0, antipode.lat, south));
        }
    }
    return level.fills.size() > before;
}

void MapRenderer::paintLand(QPainter& painter, QSize size, const MapView& view) {
    landDrawn_ = {};
    if (detail_ == nullptr || !detail_->source.hasAreas()) return;
    const PlaneToImage image(size, view);
    const QPointF centre = image.origin();
    const double rim = kRimKm * image.scale();

    painter.save();
    // Neighbouring bins share their borders exactly; filled without antialiasing they meet
    // without a seam, and the coastlines drawn over them smooth the edge.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWater);
    painter.drawEllipse(centre, rim, rim);
    QPolygonF buffer;
    for (uint8_t level = 1; level <= 4; ++level) {
        painter.setBrush(level % 2 == 1 ? kLand : kWater);
        for (const FillPiece& piece : detail_->fills) {
            if (piece.level != level || !image.pixels(piece, detail_->fillPoints, buffer)) continue;
            painter.drawPolygon(buffer);
            ++landDrawn_.polygons;
        }
    }
    painter.restore();
    // The land reaches the rim; its line goes back over it.
    painter.setPen(hairline(kRim));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, rim, rim);
    landDrawn_.resolution = detail_->resolution;
    landDrawn_.bins =
        static_cast<size_t>(std::count_if(shown_.begin(), shown_.end(), [this](uint32_t bin) {
            return detail_->binState[bin] == 2;
        }));
}

}  // namespace map
