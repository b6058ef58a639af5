// A listener on WSJT-X's UDP traffic: binds a port of 127.0.0.1 (or joins a multicast group
// on an interface), reads every datagram, keeps the WSJT-X instances heard with the
// address each sends from, and answers them the way a listener does (a Heartbeat announcing
// our highest schema to each Heartbeat; Location and Highlight Callsign on request), always
// to the address and port the instance's datagrams came from.
//
// Runs on the thread that owns it, driven by its event loop; a bad datagram is dropped and
// counted by reason, never read further.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "wsjtx/Messages.h"

class QTimer;
class QUdpSocket;

namespace wsjtx {

inline constexpr uint16_t kDefaultPort = 2237;

struct ListenOptions {
    uint16_t port = kDefaultPort;  // 0: any free port (see Listener::port)
    QHostAddress group;            // a multicast group to join; null: plain unicast
    QString interfaceName;         // the interface to join the group on; empty: the default
};

struct Instance {
    QString id;
    QHostAddress address;
    uint16_t port = 0;
    uint32_t schema = kLowestSchema;  // what we write to it: the schema it last used
    QString mode;                     // from its last Status
    uint64_t dialHz = 0;
    QString dxCall;
    QString dxGrid;
    QElapsedTimer lastHeard;
};

class Listener : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kSilenceLimit{15000};

    explicit Listener(QObject* parent = nullptr);
    ~Listener() override;

    // Starts listening, closing what was open before; answers an error text, or empty.
    QString listen(const ListenOptions& options);
    void close();
    bool isListening() const;
    uint16_t port() const;  // the bound port; 0 while not listening

    // An instance silent this long is forgotten (its Close forgets it at once).
    void setSilenceLimit(std::chrono::milliseconds limit);

    const QHash<QString, Instance>& instances() const { return heard; }
    uint64_t dropped(DropReason reason) const { return drops[static_cast<std::size_t>(reason)]; }
    uint64_t droppedTotal() const;
    uint64_t read() const { return readCount; }

    // Sent to every instance heard; answer how many were sent to.
    int sendLocation(const QString& grid);
    int sendHighlight(const QString& call, const Colour& background, const Colour& foreground);

    // Reads one datagram as if it had arrived from address:port; the socket path calls it too.
    void take(const QByteArray& datagram, const QHostAddress& address, uint16_t port);

  Q_SIGNALS:
    void messageRead(const wsjtx::Message& message);
    void datagramDropped(wsjtx::DropReason reason);
    // An instance was first heard, changed mode or frequency, or was forgotten.
    void instancesChanged();

  private:
    void readPending();
    void takeQueued();
    void forgetSilent();
    int checkInterval() const;  // ms between looks for silent instances
    int sendToAll(const std::function<QByteArray(const Instance&)>& datagram);

    QUdpSocket* socket = nullptr;
    QTimer* silenceTimer;
    std::chrono::milliseconds silenceLimit = kSilenceLimit;
    QHash<QString, Instance> heard;
    std::array<uint64_t, kDropReasons> drops{};
    uint64_t readCount = 0;
    struct Arrived {
        QByteArray datagram;
        QHostAddress address;
        quint16 port = 0;
    };
    std::deque<Arrived> queue;  // read off the socket, not yet taken
    bool takeScheduled = false;
};

}  // namespace wsjtx
