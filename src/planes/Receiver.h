// The link to a dump1090 receiver (Qt Core and Network): its BaseStation lines over TCP and,
// as a second source, the aircraft.json it writes into a folder, both read into one
// AircraftTable.
//
// Runs on the thread that owns it, driven by its event loop and never waiting on the peer: a
// receiver that closes is tried again every few seconds, one that stalls is reported as silent,
// half a line waits for its end (and is counted when the connection closes first). Refused
// lines and records are counted and the first ones reported through problem().
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "planes/Aircraft.h"

class QTcpSocket;
class QTimer;

namespace planes {

inline constexpr uint16_t kDefaultSbsPort = 30003;

// The records of a dump1090 aircraft.json text (its "aircraft" array; "now" and "seen_pos"
// give each position's age; "altitude": "ground" is on the ground): the reports, and in
// problems one text for each record refused ("record 3: no hex address"). A text that is not
// such a file gives no reports and one problem.
std::vector<Report> readAircraftJson(const QByteArray& text, std::vector<std::string>& problems);

class Receiver : public QObject {
    Q_OBJECT

  public:
    // How the BaseStation connection stands; Closed, Failed and Silent are troubles to tell.
    enum class Link { Off, Connecting, Connected, Closed, Failed, Silent };

    static constexpr int kRetryMs = 5000;         // after a close or a failed connection
    static constexpr int kSilentMs = 30000;       // no byte for this long: the receiver is silent
    static constexpr int kReportedProblems = 20;  // problems reported one by one; then counted

    explicit Receiver(QObject* parent = nullptr);
    ~Receiver() override;

    // Connects to the BaseStation port of host (closing what was open), now and again after
    // every close; the outcome comes through stateChanged.
    void connectTo(const QString& host, uint16_t port);
    // Reads folder/aircraft.json now and every second; an empty folder stops it.
    void watchJsonFolder(const QString& folder);
    void close();

    const AircraftTable& table() const { return aircraft; }
    // Seconds on the clock the table's times use.
    double now() const;
    QString state() const { return stateText; }
    Link link() const { return linkState; }
    bool isConnected() const;
    uint64_t halfLines() const { return halfLineCount; }
    uint64_t problemCount() const { return problems; }
    uint64_t overlongLines() const { return splitter.overlongLines(); }

    // Reads bytes as if they had come from the socket; the socket path calls it too.
    void takeBytes(const QByteArray& bytes);

  Q_SIGNALS:
    void aircraftChanged();
    void stateChanged(const QString& state);
    // A line or record refused, with where it was ("line 12", "aircraft.json record 3").
    void problem(const QString& text);

  private:
    void readSocket();
    void socketClosed();
    void socketFailed();
    void tick();
    void readJson();
    void setState(Link state, const QString& text);
    void report(const QString& text);

    QTcpSocket* socket = nullptr;
    QTimer* retryTimer;
    QTimer* tickTimer;
    QString host;
    uint16_t port = 0;
    QString jsonFolder;
    QString jsonFault;  // why the file could not be read the last time
    QElapsedTimer clock;
    QElapsedTimer sinceBytes;
    LineSplitter splitter;
    AircraftTable aircraft;
    QString stateText;
    Link linkState = Link::Off;
    uint64_t halfLineCount = 0;
    uint64_t problems = 0;
    uint64_t lineNumber = 0;
    bool silent = false;
};

}  // namespace planes
