// The station library's arithmetic and settings: when following moves my station, the
// texts of a GPS position, the long path, how a turn stands, the settings' defaults and bad
// values, and the GPS client against a peer on a real socket that sends what gpsd might.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plist/plist.h"
#include "plist/plistDict.h"
#include "station/FollowGate.h"
#include "station/GpsClient.h"
#include "station/GpsFix.h"
#include "station/Rotator.h"
#include "station/StationSettings.h"
#include "station/TurnWatch.h"

namespace {

// 42 deg 28.75' N and, east of it in steps, across the line between FN42ll and FN42ml
// (71 deg W). 0.001 deg of longitude is about 82 m there.
constexpr double kLat = 42.479167;
constexpr double kWest = -71.041667;

TEST(FollowGate, TakesMovesBeyondTheDistanceAtMostOnceASecond) {
    station::FollowGate gate(50);
    const struct {
        const char* what;
        double longitude;
        int64_t atMs;
        bool take;
        const char* crossing;
    } steps[] = {
        {"the first position is taken, no crossing", kWest, 0, true, ""},
        {"40 m later, too near", kWest + 0.0005, 2000, false, ""},
        {"160 m: taken", kWest + 0.002, 3000, true, ""},
        {"160 m further, but within a second of the last", kWest + 0.004, 3500, false, ""},
        {"a second after the last: taken", kWest + 0.004, 4000, true, ""},
        {"across 71 W: taken and a crossing", -70.999, 5000, true, "FN42ll -> FN42ml"},
        {"further on in the same square", -70.99, 6000, true, ""},
        {"back across the line", -71.001, 7000, true, "FN42ml -> FN42ll"},
    };
    for (const auto& step : steps) {
        const auto result = gate.offer(kLat, step.longitude, step.atMs);
        EXPECT_EQ(result.take, step.take) << step.what;
        EXPECT_EQ(result.crossing, step.crossing) << step.what;
        if (result.take) {
            EXPECT_EQ(result.longitude, step.longitude) << step.what;
        }
    }
}

TEST(FollowGate, APositionThatCameTooSoonIsTakenOnRetry) {
    station::FollowGate gate(50);
    ASSERT_TRUE(gate.offer(kLat, kWest, 0).take);
    EXPECT_FALSE(gate.offer(kLat, -70.999, 400).take);
    EXPECT_TRUE(gate.pending());
    EXPECT_FALSE(gate.retry(900).take);
    const auto step = gate.retry(1000);
    EXPECT_TRUE(step.take);
    EXPECT_EQ(step.longitude, -70.999);
    EXPECT_EQ(step.crossing, "FN42ll -> FN42ml");
    EXPECT_FALSE(gate.pending());
    // A later position back where we stand cancels what was waiting.
    EXPECT_FALSE(gate.offer(kLat, -70.9, 1100).take);
    EXPECT_FALSE(gate.offer(kLat, -70.999, 1200).take);
    EXPECT_FALSE(gate.pending());
    gate.reset();
    EXPECT_TRUE(gate.offer(kLat, -70.999, 1300).take);
}

TEST(GpsFix, PositionTextsInTheCalculatorsNotations) {
    const struct {
        double lat, lon;
        const char *latDecimal, *lonDecimal, *latDms, *lonDms, *grid6, *grid8;
    } cases[] = {
        {42.479167, -71.041667, "42.479167", "-71.041667", "42:28:45.0:N", "071:02:30.0:W",
         "FN42ll", "FN42ll45"},
        {51.5, 0.1, "51.500000", "0.100000", "51:30:00.0:N", "000:06:00.0:E", "JO01bm", "JO01bm20"},
        {-33.5, 151.25, "-33.500000", "151.250000", "33:30:00.0:S", "151:15:00.0:E", "QF56pm",
         "QF56pm00"},
        {-0.01, -0.01, "-0.010000", "-0.010000", "00:00:36.0:S", "000:00:36.0:W", "II99xx",
         "II99xx87"},
    };
    for (const auto& c : cases) {
        const station::PositionTexts texts = station::positionTexts(c.lat, c.lon);
        EXPECT_EQ(texts.latitudeDecimal, c.latDecimal);
        EXPECT_EQ(texts.longitudeDecimal, c.lonDecimal);
        EXPECT_EQ(texts.latitudeDms, c.latDms);
        EXPECT_EQ(texts.longitudeDms, c.lonDms);
        EXPECT_EQ(texts.grid6, c.grid6);
        EXPECT_EQ(texts.grid8, c.grid8);
    }
}

// On every sub-square edge of a meridian and a parallel the 8 characters begin with the 6 the
// calculator shows, and their digits stay 0 to 9 of that sub-square.
TEST(GpsFix, EightCharactersAgreeWithTheSixOnEveryEdge) {
    for (int k = 0; k < 4320; ++k) {
        const double lon = -180 + k * 5 / 60.0;
        const station::PositionTexts texts = station::positionTexts(42.3, lon);
        ASSERT_EQ(texts.grid8.substr(0, 6), texts.grid6) << lon;
    }
    for (int k = 0; k < 4320; ++k) {
        const double lat = -90 + k * 2.5 / 60.0;
        const station::PositionTexts texts = station::positionTexts(lat, 10.1);
        ASSERT_EQ(texts.grid8.substr(0, 6), texts.grid6) << lat;
    }
}

TEST(Rotator, LongPathIsTheOppositeOfTheBearing) {
    const struct {
        double bearing, longPath;
    } cases[] = {{53, 233}, {270, 90}, {180, 0}, {0, 180}, {359, 179}, {-10, 170}};
    for (const auto& c : cases) EXPECT_EQ(station::longPath(c.bearing), c.longPath) << c.bearing;
}

TEST(Rotator, KnowsHamlibsModels) {
    const auto models = station::rotatorModels();
    const auto find = [&models](int number) {
        for (const auto& model : models) {
            if (model.number == number) return model;
        }
        return station::RotatorModel{};
    };
    EXPECT_EQ(find(1).manufacturer, "Hamlib");
    EXPECT_FALSE(find(2).serial);   // rotctld over the network
    EXPECT_TRUE(find(601).serial);  // Yaesu GS-232A
}

TEST(Rotator, UnknownModelAndCommandsWithoutConnectionAreRefusedInWords) {
    station::Rotator rotator;
    station::RotatorConnection unknown;
    unknown.model = 999999;
    EXPECT_EQ(rotator.open(unknown), "Hamlib has no rotator model 999999");
    EXPECT_EQ(rotator.turnTo(10), "The rotator is not connected");
    double az = 0, el = 0;
    EXPECT_EQ(rotator.position(az, el), "The rotator is not connected");
}

TEST(TurnWatch, JudgesATurnFromThePolledPositions) {
    using State = station::TurnWatch::State;
    const struct {
        const char* what;
        double target;
        std::vector<std::pair<double, int64_t>> positions;  // azimuth, at ms
        State expected;
    } cases[] = {
        {"on its way", 90, {{0, 0}, {10, 1000}, {20, 2000}}, State::Turning},
        {"arrives at rest within 2 degrees",
         90,
         {{80, 0}, {88.5, 1000}, {88.5, 1500}},
         State::Arrived},
        {"not while passing through the last degrees", 90, {{80, 0}, {88.5, 1000}}, State::Turning},
        {"nor when read twice within a moment on the way",
         90,
         {{80, 0}, {88.5, 1000}, {88.55, 1010}},
         State::Turning},
        {"arrives through north on a -180..180 rotator",
         350,
         {{20, 0}, {-9, 1000}, {-9, 1500}},
         State::Arrived},
        {"a 0..450 rotator reports 370 for 10",
         10,
         {{300, 0}, {370, 1000}, {370, 1500}},
         State::Arrived},
        {"stalls: no move for 3 s short of the target",
         239,
         {{0, 0}, {-60, 1000}, {-100, 2000}, {-100, 3000}, {-100, 4999}, {-100, 5000}},
         State::Stalled},
        {"not yet stalled a moment before",
         239,
         {{0, 0}, {-100, 2000}, {-100, 4999}},
         State::Turning},
        {"a slow move is no stall", 239, {{0, 0}, {0.3, 2900}, {0.6, 5800}}, State::Turning},
        {"never moves at all", 120, {{30, 0}, {30, 1500}, {30, 3000}}, State::Stalled},
        {"arrival stays", 90, {{90, 0}, {90, 500}, {10, 10000}}, State::Arrived},
    };
    for (const auto& c : cases) {
        station::TurnWatch watch;
        watch.start(c.target, 0);
        State state = State::Idle;
        for (const auto& [azimuth, atMs] : c.positions) state = watch.offer(azimuth, atMs);
        EXPECT_EQ(state, c.expected) << c.what;
    }
    station::TurnWatch stopped;
    stopped.start(-121, 0);
    EXPECT_EQ(stopped.target(), 239);
    stopped.stop();
    EXPECT_EQ(stopped.offer(239, 100), State::Stopped);
}

TEST(TurnWatch, CompassAzimuthsRunFrom0To360) {
    const struct {
        double azimuth, compass;
    } cases[] = {{-18.5, 341.5}, {-121, 239}, {370, 10},   {450, 90},     {360, 0},
                 {-0.0, 0},      {0, 0},      {-180, 180}, {359.9, 359.9}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(station::compassAzimuth(c.azimuth), c.compass);
}

// A peer on 127.0.0.1 that plays gpsd: it accepts one client and sends what the test says.
class FakeGpsd {
  public:
    FakeGpsd() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        accepting = std::thread([this] { peer = ::accept(listener, nullptr, nullptr); });
    }
    ~FakeGpsd() {
        if (accepting.joinable()) accepting.join();
        if (peer >= 0) ::close(peer);
        ::close(listener);
    }
    int port() const { return port_; }
    void send(const std::string& text) {
        if (accepting.joinable()) accepting.join();
        ASSERT_EQ(::write(peer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

  private:
    int listener = -1;
    int peer = -1;
    int port_ = 0;
    std::thread accepting;
};

constexpr const char* kVersion =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,"
    "\"proto_minor\":14}\n";

TEST(GpsClient, HalfALineWaitsForTheSocketInsteadOfSpinning) {
    FakeGpsd gpsd;
    station::GpsClient client;
    ASSERT_EQ(client.open("127.0.0.1", gpsd.port()), std::nullopt);
    EXPECT_EQ(client.fix().mode, station::GpsMode::Silent);
    gpsd.send(kVersion);
    ASSERT_TRUE(client.waiting(10000));
    ASSERT_EQ(client.read(), station::GpsClient::Read::Report);
    EXPECT_EQ(client.fix().mode, station::GpsMode::NoFix);

    gpsd.send("{\"class\":\"TPV\",\"mode\":3,\"lat\":42.4791");
    ASSERT_TRUE(client.waiting(10000));
    EXPECT_EQ(client.read(), station::GpsClient::Read::NoProgress);
    // libgps holds the half line, yet nothing new is there to read: no busy loop.
    EXPECT_FALSE(client.waiting(200));
    gpsd.send("67,\"lon\":-71.041667}\n");
    ASSERT_TRUE(client.waiting(10000));
    ASSERT_EQ(client.read(), station::GpsClient::Read::Report);
    EXPECT_EQ(client.fix().mode, station::GpsMode::Fix3D);
    EXPECT_EQ(client.fix().latitude, 42.479167);
    EXPECT_EQ(client.fix().longitude, -71.041667);
}

TEST(GpsClient, APeerThatIsNotGpsdIsNeverHeard) {
    FakeGpsd other;
    station::GpsClient client;
    ASSERT_EQ(client.open("127.0.0.1", other.port()), std::nullopt);
    other.send("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
    for (int reads = 0; reads < 5 && client.waiting(1000); ++reads) {
        if (client.read() == station::GpsClient::Read::Closed) break;
    }
    EXPECT_FALSE(client.heard());
    EXPECT_NE(client.fix().mode, station::GpsMode::NoFix);
}

TEST(StationSettings, MissingKeysStoreTheirDefaultsAndBadValuesReadAsDefaults) {
    plist file;
    plistDict& root = *file.root;
    const station::GpsSettings gps = station::readGpsSettings(root);
    EXPECT_EQ(gps.host, "localhost");
    EXPECT_EQ(gps.port, 2947);
    EXPECT_EQ(root.GetString("GpsdHost"), "localhost");
    EXPECT_EQ(root.GetInteger("GpsdPort"), 2947);

    root.SetInteger("GpsdPort", 70000);
    root.SetString("GpsdHost", "");
    root.SetInteger("RotatorDataBits", 9);
    EXPECT_EQ(station::readGpsSettings(root).port, 2947);
    EXPECT_EQ(station::readGpsSettings(root).host, "localhost");
    EXPECT_EQ(station::readRotatorSettings(root).connection.dataBits, 0);

    const station::RotatorSettings written{.connection = {.model = 601,
                                                          .port = "/dev/ttyUSB0",
                                                          .serialSpeed = 9600,
                                                          .dataBits = 8,
                                                          .stopBits = 1,
                                                          .parity = "None",
                                                          .handshake = "Hardware"},
                                           .turnAfterCalculation = true};
    station::writeRotatorSettings(root, written);
    const station::RotatorSettings read = station::readRotatorSettings(root);
    EXPECT_EQ(read.connection.model, 601);
    EXPECT_EQ(read.connection.port, "/dev/ttyUSB0");
    EXPECT_EQ(read.connection.serialSpeed, 9600);
    EXPECT_EQ(read.connection.parity, "None");
    EXPECT_EQ(read.connection.handshake, "Hardware");
    EXPECT_TRUE(read.turnAfterCalculation);
}

}  // namespace
