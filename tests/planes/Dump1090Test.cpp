// The receiver and loxalon-cli planes against the real dump1090 (started by with_dump1090.sh),
// fed with our own frames on its raw input port; and against peers that misbehave: one that
// closes mid-line, one that stalls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <numbers>

#include "ModeS.h"
#include "planes/Receiver.h"

namespace {

uint16_t envPort(const char* name) {
    const QByteArray value = qgetenv(name);
    return static_cast<uint16_t>(value.toUInt());
}

// One aircraft whose frames go to dump1090's raw input.
struct Sender {
    uint32_t icao;
    std::string call;
    double lat, lon, altitudeFt, speedKt, trackDeg;
};

class Dump1090 : public ::testing::Test {
  protected:
    void SetUp() override {
        rawPort = envPort("LOXALON_DUMP1090_RAW_PORT");
        sbsPort = envPort("LOXALON_DUMP1090_SBS_PORT");
        jsonDir = QString::fromLocal8Bit(qgetenv("LOXALON_DUMP1090_JSON_DIR"));
        if (rawPort == 0 || sbsPort == 0) GTEST_SKIP() << "run through with_dump1090.sh";
        raw.connectToHost("127.0.0.1", rawPort);
        ASSERT_TRUE(raw.waitForConnected(10000)) << raw.errorString().toStdString();
    }

    // Every frame of the aircraft once: dump1090 says nothing of an aircraft before its second
    // message and wants an even/odd pair within 10 s, so callers send this repeatedly.
    void send(const Sender& plane) {
        const std::string frames[] = {
            modes::identification(plane.icao, plane.call),
            modes::velocity(plane.icao, plane.speedKt, plane.trackDeg, 0),
            modes::position(plane.icao, plane.lat, plane.lon, plane.altitudeFt, false),
            modes::position(plane.icao, plane.lat, plane.lon, plane.altitudeFt, true),
        };
        for (const std::string& frame : frames) raw.write((frame + "\n").c_str());
        raw.flush();
    }

    uint16_t rawPort = 0;
    uint16_t sbsPort = 0;
    QString jsonDir;
    QTcpSocket raw;
};

TEST_F(Dump1090, TheReceiverReadsWhatDump1090DecodedFromOurFrames) {
    planes::Receiver receiver;
    receiver.connectTo("127.0.0.1", sbsPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.isConnected(); }, 20000))
        << receiver.state().toStdString();
    const Sender plane{0x3C4B21, "DLH4AB", 50.6, 3.5, 35000, 450, 90};
    const auto complete = [&] {
        const auto& table = receiver.table().aircraft();
        const auto found = table.find(plane.icao);
        return found != table.end() && found->second.hasPosition() && !found->second.call.empty() &&
               std::isfinite(found->second.speedKt);
    };
    for (int round = 0; round < 40 && !complete(); ++round) {
        send(plane);
        QTest::qWait(250);
    }
    ASSERT_TRUE(complete());
    const planes::Aircraft& seen = receiver.table().aircraft().at(plane.icao);
    EXPECT_EQ(seen.call, "DLH4AB");  // dump1090 pads it to 8 characters
    EXPECT_NEAR(seen.lat, plane.lat, 0.001);
    EXPECT_NEAR(seen.lon, plane.lon, 0.001);
    EXPECT_EQ(seen.altitudeFt, 35000);
    EXPECT_NEAR(seen.speedKt, 450, 1);
    EXPECT_NEAR(seen.trackDeg, 90, 0.5);
    EXPECT_EQ(receiver.table().linesRefused(), 0u);
}

// Runs loxalon-cli planes with args while calling during() every 250 ms until it ends.
struct CliResult {
    int status = -1;
    QString out, err;
};
CliResult runPlanes(const QStringList& args, const std::function<void()>& during = {}) {
    QTemporaryDir config;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    cli.setProcessEnvironment(environment);
    cli.start(LOXALON_CLI, QStringList{"planes"} + args);
    EXPECT_TRUE(cli.waitForStarted(20000));
    const QDeadlineTimer deadline(120000);
    while (cli.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (during) during();
        QTest::qWait(250);
    }
    if (cli.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "the command hung";
        cli.kill();
        cli.waitForFinished(5000);
    }
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// The altitude needed at the middle of a path of lengthKm (stations at sea level, open
// horizons) at k, with fresnel of the first Fresnel zone at mhz: the formula itself.
double neededAtMiddle(double lengthKm, double k, double mhz, double fresnel) {
    const double radius = 6371000 * k;
    const double bare = radius / std::cos(lengthKm * 500 / radius) - radius;
    return bare + fresnel * std::sqrt(299.792458 / mhz * lengthKm * 250);
}

TEST_F(Dump1090, ThePlanesCommandGivesMinutesAndMarginOfAnAircraftCrossingThePath) {
    // A path along the meridian of 5° E, 47.0 to 54.2 N (800.6 km); the aircraft 1.5° of
    // longitude west of its middle, flying east at 480 kt: 105.9 km, 7.15 minutes away.
    const Sender plane{0x3C4B22, "BAW123", 50.6, 3.5, 38000, 480, 90};
    const CliResult run =
        runPlanes({"--from", "47.0,5.0", "--to", "54.2,5.0", "--port", QString::number(sbsPort),
                   "--band", "1296", "--k", "1.3333333", "--seconds", "5", "--json"},
                  [&] { send(plane); });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString() << run.err.toStdString();
    const QJsonObject row = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(row["icao"].toString(), "3C4B22");
    EXPECT_EQ(row["call"].toString(), "BAW123");
    EXPECT_EQ(row["rating"].toString(), "good");
    const double distanceKm =
        1.5 * std::numbers::pi / 180 * 6371 * std::cos(50.6 * std::numbers::pi / 180);
    EXPECT_NEAR(row["minutes"].toDouble(), distanceKm / (480 * 1.852 / 60), 1.0);
    const double lengthKm = 7.2 * std::numbers::pi / 180 * 6371;
    EXPECT_NEAR(row["neededM"].toDouble(), neededAtMiddle(lengthKm, 4.0 / 3, 1296, 0.6), 100);
    EXPECT_NEAR(row["marginM"].toDouble(),
                38000 * 0.3048 - neededAtMiddle(lengthKm, 4.0 / 3, 1296, 0.6), 100);
    EXPECT_NEAR(row["altM"].toDouble(), 38000 * 0.3048, 1);
    EXPECT_NEAR(row["my"].toObject()["az"].toDouble(), 345, 2);  // a little west of north
    EXPECT_NEAR(row["dx"].toObject()["az"].toDouble(), 195, 2);
    // It is closing on both stations a little, flying across the path.
    EXPECT_GT(row["my"].toObject()["dopplerHz"].toDouble(), 0);

    // The same aircraft from dump1090's aircraft.json alone.
    const CliResult fromJson = runPlanes({"--from", "47.0,5.0", "--to", "54.2,5.0", "--json-dir",
                                          jsonDir, "--seconds", "3", "--json"},
                                         [&] { send(plane); });
    ASSERT_EQ(fromJson.status, 0) << fromJson.err.toStdString();
    EXPECT_TRUE(fromJson.out.contains("\"icao\":\"3C4B22\"")) << fromJson.out.toStdString();
}

TEST(PlanesCommand, PrintsTheNeededAltitudeAlongThePath) {
    const CliResult run =
        runPlanes({"path", "--from", "0,0", "--to", "0,7.2", "--k", "1.3333333", "--band", "144"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 82);  // 0, 10, ... 800 km and the far end at 800.6 km
    EXPECT_TRUE(lines.back().startsWith("800.6\t0.00000\t7.20000\t")) << lines.back().toStdString();
    const QStringList point = lines[40].split('\t');
    EXPECT_EQ(point[0], "400.0");
    // 400.6 km from the far end at k=4/3, and 0.2 of the first Fresnel zone at 144 MHz.
    const double lengthKm = 7.2 * std::numbers::pi / 180 * 6371;
    const double radius = 6371000 * 4.0 / 3;
    const double needed =
        radius / std::cos((lengthKm - 400) * 1000 / radius) - radius +
        0.2 * std::sqrt(299.792458 / 144 * 400 * (lengthKm - 400) / lengthKm * 1000);
    EXPECT_NEAR(point[3].toDouble(), needed, 1.5);
    EXPECT_EQ(runPlanes({"path", "--to", "0,7", "--from", "0,0", "--seconds", "3"}).status, 2);
    EXPECT_EQ(runPlanes({"--from", "0,0"}).status, 2);
}

// Peers that are not a well-behaved dump1090: the command ends on time whatever they do, and
// keeps what came before the fault.
TEST(PlanesCommand, EndsOnTimeWhenThePeerClosesStallsOrSendsHalfALine) {
    const std::string line =
        "MSG,3,1,1,4CA1B2,1,2026/12/13,21:51:29.830,2026/12/"
        "13,21:51:30.133,,38000,,,50.6,5.0,,,0,0,0,0\n";
    const std::string tooLong = std::string(600, 'x') + "\n";
    const std::string rawFrame = "*8D40621D58C382D690C8AC2863A7;\n";
    const struct {
        const char* name;
        std::string sent;
        bool close;
        const char* said;  // on standard error
    } peers[] = {
        {"closes after a line and a half", line + line.substr(0, 40), true,
         "line 2: cut off when the receiver closed"},
        {"stalls after a line and a half", line + line.substr(0, 40), false, ""},
        {"stalls saying nothing", {}, false, ""},
        {"sends a line far too long between two good ones", line + tooLong + line, false,
         "after line 2: 1 lines longer than 512 bytes dropped"},
        {"is the raw frames' port", rawFrame + line, false,
         "line 1: not a BaseStation line: *8D40621D58C382D690C8AC2863A7;"},
    };
    for (const auto& peer : peers) {
        SCOPED_TRACE(peer.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            socket->write(QByteArray::fromStdString(peer.sent));
            socket->flush();
            if (peer.close) socket->disconnectFromHost();
        });
        const CliResult run =
            runPlanes({"--from", "47.0,5.0", "--to", "54.2,5.0", "--port",
                       QString::number(server.serverPort()), "--seconds", "2", "--json"});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // The aircraft of the whole lines is kept: over the path, high enough.
        EXPECT_TRUE(run.out.contains("\"icao\":\"4CA1B2\"") || peer.sent.empty())
            << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(peer.said)) << run.err.toStdString();
    }
    // Nothing listening at all: a clear message and status 1.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    const CliResult none =
        runPlanes({"--from", "47.0,5.0", "--to", "54.2,5.0", "--port", port, "--seconds", "1"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains("cannot connect to 127.0.0.1:" + port)) << none.err.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
