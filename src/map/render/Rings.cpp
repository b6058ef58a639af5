// Range rings and the compass rose of beam headings around my station.
#include "geo/Convertions.h"
#include "map/render/Labels.h"
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace map {

using namespace paint;

void MapRenderer::paintRings(QPainter& painter, QSize size, const MapView& view) {
    // The ring step: 1, 2 or 5 times a power of ten, about a hundred pixels apart.
    const double target = view.kmPerPixel * 80;
    double step = std::pow(10.0, std::floor(std::log10(target)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (step * factor >= target) {
            step *= factor;
            break;
        }
    }
    const QPointF centre = toPixel({0, 0}, size, view);
    double farthest = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
                                 QPointF(size.width(), size.height())}) {
        farthest = std::max(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    const double last = std::min(farthest * view.kmPerPixel, kRimKm - step / 4);
    QPen pen = hairline(kRing, Qt::DashLine);
    painter.setFont(mapFont(10));
    const QFontMetricsF metrics(painter.font());
    for (int k = 1; k * step <= last && k < 200; ++k) {
        const double r = k * step / view.kmPerPixel;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r, r);
        // The ring's distance where it crosses the bearing of 150 degrees.
        const double a = Convertions::DegToRad(150);
        const QPointF at(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
        const QString text =
            QString::number(k * step, 'f', step < 1 ? 1 : 0) + QStringLiteral(" km");
        haloText(painter, at + QPointF(4, metrics.ascent() / 2), text, kRing.darker(140));
    }
}

void MapRenderer::paintRose(QPainter& painter, QSize size, const MapView& view) {
    const QPointF centre = toPixel({0, 0}, size, view);
    const double rim = kRimKm / view.kmPerPixel;
    const double edge =
        std::min({centre.x(), centre.y(), size.width() - centre.x(), size.height() - centre.y()});
    const double radius = std::min(rim, edge - 6);
    if (radius < 80) return;
    painter.setFont(mapFont(11, true));
    const QFontMetricsF metrics(painter.font());
    // The ticks' band and the letters stay clear of calls.
    labelCells_->claimRing(centre, radius - 16, radius + 2);
    for (int bearing = 0; bearing < 360; bearing += 5) {
        const double a = Convertions::DegToRad(bearing);
        const QPointF unit(std::sin(a), -std::cos(a));
        const double length = bearing % 30 == 0 ? 14 : bearing % 10 == 0 ? 9 : 5;
        painter.setPen(hairline(bearing % 30 == 0 ? kText : kRing));
        painter.drawLine(centre + unit * radius, centre + unit * (radius - length));
        if (bearing % 30 != 0) continue;
        const QString text = bearing == 0     ? QStringLiteral("N")
                             : bearing == 90  ? QStringLiteral("E")
                             : bearing == 180 ? QStringLiteral("S")
                             : bearing == 270 ? QStringLiteral("W")
                                              : QString::number(bearing) + QChar(0xb0);
        const QPointF at = centre + unit * (radius - length - 12);
        const double width = metrics.horizontalAdvance(text);
        const QPointF baseline(at.x() - width / 2, at.y() + metrics.ascent() / 2.8);
        const QRectF box(baseline.x() - 2, baseline.y() - metrics.ascent() - 2, width + 4,
                         metrics.height() + 4);
        labelCells_->claim(box);
        placed_.push_back({PlacedLabel::Kind::Rose, text, box});
        haloText(painter, baseline, text, kText);
    }
}

}  // namespace map
