// The map window: an azimuthal-equidistant map centred on my station with the far station, the
// paths between them, the Maidenhead grid and the stored stations and locations. It follows
// the calculator: every change of my station's or the far station's fields redraws it. A
// double-click on a stored station (or Return on the one nearest the middle of the view)
// makes it the far station, computed at once as the stored-stations window's "Select Entry"
// does. There is at most one such window; its size and position are kept in the preferences
// file under kWindowKey.
#pragma once

#include "exchange/Station.h"
#include "map/render/MapSheet.h"
#include "ui/OpenWindow.h"
#include "ui/map/MapCanvas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QAbstractItemModel;

class MapWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* kWindowKey = "MapWindow";
    // The beam's full width in degrees for the rotator's wedge (default kDefaultBeamWidth).
    static constexpr const char* kBeamWidthKey = "MapBeamWidth";
    // The text of "Centre on…" while the view is centred elsewhere than on my station.
    static constexpr const char* kCentreOnKey = "MapCentreOn";
    // True once the user agreed that Ctrl+click turns the antenna without asking.
    static constexpr const char* kTurnOnClickKey = "MapCtrlClickTurns";
    static constexpr double kDefaultBeamWidth = 30;

    // The open window, or nullptr when none is open.
    static MapWindow* instance();
    // The open window; when none is open it is created, placed where it was last and shown.
    static MapWindow* open();

    ui::MapCanvas* Canvas;
    QLineEdit* CentreOn;
    QLabel* PointerText;
    QPushButton* ZoomIn;
    QPushButton* ZoomOut;
    QPushButton* MyStation;
    QPushButton* WholeWorld;
    QPushButton* Print;
    QPushButton* Export;

    // Reads my station and the far station from the calculator and redraws.
    void followCalculator();
    // Reads the stored stations and locations (from their open windows, else the preferences
    // file) and redraws.
    void reloadStored();
    // Moves the view to CentreOn's grid, LAT,LON or stored call (kept in the preferences),
    // keeping the zoom, or says why not. The map stays my station's: its marks, rings, rose,
    // paths and beam stay there. M, Home or the My Station button go back.
    void CentreOn_Action();
    // Asks for the printer, then prints the sheet (the map with its title block and legend).
    void Print_Action();
    // Asks for a file, its type and its size or paper, then exports the sheet.
    void Export_Action();
    // Writes the sheet of the map at its present zoom to file; the status line says what was
    // written or why not. pixels for PNG, paper for SVG and PDF.
    bool exportSheet(const QString& file, map::SheetFormat format, QSize pixels,
                     QPageSize::PageSizeId paper);
    void printSheet(QPrinter& printer);

    // Makes stored station number station (in the order the map holds them) the far station.
    void pickStation(int station);
    // Turns the Rotator window's antenna toward point, from my station; the first time, after
    // the user agreed (kept under kTurnOnClickKey). The status line and a screen reader say
    // what was done or why not.
    void Canvas_TurnAsked(map::GeoPoint point);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    friend class ui::OpenWindow<MapWindow>;
    MapWindow();
    // Placed where it was last, showing the calculator's stations, the stored lists and the
    // place it was last centred on.
    void Event_Open();
    // Runs work once when the events now queued are handled, however often it is asked
    // meanwhile; pending is its flag.
    void once(bool& pending, void (MapWindow::*work)());
    void watchCalculator();
    // The view went back to my station: nothing is centred on any more.
    void forgetCentreOn();
    void storeCentreOn(const QString& text);
    map::SheetText sheetText() const;
    // Shows text on the status line and tells a screen reader.
    void say(const QString& text);
    // Reads the lists again when a list window opened since they were last read.
    void readListsOpenedMeanwhile();
    // Draws the open Rotator window's heading as the beam while it is connected, and the
    // heading of a turn on its way as a line.
    void watchRotator();
    void watchList(QAbstractItemModel* model, QPointer<QAbstractItemModel>& watched);

    // The stored stations with a position, in the order the map holds them.
    std::vector<::exchange::Row> stationRows_;
    QPointer<QAbstractItemModel> stationsModel_;
    QPointer<QAbstractItemModel> locationsModel_;
    QPointer<QObject> watchedRotator_;
    std::optional<map::MapPlace> centreOn_;
    bool followPending_ = false;
    bool reloadPending_ = false;
    bool listsPending_ = false;
};
