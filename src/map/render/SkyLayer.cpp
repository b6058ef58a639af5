#include "map/render/SkyLayer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "map/render/MapRenderer.h"

namespace map {

namespace {

constexpr double kRad = kPi / 180;
// Pixels per shading cell: the shading is smoothed when scaled up, so the terminator's edge
// looks continuous while the cost stays at one inverse projection per cell.
constexpr int kCell = 4;
constexpr double kCivilTwilight = -6;
// Night is the grey line's shade twice over.
const QColor kGreyLine(0x10, 0x18, 0x3a, 55);
const QColor kTerminator(0x4a, 0x55, 0x80);
const QColor kSun(0xf4, 0xb4, 0x1a);
const QColor kSunEdge(0xb0, 0x5a, 0x00);
const QColor kMoon(0xe8, 0xe8, 0xf0);
const QColor kMoonEdge(0x55, 0x5f, 0x6e);

// The point 90 degrees from centre in the direction bearing (degrees).
GeoPoint quarterAway(GeoPoint centre, double bearing) {
    const double lat1 = centre.lat * kRad, b = bearing * kRad;
    const double lat2 = std::asin(std::cos(lat1) * std::cos(b));
    const double lon2 = centre.lon * kRad +
                        std::atan2(std::sin(b) * std::cos(lat1), -std::sin(lat1) * std::sin(lat2));
    return {lat2 / kRad, std::remainder(lon2 / kRad, 360.0)};
}

void paintShading(QPainter& painter, QSize size, const MapView& view,
                  const AzimuthalEquidistant& projection, GeoPoint sun) {
    const int columns = size.width() / kCell + 1, rows = size.height() / kCell + 1;
    // The Sun's elevation changes by at most a degree per degree of arc: a cell's worth.
    const double cellDegrees = view.kmPerPixel * kCell / (kRimKm / 180);
    QImage shade(columns, rows, QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QPointF pixel((column + 0.5) * kCell, (row + 0.5) * kCell);
            GeoPoint point;
            if (!projection.inverse(MapRenderer::toPlane(pixel, size, view), point)) continue;
            // Each edge fades over one cell, which the smoothed scaling turns into a soft
            // line; cells either dark or not drew the edges as stairs.
            const double elevation = sunElevation(point, sun);
            const auto beyond = [cellDegrees](double below) {
                return std::clamp(below / cellDegrees + 0.5, 0.0, 1.0);
            };
            const double shade01 = beyond(-elevation) + beyond(kCivilTwilight - elevation);
            if (shade01 <= 0) continue;
            QColor colour = kGreyLine;
            colour.setAlphaF(kGreyLine.alphaF() * shade01);
            shade.setPixelColor(column, row, colour);
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(0, 0, columns * kCell, rows * kCell), shade);
}

void paintTerminator(QPainter& painter, QSize size, const MapView& view,
                     const AzimuthalEquidistant& projection, GeoPoint sun) {
    QPen pen(kTerminator, 1.5);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // A step where the line crosses the rim jumps across the disc: the line breaks there.
    const double jumpKm = kRimKm / 2;
    QPolygonF line;
    PlanePoint previous{};
    for (int degree = 0; degree <= 360; ++degree) {
        const PlanePoint p = projection.forward(quarterAway(sun, degree));
        if (degree > 0 && std::hypot(p.x - previous.x, p.y - previous.y) > jumpKm) {
            if (line.size() > 1) painter.drawPolyline(line);
            line.clear();
        }
        line.append(MapRenderer::toPixel(p, size, view));
        previous = p;
    }
    if (line.size() > 1) painter.drawPolyline(line);
}

void paintMark(QPainter& painter, QSize size, const MapView& view,
               const AzimuthalEquidistant& projection, GeoPoint where, const QColor& fill,
               const QColor& edge, const QString& label) {
    const QPointF at = MapRenderer::toPixel(projection.forward(where), size, view);
    if (!QRectF(QPointF(0, 0), size).contains(at)) return;
    QPen pen(edge, 1.5);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawEllipse(at, 6, 6);
    painter.setPen(edge);
    painter.drawText(at + QPointF(9, 4), label);
}

}  // namespace

double sunElevation(GeoPoint point, GeoPoint subSolar) {
    const double lat1 = point.lat * kRad, lat2 = subSolar.lat * kRad;
    const double cosAngle =
        std::sin(lat1) * std::sin(lat2) +
        std::cos(lat1) * std::cos(lat2) * std::cos((point.lon - subSolar.lon) * kRad);
    return 90 - std::acos(std::clamp(cosAngle, -1.0, 1.0)) / kRad;
}

void paintSky(QPainter& painter, QSize size, const MapView& view,
              const AzimuthalEquidistant& projection, const SkyMarks& marks) {
    painter.save();
    QPainterPath disc;
    const double rim = kRimKm / view.kmPerPixel;
    disc.addEllipse(MapRenderer::toPixel({0, 0}, size, view), rim, rim);
    painter.setClipPath(disc, Qt::IntersectClip);
    paintShading(painter, size, view, projection, marks.sun);
    paintTerminator(painter, size, view, projection, marks.sun);
    paintMark(painter, size, view, projection, marks.moon, kMoon, kMoonEdge,
              QStringLiteral("Moon"));
    paintMark(painter, size, view, projection, marks.sun, kSun, kSunEdge, QStringLiteral("Sun"));
    painter.restore();
}

}  // namespace map
