#include "ui/map/MapCanvas.h"

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "ui/Text.h"
#include "ui/map/AircraftLayer.h"
#include "ui/map/HeardLayer.h"
#include "ui/map/SpotsLayer.h"
#include "ui/map/WorkedSquaresLayer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Assistive technology sees the canvas as a picture, not as an empty pane.
class CanvasAccessible : public QAccessibleWidget {
  public:
    explicit CanvasAccessible(QWidget* canvas) : QAccessibleWidget(canvas, QAccessible::Graphic) {}
};

QAccessibleInterface* canvasAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(MapCanvas::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new CanvasAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Canvas"));
    setAccessibleName(QStringLiteral("Map"));
    setAccessibleDescription(QStringLiteral(
        "Azimuthal map centred on my station. Plus and minus zoom, arrow keys look around, "
        "Home shows the whole world around my station, M goes back to my station, Return "
        "picks the stored station nearest the middle, Control+Return turns the antenna toward "
        "the middle."));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(240, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCanvas::setView(const map::MapView& view) {
    view_ = view;
    view_.kmPerPixel =
        std::clamp(view_.kmPerPixel, map::MapView::kMinKmPerPixel, map::MapView::kMaxKmPerPixel);
    view_.look.x = std::clamp(view_.look.x, -map::kRimKm, map::kRimKm);
    view_.look.y = std::clamp(view_.look.y, -map::kRimKm, map::kRimKm);
    fitted_ = true;
    update();
}

void MapCanvas::zoom(double factor, QPointF pixel) {
    const map::PlanePoint fixed = map::MapRenderer::toPlane(pixel, size(), view_);
    map::MapView next = view_;
    next.kmPerPixel = std::clamp(view_.kmPerPixel / factor, map::MapView::kMinKmPerPixel,
                                 map::MapView::kMaxKmPerPixel);
    // Keep the plane point under the pointer where it is.
    const map::PlanePoint moved = map::MapRenderer::toPlane(pixel, size(), next);
    next.look.x += fixed.x - moved.x;
    next.look.y += fixed.y - moved.y;
    setView(next);
}

QPointF MapCanvas::middle() const { return {width() / 2.0, height() / 2.0}; }

void MapCanvas::zoomIn() { zoom(1.5, middle()); }
void MapCanvas::zoomOut() { zoom(1 / 1.5, middle()); }
void MapCanvas::showWholeWorld() {
    setView(map::MapView::wholeWorld(size()));
    Q_EMIT lookingAtMyStation();
}

void MapCanvas::showMyStation() {
    setView({view_.kmPerPixel, {}});
    Q_EMIT lookingAtMyStation();
}

void MapCanvas::lookAt(map::PlanePoint look) {
    const bool fitted = fitted_;
    setView({view_.kmPerPixel, look});
    fitted_ = fitted;
}

void MapCanvas::pan(double right, double down) {
    map::MapView next = view_;
    next.look.x += right * width() * view_.kmPerPixel;
    next.look.y -= down * height() * view_.kmPerPixel;
    setView(next);
}

QString MapCanvas::describe(QPointF pixel) const {
    map::GeoPoint point;
    if (!renderer_.projection().inverse(map::MapRenderer::toPlane(pixel, size(), view_), point)) {
        return QStringLiteral("Beyond the antipode");
    }
    const map::GeoPoint my = renderer_.projection().centre();
    const int heading = Convertions::Heading(my.lat, my.lon, point.lat, point.lon);
    const double km = Convertions::Distance(my.lat, my.lon, point.lat, point.lon);
    // Longitude before latitude, in the calculator's notation.
    return toQt(Convertions::gridOfPosition(point.lat, point.lon)) + QStringLiteral("    ") +
           QString::number(heading) + QChar(0xb0) + QStringLiteral("    ") +
           toQt(Convertions::distanceTexts(km).km) + QStringLiteral(" km    LON ") +
           toQt(number_text::Format(point.lon, "-##0.000000")) + QStringLiteral("  LAT ") +
           toQt(number_text::Format(point.lat, "-#0.000000"));
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer_.render(painter, size(), view_);
    ui::paintHeardLayer(painter, size(), view_, renderer_.projection());
    ui::paintAircraftLayer(painter, size(), view_, renderer_.projection());
    ui::paintSpotsLayer(painter, size(), view_, renderer_.projection());
    paintWorkedSquares(painter, renderer_.projection(), size(), view_);
    if (hasFocus()) {
        // The middle of the view, which Return picks from.
        const QPointF mid = middle();
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.drawLine(mid + QPointF(-8, 0), mid + QPointF(8, 0));
        painter.drawLine(mid + QPointF(0, -8), mid + QPointF(0, 8));
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void MapCanvas::resizeEvent(QResizeEvent*) {
    if (!fitted_) view_ = {map::MapView::wholeWorld(size()).kmPerPixel, view_.look};
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) zoom(std::pow(1.25, notches), event->position());
    event->accept();
}

void MapCanvas::askTurn(QPointF pixel) {
    map::GeoPoint point;
    if (renderer_.projection().inverse(map::MapRenderer::toPlane(pixel, size(), view_), point)) {
        Q_EMIT turnAsked(point);
    } else {
        Q_EMIT keyboardDescribed(QStringLiteral("Beyond the antipode: nothing to turn to"));
    }
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->modifiers() & Qt::ControlModifier) {
        askTurn(event->position());
    } else if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPointF delta = event->position() - dragFrom_;
        dragFrom_ = event->position();
        pan(-delta.x() / std::max(1, width()), -delta.y() / std::max(1, height()));
    }
    Q_EMIT pointerDescribed(describe(event->position()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    unsetCursor();
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const int station = renderer_.stationAt(event->position(), size(), view_, 8);
    if (station >= 0) Q_EMIT stationPicked(station);
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            break;
        case Qt::Key_Minus:
            zoomOut();
            break;
        case Qt::Key_Left:
            pan(-0.125, 0);
            break;
        case Qt::Key_Right:
            pan(0.125, 0);
            break;
        case Qt::Key_Up:
            pan(0, -0.125);
            break;
        case Qt::Key_Down:
            pan(0, 0.125);
            break;
        case Qt::Key_Home:
            showWholeWorld();
            break;
        case Qt::Key_M:
            showMyStation();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (event->modifiers() & Qt::ControlModifier) {
                askTurn(middle());
                return;
            }
            const int station = renderer_.stationAt(middle(), size(), view_, 24);
            if (station >= 0) {
                Q_EMIT stationPicked(station);
            } else {
                Q_EMIT keyboardDescribed(QStringLiteral("No stored station at the cross"));
            }
            return;
        }
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    Q_EMIT keyboardDescribed(describe(middle()));
}

}  // namespace ui
