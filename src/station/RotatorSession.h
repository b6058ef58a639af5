// The rotator session of the windows: one Rotator driven from a worker thread of its own, so
// that a rotator or a network that is slow to answer never blocks the caller's event loop.
// Commands are queued to the worker in the order given; answers come back as signals. While
// connected the position is read every pollIntervalMs. Every turn asked for, whoever asks,
// is judged here (TurnWatch) from the positions read, so all windows see the same turn.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

#include "station/StationSettings.h"
#include "station/TurnWatch.h"

class QThread;
class QTimer;

namespace station {

class RotatorWorker;

class RotatorSession : public QObject {
    Q_OBJECT

  public:
    enum class State { Disconnected, Connecting, Connected };

    explicit RotatorSession(QObject* parent = nullptr);
    // Returns at once: a worker still busy with the rotator finishes, closes it and ends
    // on its own.
    ~RotatorSession() override;

    State state() const { return current; }
    // Whether the connected rotator turns in elevation too.
    bool hasElevation() const { return current == State::Connected && elevationAxis; }

    // Connects to the rotator; a session that is connected or connecting is closed first.
    void open(const RotatorConnection& connection);
    // Closes at once as far as the caller is concerned; an answer still on its way from an
    // earlier command is dropped.
    void close();
    // Turns to azimuth (degrees from north, any value; taken modulo 360) and elevation
    // (degrees, held to the rotator's range; an azimuth-only rotator ignores it).
    void turnTo(double azimuth, double elevation = 0);
    void stop();

    // The azimuth (0..360) of the turn on its way, whoever asked for it; nothing once it has
    // arrived, stopped or stalled, and while no turn was asked for.
    std::optional<double> requested() const;

    void setPollIntervalMs(int ms);

  Q_SIGNALS:
    void stateChanged(station::RotatorSession::State state, const QString& reason);
    void positionRead(double azimuth, double elevation);
    // A turn began (Turning), ended (Arrived, Stopped, Stalled) or was dropped with the
    // connection (Idle); emitted after the positionRead that decided it.
    void turnChanged(station::TurnWatch::State state);
    // A command failed; the text says what and why.
    void failed(const QString& error);

  private:
    void setState(State state, const QString& reason);
    void poll();
    void dropTurn();
    template <typename Work>
    void post(Work work);

    State current = State::Disconnected;
    int generation = 0;  // answers of earlier sessions are dropped
    bool polling = false;
    bool elevationAxis = false;
    TurnWatch watch;
    QElapsedTimer clock;  // the watch's steady time
    QThread* thread;
    RotatorWorker* worker;
    QTimer* pollTimer;
};

}  // namespace station
