#include "station/RotatorSession.h"

#include <QThread>
#include <QTimer>

#include "station/Rotator.h"

namespace station {

// The part of the session that lives on the worker thread and alone touches the rotator.
class RotatorWorker : public QObject {
    Q_OBJECT

  public:
    void open(int generation, const RotatorConnection& connection);
    void close();
    void turnTo(int generation, double azimuth, double elevation);
    void stop(int generation);
    void poll(int generation);

  Q_SIGNALS:
    void opened(int generation, const QString& error, bool elevation);
    void positionRead(int generation, double azimuth, double elevation);
    void failed(int generation, const QString& error, bool lost);

  private:
    void report(int generation, const Failure& failure);
    Rotator rotator;
};

RotatorSession::RotatorSession(QObject* parent)
    : QObject(parent), thread(new QThread), worker(new RotatorWorker), pollTimer(new QTimer(this)) {
    thread->setObjectName(QStringLiteral("rotator"));
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    connect(worker, &RotatorWorker::opened, this,
            [this](int from, const QString& error, bool elevation) {
                if (from != generation) return;
                elevationAxis = elevation;
                if (error.isEmpty()) {
                    setState(State::Connected, QString());
                    poll();
                    pollTimer->start();
                } else {
                    setState(State::Disconnected, error);
                }
            });
    connect(worker, &RotatorWorker::positionRead, this, [this](int from, double az, double el) {
        if (from != generation) return;
        polling = false;
        const TurnWatch::State before = watch.state();
        const TurnWatch::State after = watch.offer(az, clock.elapsed());
        Q_EMIT positionRead(az, el);
        if (after != before) Q_EMIT turnChanged(after);
    });
    connect(worker, &RotatorWorker::failed, this,
            [this](int from, const QString& error, bool lost) {
                if (from != generation) return;
                polling = false;
                Q_EMIT failed(error);
                if (lost) {
                    ++generation;
                    pollTimer->stop();
                    dropTurn();
                    setState(State::Disconnected, error);
                }
            });

    clock.start();
    pollTimer->setInterval(1000);
    connect(pollTimer, &QTimer::timeout, this, &RotatorSession::poll);
    thread->start();
}

RotatorSession::~RotatorSession() {
    // The worker ends the thread itself once it has worked off what is queued, so the
    // rotator is closed on the thread that opened it.
    RotatorWorker* ending = worker;
    QMetaObject::invokeMethod(
        ending,
        [ending] {
            ending->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
}

// work runs on the worker thread with the worker; it must not reach back into the session,
// which may be gone by then.
template <typename Work>
void RotatorSession::post(Work work) {
    RotatorWorker* target = worker;
    QMetaObject::invokeMethod(
        target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
}

void RotatorSession::setState(State state, const QString& reason) {
    current = state;
    Q_EMIT stateChanged(state, reason);
}

std::optional<double> RotatorSession::requested() const {
    if (watch.state() != TurnWatch::State::Turning) return std::nullopt;
    return watch.target();
}

void RotatorSession::dropTurn() {
    const bool turning = watch.state() == TurnWatch::State::Turning;
    watch = TurnWatch();
    if (turning) Q_EMIT turnChanged(TurnWatch::State::Idle);
}

void RotatorSession::setPollIntervalMs(int ms) { pollTimer->setInterval(ms); }

void RotatorSession::open(const RotatorConnection& connection) {
    const int session = ++generation;
    pollTimer->stop();
    polling = false;
    dropTurn();
    setState(State::Connecting, QString());
    post([session, connection](RotatorWorker& w) { w.open(session, connection); });
}

void RotatorSession::close() {
    ++generation;
    pollTimer->stop();
    polling = false;
    dropTurn();
    post([](RotatorWorker& w) { w.close(); });
    if (current != State::Disconnected) setState(State::Disconnected, QString());
}

void RotatorSession::turnTo(double azimuth, double elevation) {
    if (current != State::Connected) {
        Q_EMIT failed(QStringLiteral("The rotator is not connected"));
        return;
    }
    const int session = generation;
    post(
        [session, azimuth, elevation](RotatorWorker& w) { w.turnTo(session, azimuth, elevation); });
    watch.start(azimuth, clock.elapsed());
    Q_EMIT turnChanged(TurnWatch::State::Turning);
}

void RotatorSession::stop() {
    if (current != State::Connected) return;
    const int session = generation;
    post([session](RotatorWorker& w) { w.stop(session); });
    if (watch.state() != TurnWatch::State::Turning) return;
    watch.stop();
    Q_EMIT turnChanged(TurnWatch::State::Stopped);
}

void RotatorSession::poll() {
    // A rotator slower than the poll interval gets one question at a time, not a queue.
    if (current != State::Connected || polling) return;
    polling = true;
    const int session = generation;
    post([session](RotatorWorker& w) { w.poll(session); });
}

// ---------------------------------------------------------------------------------------
// Worker thread

void RotatorWorker::report(int generation, const Failure& failure) {
    if (failure) Q_EMIT failed(generation, QString::fromStdString(*failure), rotator.lost());
}

void RotatorWorker::open(int generation, const RotatorConnection& connection) {
    const Failure failure = rotator.open(connection);
    Q_EMIT opened(generation, QString::fromStdString(failure.value_or("")), rotator.hasElevation());
}

void RotatorWorker::close() { rotator.close(); }

void RotatorWorker::turnTo(int generation, double azimuth, double elevation) {
    report(generation, rotator.turnTo(azimuth, elevation));
}

void RotatorWorker::stop(int generation) { report(generation, rotator.stop()); }

void RotatorWorker::poll(int generation) {
    double azimuth = 0;
    double elevation = 0;
    if (Failure failure = rotator.position(azimuth, elevation)) {
        report(generation, failure);
    } else {
        Q_EMIT positionRead(generation, azimuth, elevation);
    }
}

}  // namespace station

#include "RotatorSession.moc"
