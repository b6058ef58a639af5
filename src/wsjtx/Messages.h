// WSJT-X's UDP messages as its public protocol description (NetworkMessage.hpp) lays them out:
// a big-endian header (magic 0xadbccbda, schema, message type, the sender's client id) and
// the fields of the type, strings as UTF-8 byte arrays with a 32-bit length (0xffffffff for a
// null string, which reads as empty), reals as 64-bit IEEE doubles in schemas 2 and 3.
//
// readDatagram never trusts a length field: a datagram cut anywhere, a length beyond its
// end, a wrong magic or an unsupported schema gives a DropReason and no message. Fields that
// later WSJT-X versions appended are optional: a datagram may end at the boundary before any
// of them and still reads, with their defaults. Bytes after the known fields are ignored,
// since the protocol grows by appending.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace wsjtx {

inline constexpr uint32_t kMagic = 0xadbccbda;
inline constexpr uint32_t kLowestSchema = 2;
inline constexpr uint32_t kHighestSchema = 3;

enum class Type : uint32_t {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    QsoLogged = 5,
    Close = 6,
    WsprDecode = 10,
    Location = 11,
    LoggedAdif = 12,
    HighlightCallsign = 13,
};

struct Heartbeat {
    uint32_t maxSchema = 0;
    QString version;
    QString revision;
};

struct Status {
    uint64_t dialHz = 0;
    QString mode;
    QString dxCall;  // empty when none is set
    QString report;
    QString txMode;
    bool txEnabled = false;
    bool transmitting = false;
    bool decoding = false;
    uint32_t rxDf = 0;  // Hz of audio
    uint32_t txDf = 0;
    QString deCall;
    QString deGrid;
    QString dxGrid;  // empty while the grid typed is incomplete
    // Appended in later versions.
    bool txWatchdog = false;
    QString subMode;
    bool fastMode = false;
    uint8_t specialOperation = 0;
    uint32_t frequencyTolerance = 0xffffffff;  // 0xffffffff: not applicable to the mode
    uint32_t trPeriod = 0xffffffff;            // seconds; 0xffffffff: not applicable
    QString configurationName;
    QString txMessage;
};

struct Decode {
    bool isNew = false;
    uint32_t msSinceMidnight = 0;  // UTC time of the period, 0..86399999
    int32_t snr = 0;               // dB
    double dt = 0;                 // seconds
    uint32_t df = 0;               // Hz of audio
    QString mode;                  // WSJT-X's mode character: "~" FT8, "&" MSK144, ":" Q65, ...
    QString message;               // as decoded, Q65's padding and decoder tag included
    bool lowConfidence = false;
    bool offAir = false;  // appended in later versions
};

// A Qt date-time as the protocol carries it; timeSpec 0 local, 1 UTC, 2 offset from UTC.
struct DateTime {
    int64_t julianDay = 0;
    uint32_t msSinceMidnight = 0;
    uint8_t timeSpec = 1;
    int32_t offsetSeconds = 0;  // with timeSpec 2
};

struct QsoLogged {
    DateTime timeOff;
    QString dxCall;
    QString dxGrid;  // as typed in WSJT-X; may be empty
    uint64_t txHz = 0;
    QString mode;
    QString reportSent;
    QString reportReceived;
    QString txPower;
    QString comments;
    QString name;
    DateTime timeOn;
    // Appended in later versions.
    QString operatorCall;
    QString myCall;
    QString myGrid;
    QString exchangeSent;
    QString exchangeReceived;
    QString propagationMode;
};

struct WsprDecode {
    bool isNew = false;
    uint32_t msSinceMidnight = 0;
    int32_t snr = 0;
    double dt = 0;
    uint64_t frequencyHz = 0;
    int32_t drift = 0;  // Hz
    QString call;
    QString grid;
    int32_t powerDbm = 0;
    bool offAir = false;  // appended in later versions
};

struct Clear {};
struct Close {};

struct LoggedAdif {
    QString adif;  // an ADIF header and one record
};

using Payload =
    std::variant<Heartbeat, Status, Decode, Clear, QsoLogged, Close, WsprDecode, LoggedAdif>;

struct Message {
    uint32_t schema = 0;
    QString id;  // the sending instance, "WSJT-X" or the name given with --rig-name
    Payload payload;
};

enum class DropReason {
    Truncated,        // ends inside the header or a field
    LengthBeyondEnd,  // a string claims more bytes than the datagram holds
    WrongMagic,
    UnsupportedSchema,  // not 2 or 3
    UnknownType,        // a type a listener does not read (or that WSJT-X never sends)
};
inline constexpr int kDropReasons = 5;

// "truncated", "length beyond end", "wrong magic", "unsupported schema", "unknown type".
const char* dropReasonText(DropReason reason);

struct ReadResult {
    std::optional<Message> message;             // set when the datagram was read
    DropReason reason = DropReason::Truncated;  // why not, when message is empty
};

ReadResult readDatagram(const char* data, qsizetype size);
inline ReadResult readDatagram(const QByteArray& datagram) {
    return readDatagram(datagram.constData(), datagram.size());
}

// A colour of Highlight Callsign, 8 bits a channel; an invalid colour clears a highlight.
struct Colour {
    bool valid = false;
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// The datagrams a listener sends. schema: the one the receiving instance uses (2 or 3).
QByteArray heartbeatDatagram(uint32_t schema, const QString& id, const QString& version);
QByteArray locationDatagram(uint32_t schema, const QString& id, const QString& grid);
QByteArray highlightCallsignDatagram(uint32_t schema, const QString& id, const QString& call,
                                     const Colour& background, const Colour& foreground,
                                     bool highlightLast);

}  // namespace wsjtx
