// What the WSJT-X tests share: datagrams written field by field with QDataStream from the
// protocol description (independently of the library's own writer), a UDP socket on
// 127.0.0.1 that plays a WSJT-X instance, and the fixture datagrams WSJT-X itself sent.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkDatagram>
#include <QString>
#include <QTest>
#include <QUdpSocket>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace wsjtx_test {

// A datagram as WSJT-X writes one; fields are appended with <<, strings with utf8().
class Datagram {
  public:
    explicit Datagram(uint32_t type, const QByteArray& id = "WSJT-X", uint32_t schema = 3,
                      uint32_t magic = 0xadbccbda)
        : stream(&data, QIODevice::WriteOnly) {
        stream.setVersion(QDataStream::Qt_5_4);
        stream << magic << schema << type;
        utf8(id);
    }
    Datagram& utf8(const QByteArray& text) {
        stream << static_cast<uint32_t>(text.size());
        stream.writeRawData(text.constData(), static_cast<int>(text.size()));
        return *this;
    }
    Datagram& null() { return *this << uint32_t{0xffffffff}; }
    template <typename T>
    Datagram& operator<<(T value) {
        if constexpr (std::is_same_v<T, uint64_t>) {
            stream << static_cast<quint64>(value);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            stream << static_cast<qint64>(value);
        } else {
            stream << value;
        }
        return *this;
    }
    const QByteArray& bytes() const { return data; }

  private:
    QByteArray data;
    QDataStream stream;
};

// A Decode as WSJT-X 2.6 sends it: FT8, new, not low confidence, off air.
inline QByteArray decodeDatagram(const QByteArray& text, int32_t snr = -10,
                                 uint32_t msSinceMidnight = 45270000,
                                 const QByteArray& id = "WSJT-X") {
    Datagram d(2, id);
    d << true << msSinceMidnight << snr << 0.1 << uint32_t{1500};
    d.utf8("~").utf8(text) << false << true;
    return d.bytes();
}

// A Status on 2 m FT8 with the DX call and grid given.
inline QByteArray statusDatagram(const QByteArray& dxCall, const QByteArray& dxGrid,
                                 uint64_t dialHz = 144174000, const QByteArray& id = "WSJT-X") {
    Datagram d(1, id);
    d << dialHz;
    d.utf8("FT8").utf8(dxCall).utf8("-15").utf8("FT8")
        << false << false << false << uint32_t{1500} << uint32_t{1500};
    d.utf8("N1TST").utf8("FN31pr").utf8(dxGrid) << false;
    d.null() << false << uint8_t{0} << uint32_t{0xffffffff} << uint32_t{0xffffffff};
    d.utf8("Default").null();
    return d.bytes();
}

inline QByteArray heartbeatDatagram(uint32_t schema = 2, const QByteArray& id = "WSJT-X") {
    Datagram d(0, id, schema);
    d << uint32_t{3};
    d.utf8("2.6.1").utf8("");
    return d.bytes();
}

// A socket on 127.0.0.1 at a free port, sending as a WSJT-X instance would.
class FakeWsjtx {
  public:
    FakeWsjtx() { socket.bind(QHostAddress::LocalHost, 0); }
    void send(const QByteArray& datagram, uint16_t port) {
        socket.writeDatagram(datagram, QHostAddress::LocalHost, port);
    }
    // The next datagram sent back to us, or an empty one after timeoutMs.
    QByteArray receive(int timeoutMs = 10000) {
        if (!QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, timeoutMs)) return {};
        return socket.receiveDatagram().data();
    }
    uint16_t port() const { return socket.localPort(); }

  private:
    QUdpSocket socket;
};

// The datagram files of a fixture folder in their order of sending.
inline std::vector<QByteArray> fixtureDatagrams(const QString& folder) {
    std::vector<QByteArray> datagrams;
    const QDir dir(QStringLiteral(LOXALON_WSJTX_DATA "/") + folder + QStringLiteral("/datagrams"));
    for (const QString& name : dir.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) datagrams.push_back(file.readAll());
    }
    return datagrams;
}

}  // namespace wsjtx_test
