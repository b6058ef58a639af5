#include "station/GpsSession.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "station/GpsClient.h"

namespace station {

// What a connect thread hands back. The thread owns it with the session until it ends;
// whoever still holds it then closes the client it made.
struct GpsSession::Attempt {
    std::string host;
    int port = 0;
    std::unique_ptr<GpsClient> client = std::make_unique<GpsClient>();
    Failure error;
};

namespace {

const GpsFix kNotConnected{};
constexpr int kMostHangingConnects = 3;

}  // namespace

GpsSession::GpsSession(QObject* parent)
    : QObject(parent), retryTimer(new QTimer(this)), deadline(new QTimer(this)) {
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(2000);
    connect(retryTimer, &QTimer::timeout, this, &GpsSession::attempt);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, &GpsSession::attemptTimedOut);
}

GpsSession::~GpsSession() { stop(); }

void GpsSession::setRetryIntervalMs(int ms) { retryTimer->setInterval(ms); }

void GpsSession::start(const std::string& newHost, int newPort) {
    stop();
    host = newHost;
    port = newPort;
    wanted = true;
    attempt();
}

void GpsSession::stop() {
    const bool wasConnected = connected();
    wanted = false;
    retryTimer->stop();
    deadline->stop();
    pending.reset();
    dropConnection();
    if (wasConnected) Q_EMIT connectionChanged(false, QStringLiteral("disconnected"));
}

bool GpsSession::connected() const { return client && client->isOpen(); }

const GpsFix& GpsSession::fix() const { return client ? client->fix() : kNotConnected; }

qint64 GpsSession::fixAgeMs() const { return sinceFix.isValid() ? sinceFix.elapsed() : -1; }

void GpsSession::attempt() {
    if (!wanted || pending || connected()) return;
    // An abandoned connect that still hangs holds its thread until the system gives up on
    // it (about two minutes); a few of them at a time are enough.
    if (threadsRunning >= kMostHangingConnects) {
        retryTimer->start();
        return;
    }
    auto job = std::make_shared<Attempt>();
    job->host = host;
    job->port = port;
    pending = job;
    QThread* thread =
        QThread::create([job] { job->error = job->client->open(job->host, job->port); });
    ++threadsRunning;
    // The session's own slot comes first and takes the client; the thread's clean-up runs
    // even when the session is gone, and ends whatever client was left behind with job.
    connect(thread, &QThread::finished, this, [this, job] {
        --threadsRunning;
        attemptFinished(job);
    });
    connect(thread, &QThread::finished, thread, [thread, job] {
        job->client.reset();
        thread->deleteLater();
    });
    deadline->start(connectTimeoutMs);
    thread->start();
}

void GpsSession::attemptFinished(const std::shared_ptr<Attempt>& finished) {
    if (finished != pending) return;  // timed out or stopped meanwhile
    pending.reset();
    deadline->stop();
    if (finished->error) {
        Q_EMIT connectionChanged(false, QString::fromStdString(*finished->error));
        retryTimer->start();
        return;
    }
    client = std::move(finished->client);
    notifier = new QSocketNotifier(client->socket(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &GpsSession::readReports);
    deadline->start(connectTimeoutMs);
    Q_EMIT connectionChanged(true, QString());
    Q_EMIT reported(client->fix());
}

void GpsSession::attemptTimedOut() {
    // Connected, but what answers has not greeted as gpsd does within the time allowed.
    if (connected() && !client->heard()) {
        lose(notGpsd());
        return;
    }
    if (!pending) return;
    const QString where =
        QStringLiteral("gpsd at %1:%2").arg(QString::fromStdString(host)).arg(port);
    pending.reset();
    Q_EMIT connectionChanged(false, where + QStringLiteral(" did not answer in time"));
    retryTimer->start();
}

void GpsSession::readReports() {
    // libgps keeps what it has received beyond one report in a buffer of its own, which
    // the socket notifier cannot see: read until that buffer is empty too, but no longer
    // than reads make progress (half a line waits for the notifier).
    do {
        const bool heard = client->heard();
        switch (client->read()) {
            case GpsClient::Read::Closed:
                lose(heard ? QStringLiteral("gpsd closed the connection") : notGpsd());
                return;
            case GpsClient::Read::NoProgress:
                return;
            case GpsClient::Read::Report:
                break;
        }
        if (client->heard()) deadline->stop();
        if (client->fix().hasPosition()) sinceFix.start();
        Q_EMIT reported(client->fix());
    } while (client && client->waiting(0));
}

QString GpsSession::notGpsd() const {
    return QStringLiteral("not a gpsd at %1:%2").arg(QString::fromStdString(host)).arg(port);
}

void GpsSession::lose(const QString& reason) {
    deadline->stop();
    dropConnection();
    Q_EMIT connectionChanged(false, reason);
    Q_EMIT reported(kNotConnected);
    if (wanted) retryTimer->start();
}

void GpsSession::dropConnection() {
    // The notifier may be the one whose signal is being handled right now.
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    client.reset();
}

}  // namespace station
