// The map window: an azimuthal-equidistant map centred on my station with the far station, the
// paths between them, the Maidenhead grid and the stored stations and locations. It follows
// the calculator: every change of my station's or the far station's fields redraws it. A
// double-click on a stored station (or Return on the one nearest the middle of the view)
// makes it the far station, computed at once as the stored-stations window's "Select Entry"
// does. There is at most one such window; its size and position are kept in the preferences
// file under kWindowKey.
#pragma once

#include "map/render/MapRenderer.h"
#include "ui/OpenWindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QAbstractItemModel;

namespace ui {

// The drawing surface: zoom with the wheel or +/-, look around by dragging or with the arrow
// keys, Home for the whole world.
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
    // Moves the view by a fraction of its width and height (right and down positive).
    void pan(double right, double down);
    // The status text for the pointer at pixel: grid, bearing and distance from my station.
    QString describe(QPointF pixel) const;

  Q_SIGNALS:
    void pointerDescribed(const QString& text);
    void stationPicked(int station);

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
    map::MapRenderer renderer_;
    map::MapView view_;
    bool fitted_ = false;  // the first view waits for the canvas's real size
    bool dragging_ = false;
    QPointF dragFrom_;
};

}  // namespace ui

class MapWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* kWindowKey = "MapWindow";

    // The open window, or nullptr when none is open.
    static MapWindow* instance();
    // The open window; when none is open it is created, placed where it was last and shown.
    static MapWindow* open();

    ui::MapCanvas* Canvas;
    QLabel* PointerText;
    QPushButton* ZoomIn;
    QPushButton* ZoomOut;
    QPushButton* WholeWorld;

    // Reads my station and the far station from the calculator and redraws.
    void followCalculator();
    // Reads the stored stations and locations (from their open windows, else the preferences
    // file) and redraws.
    void reloadStored();
    // Makes stored station number station (in the order the map holds them) the far station.
    void pickStation(int station);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class ui::OpenWindow<MapWindow>;
    MapWindow();
    // Placed where it was last, showing the calculator's stations and the stored lists.
    void Event_Open();
    // Runs work once when the events now queued are handled, however often it is asked
    // meanwhile; pending is its flag.
    void once(bool& pending, void (MapWindow::*work)());
    void watchCalculator();
    // Reads the lists again when a list window opened since they were last read.
    void readListsOpenedMeanwhile();
    void watchList(QAbstractItemModel* model, QPointer<QAbstractItemModel>& watched);

    // The stored stations' cells as listed: call, grid, longitude and latitude texts.
    std::vector<std::array<QString, 4>> stationRows_;
    QPointer<QAbstractItemModel> stationsModel_;
    QPointer<QAbstractItemModel> locationsModel_;
    bool followPending_ = false;
    bool reloadPending_ = false;
    bool listsPending_ = false;
};
