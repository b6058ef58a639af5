// The WSJT-X window: listens to WSJT-X's UDP traffic (a port, or a multicast group on an
// interface), shows the instances heard and one row per station heard with its bearing and
// distances from my station, and links that traffic to the rest of the program: a row goes
// into the calculator's far station (Enter or double-click), the far station may follow
// WSJT-X's DX call, "Turn antenna" turns the rotator of the Rotator window, logged QSOs may
// join the stored stations, my grid may be sent to WSJT-X while the GPS window follows the GPS,
// and calls new to the stored stations may be highlighted in WSJT-X. At most one exists;
// instance() and open() reach it, closing destroys it. Its settings, place and size are
// kept in the preferences file.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QWidget>

#include "wsjtx/Heard.h"
#include "wsjtx/Listener.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;

namespace ui {
class HeardModel;
class HeardFilter;
}  // namespace ui

class WsjtxWindow : public QWidget {
    Q_OBJECT

  public:
    static WsjtxWindow* instance();
    static WsjtxWindow* open();
    ~WsjtxWindow() override;

    // Columns of Heard, in order.
    // A call heard without a grid shows in Bearing and Km the way to its country's centre,
    // marked "(country)", and sorts as one without a figure.
    enum Column { Call, Grid, LastHeard, Snr, Mode, Band, Bearing, Km, ContestKm, Stored, Country };

    QSpinBox* Port;
    QLineEdit* Multicast;  // a group address; empty: plain unicast
    QLineEdit* Interface;  // the interface to join the group on; empty: the default
    QPushButton* ListenButton;
    QLabel* Status;
    QListWidget* Instances;  // one line per WSJT-X instance heard
    QTableView* Heard;
    QCheckBox* OnlyWithGrid;
    QCheckBox* OnlyCq;
    QCheckBox* NotStored;
    QSpinBox* MaxKm;  // 0: no limit
    QCheckBox* FollowDx;
    QPushButton* TurnAntenna;
    QCheckBox* MergeLogged;
    QCheckBox* SendMyGrid;
    QCheckBox* Highlight;

    wsjtx::Listener& listener() { return *link; }
    const wsjtx::HeardList& heardStations() const;
    // The heard station shown at row of Heard, as the model holds it; nullptr out of range.
    const wsjtx::HeardStation* shownStation(int row) const;

    void ListenButton_Action();
    // The station of Heard's current row into the calculator's far station, calculated.
    void Heard_Activated();
    void TurnAntenna_Action();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    WsjtxWindow();
    void Event_Open();
    void Event_Close();
    void take(const wsjtx::Message& message);
    void takeDecode(const wsjtx::Message& message, const wsjtx::Decode& decode);
    void followDx(const wsjtx::Status& status);
    void mergeLogged(const QString& call, const QString& grid);
    void myStationMoved();
    void myGridChanged(const QString& grid);
    // A decode or spot merged into row (nothing for -1): the station was heard just now.
    void noteHeard(qsizetype row);
    // Hands the stations with a grid heard in the last minutes to the rotator dial.
    void publishHeard();
    void showInstances();
    void showStatus();
    void showListenButton();
    void readStoredStations();
    void setStatus(const QString& text);

    wsjtx::Listener* link;
    ui::HeardModel* model;
    ui::HeardFilter* filter;
    QString listening;  // what the status line says about the socket
    QString note;       // the last action's result, said after it
    QString lastFollowed;
    QString lastSentGrid;
    QSet<QString> highlighted;
    bool mapRefreshPending = false;
    bool dialRefreshPending = false;
    QElapsedTimer heardClock;
    QHash<QString, qint64> heardAt;  // call -> heardClock's time of its last decode
};
