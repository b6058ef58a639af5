#include "ui/map/HeardLayer.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "ui/wsjtx/WsjtxWindow.h"

namespace ui {

void paintHeardLayer(QPainter& painter, QSize size, const map::MapView& view,
                     const map::AzimuthalEquidistant& projection) {
    const WsjtxWindow* window = WsjtxWindow::instance();
    if (!window) return;
    std::vector<const wsjtx::HeardStation*> shown;
    for (const wsjtx::HeardStation& row : window->heardStations().rows()) {
        if (row.hasGrid()) shown.push_back(&row);
    }
    const auto newer = [](const auto* a, const auto* b) { return a->sequence > b->sequence; };
    if (shown.size() > static_cast<std::size_t>(kMaxHeardShown)) {
        std::partial_sort(shown.begin(), shown.begin() + kMaxHeardShown, shown.end(), newer);
        shown.resize(kMaxHeardShown);
    } else {
        std::sort(shown.begin(), shown.end(), newer);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF image(QPointF(0, 0), QSizeF(size));
    // Oldest first, so the newest are painted on top.
    for (std::size_t i = shown.size(); i-- > 0;) {
        const wsjtx::HeardStation& row = *shown[i];
        const QPointF pixel =
            map::MapRenderer::toPixel(projection.forward({row.lat, row.lon}), size, view);
        if (!image.contains(pixel)) continue;
        const int alpha = 255 - static_cast<int>(190 * i / std::max<std::size_t>(shown.size(), 1));
        const QColor colour(200, 40, 160, alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(pixel, 3.5, 3.5);
        painter.setPen(colour);
        painter.drawText(pixel + QPointF(5, -4), row.call);
    }
    painter.restore();
}

}  // namespace ui
