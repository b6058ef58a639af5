#include "ui/planes/PathSideView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/map/AircraftLayer.h"

namespace ui {

namespace {

constexpr int kMargin = 8;
constexpr double kMarkRadius = 4;

// A screen reader takes it as a chart: its name, then its description in words.
QAccessibleInterface* chartAccessible(const QString& /*key*/, QObject* object) {
    auto* view = qobject_cast<PathSideView*>(object);
    return view ? new QAccessibleWidget(view, QAccessible::Chart) : nullptr;
}

}  // namespace

PathSideView::PathSideView(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&chartAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 100);
}

void PathSideView::setPath(const std::vector<planes::ProfilePoint>& profile,
                           const std::vector<Mark>& marks) {
    needed = profile;
    aircraft = marks;
    lengthKm = needed.empty() ? 0 : needed.back().alongKm;
    // The curve climbs steeply toward the ends, far above any aircraft: the view shows the
    // heights that matter, half again the lowest need and the highest aircraft, in whole km.
    const auto lowest =
        std::min_element(needed.begin(), needed.end(),
                         [](const auto& a, const auto& b) { return a.neededM < b.neededM; });
    double highest = 12000;
    if (lowest != needed.end() && std::isfinite(lowest->neededM))
        highest = std::max(highest, lowest->neededM * 1.5);
    for (const Mark& mark : aircraft) highest = std::max(highest, mark.altitudeM * 1.1);
    top = std::ceil(highest / 1000) * 1000;

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString words;
    if (needed.empty()) {
        words = QStringLiteral("No path: enter my station and the far station in the calculator");
    } else {
        words = QStringLiteral(
                    "Path of %1 km; aircraft need %2 m at the lowest point, %3 km "
                    "from my station")
                    .arg(english.toString(std::lround(lengthKm)),
                         english.toString(std::lround(lowest->neededM / 100) * 100),
                         english.toString(std::lround(lowest->alongKm)));
        for (const Mark& mark : aircraft) {
            words += QStringLiteral("; %1 at %2 km, %3 m")
                         .arg(mark.call, english.toString(std::lround(mark.alongKm)),
                              english.toString(std::lround(mark.altitudeM / 100) * 100));
        }
    }
    setAccessibleDescription(words);
    update();
}

QPointF PathSideView::pointAt(double alongKm, double altitudeM) const {
    const double width = std::max(1, this->width() - 2 * kMargin);
    const double height = std::max(1, this->height() - 2 * kMargin);
    const double x = kMargin + (lengthKm > 0 ? alongKm / lengthKm : 0) * width;
    const double y = kMargin + height * (1 - std::clamp(altitudeM / top, 0.0, 1.0));
    return {x, y};
}

void PathSideView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    painter.drawLine(pointAt(0, 0), pointAt(lengthKm, 0));
    if (needed.empty()) return;
    // The needed altitude: above the curve an aircraft serves both ends.
    QPainterPath curve;
    bool started = false;
    for (const planes::ProfilePoint& point : needed) {
        if (!std::isfinite(point.neededM)) continue;
        const QPointF at = pointAt(point.alongKm, point.neededM);
        if (started) {
            curve.lineTo(at);
        } else {
            curve.moveTo(at);
            started = true;
        }
    }
    painter.setPen(QPen(palette().text().color(), 1.5));
    painter.drawPath(curve);
    for (const Mark& mark : aircraft) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ratingColour(mark.rating));
        painter.drawEllipse(pointAt(mark.alongKm, mark.altitudeM), kMarkRadius, kMarkRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

}  // namespace ui
