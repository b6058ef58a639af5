// The rotator window: a Hamlib model with its port (a serial device, or host:port of a
// rotctld) and serial line, connect and disconnect, the antenna's azimuth and elevation read
// while connected, and the commands that turn it to the far station the calculator shows
// (short or long path), after each calculation if asked, or stop it. Every command runs on
// the rotator session's worker thread; errors show in words in the status line. At most one
// exists; instance() and open() reach it, closing destroys it. The settings are kept in the
// preferences file.
#pragma once

#include <QWidget>

#include "station/RotatorSession.h"
#include "ui/OpenWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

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
    QCheckBox* TurnAfterCalculation;
    QPushButton* StopButton;

    station::RotatorSession& session() { return *rotator; }

    void ConnectButton_Action();
    void DisconnectButton_Action();
    // Turns to the calculator's bearing to the far station (MyBearing).
    void TurnToFar_Action();
    // Turns to the opposite of that bearing: the long path to the far station.
    void TurnLongPath_Action();
    void StopButton_Action();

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
    void setStatus(const QString& text);
    station::RotatorConnection connectionShown() const;

    station::RotatorSession* rotator;
};
