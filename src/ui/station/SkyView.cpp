#include "ui/station/SkyView.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kUsed(0, 110, 200);
const QColor kUnused(150, 150, 150);

QColor modeColour(station::GpsMode mode) {
    switch (mode) {
        case station::GpsMode::Fix3D:
            return {0, 150, 70};
        case station::GpsMode::Fix2D:
            return {230, 140, 0};
        case station::GpsMode::NoFix:
        case station::GpsMode::Silent:
            return {200, 30, 30};
        case station::GpsMode::NotConnected:
            break;
    }
    return {200, 200, 200};
}

}  // namespace

SkyView::SkyView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SkyView"));
    setAccessibleName(QStringLiteral("Sky view"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SkyView::sizeHint() const { return {260, 340}; }
QSize SkyView::minimumSizeHint() const { return {140, 190}; }

void SkyView::show(const station::GpsFix& fix, qint64 nowMs) {
    latest = fix;
    lastMs = nowMs;
    if (history.empty() || history.back().mode != fix.mode) history.push_back({nowMs, fix.mode});
    // Keep the moment that was current when the window of history begins.
    while (history.size() > 1 && history[1].atMs <= nowMs - kHistoryMs) history.pop_front();
    const int used = static_cast<int>(std::count_if(fix.satellites.begin(), fix.satellites.end(),
                                                    [](const auto& s) { return s.used; }));
    setAccessibleDescription(
        QStringLiteral("%1 satellites in view, %2 used").arg(fix.satellites.size()).arg(used));
    update();
}

QRectF SkyView::plotArea() const {
    const double side = std::min<double>(width(), height() * 0.7) - 8;
    return {(width() - side) / 2, 4, side, side};
}

QRectF SkyView::barsArea() const {
    const QRectF plot = plotArea();
    return {4, plot.bottom() + 6, width() - 8.0, (height() - plot.bottom()) * 0.6};
}

QRectF SkyView::stripArea() const {
    const QRectF bars = barsArea();
    return {4, bars.bottom() + 4, width() - 8.0, std::max(4.0, height() - bars.bottom() - 8)};
}

QPointF SkyView::pointAt(double azimuth, double elevation) const {
    const QRectF plot = plotArea();
    const double r = plot.width() / 2 * (90 - std::clamp(elevation, 0.0, 90.0)) / 90;
    const double angle = qDegreesToRadians(azimuth);
    return plot.center() + QPointF(r * std::sin(angle), -r * std::cos(angle));
}

void SkyView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    const double unit = plot.width() / 200;
    const QColor text = palette().color(QPalette::WindowText);

    painter.setPen(QPen(text, unit));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(plot);
    painter.setBrush(Qt::NoBrush);
    for (const double elevation : {30.0, 60.0}) {
        const double r = plot.width() / 2 * (90 - elevation) / 90;
        painter.drawEllipse(plot.center(), r, r);
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(8, qRound(9 * unit)));
    painter.setFont(font);
    painter.drawText(QRectF(plot.center().x() - 10 * unit, plot.top(), 20 * unit, 12 * unit),
                     Qt::AlignCenter, QStringLiteral("N"));

    const auto visible = [](const station::Satellite& s) {
        return std::isfinite(s.azimuth) && std::isfinite(s.elevation) && s.elevation >= 0;
    };
    for (const station::Satellite& satellite : latest.satellites) {
        if (!visible(satellite)) continue;
        const QPointF at = pointAt(satellite.azimuth, satellite.elevation);
        const QColor colour = satellite.used ? kUsed : kUnused;
        painter.setPen(QPen(colour, 1.5 * unit));
        painter.setBrush(satellite.used ? QBrush(colour) : QBrush(Qt::NoBrush));
        painter.drawEllipse(at, 6 * unit, 6 * unit);
        painter.setPen(text);
        painter.drawText(at + QPointF(7 * unit, -4 * unit), QString::number(satellite.prn));
    }

    // Signal bars: one per satellite, 0..60 dB-Hz to the full height.
    const QRectF bars = barsArea();
    const auto count = static_cast<double>(latest.satellites.size());
    for (std::size_t i = 0; i < latest.satellites.size(); ++i) {
        const station::Satellite& satellite = latest.satellites[i];
        const double slot = bars.width() / count;
        const double strength = std::clamp(satellite.snr, 0.0, 60.0) / 60;
        const double labelHeight = 12 * unit;
        const double barHeight = (bars.height() - labelHeight) * strength;
        const QRectF bar(bars.left() + slot * static_cast<double>(i) + slot * 0.15,
                         bars.bottom() - labelHeight - barHeight, slot * 0.7, barHeight);
        painter.fillRect(bar, satellite.used ? kUsed : kUnused);
        painter.setPen(text);
        painter.drawText(
            QRectF(bar.left() - slot * 0.15, bars.bottom() - labelHeight, slot, labelHeight),
            Qt::AlignCenter, QString::number(satellite.prn));
    }

    // The fix over the last minutes, oldest at the left.
    const QRectF strip = stripArea();
    painter.fillRect(strip, modeColour(station::GpsMode::NotConnected));
    const qint64 start = lastMs - kHistoryMs;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const qint64 from = std::max(history[i].atMs, start);
        const qint64 to = i + 1 < history.size() ? history[i + 1].atMs : lastMs + 1;
        const double left = strip.left() + strip.width() * double(from - start) / kHistoryMs;
        const double right = strip.left() + strip.width() * double(to - start) / kHistoryMs;
        painter.fillRect(QRectF(left, strip.top(), std::max(1.0, right - left), strip.height()),
                         modeColour(history[i].mode));
    }
}
