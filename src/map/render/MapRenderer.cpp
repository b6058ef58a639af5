#include "map/render/MapRenderer.h"

#include "geo/Convertions.h"
#include "map/render/Labels.h"
#include "map/render/Paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace map {

using namespace paint;

namespace {

MapView clamped(const MapView& view) {
    MapView result = view;
    result.kmPerPixel =
        std::clamp(std::isfinite(view.kmPerPixel) ? view.kmPerPixel : MapView::kMaxKmPerPixel,
                   MapView::kMinKmPerPixel, MapView::kMaxKmPerPixel);
    if (!std::isfinite(result.look.x) || !std::isfinite(result.look.y)) result.look = {};
    result.look.x = std::clamp(result.look.x, -kRimKm, kRimKm);
    result.look.y = std::clamp(result.look.y, -kRimKm, kRimKm);
    return result;
}

}  // namespace

MapView MapView::wholeWorld(QSize size) { return around(kRimKm * 1.04, size); }

MapView MapView::around(double radiusKm, QSize size) {
    const double side = std::max(1, std::min(size.width(), size.height()));
    MapView view;
    view.kmPerPixel = std::clamp(2 * radiusKm / side, kMinKmPerPixel, kMaxKmPerPixel);
    return view;
}

MapRenderer::MapRenderer(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

void MapRenderer::setMyStation(GeoPoint position, const QString& label) {
    myLabel_ = label;
    const GeoPoint now = projection_.centre();
    if (now.lat == position.lat && now.lon == position.lon) return;
    projection_ = AzimuthalEquidistant(position);
    centreChanged();
}

void MapRenderer::setFarStation(std::optional<MapPlace> far) { far_ = std::move(far); }

void MapRenderer::setStations(std::vector<MapPlace> stations) {
    stations_ = {std::move(stations), {}, false};
}

void MapRenderer::setLocations(std::vector<MapPlace> locations) {
    locations_ = {std::move(locations), {}, false};
}

void MapRenderer::centreChanged() {
    for (Level& level : levels_) {
        level.binMiddle.clear();
        level.binReach.clear();
        level.binState.clear();
        level.linePoints.clear();
        level.lines.clear();
        level.fillPoints.clear();
        level.fills.clear();
    }
    stations_.projected = false;
    locations_.projected = false;
}

QPointF MapRenderer::toPixel(PlanePoint plane, QSize size, const MapView& view) {
    return {size.width() / 2.0 + (plane.x - view.look.x) / view.kmPerPixel,
            size.height() / 2.0 - (plane.y - view.look.y) / view.kmPerPixel};
}

PlanePoint MapRenderer::toPlane(QPointF pixel, QSize size, const MapView& view) {
    return {view.look.x + (pixel.x() - size.width() / 2.0) * view.kmPerPixel,
            view.look.y - (pixel.y() - size.height() / 2.0) * view.kmPerPixel};
}

void MapRenderer::paintSkyMarks(QPainter& painter, QSize size, const MapView& view) {
    if (sky) paintSky(painter, size, view, projection_, *sky);
}

void MapRenderer::render(QPainter& painter, QSize size, const MapView& requested) {
    if (size.isEmpty()) return;
    const MapView view = clamped(requested);
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing, true);
    paint::Occupancy labelCells(size, 4);
    labelCells_ = &labelCells;
    detail_ = detailFor(size, view);
    placed_.clear();
    // Bottom to top; a new layer is a file of its own and one line here.
    using Layer = void (MapRenderer::*)(QPainter&, QSize, const MapView&);
    for (const Layer layer :
         {&MapRenderer::paintBackground, &MapRenderer::paintLand, &MapRenderer::paintGrid,
          &MapRenderer::paintLines, &MapRenderer::paintSkyMarks, &MapRenderer::paintBeam,
          &MapRenderer::paintRings, &MapRenderer::paintRose, &MapRenderer::paintPaths,
          &MapRenderer::paintPlaces, &MapRenderer::paintNotice}) {
        (this->*layer)(painter, size, view);
    }
    labelCells_ = nullptr;
    detail_ = nullptr;
    painter.restore();
}

void MapRenderer::paintBackground(QPainter& painter, QSize size, const MapView& view) {
    painter.fillRect(QRect(QPoint(0, 0), size), kOutside);
    const QPointF centre = toPixel({0, 0}, size, view);
    const double rim = kRimKm / view.kmPerPixel;
    painter.setPen(hairline(kRim));
    painter.setBrush(kDisc);
    painter.drawEllipse(centre, rim, rim);
}

void MapRenderer::paintNotice(QPainter& painter, QSize size, const MapView&) {
    if (coastlinesInstalled()) return;
    painter.setFont(mapFont(12));
    const QString text = QStringLiteral("Coastlines are not installed (package gmt-gshhg-low).");
    haloText(painter, QPointF(10, size.height() - 12), text, kPath.darker(130));
}

bool MapRenderer::coastlinesInstalled() const { return !levels_[0].loaded || levels_[0].readable; }

}  // namespace map
