#include "ui/map/HeardLayer.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <vector>

#include "ui/CallFiles.h"
#include "ui/Text.h"
#include "ui/wsjtx/WsjtxWindow.h"

namespace ui {

namespace {

constexpr int kCallsPerCountry = 3;  // named beside a country's ring; the rest counted

QColor faded(std::size_t age, std::size_t count) {
    const int alpha = 255 - static_cast<int>(190 * age / std::max<std::size_t>(count, 1));
    return QColor(200, 40, 160, alpha);
}

}  // namespace

void paintHeardLayer(QPainter& painter, QSize size, const map::MapView& view,
                     const map::AzimuthalEquidistant& projection) {
    const WsjtxWindow* window = WsjtxWindow::instance();
    if (!window) return;
    std::vector<const wsjtx::HeardStation*> shown;
    for (const wsjtx::HeardStation& row : window->heardStations().rows()) shown.push_back(&row);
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
    // Calls heard without a grid, by country: the newest call's age and the calls, newest first.
    struct Country {
        std::size_t newest = 0;
        double lat = 0, lon = 0;
        QStringList calls;
    };
    std::map<const calls::Entity*, Country> countries;
    // Oldest first, so the newest are painted on top.
    for (std::size_t i = shown.size(); i-- > 0;) {
        const wsjtx::HeardStation& row = *shown[i];
        if (!row.hasGrid()) {
            const calls::Country country = callFiles().countries.lookup(toStd(row.call));
            if (!country.entity) continue;
            Country& at = countries[country.entity];
            at.newest = i;
            at.lat = country.lat;
            at.lon = country.lon;
            at.calls.prepend(row.call);
            continue;
        }
        const QPointF pixel =
            map::MapRenderer::toPixel(projection.forward({row.lat, row.lon}), size, view);
        if (!image.contains(pixel)) continue;
        const QColor colour = faded(i, shown.size());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(pixel, 3.5, 3.5);
        painter.setPen(colour);
        painter.drawText(pixel + QPointF(5, -4), row.call);
    }
    // A hollow ring at the country's centre, labelled so: the station is somewhere in it.
    for (const auto& [entity, at] : countries) {
        const QPointF pixel =
            map::MapRenderer::toPixel(projection.forward({at.lat, at.lon}), size, view);
        if (!image.contains(pixel)) continue;
        const QColor colour = faded(at.newest, shown.size());
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(pixel, 6, 6);
        QString label = at.calls.mid(0, kCallsPerCountry).join(QStringLiteral(", "));
        if (at.calls.size() > kCallsPerCountry)
            label += QStringLiteral(" +%1").arg(at.calls.size() - kCallsPerCountry);
        painter.drawText(pixel + QPointF(8, -4), label + QStringLiteral(" (country centre)"));
    }
    painter.restore();
}

}  // namespace ui
