// The GPS session of the windows: keeps a gpsd connection up and hands every report on.
// Connecting runs on a thread of its own with a deadline, so a host that never answers
// never blocks the caller's event loop; reports are read on the caller's thread when the
// socket has data. When gpsd goes away the session says so and connects again by itself.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "station/GpsFix.h"

class QSocketNotifier;
class QTimer;

namespace station {

class GpsClient;

class GpsSession : public QObject {
    Q_OBJECT

  public:
    explicit GpsSession(QObject* parent = nullptr);
    ~GpsSession() override;

    // Connects to gpsd at host:port and keeps connecting again whenever the connection is
    // lost or an attempt fails, until stop(). A running session is stopped first.
    void start(const std::string& host, int port);
    void stop();
    bool running() const { return wanted; }
    bool connected() const;

    // The latest report ("not connected" while there is no session).
    const GpsFix& fix() const;
    // Milliseconds since the last report with a position; -1 when there was none.
    qint64 fixAgeMs() const;

    // How long a connect may take, and then gpsd's greeting, and the pause before the next
    // attempt (milliseconds). A peer that does not greet in time is "not a gpsd at host:port".
    void setConnectTimeoutMs(int ms) { connectTimeoutMs = ms; }
    void setRetryIntervalMs(int ms);

  Q_SIGNALS:
    // Every report, in order; a repeated position is reported again.
    void reported(const station::GpsFix& fix);
    // The session came up, or went down with reason in words.
    void connectionChanged(bool connected, const QString& reason);

  private:
    struct Attempt;
    void attempt();
    void attemptFinished(const std::shared_ptr<Attempt>& finished);
    void attemptTimedOut();
    void readReports();
    void lose(const QString& reason);
    QString notGpsd() const;
    void dropConnection();

    std::string host;
    int port = 0;
    bool wanted = false;
    int connectTimeoutMs = 5000;
    std::unique_ptr<GpsClient> client;
    QSocketNotifier* notifier = nullptr;
    std::shared_ptr<Attempt> pending;  // the attempt being waited for
    int threadsRunning = 0;            // attempts whose connect has not returned yet
    QTimer* retryTimer;
    QTimer* deadline;
    QElapsedTimer sinceFix;
};

}  // namespace station
