#include "wsjtx/Messages.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace wsjtx {

namespace {

constexpr uint32_t kNullLength = 0xffffffff;

// Reads big-endian fields off a datagram. The first failure sticks: every later read answers
// a default, so a reader runs straight through and checks once. Nothing is allocated before
// the bytes a length claims are known to be there.
class Cursor {
  public:
    Cursor(const char* data, qsizetype size)
        : at(reinterpret_cast<const unsigned char*>(data)), left(size) {}

    bool failed() const { return failure.has_value(); }
    DropReason reason() const { return *failure; }
    bool atEnd() const { return left == 0; }

    uint64_t unsignedOf(int bytes) {
        if (!take(bytes)) return 0;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | at[i - bytes];
        return value;
    }
    uint8_t u8() { return static_cast<uint8_t>(unsignedOf(1)); }
    uint32_t u32() { return static_cast<uint32_t>(unsignedOf(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { return unsignedOf(8); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    bool boolean() { return u8() != 0; }
    double real() {
        const uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString utf8() {
        const uint32_t length = u32();
        if (failed() || length == kNullLength) return {};
        if (length > static_cast<uint64_t>(left)) {
            fail(DropReason::LengthBeyondEnd);
            return {};
        }
        const char* bytes = reinterpret_cast<const char*>(at);
        at += length;
        left -= length;
        return QString::fromUtf8(bytes, static_cast<qsizetype>(length));
    }
    DateTime dateTime() {
        DateTime value;
        value.julianDay = i64();
        value.msSinceMidnight = u32();
        value.timeSpec = u8();
        if (value.timeSpec == 2) value.offsetSeconds = i32();
        // A time-zone date-time (spec 3) carries a zone WSJT-X never sends; reading on would
        // misread every later field.
        if (value.timeSpec > 2) fail(DropReason::Truncated);
        return value;
    }

  private:
    bool take(int bytes) {
        if (failed()) return false;
        if (left < bytes) {
            fail(DropReason::Truncated);
            return false;
        }
        at += bytes;
        left -= bytes;
        return true;
    }
    void fail(DropReason reason) {
        if (!failure) failure = reason;
    }

    const unsigned char* at;
    qsizetype left;
    std::optional<DropReason> failure;
};

// The fields after the first appended one read only while bytes remain: a datagram of an
// older WSJT-X ends before them. Answers whether to go on.
bool more(const Cursor& cursor) { return !cursor.failed() && !cursor.atEnd(); }

Payload readStatus(Cursor& c) {
    Status s;
    s.dialHz = c.u64();
    s.mode = c.utf8();
    s.dxCall = c.utf8();
    s.report = c.utf8();
    s.txMode = c.utf8();
    s.txEnabled = c.boolean();
    s.transmitting = c.boolean();
    s.decoding = c.boolean();
    s.rxDf = c.u32();
    s.txDf = c.u32();
    s.deCall = c.utf8();
    s.deGrid = c.utf8();
    s.dxGrid = c.utf8();
    if (more(c)) s.txWatchdog = c.boolean();
    if (more(c)) s.subMode = c.utf8();
    if (more(c)) s.fastMode = c.boolean();
    if (more(c)) s.specialOperation = c.u8();
    if (more(c)) s.frequencyTolerance = c.u32();
    if (more(c)) s.trPeriod = c.u32();
    if (more(c)) s.configurationName = c.utf8();
    if (more(c)) s.txMessage = c.utf8();
    return s;
}

Payload readDecode(Cursor& c) {
    Decode d;
    d.isNew = c.boolean();
    d.msSinceMidnight = c.u32();
    d.snr = c.i32();
    d.dt = c.real();
    d.df = c.u32();
    d.mode = c.utf8();
    d.message = c.utf8();
    d.lowConfidence = c.boolean();
    if (more(c)) d.offAir = c.boolean();
    return d;
}

Payload readQsoLogged(Cursor& c) {
    QsoLogged q;
    q.timeOff = c.dateTime();
    q.dxCall = c.utf8();
    q.dxGrid = c.utf8();
    q.txHz = c.u64();
    q.mode = c.utf8();
    q.reportSent = c.utf8();
    q.reportReceived = c.utf8();
    q.txPower = c.utf8();
    q.comments = c.utf8();
    q.name = c.utf8();
    q.timeOn = c.dateTime();
    if (more(c)) q.operatorCall = c.utf8();
    if (more(c)) q.myCall = c.utf8();
    if (more(c)) q.myGrid = c.utf8();
    if (more(c)) q.exchangeSent = c.utf8();
    if (more(c)) q.exchangeReceived = c.utf8();
    if (more(c)) q.propagationMode = c.utf8();
    return q;
}

Payload readWspr(Cursor& c) {
    WsprDecode w;
    w.isNew = c.boolean();
    w.msSinceMidnight = c.u32();
    w.snr = c.i32();
    w.dt = c.real();
    w.frequencyHz = c.u64();
    w.drift = c.i32();
    w.call = c.utf8();
    w.grid = c.utf8();
    w.powerDbm = c.i32();
    if (more(c)) w.offAir = c.boolean();
    return w;
}

Payload readHeartbeat(Cursor& c) {
    Heartbeat h;
    h.maxSchema = c.u32();
    h.version = c.utf8();
    h.revision = c.utf8();
    return h;
}

// A stream as WSJT-X writes the header: the same QDataStream settings its schema names.
class Writer {
  public:
    Writer(uint32_t schema, Type type, const QString& id) : stream(&bytes, QIODevice::WriteOnly) {
        stream.setVersion(schema >= 3 ? QDataStream::Qt_5_4 : QDataStream::Qt_5_2);
        stream << kMagic << schema << static_cast<uint32_t>(type);
        utf8(id);
    }
    void utf8(const QString& text) {
        const QByteArray encoded = text.toUtf8();
        stream << static_cast<uint32_t>(encoded.size());
        stream.writeRawData(encoded.constData(), static_cast<int>(encoded.size()));
    }
    QDataStream& operator*() { return stream; }
    QByteArray done() { return bytes; }

  private:
    QByteArray bytes;
    QDataStream stream;
};

void writeColour(QDataStream& stream, const Colour& colour) {
    // QColor's stream form: spec (0 invalid, 1 RGB), then 16-bit alpha, red, green, blue, pad.
    const auto wide = [](uint8_t channel) { return static_cast<uint16_t>(channel * 0x101); };
    if (!colour.valid) {
        stream << static_cast<int8_t>(0) << static_cast<uint16_t>(0xffff) << uint16_t{0}
               << uint16_t{0} << uint16_t{0} << uint16_t{0};
        return;
    }
    stream << static_cast<int8_t>(1) << wide(colour.alpha) << wide(colour.red) << wide(colour.green)
           << wide(colour.blue) << uint16_t{0};
}

}  // namespace

const char* dropReasonText(DropReason reason) {
    switch (reason) {
        case DropReason::Truncated:
            return "truncated";
        case DropReason::LengthBeyondEnd:
            return "length beyond end";
        case DropReason::WrongMagic:
            return "wrong magic";
        case DropReason::UnsupportedSchema:
            return "unsupported schema";
        case DropReason::UnknownType:
            return "unknown type";
    }
    return "unknown type";
}

ReadResult readDatagram(const char* data, qsizetype size) {
    Cursor c(data, size);
    const uint32_t magic = c.u32();
    const uint32_t schema = c.u32();
    if (c.failed()) return {{}, c.reason()};
    if (magic != kMagic) return {{}, DropReason::WrongMagic};
    if (schema < kLowestSchema || schema > kHighestSchema) {
        return {{}, DropReason::UnsupportedSchema};
    }
    const uint32_t type = c.u32();
    Message message;
    message.schema = schema;
    message.id = c.utf8();
    if (c.failed()) return {{}, c.reason()};
    switch (static_cast<Type>(type)) {
        case Type::Heartbeat:
            message.payload = readHeartbeat(c);
            break;
        case Type::Status:
            message.payload = readStatus(c);
            break;
        case Type::Decode:
            message.payload = readDecode(c);
            break;
        case Type::Clear:
            message.payload = Clear{};
            break;
        case Type::QsoLogged:
            message.payload = readQsoLogged(c);
            break;
        case Type::Close:
            message.payload = Close{};
            break;
        case Type::WsprDecode:
            message.payload = readWspr(c);
            break;
        case Type::LoggedAdif:
            message.payload = LoggedAdif{c.utf8()};
            break;
        default:
            return {{}, DropReason::UnknownType};
    }
    if (c.failed()) return {{}, c.reason()};
    return {std::move(message), DropReason::Truncated};
}

QByteArray heartbeatDatagram(uint32_t schema, const QString& id, const QString& version) {
    Writer w(schema, Type::Heartbeat, id);
    *w << kHighestSchema;
    w.utf8(version);
    w.utf8(QString());
    return w.done();
}

QByteArray locationDatagram(uint32_t schema, const QString& id, const QString& grid) {
    Writer w(schema, Type::Location, id);
    w.utf8(grid);
    return w.done();
}

QByteArray highlightCallsignDatagram(uint32_t schema, const QString& id, const QString& call,
                                     const Colour& background, const Colour& foreground,
                                     bool highlightLast) {
    Writer w(schema, Type::HighlightCallsign, id);
    w.utf8(call);
    writeColour(*w, background);
    writeColour(*w, foreground);
    *w << highlightLast;
    return w.done();
}

}  // namespace wsjtx
