// The map window: an azimuthal-equidistant map centred on my station with the far station, the
// paths between them, the Maidenhead grid and the stored stations and locations. It follows
// the calculator: every change of my station's or the far station's fields redraws it. A
// double-click on a stored station (or Return on the one nearest the middle of the view)
// makes it the far station, computed at once as the stored-stations window's "Select Entry"
// does. There is at most one such window; its size and position are kept in the preferences
// file under kWindowKey.
#pragma once

#include "exchange/Station.h"
#include "ui/map/MapCanvas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QAbstractItemModel;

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
    MapWindow();
    // Runs work once when the events now queued are handled, however often it is asked
    // meanwhile; pending is its flag.
    void once(bool& pending, void (MapWindow::*work)());
    void watchCalculator();
    // Reads the lists again when a list window opened since they were last read.
    void readListsOpenedMeanwhile();
    void watchList(QAbstractItemModel* model, QPointer<QAbstractItemModel>& watched);

    // The stored stations with a position, in the order the map holds them.
    std::vector<::exchange::Row> stationRows_;
    QPointer<QAbstractItemModel> stationsModel_;
    QPointer<QAbstractItemModel> locationsModel_;
    bool followPending_ = false;
    bool reloadPending_ = false;
    bool listsPending_ = false;
};
