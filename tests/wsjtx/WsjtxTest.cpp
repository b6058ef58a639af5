// The WSJT-X library over real UDP on 127.0.0.1: WSJT-X's own datagrams, datagrams of every
// type built from the protocol description, what the listener sends back, bad datagrams, and
// the calls and grids taken from decode texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <cmath>

#include "WsjtxTestSupport.h"
#include "wsjtx/DecodeText.h"
#include "wsjtx/Heard.h"
#include "wsjtx/Listener.h"

namespace {

using namespace wsjtx_test;
using wsjtx::DropReason;
using wsjtx::Message;

// A listener at a free port that keeps every message it reads.
class ListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wsjtx::ListenOptions options;
        options.port = 0;
        ASSERT_EQ(listener.listen(options), QString());
        QObject::connect(&listener, &wsjtx::Listener::messageRead,
                         [this](const Message& message) { messages.push_back(message); });
    }

    // Sends the datagrams and waits until the listener has read or dropped them all.
    void exchange(const std::vector<QByteArray>& datagrams) {
        const uint64_t before = listener.read() + listener.droppedTotal();
        for (const QByteArray& datagram : datagrams) wsjtx.send(datagram, listener.port());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return listener.read() + listener.droppedTotal() >= before + datagrams.size(); },
            20000));
    }

    template <typename T>
    std::vector<T> payloads() const {
        std::vector<T> found;
        for (const Message& message : messages) {
            if (const T* payload = std::get_if<T>(&message.payload)) found.push_back(*payload);
        }
        return found;
    }

    wsjtx::Listener listener;
    FakeWsjtx wsjtx;
    std::vector<Message> messages;
};

TEST_F(ListenerTest, ReadsEveryDatagramWsjtxSentAndForgetsItAtClose) {
    for (const char* folder : {"A_fresh_start_no_server_reply", "B_negotiated_schema3_ft8"}) {
        SCOPED_TRACE(folder);
        messages.clear();
        const auto datagrams = fixtureDatagrams(QString::fromLatin1(folder));
        ASSERT_GT(datagrams.size(), 20u);
        exchange(datagrams);
        EXPECT_EQ(listener.droppedTotal(), 0u);
        EXPECT_EQ(messages.size(), datagrams.size());
        EXPECT_TRUE(listener.instances().isEmpty()) << "the Close at the end forgets WSJT-X";
        for (const Message& message : messages) EXPECT_EQ(message.id, "WSJT-X");
    }
    // Schema 3 after the negotiation; the payloads are the same.
    EXPECT_EQ(messages.back().schema, 3u);

    const auto decodes = payloads<wsjtx::Decode>();
    ASSERT_FALSE(decodes.empty());
    const auto q65 =
        std::find_if(decodes.begin(), decodes.end(), [](const auto& d) { return d.mode == ":"; });
    ASSERT_NE(q65, decodes.end());
    EXPECT_EQ(q65->message, "K1ABC W9XYZ EN37                      q0");
    EXPECT_EQ(q65->snr, -16);
    EXPECT_EQ(q65->msSinceMidnight, 45360000u);
    EXPECT_FLOAT_EQ(static_cast<float>(q65->dt), -0.2f);
    EXPECT_TRUE(q65->offAir);

    const auto logged = payloads<wsjtx::QsoLogged>();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].dxCall, "W9XYZ");
    EXPECT_EQ(logged[0].dxGrid, "EN37WB");
    EXPECT_EQ(logged[0].timeOff.julianDay, 2461388);
    EXPECT_EQ(logged[0].timeOff.msSinceMidnight, 16543727u);
    EXPECT_EQ(logged[0].exchangeReceived, "599002");
    EXPECT_EQ(logged[0].propagationMode, "TR");
    const auto adif = payloads<wsjtx::LoggedAdif>();
    ASSERT_EQ(adif.size(), 1u);
    EXPECT_TRUE(adif[0].adif.contains("<gridsquare:6>EN37WB"));

    const auto statuses = payloads<wsjtx::Status>();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().dxGrid, "") << "a null string reads as empty";
    EXPECT_EQ(statuses.front().frequencyTolerance, 0xffffffffu);
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const auto& s) {
        return s.dxCall == "W9XYZ" && s.dxGrid == "EN37WB" && s.dialHz == 14074000;
    }));
    EXPECT_EQ(payloads<wsjtx::Clear>().size(), 1u);
}

TEST_F(ListenerTest, ReadsEveryTypeWithOptionalAndAppendedFields) {
    // Status of an older WSJT-X that ends after the DX grid; a Decode without "off air";
    // a Decode with bytes a later version appended.
    Datagram oldStatus(1);
    oldStatus << uint64_t{50313000};
    oldStatus.utf8("FT8").utf8("K1ABC").utf8("-05").utf8("FT8")
        << true << false << true << uint32_t{1200} << uint32_t{900};
    oldStatus.utf8("N1TST").utf8("FN31").utf8("FN42");
    Datagram oldDecode(2, "WSJT-X", 2);
    oldDecode << false << uint32_t{3600000} << int32_t{-24} << -0.0 << uint32_t{2999};
    oldDecode.utf8("+").utf8("CQ K1ABC FN42") << true;
    QByteArray grownDecode = decodeDatagram("K1ABC W9XYZ EN37", 3);
    grownDecode.append("\x01\x02\x03\x04 appended", 14);
    Datagram qso(5, "rig 2");
    qso << int64_t{2461388} << uint32_t{1000} << uint8_t{2} << int32_t{3600};
    qso.utf8("G4ABC/P").utf8("IO91np") << uint64_t{144300000};
    qso.utf8("FT8").utf8("-10").utf8("-12").null().utf8("").utf8("");
    qso << int64_t{2461388} << uint32_t{0} << uint8_t{1};  // ends before the appended fields
    Datagram wspr(10);
    wspr << true << uint32_t{60000} << int32_t{-21} << 0.5 << uint64_t{144490500} << int32_t{-1};
    wspr.utf8("K1ABC").utf8("FN42") << int32_t{37} << true;
    Datagram clearWithWindow(3);
    clearWithWindow << uint8_t{2};
    Datagram adif(12);
    adif.utf8("<call:5>W9XYZ <gridsquare:4>EN37 <eor>");
    exchange({heartbeatDatagram(), oldStatus.bytes(), oldDecode.bytes(), grownDecode, qso.bytes(),
              wspr.bytes(), clearWithWindow.bytes(), adif.bytes(), Datagram(6, "rig 2").bytes()});
    EXPECT_EQ(listener.droppedTotal(), 0u);
    ASSERT_EQ(messages.size(), 9u);

    const auto heartbeat = std::get<wsjtx::Heartbeat>(messages[0].payload);
    EXPECT_EQ(heartbeat.maxSchema, 3u);
    EXPECT_EQ(heartbeat.version, "2.6.1");
    const auto status = std::get<wsjtx::Status>(messages[1].payload);
    EXPECT_EQ(status.dialHz, 50313000u);
    EXPECT_EQ(status.dxCall, "K1ABC");
    EXPECT_EQ(status.dxGrid, "FN42");
    EXPECT_TRUE(status.decoding);
    EXPECT_EQ(status.txDf, 900u);
    EXPECT_EQ(status.configurationName, "");
    const auto decode = std::get<wsjtx::Decode>(messages[2].payload);
    EXPECT_EQ(messages[2].schema, 2u);
    EXPECT_EQ(decode.snr, -24);
    EXPECT_TRUE(std::signbit(decode.dt));
    EXPECT_EQ(decode.df, 2999u);
    EXPECT_TRUE(decode.lowConfidence);
    EXPECT_FALSE(decode.offAir);
    EXPECT_EQ(std::get<wsjtx::Decode>(messages[3].payload).message, "K1ABC W9XYZ EN37");
    const auto logged = std::get<wsjtx::QsoLogged>(messages[4].payload);
    EXPECT_EQ(messages[4].id, "rig 2");
    EXPECT_EQ(logged.timeOff.timeSpec, 2);
    EXPECT_EQ(logged.timeOff.offsetSeconds, 3600);
    EXPECT_EQ(logged.dxGrid, "IO91np");
    EXPECT_EQ(logged.txPower, "");
    EXPECT_EQ(logged.myGrid, "");
    const auto spot = std::get<wsjtx::WsprDecode>(messages[5].payload);
    EXPECT_EQ(spot.frequencyHz, 144490500u);
    EXPECT_EQ(spot.grid, "FN42");
    EXPECT_EQ(spot.powerDbm, 37);
    EXPECT_TRUE(std::holds_alternative<wsjtx::Clear>(messages[6].payload));
    EXPECT_TRUE(std::get<wsjtx::LoggedAdif>(messages[7].payload).adif.startsWith("<call:5>"));
    EXPECT_TRUE(std::holds_alternative<wsjtx::Close>(messages[8].payload));
    EXPECT_TRUE(listener.instances().contains("WSJT-X"));
    EXPECT_FALSE(listener.instances().contains("rig 2"));
}

TEST_F(ListenerTest, DropsBadDatagramsAndCountsTheirReasons) {
    QByteArray hugeLength = Datagram(2).bytes();
    hugeLength.chop(6);  // the id "WSJT-X"
    hugeLength.replace(hugeLength.size() - 4, 4, QByteArray("\x7f\xff\xff\xf0", 4));
    Datagram stringBeyondEnd(12);
    stringBeyondEnd << uint32_t{100};
    stringBeyondEnd.utf8("short");
    const QByteArray decode = decodeDatagram("CQ K1ABC FN42");
    const struct {
        const char* name;
        QByteArray datagram;
        DropReason reason;
    } cases[] = {
        {"empty", QByteArray(), DropReason::Truncated},
        {"cut in the magic", decode.left(3), DropReason::Truncated},
        {"cut in a number", heartbeatDatagram().left(24), DropReason::Truncated},
        {"cut in a text", decode.left(decode.size() - 4), DropReason::LengthBeyondEnd},
        {"cut after the mandatory fields", decode.left(decode.size() - 2), DropReason::Truncated},
        {"id length beyond end", hugeLength, DropReason::LengthBeyondEnd},
        {"text length beyond end", stringBeyondEnd.bytes(), DropReason::LengthBeyondEnd},
        {"wrong magic", Datagram(2, "WSJT-X", 3, 0xdabccbad).bytes(), DropReason::WrongMagic},
        {"schema 1", Datagram(0, "WSJT-X", 1).bytes(), DropReason::UnsupportedSchema},
        {"schema 4", Datagram(0, "WSJT-X", 4).bytes(), DropReason::UnsupportedSchema},
        {"unknown type", Datagram(99).bytes(), DropReason::UnknownType},
        {"a type only servers send", Datagram(4).bytes(), DropReason::UnknownType},
    };
    std::vector<QByteArray> datagrams;
    std::array<uint64_t, wsjtx::kDropReasons> expected{};
    for (const auto& c : cases) {
        datagrams.push_back(c.datagram);
        ++expected[static_cast<std::size_t>(c.reason)];
        const auto result = wsjtx::readDatagram(c.datagram);
        EXPECT_FALSE(result.message) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
    }
    exchange(datagrams);
    EXPECT_TRUE(messages.empty());
    for (int reason = 0; reason < wsjtx::kDropReasons; ++reason) {
        EXPECT_EQ(listener.dropped(static_cast<DropReason>(reason)), expected[reason])
            << wsjtx::dropReasonText(static_cast<DropReason>(reason));
    }
    // The listener reads on after bad datagrams.
    exchange({decodeDatagram("CQ K1ABC FN42")});
    EXPECT_EQ(messages.size(), 1u);
}

// Every prefix of every datagram WSJT-X sent reads as the whole or is dropped as cut; only a
// cut at the boundary before a field later versions appended still reads.
TEST(DatagramReader, EveryPrefixOfRealDatagramsIsDroppedOrReadWhole) {
    for (const char* folder : {"A_fresh_start_no_server_reply", "B_negotiated_schema3_ft8"}) {
        for (const QByteArray& datagram : fixtureDatagrams(QString::fromLatin1(folder))) {
            ASSERT_TRUE(wsjtx::readDatagram(datagram).message);
            for (qsizetype size = 0; size < datagram.size(); ++size) {
                const auto result = wsjtx::readDatagram(datagram.constData(), size);
                if (result.message) continue;
                EXPECT_TRUE(result.reason == DropReason::Truncated ||
                            result.reason == DropReason::LengthBeyondEnd)
                    << folder << " prefix " << size;
            }
        }
    }
}

TEST_F(ListenerTest, AnswersHeartbeatsAndSendsLocationAndHighlightToTheSender) {
    exchange({heartbeatDatagram(2, "rover")});
    const QByteArray answer = wsjtx.receive();
    ASSERT_FALSE(answer.isEmpty()) << "a Heartbeat is answered";
    QDataStream in(answer);
    uint32_t magic = 0, schema = 0, type = 0, maxSchema = 0;
    QByteArray id;
    in >> magic >> schema >> type >> id >> maxSchema;
    EXPECT_EQ(magic, 0xadbccbdau);
    EXPECT_EQ(schema, 2u) << "written in the schema the instance used";
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(maxSchema, 3u) << "announces our highest schema";

    EXPECT_EQ(listener.sendLocation("FN31pr"), 1);
    QDataStream location(wsjtx.receive());
    QByteArray grid;
    location >> magic >> schema >> type >> id >> grid;
    EXPECT_EQ(schema, 3u) << "the negotiated schema";
    EXPECT_EQ(type, 11u);
    EXPECT_EQ(id, "rover") << "addressed to the instance by its id";
    EXPECT_EQ(grid, "FN31pr");

    const wsjtx::Colour yellow{true, 255, 255, 0, 255};
    EXPECT_EQ(listener.sendHighlight("K1ABC", yellow, {}), 1);
    QDataStream highlight(wsjtx.receive());
    QByteArray call;
    int8_t spec = 0;
    uint16_t alpha = 0, red = 0, green = 0, blue = 0, pad = 0;
    highlight >> magic >> schema >> type >> id >> call >> spec >> alpha >> red >> green >> blue >>
        pad;
    EXPECT_EQ(type, 13u);
    EXPECT_EQ(call, "K1ABC");
    EXPECT_EQ(spec, 1);
    EXPECT_EQ(red, 0xffff);
    EXPECT_EQ(blue, 0);
    int8_t foregroundSpec = -1;
    highlight >> foregroundSpec >> alpha >> red >> green >> blue >> pad;
    bool last = true;
    highlight >> last;
    EXPECT_EQ(foregroundSpec, 0) << "an invalid colour leaves the foreground alone";
    EXPECT_FALSE(last);
    EXPECT_EQ(highlight.status(), QDataStream::Ok);
    EXPECT_TRUE(highlight.atEnd());
}

TEST_F(ListenerTest, ForgetsAnInstanceAfterItsSilence) {
    listener.setSilenceLimit(std::chrono::milliseconds(200));
    exchange({statusDatagram("", "", 144174000, "rig A")});
    ASSERT_EQ(listener.instances().value("rig A").mode, "FT8");
    EXPECT_EQ(listener.instances().value("rig A").dialHz, 144174000u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener.instances().isEmpty(); }, 20000));
}

TEST(MulticastListener, HearsAGroupOnTheLoopbackDevice) {
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName("lo");
    if (!loopback.isValid() || !(loopback.flags() & QNetworkInterface::CanMulticast)) {
        GTEST_SKIP() << "the loopback device carries no multicast here";
    }
    wsjtx::Listener listener;
    wsjtx::ListenOptions options;
    options.port = 0;
    options.group = QHostAddress("239.255.0.1");
    options.interfaceName = "lo";
    const QString error = listener.listen(options);
    if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
    int decodes = 0;
    QObject::connect(&listener, &wsjtx::Listener::messageRead, [&](const Message& message) {
        decodes += std::holds_alternative<wsjtx::Decode>(message.payload);
    });
    QUdpSocket sender;
    sender.bind(QHostAddress::AnyIPv4, 0);
    sender.setMulticastInterface(loopback);
    sender.writeDatagram(decodeDatagram("CQ K1ABC FN42"), options.group, listener.port());
    EXPECT_TRUE(QTest::qWaitFor([&] { return decodes == 1; }, 20000));

    wsjtx::ListenOptions unicastGroup = options;
    unicastGroup.group = QHostAddress("127.0.0.1");
    EXPECT_TRUE(listener.listen(unicastGroup).contains("not a multicast group"));
}

TEST(DecodeText, CallAndGridOfTheSendingStation) {
    const struct {
        const char* text;
        const char* call;
        const char* grid;
        bool cq;
    } cases[] = {
        {"CQ K1ABC FN42", "K1ABC", "FN42", true},
        {"CQ TEST K1ABC FN42", "K1ABC", "FN42", true},
        {"CQ NA K1ABC FN42", "K1ABC", "FN42", true},
        {"CQ DX K1ABC FN42", "K1ABC", "FN42", true},
        {"CQ 145 K1ABC FN42", "K1ABC", "FN42", true},
        {"CQ K1ABC", "K1ABC", "", true},
        {"CQ PJ4/K1ABC", "PJ4/K1ABC", "", true},
        {"CQ G4ABC/P IO91", "G4ABC/P", "IO91", true},
        {"CQ TEST K1ABC/R FN42", "K1ABC/R", "FN42", true},
        {"K1ABC W9XYZ EN37", "W9XYZ", "EN37", false},
        {"K1ABC W9XYZ R EN37", "W9XYZ", "EN37", false},
        {"K1ABC/R W9XYZ EN37", "W9XYZ", "EN37", false},
        {"W9XYZ K1ABC/R R FN42", "K1ABC/R", "FN42", false},
        {"<PA9XYZ> <G4ABC> 570123 IO91NP", "G4ABC", "IO91np", false},
        {"<G4ABC/P> <PA9XYZ> R 570007 JO22DB", "PA9XYZ", "JO22db", false},
        {"QRZ K1ABC FN42", "K1ABC", "FN42", false},
        {"cq k1abc fn42", "K1ABC", "FN42", true},
        // Decoder marks and Q65's padding are passed over.
        {"K1ABC W9XYZ EN37                      q0", "W9XYZ", "EN37", false},
        {"CQ K1ABC FN42 a2", "K1ABC", "FN42", true},
        // A call and no grid.
        {"W9XYZ K1ABC -11", "K1ABC", "", false},
        {"K1ABC W9XYZ R-09", "W9XYZ", "", false},
        {"K1ABC W9XYZ RR73", "W9XYZ", "", false},
        {"PA9XYZ G4ABC/P RR73", "G4ABC/P", "", false},
        {"K1ABC W9XYZ RRR", "W9XYZ", "", false},
        {"K1ABC W9XYZ 73", "W9XYZ", "", false},
        {"K1ABC W9XYZ", "W9XYZ", "", false},
        // Hashed calls not yet resolved name no one.
        {"<...> <...> 570123 IO91NP", "", "", false},
        {"<G4ABC/P> <...> R 570007 JO22DB", "", "", false},
        // Free text: no call, and a grid-shaped word is no grid.
        {"TNX BOB 73 GL", "", "", false},
        {"GL FN42 73", "", "", false},
        {"K1ABC FN42 TNX", "", "", false},
        {"K1ABC W9XYZ EN37 TNX QSO", "", "", false},
        {"CQ K1ABC FN42 TNX", "", "", false},
        {"CQ RR73", "", "", false},
        {"", "", "", false},
        {"CQ", "", "", false},
    };
    for (const auto& c : cases) {
        const auto station = wsjtx::parseDecodeText(QString::fromLatin1(c.text));
        EXPECT_EQ(station.call, c.call) << c.text;
        EXPECT_EQ(station.grid, c.grid) << c.text;
        EXPECT_EQ(station.cq, c.cq) << c.text;
    }
}

TEST(HeardList, OneRowPerCallMeasuredFromMyStation) {
    wsjtx::HeardList heard;
    heard.setMyPosition(41.729164, -71.291664, 41.729164, -71.291664);
    heard.setStored({{"K1ABC", "FN42"}, {"W9XYZ", "EN52"}});
    const auto merge = [&](const char* text, int snr, uint32_t ms) {
        return heard.merge(wsjtx::parseDecodeText(QString::fromLatin1(text)), ms, snr, "FT8", "2m");
    };
    EXPECT_EQ(merge("CQ K1ABC FN42", -8, 1000), 0);
    EXPECT_EQ(merge("K1ABC W9XYZ EN37", -3, 2000), 1);
    EXPECT_EQ(merge("TNX BOB 73 GL", 0, 3000), -1);
    EXPECT_EQ(merge("K1ABC W9XYZ RR73", 5, 4000), 1) << "heard again: the same row";
    ASSERT_EQ(heard.rows().size(), 2u);

    const auto& w9xyz = heard.rows()[1];
    EXPECT_EQ(w9xyz.grid, "EN37") << "a decode without a grid keeps the one sent before";
    EXPECT_EQ(w9xyz.snr, 5);
    EXPECT_EQ(w9xyz.msSinceMidnight, 4000u);
    EXPECT_FALSE(w9xyz.cq);
    EXPECT_EQ(w9xyz.stored, wsjtx::Stored::OtherGrid);
    EXPECT_GT(w9xyz.sequence, heard.rows()[0].sequence);
    // To EN37: the bearing and distance to the program's centre of the square (that of its
    // middle sub-square); the contest distance to the square's own centre, as the scoring
    // has it (1827 by an independent haversine at 111.2 km a degree).
    EXPECT_EQ(w9xyz.bearing, 297);
    EXPECT_NEAR(w9xyz.km, 1827.0, 5.0);
    EXPECT_EQ(w9xyz.contestKm, 1827);
    EXPECT_EQ(heard.rows()[0].stored, wsjtx::Stored::SameGrid);

    heard.setStored({});
    EXPECT_EQ(heard.rows()[0].stored, wsjtx::Stored::New);
    heard.setMyPosition(42.5, -71.0, 42.5, -71.0);
    EXPECT_NE(heard.rows()[1].bearing, 287) << "moving my station measures every row again";
}

TEST(Modes, ModeCharactersNameTheirMode) {
    EXPECT_EQ(wsjtx::modeName(u"&"), "MSK144");
    EXPECT_EQ(wsjtx::modeName(u"?"), "?");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
