// The link to a DX cluster node over TCP on 127.0.0.1, against the tests' own node
// (cluster_node.py, started by with_cluster_node.sh): the login prompts, every shape of spot
// line, the lines that must be skipped, a drop and the reconnection, a node that says nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>
#include <chrono>
#include <vector>

#include "calls/Country.h"
#include "spots/ClusterLink.h"

namespace {

using namespace std::chrono_literals;

uint16_t portFromEnvironment(const char* name) {
    return static_cast<uint16_t>(qEnvironmentVariableIntValue(name));
}

class ClusterLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (portFromEnvironment("LOXALON_CLUSTER_PORT") == 0)
            GTEST_SKIP() << "run through with_cluster_node.sh";
        QObject::connect(&link, &spots::ClusterLink::spotsRead,
                         [this](const std::vector<spots::Spot>& batch) {
                             read.insert(read.end(), batch.begin(), batch.end());
                         });
        QObject::connect(&link, &spots::ClusterLink::lineRefused,
                         [this](const QString& why, const QString&) { refused << why; });
        link.setCountries(&countries);
    }

    void open(const char* portVariable, const char* call) {
        ASSERT_EQ(link.open({QStringLiteral("127.0.0.1"), portFromEnvironment(portVariable),
                             QString::fromLatin1(call)}),
                  QString());
    }

    const calls::CountryFile countries =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    spots::ClusterLink link;
    std::vector<spots::Spot> read;
    QStringList refused;
};

TEST_F(ClusterLinkTest, LogsInReadsEveryShapeAndSkipsBadLines) {
    open("LOXALON_CLUSTER_PORT", "n0call");
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() >= 8; }, 30000))
        << read.size() << " spots, refused: " << refused.join(", ").toStdString();
    EXPECT_EQ(link.state(), spots::ClusterLink::State::LoggedIn);
    EXPECT_EQ(link.stateText().toStdString(),
              "Connected to 127.0.0.1:" +
                  std::to_string(portFromEnvironment("LOXALON_CLUSTER_PORT")) + " as N0CALL");
    std::vector<std::string> calls;
    for (const spots::Spot& spot : read) calls.push_back(spot.call);
    // The line cut in half is whole again once its rest arrived (VK4CDI).
    EXPECT_EQ(calls, (std::vector<std::string>{"OH6OKSA", "G4DEZ", "F6DKW", "ON4XYZ", "OH1LA",
                                               "9A1CCY", "VK4CDI", "DK2XY"}));
    EXPECT_EQ(read[0].grid, "KP32eq");
    EXPECT_EQ(read[0].spotterGrid, "JO43hv");
    EXPECT_EQ(read[2].hz, 10'368'100'000u);
    EXPECT_EQ(read[4].source, spots::Source::Rbn);
    EXPECT_EQ(refused,
              (QStringList{"longer than 512 characters", "control characters", "no frequency"}));
    EXPECT_EQ(link.badLines(), 3u);
    EXPECT_EQ(link.spotCount(), 8u);
    // Then the node falls silent: the link stays, with nothing more to read.
    QTest::qWait(500);
    EXPECT_EQ(link.state(), spots::ClusterLink::State::LoggedIn);
    EXPECT_EQ(read.size(), 8u);
}

TEST_F(ClusterLinkTest, AnswersCcClustersPrompt) {
    open("LOXALON_CLUSTER_CC_PORT", "N0CALL-2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() >= 2; }, 30000));
    EXPECT_EQ(read[0].source, spots::Source::CcCluster);
    EXPECT_EQ(read[0].grid, "KP32eq");
    EXPECT_EQ(read[1].spotterGrid, "FN20");
    QTest::qWait(200);
    EXPECT_EQ(read.size(), 2u) << "the CC12 talk line is no spot";
    EXPECT_EQ(link.badLines(), 0u);
}

TEST_F(ClusterLinkTest, ReconnectsAfterADropWithAGrowingWait) {
    link.setWaits(200ms, 10s);
    open("LOXALON_CLUSTER_PORT", "N0DROP");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return link.connections() >= 2 && read.size() >= 2; }, 30000));
    EXPECT_EQ(read[0].call, "OH6OKSA");
    EXPECT_EQ(read[1].call, "DK2XY") << "the spot sent after the reconnection";
    EXPECT_EQ(refused, QStringList{"no time"}) << "the line the drop cut off";
    EXPECT_EQ(link.waitingFor(), 200ms);

    // A node that refuses: each wait is twice the one before.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const uint16_t port = closed.serverPort();
    closed.close();
    ASSERT_EQ(link.open({QStringLiteral("127.0.0.1"), port, QStringLiteral("N0CALL")}), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.waitingFor() >= 400ms; }, 30000));
    EXPECT_EQ(link.state(), spots::ClusterLink::State::Waiting);
    EXPECT_TRUE(link.stateText().contains(QStringLiteral("again in")))
        << link.stateText().toStdString();
    link.close();
    EXPECT_EQ(link.state(), spots::ClusterLink::State::Closed);
}

TEST_F(ClusterLinkTest, HandsABurstOverInBoundedSlicesInOrder) {
    std::vector<std::size_t> batches;
    QObject::connect(
        &link, &spots::ClusterLink::spotsRead,
        [&](const std::vector<spots::Spot>& batch) { batches.push_back(batch.size()); });
    open("LOXALON_CLUSTER_PORT", "N0BURST");  // 5,000 lines in one send
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.size() >= 5000; }, 30000)) << read.size();
    EXPECT_EQ(read.size(), 5000u);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(", ").toStdString();
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].hz, 144000000u + 100u * i) << "spot " << i;
    }
    EXPECT_GE(batches.size(), 5u);
    // The read that passes the limit is finished: its lines at most go beyond it.
    for (std::size_t size : batches) EXPECT_LT(size, 2 * spots::ClusterLink::kSliceSpots);
}

TEST_F(ClusterLinkTest, WaitsForASilentNodeWithoutHoldingAnythingUp) {
    open("LOXALON_CLUSTER_SILENT_PORT", "N0CALL");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return link.state() == spots::ClusterLink::State::LoggingIn; }, 30000));
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(300);
    EXPECT_LT(clock.elapsed(), 5000) << "the event loop kept running";
    EXPECT_EQ(link.state(), spots::ClusterLink::State::LoggingIn);
    EXPECT_TRUE(read.empty());
    link.close();
    EXPECT_EQ(link.state(), spots::ClusterLink::State::Closed);
}

TEST(ClusterLinkOptions, RefusesWhatCannotWork) {
    spots::ClusterLink link;
    const struct {
        spots::LinkOptions options;
        const char* error;
    } cases[] = {
        {{"", 7300, "N0CALL"}, "no node given"},
        {{"127.0.0.1", 0, "N0CALL"}, "port 0 is no port"},
        // A line end in the call would send the node a command of the user's typing.
        {{"127.0.0.1", 7300, "N0CALL\r\nBYE"}, "\"N0CALL\r\nBYE\" is no call to log in with"},
        {{"127.0.0.1", 7300, "N0"}, "\"N0\" is no call to log in with"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(link.open(c.options).toStdString(), c.error);
        EXPECT_EQ(link.state(), spots::ClusterLink::State::Closed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
