// The Maidenhead grid layer: fields, squares and sub-squares as sampled curves, with the labels
// of the cells that have room for them.
#include "geo/Convertions.h"
#include "map/GridLines.h"
#include "map/render/Labels.h"
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace map {

using namespace paint;

namespace {

// Draws points as one polyline, broken where it jumps across the rim.
void drawBroken(QPainter& painter, const std::vector<PlanePoint>& plane, QSize size,
                const MapView& view, QPolygonF& buffer) {
    // A line within one unit shows nothing (a parallel at the pole is a single point), and
    // the PDF writer makes of its outline a path that closes before it starts.
    const auto draw = [&] {
        const QRectF bounds = buffer.boundingRect();
        if (buffer.size() > 1 && (bounds.width() >= 1 || bounds.height() >= 1))
            painter.drawPolyline(buffer);
        buffer.clear();
    };
    buffer.clear();
    for (size_t i = 0; i < plane.size(); ++i) {
        if (i > 0 && std::hypot(plane[i].x - plane[i - 1].x, plane[i].y - plane[i - 1].y) > kJumpKm)
            draw();
        buffer.append(MapRenderer::toPixel(plane[i], size, view));
    }
    draw();
}

}  // namespace

void MapRenderer::paintGrid(QPainter& painter, QSize size, const MapView& view) {
    // The latitudes and longitudes (relative to my station's) the image shows, from a lattice
    // of its pixels; a pole in the image opens the whole circle of longitudes.
    const GeoPoint centre = projection_.centre();
    double latMin = 90, latMax = -90, lonMin = 180, lonMax = -180;
    constexpr int kSamples = 16;
    for (int i = 0; i <= kSamples; ++i) {
        for (int j = 0; j <= kSamples; ++j) {
            GeoPoint point;
            const QPointF pixel(size.width() * i / double(kSamples),
                                size.height() * j / double(kSamples));
            if (!projection_.inverse(toPlane(pixel, size, view), point)) continue;
            latMin = std::min(latMin, point.lat);
            latMax = std::max(latMax, point.lat);
            const double dLon = std::remainder(point.lon - centre.lon, 360.0);
            lonMin = std::min(lonMin, dLon);
            lonMax = std::max(lonMax, dLon);
        }
    }
    if (latMin > latMax) return;
    const QRectF image(QPointF(0, 0), size);
    for (const double pole : {90.0, -90.0}) {
        if (image.contains(toPixel(projection_.forward({pole, 0}), size, view))) {
            (pole > 0 ? latMax : latMin) = pole;
            lonMin = -180;
            lonMax = 180;
        }
    }
    const double latPad = (latMax - latMin) / kSamples + 0.05;
    const double lonPad = (lonMax - lonMin) / kSamples + 0.1;
    latMin = std::max(-90.0, latMin - latPad);
    latMax = std::min(90.0, latMax + latPad);
    if (lonMax - lonMin > 300) {
        lonMin = -180;
        lonMax = 180;
    } else {
        lonMin -= lonPad;
        lonMax += lonPad;
    }

    struct Level {
        GridLevel level;
        QPen pen;
        double labelPixels;  // label size
    };
    const double kmPerLatDegree = kEarthRadiusKm * kPi / 180;
    QPolygonF buffer;
    std::vector<PlanePoint> plane;
    for (const GridLevel level : {GridLevel::SubSquare, GridLevel::Square, GridLevel::Field}) {
        const double cellPixels = latStep(level) * kmPerLatDegree / view.kmPerPixel;
        if (level != GridLevel::Field && cellPixels < 9) continue;
        const auto lons = gridLongitudes(centre.lon + lonMin, centre.lon + lonMax, level);
        const auto lats = gridLatitudes(latMin, latMax, level);
        if (lons.size() > 400 || lats.size() > 400) continue;
        const QColor colour = level == GridLevel::Field    ? kField
                              : level == GridLevel::Square ? kSquare
                                                           : kSubSquare;
        QColor lineColour = colour;
        if (level == GridLevel::Field && view.kmPerPixel > 15) lineColour.setAlpha(120);
        painter.setPen(hairline(lineColour));
        painter.setBrush(Qt::NoBrush);
        // Meridians and parallels are curves in this projection: sample them.
        const double latSample = std::max(latStep(level) / 4, (latMax - latMin) / 96);
        const double lonSample = std::max(lonStep(level) / 4, (lonMax - lonMin) / 192);
        for (const double lon : lons) {
            plane.clear();
            for (double lat = latMin;; lat += latSample) {
                plane.push_back(projection_.forward({std::min(lat, latMax), lon}));
                if (lat >= latMax) break;
            }
            drawBroken(painter, plane, size, view, buffer);
        }
        for (const double lat : lats) {
            plane.clear();
            for (double lon = centre.lon + lonMin;; lon += lonSample) {
                plane.push_back(projection_.forward({lat, std::min(lon, centre.lon + lonMax)}));
                if (lon >= centre.lon + lonMax) break;
            }
            drawBroken(painter, plane, size, view, buffer);
        }
        // Labels in the cells that hold them, where the projection leaves the cell room.
        const double minimum = level == GridLevel::Field ? 18 : 26;
        if (cellPixels < minimum || lons.size() * lats.size() > 4000) continue;
        const double fontPixels = std::clamp(cellPixels / (level == GridLevel::Field ? 3.0 : 4.0),
                                             9.0, level == GridLevel::Field ? 30.0 : 16.0);
        painter.setFont(mapFont(fontPixels, level == GridLevel::Field));
        const QFontMetricsF metrics(painter.font());
        QColor labelColour = colour.darker(level == GridLevel::Field ? 110 : 130);
        labelColour.setAlpha(level == GridLevel::Field ? 150 : 200);
        painter.setPen(labelColour);
        Occupancy taken(size, 4);
        const double lonFirst = lons.empty() ? 0 : lons.front() - lonStep(level);
        const double latFirst = lats.empty() ? latMin : lats.front() - latStep(level);
        for (double lon = lonFirst; lon <= centre.lon + lonMax; lon += lonStep(level)) {
            for (double south = latFirst; south <= latMax; south += latStep(level)) {
                const double midLat = south + latStep(level) / 2;
                const double midLon = lon + lonStep(level) / 2;
                if (midLat <= -90 || midLat >= 90) continue;
                const QPointF at = toPixel(projection_.forward({midLat, midLon}), size, view);
                if (!image.contains(at)) continue;
                const QString text = QString::fromStdString(
                    Convertions::DDtoGRID(midLat, std::remainder(midLon, 360.0))
                        .substr(0, static_cast<size_t>(gridLength(level))));
                const double width = metrics.horizontalAdvance(text);
                const QPointF west = toPixel(projection_.forward({midLat, lon}), size, view);
                const QPointF east =
                    toPixel(projection_.forward({midLat, lon + lonStep(level)}), size, view);
                const QPointF southEdge = toPixel(projection_.forward({south, midLon}), size, view);
                const QPointF northEdge =
                    toPixel(projection_.forward({south + latStep(level), midLon}), size, view);
                if (std::hypot(east.x() - west.x(), east.y() - west.y()) < width + 6 ||
                    std::hypot(northEdge.x() - southEdge.x(), northEdge.y() - southEdge.y()) <
                        metrics.height() + 2) {
                    continue;
                }
                const QRectF box(at.x() - width / 2, at.y() - metrics.height() / 2, width,
                                 metrics.height());
                if (!taken.take(box)) continue;
                painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
            }
        }
    }
}

}  // namespace map
