// The antenna's beam: a translucent wedge from my station to the rim around the rotator's
// heading, and a thin line along the heading it was asked to turn to. Straight lines through
// the centre are great circles here, so the wedge is exactly what the antenna covers.
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace map {

using namespace paint;

void MapRenderer::paintBeam(QPainter& painter, QSize size, const MapView& view) {
    if (!beam_) return;
    const QPointF centre = toPixel({0, 0}, size, view);
    const double rim = kRimKm / view.kmPerPixel;
    auto at = [&](double bearing, double radius) {
        const double a = bearing * kPi / 180;
        return centre + QPointF(std::sin(a), -std::cos(a)) * radius;
    };
    const double width = std::clamp(beam_->width, 1.0, 360.0);
    QPolygonF wedge;
    wedge << centre;
    const int steps = std::max(2, static_cast<int>(width));
    for (int i = 0; i <= steps; ++i)
        wedge << at(beam_->heading - width / 2 + width * i / steps, rim);
    painter.setPen(QPen(kBeam.darker(150), 1.2));
    painter.setBrush(kBeam);
    painter.drawPolygon(wedge);
    if (beam_->requested) {
        QColor line = kBeam.darker(200);
        line.setAlpha(255);
        painter.setPen(QPen(line, 1.5, Qt::DashLine));
        painter.drawLine(centre, at(*beam_->requested, rim));
    }
}

}  // namespace map
