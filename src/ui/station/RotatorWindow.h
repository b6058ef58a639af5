// The rotator window: a Hamlib model with its port (a serial device, or host:port of a
// rotctld) and serial line, connect and disconnect, the antenna's azimuth and elevation read
// while connected, and the commands that turn it to the far station the calculator shows
// (short or long path), after each calculation if asked, or stop it, and a dial (RotatorDial)
// that shows where the antenna points and turns it by click or key after one confirmation.
// The status says how a turn stands (turning, arrived, stopped, stalled) from the polled
// position, and azimuths read 0..360. Every command runs on
// the rotator session's worker thread; errors show in words in the status line. At most one
// exists; instance() and open() reach it, closing destroys it. The settings are kept in the
// preferences file.
#pragma once

#include <QWidget>

#include <vector>

#include "station/RotatorSession.h"
#include "station/TurnWatch.h"
#include "ui/OpenWindow.h"
#include "ui/station/RotatorDial.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class RotatorWindow : public QWidget {
    Q_OBJECT

  public:
    static RotatorWindow* instance();
    static RotatorWindow* open();
    ~RotatorWindow() override;

    QComboBox* Model;  // Hamlib's models; item data: the model number
    QLineEdit* PortPath;
    QComboBox* SerialSpeed;  // item data: the speed, 0 for the model's own
    QComboBox* DataBits;
    QComboBox* StopBits;
    QComboBox* Parity;  // item data: Hamlib's word, "" for the model's own
    QComboBox* Handshake;
    QPushButton* ConnectButton;
    QPushButton* DisconnectButton;
    QLabel* Status;
    QLineEdit* Azimuth;
    QLineEdit* Elevation;
    QPushButton* TurnToFar;
    QPushButton* TurnLongPath;
    QSpinBox* Heading;  // a heading typed, degrees from north
    QPushButton* TurnToHeading;
    QCheckBox* TurnAfterCalculation;
    QPushButton* StopButton;
    RotatorDial* Dial;
    QSpinBox* StationRange;  // stored stations within this many km are marked on the dial

    station::RotatorSession& session() { return *rotator; }

    void ConnectButton_Action();
    void DisconnectButton_Action();
    // Turns to the calculator's bearing to the far station (MyBearing).
    void TurnToFar_Action();
    // Turns to the opposite of that bearing: the long path to the far station.
    void TurnLongPath_Action();
    void TurnToHeading_Action();
    void StopButton_Action();
    // A turn asked for on the dial: the first one of the window is confirmed first.
    void Dial_TurnRequested(double azimuth);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class ui::OpenWindow<RotatorWindow>;
    RotatorWindow();
    void Event_Open();
    void Event_Close();
    void showState(station::RotatorSession::State state, const QString& reason);
    void showSerialControls();
    void turnToBearing(bool longPath);
    void showPosition(double azimuth, double elevation);
    void showTurn(station::TurnWatch::State state);
    // Finds the stored stations within StationRange of my station, then shows the marks.
    void showStoredStations();
    // Marks the stored stations found last and the stations WSJT-X heard lately on the dial.
    void showMarks();
    void setStatus(const QString& text);
    station::RotatorConnection connectionShown() const;

    station::RotatorSession* rotator;
    std::vector<RotatorDial::Mark> storedMarks;
    double lastTarget = 0;  // of the turn shown last, for the status once it has ended
    bool dialConfirmed = false;
};
