// The Spots window: connects to a DX cluster node (host, port, my call), shows its spots
// newest first with where each spotted station is and its bearing and distance from my
// station, filters them by band, by distance from me, by the spotter's distance from me and by
// mode, marks squares new to the stored stations and the scored log, hands a spot to the
// calculator's far station (Enter or double-click) and, on request, turns the rotator of the
// Rotator window to it. The newest spot that passes the filters is announced; the map shows
// the spots the filters pass (ui/map/SpotsLayer.h). At most one
// exists; instance() and open() reach it, closing destroys it. Its node, call, place and size
// are kept in the preferences file.
#pragma once

#include <QWidget>
#include <memory>

#include "calls/Country.h"
#include "spots/ClusterLink.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace ui {
class SpotsModel;
class SpotsFilter;
struct SpotRow;
}  // namespace ui

class SpotsWindow : public QWidget {
    Q_OBJECT

  public:
    static SpotsWindow* instance();
    static SpotsWindow* open();
    ~SpotsWindow() override;

    // Columns of Spots, in order.
    enum Column { Time, Frequency, Band, Call, Locator, Bearing, Km, Prop, Spotter, Mode, New };

    QLineEdit* Host;
    QSpinBox* Port;
    QLineEdit* MyCall;
    QPushButton* ConnectButton;
    QLabel* Status;
    QComboBox* BandFilter;   // "Any band" or a band name
    QSpinBox* MaxKm;         // 0: any distance
    QSpinBox* MaxSpotterKm;  // 0: any spotter
    QComboBox* ModeFilter;   // "Any mode" or a mode
    QTableView* Spots;
    QLabel* NewestSpot;  // the newest spot that passed the filters, as announced
    QPushButton* TurnAntenna;

    spots::ClusterLink& link() { return *cluster; }
    // The spot shown at row of Spots; nullptr out of range.
    const ui::SpotRow* shownSpot(int row) const;

    // Connects with the fields' node and call, or disconnects while connected.
    void ConnectButton_Action();
    // The spot of Spots' current row into the calculator's far station, calculated.
    void Spots_Activated();
    void TurnAntenna_Action();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    SpotsWindow();
    void Event_Open();
    void Event_Close();
    void take(const std::vector<spots::Spot>& batch);
    void myStationMoved();
    void refreshMap();
    void readKnown();
    void showStatus();
    void setStatus(const QString& text);

    spots::ClusterLink* cluster;
    ui::SpotsModel* model;
    ui::SpotsFilter* filter;
    calls::CountryFile countries;
    QString note;  // the last action's result, said after the link's state
    bool mapRefreshPending = false;
};
