// loxalon-cli wsjtx run as a user runs it, fed by a socket playing WSJT-X on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "WsjtxTestSupport.h"

namespace {

using namespace wsjtx_test;

// A port that was free a moment ago.
uint16_t freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

class WsjtxCommandTest : public ::testing::Test {
  protected:
    void start(const QStringList& args) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        cli.setProcessEnvironment(environment);
        cli.start(LOXALON_CLI, QStringList{"wsjtx"} + args);
        ASSERT_TRUE(cli.waitForStarted(20000));
    }

    // Heartbeats until the command answers one: from then on it reads what we send.
    void waitUntilListening(uint16_t port) {
        for (int attempt = 0; attempt < 600; ++attempt) {
            wsjtx.send(heartbeatDatagram(), port);
            if (!wsjtx.receive(100).isEmpty()) return;
        }
        FAIL() << "the command never answered a Heartbeat";
    }

    struct Result {
        int status;
        QString out, err;
    };
    Result finish() {
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    QTemporaryDir config;
    QProcess cli;
    FakeWsjtx wsjtx;
};

TEST_F(WsjtxCommandTest, PrintsEachDecodeWithACallAsJsonUntilTheCount) {
    const uint16_t port = freePort();
    start({"--port", QString::number(port), "--from", "FN41gr", "--json", "--count", "4"});
    waitUntilListening(port);
    wsjtx.send(statusDatagram("", ""), port);
    wsjtx.send(Datagram(2, "WSJT-X", 3, 0x12345678).bytes(), port);
    wsjtx.send(decodeDatagram("TNX BOB 73 GL", -5), port);
    wsjtx.send(decodeDatagram("CQ K1ABC FN42", -8, 45270000), port);
    wsjtx.send(decodeDatagram("K1ABC W9XYZ RR73", 2, 45285000), port);
    wsjtx.send(decodeDatagram("K1ABC W9XYZ EN37", -3, 45300000), port);
    wsjtx.send(decodeDatagram("CQ K1DEF FN41", 1, 45315000), port);
    const Result result = finish();
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    std::vector<QJsonObject> rows;
    for (const QString& line : lines) {
        QJsonParseError error;
        rows.push_back(QJsonDocument::fromJson(line.toUtf8(), &error).object());
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    EXPECT_EQ(rows[0], (QJsonObject{{"time", "12:34:30"},
                                    {"call", "K1ABC"},
                                    {"grid", "FN42"},
                                    {"bearing", 22},
                                    {"km", 90.2},
                                    {"contestKm", 94},
                                    {"snr", -8},
                                    {"mode", "FT8"},
                                    {"message", "CQ K1ABC FN42"}}));
    // A call without a grid: every figure null, the rest as decoded.
    EXPECT_EQ(rows[1], (QJsonObject{{"time", "12:34:45"},
                                    {"call", "W9XYZ"},
                                    {"grid", QJsonValue::Null},
                                    {"bearing", QJsonValue::Null},
                                    {"km", QJsonValue::Null},
                                    {"contestKm", QJsonValue::Null},
                                    {"snr", 2},
                                    {"mode", "FT8"},
                                    {"message", "K1ABC W9XYZ RR73"}}));
    EXPECT_EQ(rows[2]["time"], "12:35:00");
    EXPECT_EQ(rows[2]["call"], "W9XYZ");
    EXPECT_EQ(rows[2]["grid"], "EN37");
    EXPECT_EQ(rows[2]["bearing"], 297);
    // My own square: its contest point is the square's centre, 46 km by an independent
    // haversine at 111.2 km a degree (FN42 above: 94).
    EXPECT_EQ(rows[3]["grid"], "FN41");
    EXPECT_EQ(rows[3]["contestKm"], 46);
    EXPECT_TRUE(result.err.contains("1 datagrams dropped: 1 wrong magic"))
        << result.err.toStdString();
}

TEST_F(WsjtxCommandTest, PrintsTabSeparatedLinesUntilTheSeconds) {
    const uint16_t port = freePort();
    start({"--port", QString::number(port), "--from", "FN41gr", "--seconds", "5"});
    waitUntilListening(port);
    wsjtx.send(decodeDatagram("W9XYZ K1ABC/R R FN42", -14, 45270000), port);
    wsjtx.send(decodeDatagram("W9XYZ K1ABC -11", -7, 45285000), port);
    const Result result = finish();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.toStdString(),
              "12:34:30\tK1ABC/R\tFN42\t22\t90.2\t94\n12:34:45\tK1ABC\t\t\t\t\n");
}

TEST_F(WsjtxCommandTest, RefusesWrongUsageAndAMissingStation) {
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {{"--port", "0"}, 2, "--port must be a port number"},
        {{"--port", "70000"}, 2, "--port must be a port number"},
        {{"--interface", "lo"}, 2, "--interface goes with --multicast"},
        {{"--multicast", "not-an-address"}, 2, "--multicast must be a group address"},
        {{"--count", "-1"}, 2, "--count must be a whole number"},
        {{"--seconds", "soon"}, 2, "--seconds must be seconds"},
        {{"--bogus", "1"}, 2, "unknown option --bogus"},
        {{"--from", "XX99"}, 1, "is neither a grid square nor lat,lon"},
        {{"--seconds", "1"}, 1, "no station of mine is saved"},
        {{"--from", "FN42", "--multicast", "127.0.0.1"}, 1, "not a multicast group"},
    };
    for (const auto& c : cases) {
        start(c.args);
        const Result result = finish();
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
