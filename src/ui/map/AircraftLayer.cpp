#include "ui/map/AircraftLayer.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/planes/PlanesWindow.h"

namespace ui {

QColor ratingColour(planes::Rating rating) {
    switch (rating) {
        case planes::Rating::Now:
            return {0, 140, 0};
        case planes::Rating::Good:
            return {0, 90, 200};
        case planes::Rating::Low:
            return {210, 120, 0};
        case planes::Rating::NoUse:
            break;
    }
    return {128, 128, 128};
}

void paintAircraftLayer(QPainter& painter, QSize size, const map::MapView& view,
                        const map::AzimuthalEquidistant& projection) {
    const PlanesWindow* window = PlanesWindow::instance();
    if (!window) return;
    const auto pixel = [&](double lat, double lon) {
        return map::MapRenderer::toPixel(projection.forward({lat, lon}), size, view);
    };
    QHash<uint32_t, const PlanesWindow::Shown*> listed;
    for (const PlanesWindow::Shown& row : window->shownAircraft()) listed.insert(row.icao, &row);
    const QRectF image(QPointF(0, 0), QSizeF(size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto entry = window->trails().cbegin(); entry != window->trails().cend(); ++entry) {
        const std::vector<PlanesWindow::Point>& points = entry.value();
        if (points.empty()) continue;
        const PlanesWindow::Shown* row = listed.value(entry.key(), nullptr);
        const QColor colour = ratingColour(row ? row->figures.rating : planes::Rating::NoUse);
        QPainterPath track(pixel(points.front().lat, points.front().lon));
        for (const PlanesWindow::Point& point : points) track.lineTo(pixel(point.lat, point.lon));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 1.5));
        painter.drawPath(track);
        const QPointF now = pixel(points.back().lat, points.back().lon);
        if (row && row->figures.crosses) {
            painter.setPen(QPen(colour, 1, Qt::DashLine));
            painter.drawLine(now, pixel(row->figures.pointLat, row->figures.pointLon));
        }
        if (!image.contains(now)) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(now, 3.5, 3.5);
        if (row) {
            painter.setPen(colour);
            painter.drawText(now + QPointF(5, -4), row->call);
        }
    }
    painter.restore();
}

}  // namespace ui
