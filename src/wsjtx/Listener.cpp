#include "wsjtx/Listener.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <functional>

namespace wsjtx {

namespace {

const QString kOurId = QStringLiteral("Loxalon");
const QString kOurVersion = QStringLiteral("2.0.0");
constexpr qint64 kSliceMs = 8;  // half a frame at 60 Hz

}  // namespace

Listener::Listener(QObject* parent) : QObject(parent), silenceTimer(new QTimer(this)) {
    connect(silenceTimer, &QTimer::timeout, this, &Listener::forgetSilent);
}

Listener::~Listener() = default;

QString Listener::listen(const ListenOptions& options) {
    close();
    socket = new QUdpSocket(this);
    const bool multicast = !options.group.isNull();
    if (multicast && !options.group.isMulticast()) {
        close();
        return QStringLiteral("%1 is not a multicast group").arg(options.group.toString());
    }
    // Other programs listen to the same group and port, so the port is shared when joining.
    // Unicast listens on the loopback only: what arrives steers the calculator, the rotator
    // and the stored stations, so no other host may send it unless the user chose a group.
    const bool bound = multicast
                           ? socket->bind(QHostAddress::AnyIPv4, options.port,
                                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                           : socket->bind(QHostAddress::LocalHost, options.port);
    if (!bound) {
        // One program alone may hold a port for itself; a multicast group is how WSJT-X's
        // messages reach several.
        const QString error =
            !multicast && socket->error() == QAbstractSocket::AddressInUseError
                ? QStringLiteral(
                      "cannot listen on port %1: another program holds it. To share "
                      "WSJT-X with that program, set WSJT-X's UDP Server to a "
                      "multicast group (such as 239.255.0.1) and give the same group "
                      "here and there")
                      .arg(options.port)
                : QStringLiteral("cannot listen on port %1: %2")
                      .arg(options.port)
                      .arg(socket->errorString());
        close();
        return error;
    }
    if (multicast) {
        bool joined = false;
        if (options.interfaceName.isEmpty()) {
            joined = socket->joinMulticastGroup(options.group);
        } else {
            const QNetworkInterface device =
                QNetworkInterface::interfaceFromName(options.interfaceName);
            if (!device.isValid()) {
                close();
                return QStringLiteral("no network interface %1").arg(options.interfaceName);
            }
            joined = socket->joinMulticastGroup(options.group, device);
        }
        if (!joined) {
            const QString error = QStringLiteral("cannot join %1: %2")
                                      .arg(options.group.toString(), socket->errorString());
            close();
            return error;
        }
    }
    connect(socket, &QUdpSocket::readyRead, this, &Listener::readPending);
    silenceTimer->start(checkInterval());
    return {};
}

void Listener::close() {
    silenceTimer->stop();
    queue.clear();
    if (socket) {
        socket->close();
        socket->deleteLater();
        socket = nullptr;
    }
    if (!heard.isEmpty()) {
        heard.clear();
        Q_EMIT instancesChanged();
    }
}

bool Listener::isListening() const { return socket != nullptr; }

uint16_t Listener::port() const { return socket ? socket->localPort() : 0; }

void Listener::setSilenceLimit(std::chrono::milliseconds limit) {
    silenceLimit = limit;
    if (silenceTimer->isActive()) silenceTimer->start(checkInterval());
}

int Listener::checkInterval() const {
    return static_cast<int>(std::clamp<long long>(silenceLimit.count() / 4, 10, 1000));
}

uint64_t Listener::droppedTotal() const {
    uint64_t total = 0;
    for (uint64_t count : drops) total += count;
    return total;
}

void Listener::readPending() {
    // The socket is drained at once (only bytes are copied), so it keeps announcing what
    // arrives; what was read is taken in slices.
    while (socket && socket->hasPendingDatagrams()) {
        Arrived arrived;
        arrived.datagram.resize(std::max<qint64>(socket->pendingDatagramSize(), 0));
        const qint64 got = socket->readDatagram(arrived.datagram.data(), arrived.datagram.size(),
                                                &arrived.address, &arrived.port);
        if (got < 0) break;
        arrived.datagram.resize(got);
        queue.push_back(std::move(arrived));
    }
    takeQueued();
}

void Listener::takeQueued() {
    // A burst (a busy band's period ends with hundreds of decodes at once) is taken in
    // slices, so the event loop answers the user between them.
    QElapsedTimer slice;
    slice.start();
    while (!queue.empty()) {
        if (slice.hasExpired(kSliceMs)) {
            if (!takeScheduled) {
                takeScheduled = true;
                QTimer::singleShot(0, this, [this] {
                    takeScheduled = false;
                    takeQueued();
                });
            }
            return;
        }
        const Arrived arrived = std::move(queue.front());
        queue.pop_front();
        take(arrived.datagram, arrived.address, arrived.port);
    }
}

void Listener::take(const QByteArray& datagram, const QHostAddress& address, uint16_t port) {
    ReadResult result = readDatagram(datagram);
    if (!result.message) {
        ++drops[static_cast<std::size_t>(result.reason)];
        Q_EMIT datagramDropped(result.reason);
        return;
    }
    ++readCount;
    const Message& message = *result.message;
    bool changed = false;
    if (std::holds_alternative<Close>(message.payload)) {
        changed = heard.remove(message.id) > 0;
    } else {
        auto found = heard.find(message.id);
        if (found == heard.end()) {
            found = heard.insert(message.id, Instance{});
            found->id = message.id;
            changed = true;
        }
        found->address = address;
        found->port = port;
        found->schema = message.schema;
        found->lastHeard.start();
        if (const auto* status = std::get_if<Status>(&message.payload)) {
            changed = changed || found->mode != status->mode || found->dialHz != status->dialHz;
            found->mode = status->mode;
            found->dialHz = status->dialHz;
            found->dxCall = status->dxCall;
            found->dxGrid = status->dxGrid;
        }
        if (const auto* heartbeat = std::get_if<Heartbeat>(&message.payload)) {
            // Announcing our highest schema makes the instance switch to the highest both
            // speak; the header carries the schema it used, which it surely reads.
            const QByteArray answer = heartbeatDatagram(message.schema, kOurId, kOurVersion);
            if (socket) socket->writeDatagram(answer, address, port);
            found->schema = std::min(heartbeat->maxSchema, kHighestSchema);
            found->schema = std::max(found->schema, kLowestSchema);
        }
    }
    Q_EMIT messageRead(message);
    if (changed) Q_EMIT instancesChanged();
}

void Listener::forgetSilent() {
    bool changed = false;
    for (auto it = heard.begin(); it != heard.end();) {
        if (it->lastHeard.hasExpired(silenceLimit.count())) {
            it = heard.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) Q_EMIT instancesChanged();
}

int Listener::sendToAll(const std::function<QByteArray(const Instance&)>& datagram) {
    if (!socket) return 0;
    int sent = 0;
    for (const Instance& instance : std::as_const(heard)) {
        if (socket->writeDatagram(datagram(instance), instance.address, instance.port) >= 0) {
            ++sent;
        }
    }
    return sent;
}

int Listener::sendLocation(const QString& grid) {
    return sendToAll([&](const Instance& instance) {
        return locationDatagram(instance.schema, instance.id, grid);
    });
}

int Listener::sendHighlight(const QString& call, const Colour& background,
                            const Colour& foreground) {
    return sendToAll([&](const Instance& instance) {
        return highlightCallsignDatagram(instance.schema, instance.id, call, background, foreground,
                                         false);
    });
}

}  // namespace wsjtx
