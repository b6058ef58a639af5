#include "ui/map/SpotsLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <cmath>

#include "exchange/Grid.h"
#include "ui/spots/SpotsModel.h"
#include "ui/spots/SpotsWindow.h"

namespace ui {

namespace {

constexpr int kPathSteps = 32;
constexpr double kRadians = M_PI / 180.0;

// The point a fraction of the way along the great circle from a to b.
map::GeoPoint along(map::GeoPoint a, map::GeoPoint b, double fraction) {
    const double lat1 = a.lat * kRadians, lon1 = a.lon * kRadians;
    const double lat2 = b.lat * kRadians, lon2 = b.lon * kRadians;
    const double x1 = std::cos(lat1) * std::cos(lon1), y1 = std::cos(lat1) * std::sin(lon1),
                 z1 = std::sin(lat1);
    const double x2 = std::cos(lat2) * std::cos(lon2), y2 = std::cos(lat2) * std::sin(lon2),
                 z2 = std::sin(lat2);
    const double angle = std::acos(std::clamp(x1 * x2 + y1 * y2 + z1 * z2, -1.0, 1.0));
    if (angle < 1e-9) return a;
    const double p = std::sin((1 - fraction) * angle) / std::sin(angle);
    const double q = std::sin(fraction * angle) / std::sin(angle);
    const double x = p * x1 + q * x2, y = p * y1 + q * y2, z = p * z1 + q * z2;
    return {std::atan2(z, std::hypot(x, y)) / kRadians, std::atan2(y, x) / kRadians};
}

}  // namespace

void paintSpotsLayer(QPainter& painter, QSize size, const map::MapView& view,
                     const map::AzimuthalEquidistant& projection) {
    const SpotsWindow* window = SpotsWindow::instance();
    if (!window) return;
    const int shown = std::min(window->Spots->model()->rowCount(), kMaxSpotsShown);
    const auto pixelOf = [&](map::GeoPoint point) {
        return map::MapRenderer::toPixel(projection.forward(point), size, view);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF image(QPointF(0, 0), QSizeF(size));
    // Oldest first, so the newest are painted on top.
    for (int row = shown; row-- > 0;) {
        const SpotRow* spot = window->shownSpot(row);
        if (!spot || spot->placed.from == spots::GridFrom::None) continue;
        const int alpha = 255 - 170 * row / std::max(shown, 1);
        const QColor colour(20, 110, 200, alpha);
        const map::GeoPoint spotted{spot->placed.lat, spot->placed.lon};
        if (!spot->spot.spotterGrid.empty()) {
            const exchange::Position from = exchange::gridCentre(spot->spot.spotterGrid);
            QPainterPath path(pixelOf({from.lat, from.lon}));
            for (int step = 1; step <= kPathSteps; ++step) {
                path.lineTo(pixelOf(
                    along({from.lat, from.lon}, spotted, static_cast<double>(step) / kPathSteps)));
            }
            painter.setPen(QPen(colour, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        const QPointF pixel = pixelOf(spotted);
        if (!image.contains(pixel)) continue;
        const bool country = spot->placed.from == spots::GridFrom::Country;
        painter.setPen(country ? QPen(colour, 1.5) : Qt::NoPen);
        painter.setBrush(country ? QBrush(Qt::NoBrush) : QBrush(colour));
        painter.drawEllipse(pixel, 3.5, 3.5);
        painter.setPen(colour);
        painter.drawText(pixel + QPointF(5, -4), QString::fromStdString(spot->spot.call));
    }
    painter.restore();
}

}  // namespace ui
