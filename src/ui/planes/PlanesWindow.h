// The "Aircraft Scatter" window: the aircraft a dump1090 receiver hears (its BaseStation port,
// and/or the aircraft.json it writes into a folder) rated for the path between my station and
// the far station of the calculator: a list soonest to the path first, with the altitude each
// has against the altitude it needs there and its rating; a side view of the path with the
// needed altitude and the aircraft where they will cross it; and "Turn the antenna" to the
// chosen aircraft through the Rotator window's session (elevation too where the rotator has
// it). Figures are recomputed every second with the positions dead-reckoned to now; the
// receiver's connection never waits on the peer. At most one exists; instance() and open()
// reach it, closing destroys it. While it is open the map shows the aircraft of the list with
// their tracks (ui/map/AircraftLayer.h). Its receiver, band and station settings, place and size
// are kept in the preferences file.
#pragma once

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "planes/Receiver.h"
#include "planes/Scatter.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace ui {
class PathSideView;
}

class PlanesWindow : public QWidget {
    Q_OBJECT

  public:
    static PlanesWindow* instance();
    static PlanesWindow* open();
    ~PlanesWindow() override;

    // Columns of Aircraft, in order.
    enum Column {
        Call,
        Minutes,
        Altitude,
        Needed,
        Margin,
        Rating,
        PathKm,
        MyAzEl,
        FarAzEl,
        Doppler
    };

    QLineEdit* Host;
    QSpinBox* Port;
    QLineEdit* JsonFolder;  // empty: the BaseStation port alone
    QPushButton* ConnectButton;
    QComboBox* Band;  // item data: MHz
    QDoubleSpinBox* KFactor;
    QDoubleSpinBox* Fresnel;
    QSpinBox* MyHeight;  // m above the sea
    QDoubleSpinBox* MyHorizon;
    QSpinBox* FarHeight;
    QDoubleSpinBox* FarHorizon;
    QTableWidget* Aircraft;  // one row per aircraft at, near or heading to the path
    ui::PathSideView* SideView;
    QPushButton* TurnAntenna;
    QLabel* Status;

    planes::Receiver& receiver() { return *link; }

    // An aircraft of the list, as the last refresh found it.
    struct Shown {
        uint32_t icao;
        QString call;  // the ICAO address in hexadecimal when it sent none
        planes::Flight flight;
        planes::Scatter figures;
    };
    const std::vector<Shown>& shownAircraft() const { return shown; }
    // Where each aircraft of the receiver has been, oldest first (a point each km or more, the
    // last kMaxTrail), for the map.
    struct Point {
        double lat;
        double lon;
    };
    static constexpr std::size_t kMaxTrail = 120;
    const QHash<uint32_t, std::vector<Point>>& trails() const { return trail; }
    // What a screen reader says for a row: "DLH4AB, 9 minutes, 10,700 m, 1,200 m above the
    // path, good".
    static QString rowText(const QString& call, const planes::Scatter& figures, double altitudeM);

    void ConnectButton_Action();
    void TurnAntenna_Action();
    // Reads both stations from the calculator and the aircraft from the receiver, and shows
    // the figures for now.
    void refresh();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    PlanesWindow();
    void Event_Open();
    void Event_Close();
    void bandChosen();
    void setStatus(const QString& text);

    void noteTrails(double now);

    planes::Receiver* link;
    QTimer* tick;
    std::vector<Shown> shown;  // the rows of Aircraft, in order
    QHash<uint32_t, std::vector<Point>> trail;
    bool mapRefreshPending = false;
    QString receiverState;
};
