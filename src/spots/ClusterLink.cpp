#include "spots/ClusterLink.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <string_view>

namespace spots {

namespace {

constexpr qint64 kSliceMs =
    4;  // a quarter of a frame at 60 Hz: the spots read then go into the window too
constexpr qint64 kReadSize = 16384;
constexpr qsizetype kShownLength = 60;

// The line's start for a message: printable ASCII, anything else as ".".
QString shownStart(const QByteArray& line) {
    QString shown;
    for (qsizetype i = 0; i < line.size() && i < kShownLength; ++i) {
        const char c = line[i];
        shown += (c >= 0x20 && c < 0x7f) ? QLatin1Char(c) : QLatin1Char('.');
    }
    return shown;
}

bool asksForCall(const QByteArray& text) {
    const QByteArray lower = text.toLower();
    return lower.contains("login:") || lower.contains("call:") ||
           lower.contains("please enter your call");
}

}  // namespace

bool isLoginCall(const QString& call) {
    if (call.size() < 3 || call.size() > 20) return false;
    return std::all_of(call.begin(), call.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'/' || c == u'-';
    });
}

ClusterLink::ClusterLink(QObject* parent)
    : QObject(parent), retryTimer_(new QTimer(this)), connectTimer_(new QTimer(this)) {
    retryTimer_->setSingleShot(true);
    connectTimer_->setSingleShot(true);
    connect(retryTimer_, &QTimer::timeout, this, &ClusterLink::connectNow);
    connect(connectTimer_, &QTimer::timeout, this, [this] {
        dropped(QStringLiteral("no answer in %1 s").arg(kConnectTimeout.count() / 1000));
    });
}

ClusterLink::~ClusterLink() = default;

QString ClusterLink::open(const LinkOptions& options) {
    close();
    if (options.host.trimmed().isEmpty()) return QStringLiteral("no node given");
    if (options.port == 0) return QStringLiteral("port 0 is no port");
    if (!isLoginCall(options.call.trimmed())) {
        return QStringLiteral("\"%1\" is no call to log in with").arg(options.call);
    }
    options_ = options;
    options_.host = options.host.trimmed();
    options_.call = options.call.trimmed().toUpper();
    wait_ = firstWait_;
    connectNow();
    return {};
}

void ClusterLink::close() {
    retryTimer_->stop();
    connectTimer_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    pending_.clear();
    skipping_ = false;
    setState(State::Closed);
}

void ClusterLink::setWaits(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    firstWait_ = std::max(first, std::chrono::milliseconds{1});
    longestWait_ = std::max(longest, firstWait_);
    wait_ = firstWait_;
}

QString ClusterLink::stateText() const {
    const QString node = QStringLiteral("%1:%2").arg(options_.host).arg(options_.port);
    switch (state_) {
        case State::Closed:
            return QStringLiteral("Not connected");
        case State::Connecting:
            return QStringLiteral("Connecting to %1").arg(node);
        case State::LoggingIn:
            return QStringLiteral("Connected to %1, waiting for the login prompt").arg(node);
        case State::LoggedIn:
            return QStringLiteral("Connected to %1 as %2").arg(node, options_.call);
        case State::Waiting: {
            const qint64 seconds = (waiting_.count() + 999) / 1000;
            return QStringLiteral("Connecting to %1 again in %2 s: %3")
                .arg(node)
                .arg(seconds)
                .arg(lastError_);
        }
    }
    return {};
}

void ClusterLink::connectNow() {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &ClusterLink::connected);
    connect(socket_, &QTcpSocket::readyRead, this, &ClusterLink::readPending);
    connect(socket_, &QTcpSocket::disconnected, this,
            [this] { dropped(QStringLiteral("the node closed the connection")); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        dropped(socket_ ? socket_->errorString() : QString());
    });
    pending_.clear();
    skipping_ = false;
    setState(State::Connecting);
    connectTimer_->start(kConnectTimeout);
    socket_->connectToHost(options_.host, options_.port);
}

void ClusterLink::connected() {
    connectTimer_->stop();
    ++connections_;
    connectedFor_.start();
    // A link through a NAT router that forgot it is found dead in time even when no spot comes.
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    setState(State::LoggingIn);
}

void ClusterLink::readPending() {
    if (!sliceQueued_) readSlice();
}

void ClusterLink::readSlice() {
    QElapsedTimer slice;
    slice.start();
    std::vector<Spot> batch;
    while (socket_ && socket_->bytesAvailable() > 0 && slice.elapsed() < kSliceMs &&
           batch.size() < kSliceSpots) {
        takeBytes(socket_->read(kReadSize), batch);
        // Prompts end without a line end: the node waits for the answer after them, and what
        // it sends next starts a line of its own.
        if (state_ == State::LoggingIn && asksForCall(pending_)) {
            answerPrompt();
            pending_.clear();
        }
    }
    deliver(batch);
    if (socket_ && socket_->bytesAvailable() > 0 && !sliceQueued_) {
        // The rest of a burst comes after the event loop has drawn and taken input.
        sliceQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            sliceQueued_ = false;
            readSlice();
        });
    }
}

void ClusterLink::takeBytes(const QByteArray& chunk, std::vector<Spot>& batch) {
    qsizetype from = 0;
    for (qsizetype end = chunk.indexOf('\n'); end >= 0; end = chunk.indexOf('\n', from)) {
        if (!skipping_) {
            pending_.append(chunk.constData() + from, end - from);
            takeLine(pending_, batch);
        }
        pending_.clear();
        skipping_ = false;
        from = end + 1;
    }
    if (!skipping_) pending_.append(chunk.constData() + from, chunk.size() - from);
    if (pending_.size() > kMaxPending) {
        refuse(QStringLiteral("longer than %1 characters without a line end").arg(kMaxPending),
               pending_);
        pending_.clear();
        skipping_ = true;
    }
}

void ClusterLink::deliver(const std::vector<Spot>& batch) {
    if (batch.empty()) return;
    spots_ += batch.size();
    Q_EMIT spotsRead(batch);
}

void ClusterLink::takeLine(const QByteArray& line, std::vector<Spot>& batch) {
    if (state_ == State::LoggingIn && asksForCall(line)) {
        answerPrompt();
        return;
    }
    LineResult result = parseLine(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size())), countries_);
    if (result.kind == LineKind::Spot) {
        batch.push_back(std::move(result.spot));
    } else if (result.kind == LineKind::Bad) {
        refuse(QString::fromLatin1(result.why.data(), static_cast<qsizetype>(result.why.size())),
               line);
    }
}

void ClusterLink::refuse(const QString& why, const QByteArray& line) {
    ++bad_;
    ++badReasons_[why];
    Q_EMIT lineRefused(why, shownStart(line));
}

void ClusterLink::answerPrompt() {
    if (!socket_) return;
    socket_->write(options_.call.toLatin1() + "\r\n");
    setState(State::LoggedIn);
}

void ClusterLink::dropped(const QString& why) {
    if (!socket_) return;
    connectTimer_->stop();
    socket_->disconnect(this);
    // What the node sent before it closed is read first, a last line without its end too.
    std::vector<Spot> batch;
    takeBytes(socket_->readAll(), batch);
    if (!skipping_ && !pending_.isEmpty()) takeLine(pending_, batch);
    pending_.clear();
    skipping_ = false;
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
    lastError_ = why;
    const bool steady = connectedFor_.isValid() &&
                        connectedFor_.elapsed() >= static_cast<qint64>(kSteadyConnection.count());
    connectedFor_.invalidate();
    if (steady) wait_ = firstWait_;
    waiting_ = wait_;
    wait_ = std::min(wait_ * 2, longestWait_);
    retryTimer_->start(waiting_);
    setState(State::Waiting);
    deliver(batch);
}

void ClusterLink::setState(State state) {
    if (state == state_ && state != State::Waiting) return;
    state_ = state;
    Q_EMIT stateChanged();
}

}  // namespace spots
