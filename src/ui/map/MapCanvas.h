// The map's drawing surface: the renderer's map at a view the user changes with the mouse and
// the keyboard, and the pointer's grid, bearing and distance from my station.
#pragma once

#include "map/render/MapRenderer.h"

#include <QWidget>

namespace ui {

// The drawing surface: zoom with the wheel or +/-, look around by dragging or with the arrow
// keys, Home for the whole world, M back to my station at the same zoom; Ctrl+click, or
// Ctrl+Return at the cross, asks to turn the antenna toward a point.
class MapCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit MapCanvas(QWidget* parent = nullptr);

    map::MapRenderer& renderer() { return renderer_; }
    const map::MapView& view() const { return view_; }
    void setView(const map::MapView& view);
    // Zooms by factor (above 1: in) keeping the plane point under pixel where it is.
    void zoom(double factor, QPointF pixel);
    void zoomIn();
    void zoomOut();
    void showWholeWorld();
    // Puts my station back in the middle, keeping the zoom.
    void showMyStation();
    // Puts plane point look (km from my station) in the middle, keeping the zoom; before the
    // canvas has its size, the first view fits the whole world around that point.
    void lookAt(map::PlanePoint look);
    // Moves the view by a fraction of its width and height (right and down positive).
    void pan(double right, double down);
    // The middle of the canvas, where the renderer puts the view's look point and the keyboard
    // cross sits; zooming from the keyboard keeps it fixed.
    QPointF middle() const;
    // The status text for the pointer at pixel: grid, bearing and distance from my station.
    QString describe(QPointF pixel) const;

  Q_SIGNALS:
    // The mouse pointer's status text.
    void pointerDescribed(const QString& text);
    // What a key did, for the status line and for a screen reader: the cross's status text
    // after a move or zoom, or why Return picked nothing.
    void keyboardDescribed(const QString& text);
    void stationPicked(int station);
    // Ctrl+click or Ctrl+Return asked to turn the antenna toward point (never beyond the rim).
    void turnAsked(map::GeoPoint point);
    // The view went back to my station: Home, M, showWholeWorld or showMyStation.
    void lookingAtMyStation();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void askTurn(QPointF pixel);

    map::MapRenderer renderer_;
    map::MapView view_;
    bool fitted_ = false;  // the first view waits for the canvas's real size
    bool dragging_ = false;
    QPointF dragFrom_;
};

}  // namespace ui
