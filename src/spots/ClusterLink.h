// A telnet connection to a DX cluster node (DXSpider, AR-Cluster, CC Cluster, the Reverse
// Beacon Network): connects to host and port, logs in with the operator's call at the first
// prompt that asks for it ("login:", "call:" or "Please enter your call", with or without a
// line end after it), reads the lines into spots (spots/SpotLine.h) and reconnects after a
// drop or a failed attempt, each wait twice the one before up to kLongestWait, the first wait
// again once a connection has held for kSteadyConnection.
//
// Runs on the thread that owns it, driven by its event loop, and never blocks: a node that
// sends nothing keeps the link waiting without holding anything up, a connection attempt gives
// up after kConnectTimeout, a burst is read in slices of a few milliseconds and at most about
// kSliceSpots spots, each handed over before the event loop turns again. A line that does
// not read is counted with its reason and skipped; a line without an end is kept up to
// kMaxPending bytes, beyond which it is dropped as one bad line; a line cut off by a dropped
// connection is read as it arrived (so it is a bad line unless what came was whole).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "spots/SpotLine.h"

class QTcpSocket;
class QTimer;

namespace calls {
class CountryFile;
}

namespace spots {

// DXSpider's usual telnet port.
inline constexpr uint16_t kDefaultPort = 7300;

struct LinkOptions {
    QString host;  // a name or an address
    uint16_t port = kDefaultPort;
    QString call;  // my call, sent at the login prompt; must satisfy isLoginCall
};

// Whether call may be sent at a login prompt: 3 to 20 letters, digits, "/" and "-" (an SSID),
// so that nothing typed can carry a line end and a command to the node after it.
bool isLoginCall(const QString& call);

class ClusterLink : public QObject {
    Q_OBJECT

  public:
    enum class State {
        Closed,      // not opened, or closed
        Connecting,  // looking up the host or waiting for it to accept
        LoggingIn,   // connected, waiting for the prompt that asks for the call
        LoggedIn,    // the call was sent: reading spots
        Waiting,     // the connection dropped or failed; the next attempt comes after a wait
    };

    static constexpr std::chrono::milliseconds kFirstWait{2000};
    static constexpr std::chrono::milliseconds kLongestWait{300000};
    static constexpr std::chrono::milliseconds kSteadyConnection{60000};
    static constexpr std::chrono::milliseconds kConnectTimeout{15000};
    static constexpr qsizetype kMaxPending = 4096;
    // A slice stops reading once it holds this many spots (the read that passes it is
    // finished, a few hundred lines at most): what the receiver does with each spot, placing,
    // filtering, drawing, then fits in the same frame as the reading.
    static constexpr std::size_t kSliceSpots = 1000;

    explicit ClusterLink(QObject* parent = nullptr);
    ~ClusterLink() override;

    // Connects and keeps connecting until close(), closing what was open before. Answers an
    // error text for options that cannot work (no host, port 0, a call isLoginCall refuses),
    // else empty.
    QString open(const LinkOptions& options);
    void close();

    State state() const { return state_; }
    // The state in words for a status line: "Connected to host:port as CALL", "Waiting 4 s to
    // connect again: Connection refused", ...
    QString stateText() const;
    // The wait before the next attempt, while Waiting (the last one after); grows with each
    // failure.
    std::chrono::milliseconds waitingFor() const { return waiting_; }
    // For tests: the first and the longest wait (first at least 1 ms, longest at least first).
    void setWaits(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // The country file that decides VHF locator pairs (see parseLine); nullptr for none. Not
    // owned: it must outlive the link or be replaced first.
    void setCountries(const calls::CountryFile* countries) { countries_ = countries; }

    uint64_t spotCount() const { return spots_; }
    uint64_t badLines() const { return bad_; }
    // Bad lines by reason ("no frequency" -> 2), in the reasons' order.
    const QMap<QString, uint64_t>& badReasons() const { return badReasons_; }
    uint64_t connections() const { return connections_; }  // connections made, each counted once

  Q_SIGNALS:
    // The spots of one slice of reading, oldest first: about kSliceSpots at most.
    void spotsRead(const std::vector<spots::Spot>& spots);
    // A line was skipped: why, and the line's first characters as text.
    void lineRefused(const QString& why, const QString& start);
    void stateChanged();

  private:
    void connectNow();
    void connected();
    void readPending();
    void readSlice();
    void takeBytes(const QByteArray& chunk, std::vector<Spot>& batch);
    void takeLine(const QByteArray& line, std::vector<Spot>& batch);
    void deliver(const std::vector<Spot>& batch);
    void refuse(const QString& why, const QByteArray& line);
    void answerPrompt();
    void dropped(const QString& why);
    void setState(State state);

    QTcpSocket* socket_ = nullptr;
    QTimer* retryTimer_;
    QTimer* connectTimer_;
    LinkOptions options_;
    const calls::CountryFile* countries_ = nullptr;
    State state_ = State::Closed;
    QString lastError_;
    std::chrono::milliseconds firstWait_ = kFirstWait;
    std::chrono::milliseconds longestWait_ = kLongestWait;
    std::chrono::milliseconds wait_ = kFirstWait;  // the next failure's wait
    std::chrono::milliseconds waiting_{0};
    QElapsedTimer connectedFor_;
    QByteArray pending_;     // read, not yet a whole line
    bool skipping_ = false;  // dropping an overlong line up to its end
    bool sliceQueued_ = false;
    uint64_t spots_ = 0;
    uint64_t bad_ = 0;
    uint64_t connections_ = 0;
    QMap<QString, uint64_t> badReasons_;
};

}  // namespace spots
