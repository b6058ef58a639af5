#include "ui/station/RotatorDial.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

#include "station/Rotator.h"
#include "station/TurnWatch.h"

namespace {

// How near the keys' bearing a mark is named: half a step of the arrow keys.
constexpr double kMarkReachDegrees = 2.5;

// Colours that keep apart on light and dark themes and for the common colour blindness.
const QColor kNeedle(200, 30, 30);
const QColor kTurningTo(230, 140, 0);
const QColor kFar(0, 110, 200);
const QColor kMoon(140, 140, 140);
const QColor kStored(60, 60, 60);
const QColor kHeard(0, 150, 70);

QString degreesText(double azimuth) {
    return QStringLiteral("%1°").arg(qRound(station::compassAzimuth(azimuth)) % 360);
}

}  // namespace

RotatorDial::RotatorDial(QWidget* parent) : QAbstractSlider(parent) {
    setObjectName(QStringLiteral("RotatorDial"));
    setRange(0, 359);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    refreshDescription();
}

QSize RotatorDial::sizeHint() const { return {260, 260}; }
QSize RotatorDial::minimumSizeHint() const { return {120, 120}; }

void RotatorDial::setAzimuth(std::optional<double> value) {
    antenna = value;
    if (value) {
        // The slider's value is what a screen reader reads: the antenna's azimuth.
        const QSignalBlocker quiet(this);
        setValue(qRound(station::compassAzimuth(*value)) % 360);
    }
    refreshDescription();
    update();
}

void RotatorDial::setTurningTo(std::optional<double> value) {
    turningTo = value;
    if (value) {
        chosen = station::compassAzimuth(*value);
        choosing = false;
    }
    refreshDescription();
    update();
}

void RotatorDial::setFarBearing(std::optional<double> value) {
    far = value;
    update();
}

void RotatorDial::setMoonAzimuth(std::optional<double> value) {
    moon = value;
    update();
}

void RotatorDial::setMarks(std::vector<Mark> shown, double range) {
    marks = std::move(shown);
    rangeKm = range;
    update();
}

void RotatorDial::setElevation(std::optional<double> value) {
    elevation = value;
    update();
}

QString RotatorDial::stateText() const {
    if (!antenna) return QStringLiteral("Not connected");
    QString text = QStringLiteral("Antenna at ") + degreesText(*antenna);
    if (turningTo) text += QStringLiteral(", turning to ") + degreesText(*turningTo);
    return text;
}

void RotatorDial::refreshDescription() {
    // The name, not the description: announcements borrow the focused widget's description.
    QString text = stateText();
    if (choosing) {
        text += QStringLiteral("; Return turns to ") + degreesText(chosen);
        // The stations marked where the keys point now, by their calls, as hovering shows.
        QStringList calls;
        for (const Mark& mark : marks) {
            const double apart = std::abs(std::remainder(mark.bearing - chosen, 360.0));
            if (markFraction(mark) && apart < kMarkReachDegrees) calls << mark.call;
        }
        if (!calls.isEmpty()) text += QStringLiteral(", ") + calls.join(QStringLiteral(", "));
    }
    if (accessibleName() != text) setAccessibleName(text);
}

double RotatorDial::radius() const { return std::min(width(), height()) / 2.0 - 4; }

QPointF RotatorDial::centre() const { return {width() / 2.0, height() / 2.0}; }

QPointF RotatorDial::pointAt(double bearing, double radiusFraction) const {
    const double angle = qDegreesToRadians(bearing);
    const double r = radius() * radiusFraction;
    return centre() + QPointF(r * std::sin(angle), -r * std::cos(angle));
}

double RotatorDial::bearingAt(QPointF point) const {
    const QPointF offset = point - centre();
    return station::compassAzimuth(qRadiansToDegrees(std::atan2(offset.x(), -offset.y())));
}

std::optional<double> RotatorDial::markFraction(const Mark& mark) const {
    const bool within = rangeKm > 0 && mark.distanceKm <= rangeKm;
    // A station heard just now may be worth a turn however far it is: beyond the range it
    // waits at the outer edge of the marks.
    if (!within && !mark.heard) return std::nullopt;
    return 0.15 + 0.75 * (within ? mark.distanceKm / rangeKm : 1.0);
}

const RotatorDial::Mark* RotatorDial::markAt(QPointF point) const {
    const double reach = std::max(4.0, radius() / 40);
    for (const Mark& mark : marks) {
        const std::optional<double> fraction = markFraction(mark);
        if (fraction && QLineF(pointAt(mark.bearing, *fraction), point).length() <= reach * 1.5)
            return &mark;
    }
    return nullptr;
}

void RotatorDial::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = radius();
    const QPointF c = centre();
    const double unit = r / 100;  // strokes and marks scale with the dial

    painter.setPen(QPen(palette().color(QPalette::WindowText), unit));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(c, r, r);
    for (int degree = 0; degree < 360; degree += 10) {
        const bool major = degree % 90 == 0;
        painter.drawLine(pointAt(degree, major ? 0.88 : 0.94), pointAt(degree, 1.0));
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(8, qRound(9 * unit)));
    painter.setFont(font);
    const char* const points[] = {"N", "E", "S", "W"};
    for (int degree = 0; degree < 360; degree += 30) {
        // The compass points by their letters, the headings between them by their degrees.
        const QString label =
            degree % 90 == 0 ? QString::fromLatin1(points[degree / 90]) : QString::number(degree);
        const QPointF at = pointAt(degree, 0.8);
        painter.drawText(QRectF(at.x() - 10 * unit, at.y() - 6 * unit, 20 * unit, 12 * unit),
                         Qt::AlignCenter, label);
    }

    if (elevation) {
        // The elevation axis as a quarter arc at the left: 0 at the bottom, 90 at the top.
        painter.setPen(QPen(kFar, 2 * unit));
        const QRectF arc(c.x() - 0.6 * r, c.y() - 0.6 * r, 1.2 * r, 1.2 * r);
        painter.drawArc(arc, 180 * 16, -qRound(std::clamp(*elevation, 0.0, 90.0) * 16));
    }

    const auto rimLine = [&](double bearing, const QColor& colour, Qt::PenStyle style) {
        painter.setPen(QPen(colour, 2 * unit, style));
        painter.drawLine(pointAt(bearing, 0.6), pointAt(bearing, 1.0));
    };
    if (far) {
        rimLine(*far, kFar, Qt::SolidLine);
        rimLine(station::longPath(*far), kFar, Qt::DashLine);
    }

    for (const Mark& mark : marks) {
        const std::optional<double> fraction = markFraction(mark);
        if (!fraction) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark.heard ? kHeard : kStored);
        painter.drawEllipse(pointAt(mark.bearing, *fraction), 1.5 * unit, 1.5 * unit);
    }

    // The marker: where a turn goes (or where Return would turn).
    const double marker = turningTo ? station::compassAzimuth(*turningTo) : chosen;
    QPainterPath triangle;
    triangle.moveTo(pointAt(marker, 1.0));
    triangle.lineTo(pointAt(marker - 4, 0.86));
    triangle.lineTo(pointAt(marker + 4, 0.86));
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTurningTo);
    painter.drawPath(triangle);
    // Over the marker: while the Moon is followed, the marker is where the Moon is.
    if (moon) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMoon);
        painter.drawEllipse(pointAt(*moon, 0.92), 4 * unit, 4 * unit);
    }

    if (antenna) {
        painter.setPen(QPen(kNeedle, 4 * unit, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c, pointAt(*antenna, 0.85));
        painter.setBrush(kNeedle);
        painter.drawEllipse(c, 4 * unit, 4 * unit);
    }
    if (!hovered.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(0, c.y() + r * 0.35, width(), 14 * unit), Qt::AlignCenter, hovered);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), unit, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r + 2, r + 2);
    }
}

void RotatorDial::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const Mark* mark = markAt(event->position());
    // A click is good to a degree at best; a mark gives its own bearing.
    chosen = mark ? station::compassAzimuth(mark->bearing)
                  : station::compassAzimuth(std::round(bearingAt(event->position())));
    choosing = false;
    refreshDescription();
    update();
    Q_EMIT turnRequested(chosen);
}

void RotatorDial::wheelEvent(QWheelEvent* event) {
    // As with the keys: the wheel must not move the value that reads the antenna's azimuth.
    event->ignore();
}

void RotatorDial::mouseMoveEvent(QMouseEvent* event) {
    const Mark* mark = markAt(event->position());
    const QString call = mark ? mark->call : QString();
    if (call != hovered) {
        hovered = call;
        setToolTip(call);
        update();
    }
}

void RotatorDial::keyPressEvent(QKeyEvent* event) {
    const double step = event->modifiers() & Qt::ShiftModifier ? 1 : 5;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            chosen = station::compassAzimuth(chosen - step);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            chosen = station::compassAzimuth(chosen + step);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choosing = false;
            refreshDescription();
            Q_EMIT turnRequested(chosen);
            return;
        default:
            // Not the slider's own keys: its value is the antenna's azimuth, which only the
            // rotator moves.
            QWidget::keyPressEvent(event);
            return;
    }
    choosing = true;
    refreshDescription();
    update();
}
