// A burst of 20,000 cluster lines (a quarter of a busy RBN hour) sent at once by a node on
// 127.0.0.1 into what the Spots window holds and shows: the link, the model placing each spot,
// the filter and the table on screen (offscreen). Reports the longest time the event loop went
// without a turn while the burst was taken (what a key press in the calculator waits), beside
// the floor: the same lines through the parser alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "spots/ClusterLink.h"
#include "spots/SpotLine.h"
#include "ui/spots/SpotsModel.h"

namespace {

constexpr int kBurst = 20000;

QByteArray burstLines() {
    QByteArray lines;
    for (int i = 0; i < kBurst; ++i) {
        const QByteArray call = "DL" + QByteArray::number(i % 10) + QByteArray(1, 'A' + i % 26) +
                                QByteArray(1, 'A' + i / 26 % 26);
        if (i % 4 == 0) {
            lines += "DX de DJ9YE:     50313.0  " + call +
                     "      JO43HV<ES>KP32EQ FT8 tnx 0849Z JO43\r\n";
        } else {
            lines += "DX de EA5WU-#:    14025.0  " + call +
                     "        CW    15 dB  24 WPM  CQ      0805Z\a\a\r\n";
        }
    }
    return lines;
}

// A node that prompts, takes the call and sends the whole burst in one write.
struct Node {
    QTcpServer server;
    QByteArray burst = burstLines();
    std::vector<std::unique_ptr<QTcpSocket>> clients;

    Node() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = server.nextPendingConnection();
            client->write("login: ");
            QObject::connect(client, &QTcpSocket::readyRead, [this, client] {
                if (!client->readAll().contains('\n')) return;
                client->write(burst);
            });
        });
    }
};

struct OpenWindow {
    ui::SpotsModel model;
    ui::SpotsFilter filter{&model};
    QTableView view;
    spots::ClusterLink link;

    OpenWindow() {
        model.setMyPosition(52.5, 13.0);
        filter.setMaxKm(2000);
        view.setModel(&filter);
        view.resize(820, 400);
        view.show();
        QObject::connect(&link, &spots::ClusterLink::spotsRead,
                         [this](const std::vector<spots::Spot>& batch) { model.add(batch); });
        QCoreApplication::processEvents();
    }
};

void BM_BurstIntoOpenWindow(benchmark::State& state) {
    Node node;
    double longestMs = 0;
    uint64_t spotCount = 0;
    int rows = 0;
    for (auto _ : state) {
        OpenWindow window;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // From the first spot on: the burst, not the connection before it.
            if (window.link.spotCount() > 0) {
                longestMs =
                    std::max(longestMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            }
            sinceTick.restart();
        });
        ticker.start(0);
        window.link.open(
            {QStringLiteral("127.0.0.1"), node.server.serverPort(), QStringLiteral("N0CALL")});
        if (!QTest::qWaitFor([&] { return window.link.spotCount() >= kBurst; }, 60000)) {
            state.SkipWithError("the burst did not arrive");
            return;
        }
        spotCount += window.link.spotCount();
        rows = window.filter.rowCount();
        window.link.close();
    }
    state.counters["spots"] =
        static_cast<double>(spotCount) / static_cast<double>(state.iterations());
    state.counters["shown"] = rows;
    state.counters["longestWaitMs"] = longestMs;
}
BENCHMARK(BM_BurstIntoOpenWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParserFloor(benchmark::State& state) {
    const QByteArray lines = burstLines();
    int64_t spotCount = 0;
    for (auto _ : state) {
        for (const QByteArray& line : lines.split('\n')) {
            spotCount += spots::parseLine(std::string_view(line.constData(),
                                                           static_cast<std::size_t>(line.size())))
                             .kind == spots::LineKind::Spot;
        }
    }
    state.counters["spots"] =
        static_cast<double>(spotCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParserFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
