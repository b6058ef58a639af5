// The short and long paths from my station to the far station, with their bearings and distances.
#include "geo/Convertions.h"
#include "map/render/Labels.h"
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace map {

using namespace paint;

void MapRenderer::paintPaths(QPainter& painter, QSize size, const MapView& view) {
    if (!far_) return;
    const GeoPoint my = projection_.centre();
    const GeoPoint far = far_->position;
    const PlanePoint farPlane = projection_.forward(far);
    const double km = std::hypot(farPlane.x, farPlane.y);
    const QPointF centre = toPixel({0, 0}, size, view);
    const QPointF farPixel = toPixel(farPlane, size, view);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(mapFont(12, true));
    const QFontMetricsF metrics(painter.font());
    const int heading = Convertions::Heading(my.lat, my.lon, far.lat, far.lon);
    const double distance = Convertions::Distance(my.lat, my.lon, far.lat, far.lon);
    if (km > 0.001) {
        // Great circles through my station are straight lines here. The long path leaves the
        // other way, meets the antipode on the rim and comes back in from the far side.
        const QPointF unit(farPlane.x / km, farPlane.y / km);
        const QPointF rimAway = toPixel({-unit.x() * kRimKm, -unit.y() * kRimKm}, size, view);
        const QPointF rimNear = toPixel({unit.x() * kRimKm, unit.y() * kRimKm}, size, view);
        const QRectF image = QRectF(QPointF(0, 0), size).adjusted(-8, -8, 8, 8);
        // Each line drawn as far as it is in the image; its label beside the middle of that.
        const QPointF normal(unit.y(), unit.x());
        auto line = [&](QPointF from, QPointF to, const QPen& pen) -> std::optional<QPointF> {
            if (!clipSegment(from, to, image)) return std::nullopt;
            painter.setPen(pen);
            painter.drawLine(from, to);
            return (from + to) / 2 + normal * 12;
        };
        QPen dashed(kPath, 2, Qt::DashLine, Qt::FlatCap);
        dashed.setDashPattern({5, 4});
        const auto longMiddle = line(centre, rimAway, dashed);
        line(rimNear, farPixel, dashed);
        const auto shortMiddle =
            line(centre, farPixel, QPen(kPath, 2.6, Qt::SolidLine, Qt::RoundCap));

        const QString shortText = QString::number(heading) + QChar(0xb0) + QStringLiteral("  ") +
                                  kmText(distance) + QStringLiteral(" km");
        const QString longText = QString::number((heading + 180) % 360) + QChar(0xb0) +
                                 QStringLiteral("  ") + kmText(2 * kRimKm - distance) +
                                 QStringLiteral(" km (long path)");
        auto place = [&](const std::optional<QPointF>& mid, const QString& text) {
            if (!mid) return;
            const QFontMetricsF font(painter.font());
            const double width = font.horizontalAdvance(text);
            const QPointF baseline(mid->x() - width / 2, mid->y() + metrics.ascent() / 2);
            const QRectF box(baseline.x() - 2, baseline.y() - font.ascent() - 2, width + 4,
                             font.height() + 4);
            labelCells_->claim(box);
            placed_.push_back({PlacedLabel::Kind::Path, text, box});
            haloText(painter, baseline, text, kPath.darker(130));
        };
        place(shortMiddle, shortText);
        painter.setFont(mapFont(11));
        place(longMiddle, longText);
    }
}

}  // namespace map
