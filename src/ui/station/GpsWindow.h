// The GPS window: what gpsd reports (state, position in the calculator's notations, grid,
// satellites, dilutions of precision, age of the fix, and the sky view), a button that
// connects or, while connected, disconnects, a button that makes the position my station, and a
// follow mode that keeps my station on the GPS while it moves and announces each grid square
// crossed. At most one exists; instance() and open() reach it, closing destroys it. Host,
// port and the follow distance are kept in the preferences file.
#pragma once

#include <QWidget>

#include "station/FollowGate.h"
#include "station/GpsFix.h"
#include "ui/OpenWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class SkyView;

namespace station {
class GpsSession;
}

class GpsWindow : public QWidget {
    Q_OBJECT

  public:
    static GpsWindow* instance();
    // Shows the window, creating it (and connecting to gpsd) when none is open.
    static GpsWindow* open();
    ~GpsWindow() override;

    QLineEdit* Host;
    QSpinBox* Port;
    QPushButton* ConnectButton;  // "Connect", or "Disconnect" while a session runs
    QLabel* State;               // "not connected", "no fix", "2D fix", "3D fix", with a reason
    QLineEdit* LatitudeDecimal;
    QLineEdit* LongitudeDecimal;
    QLineEdit* LatitudeDms;
    QLineEdit* LongitudeDms;
    QLineEdit* Grid;
    QLineEdit* Grid8;
    QLineEdit* Satellites;
    QLineEdit* Hdop;
    QLineEdit* Vdop;
    QLineEdit* Pdop;
    QLineEdit* FixAge;
    QPushButton* UseAsMyStation;
    QCheckBox* Follow;
    QSpinBox* FollowMetres;
    QLabel* Crossing;  // the last grid square crossed while following
    SkyView* Sky;

    station::GpsSession& session() { return *gps; }

    void ConnectButton_Action();
    void UseAsMyStation_Action();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class ui::OpenWindow<GpsWindow>;
    GpsWindow();
    void Event_Open();
    void Event_Close();
    void showReport(const station::GpsFix& fix);
    void follow(const station::FollowGate::Step& step);
    void showAge();
    void setState(const QString& text);
    void showConnectButton();

    station::GpsSession* gps;
    station::FollowGate gate{50};
    QTimer* ticker;  // age of the fix and a pending followed position, once a second
    bool hadPosition = false;
    station::GpsFix shown;
};
