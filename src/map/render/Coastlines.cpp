// The coastlines, lakes and borders layer, and the choice of the level of detail it and the
// land share: GSHHG lines projected a bin at a time as views first show it for a centre, then
// only scaled, culled and stroked per redraw.
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace map {

using namespace paint;

namespace {

constexpr Resolution kLevels[] = {Resolution::Crude, Resolution::Low, Resolution::Intermediate,
                                  Resolution::High, Resolution::Full};

// The finest level a view needs, by the distance from its middle to a corner.
size_t wantedLevel(QSize size, const MapView& view) {
    const double viewKm = view.kmPerPixel * std::hypot(size.width(), size.height()) / 2;
    return viewKm > 5000 ? 0 : viewKm > 1200 ? 1 : viewKm > 400 ? 2 : viewKm > 100 ? 3 : 4;
}

// Great-circle km between two points in degrees.
double kmBetween(GeoPoint a, GeoPoint b) {
    constexpr double kRad = kPi / 180;
    const double dLat = (b.lat - a.lat) * kRad / 2, dLon = (b.lon - a.lon) * kRad / 2;
    const double h = std::sin(dLat) * std::sin(dLat) + std::cos(a.lat * kRad) *
                                                           std::cos(b.lat * kRad) * std::sin(dLon) *
                                                           std::sin(dLon);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

MapRenderer::Level* MapRenderer::detailFor(QSize size, const MapView& view) {
    shown_.clear();
    size_t slot = wantedLevel(size, view);
    for (;; --slot) {
        Level& level = levels_[slot];
        if (!level.loaded) {
            level.loaded = true;
            level.resolution = kLevels[slot];
            level.readable = level.source.read(dataFolder_, kLevels[slot], true, level.error);
        }
        if (level.readable) break;
        if (slot == 0) return nullptr;
    }
    Level& level = levels_[slot];
    if (level.binState.empty()) placeBins(level);
    const PlaneRect seen = visiblePlane(size, view, 2);
    for (size_t bin = 0; bin < level.binState.size(); ++bin) {
        const PlanePoint middle = level.binMiddle[bin];
        const double reach = level.binReach[bin];
        if (middle.x + reach < seen.minX || middle.x - reach > seen.maxX ||
            middle.y + reach < seen.minY || middle.y - reach > seen.maxY) {
            continue;
        }
        if (level.binState[bin] == 0) {
            projectLines(level, bin);
            level.binState[bin] = projectFills(level, bin) ? 2 : 1;
        }
        shown_.push_back(static_cast<uint32_t>(bin));
    }
    return &level;
}

void MapRenderer::placeBins(Level& level) const {
    const size_t bins = level.source.binCount();
    const double side = level.source.binSize();
    level.binMiddle.resize(bins);
    level.binReach.resize(bins);
    level.binState.assign(bins, 0);
    for (size_t bin = 0; bin < bins; ++bin) {
        const GeoPoint corner = level.source.binCorner(bin);
        const GeoPoint middle{corner.lat + side / 2, corner.lon + side / 2};
        const PlanePoint plane = projection_.forward(middle);
        // Every point of a bin lies within its widest corner's distance of its middle; the
        // plane stretches that across the bearings by distance / sin(distance) at most.
        const GeoPoint widest{
            std::abs(corner.lat) < std::abs(corner.lat + side) ? corner.lat : corner.lat + side,
            corner.lon};
        const double near = kmBetween(middle, widest) * 1.01;
        const double far = (std::hypot(plane.x, plane.y) + near) / kEarthRadiusKm;
        level.binMiddle[bin] = plane;
        level.binReach[bin] = far < 0.9 * kPi ? static_cast<float>(near * far / std::sin(far))
                                              : std::numeric_limits<float>::infinity();
    }
}

void MapRenderer::projectLines(Level& level, size_t bin) const {
    GeoLines source;
    level.source.addLines(bin, source);
    std::vector<QPointF>& points = level.linePoints;
    for (const GeoLine& line : source.lines) {
        Piece piece{line.kind, static_cast<uint32_t>(points.size()), 0, 1e9f, 1e9f, -1e9f, -1e9f};
        auto close = [&] {
            if (piece.count > 1) level.lines.push_back(piece);
            piece = {line.kind, static_cast<uint32_t>(points.size()), 0, 1e9f, 1e9f, -1e9f, -1e9f};
        };
        QPointF last;
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const PlanePoint p = projection_.forward(source.points[i]);
            const QPointF here(p.x, p.y);
            const double dx = here.x() - last.x(), dy = here.y() - last.y();
            if (piece.count > 0 && dx * dx + dy * dy > kJumpKm * kJumpKm) close();
            points.push_back(here);
            ++piece.count;
            piece.minX = std::min(piece.minX, static_cast<float>(p.x));
            piece.minY = std::min(piece.minY, static_cast<float>(p.y));
            piece.maxX = std::max(piece.maxX, static_cast<float>(p.x));
            piece.maxY = std::max(piece.maxY, static_cast<float>(p.y));
            last = here;
        }
        close();
    }
}

void MapRenderer::paintLines(QPainter& painter, QSize size, const MapView& view) {
    if (detail_ == nullptr) return;
    const double viewKm = view.kmPerPixel * std::hypot(size.width(), size.height()) / 2;
    const PlaneToImage image(size, view);
    const bool states = viewKm < 3000;

    struct Style {
        LineKind kind;
        QPen pen;
    };
    std::vector<Style> styles = {
        {LineKind::Lake, hairline(kLake)},
        {LineKind::IslandInLake, hairline(kLake)},
        {LineKind::PondOnIsland, hairline(kLake)},
        {LineKind::NationalBorder, hairline(kBorder, Qt::DashLine)},
        {LineKind::Coast, hairline(kCoast)},
    };
    if (states)
        styles.insert(styles.begin(), {LineKind::StateBorder, hairline(kStateBorder, Qt::DotLine)});

    QPolygonF buffer;
    for (const Style& style : styles) {
        painter.setPen(style.pen);
        for (const Piece& piece : detail_->lines) {
            if (piece.kind != style.kind || !image.pixels(piece, detail_->linePoints, buffer))
                continue;
            painter.drawPolyline(buffer);
        }
    }
}

}  // namespace map
