// A burst of 20,000 cluster lines (a quarter of a busy RBN hour) sent at once by a node on
// 127.0.0.1 into the open Spots window (offscreen): its link, its model placing each spot, its
// filter, its table and its announcement of the newest spot. Reports the longest time the
// event loop went without a turn while the burst was taken (what a key press in the calculator
// waits), beside the floor: the same lines through the parser alone.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "spots/ClusterLink.h"
#include "spots/SpotLine.h"
#include "support/EventLoopWatch.h"
#include "support/ProgramApplication.h"
#include "ui/main/Main.h"
#include "ui/spots/SpotsWindow.h"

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

// The Spots window as the program opens it, my station at JO62's centre, spots within
// 2,000 km shown: each batch is placed, filtered, put in the table and its newest announced.
SpotsWindow* openWindow() {
    Main* main = Main::open();
    Main::setValue(main->NearCalcFrom, 1, true);  // my station in decimal degrees
    main->MyLATdd->setText("52.5");
    main->MyLONdd->setText("13");
    SpotsWindow* window = SpotsWindow::open();
    window->MaxKm->setValue(2000);
    window->resize(820, 600);
    QCoreApplication::processEvents();
    return window;
}

void BM_BurstIntoOpenWindow(benchmark::State& state) {
    Node node;
    SpotsWindow* window = openWindow();
    bench::EventLoopWatch watch;
    uint64_t spotCount = 0;
    int rows = 0;
    for (auto _ : state) {
        spots::ClusterLink& link = window->link();
        // The link counts over its whole life; the window stays open from burst to burst.
        const uint64_t before = link.spotCount();
        link.open(
            {QStringLiteral("127.0.0.1"), node.server.serverPort(), QStringLiteral("N0CALL")});
        // From the first spot on: the burst, not the connection before it.
        if (!watch.runUntil([&] { return link.spotCount() - before >= kBurst; }, 60000,
                            [&] { return link.spotCount() > before; })) {
            state.SkipWithError("the burst did not arrive");
            return;
        }
        spotCount += link.spotCount() - before;
        rows = window->Spots->model()->rowCount();
        link.close();
    }
    state.counters["spots"] =
        static_cast<double>(spotCount) / static_cast<double>(state.iterations());
    state.counters["shown"] = rows;
    state.counters["longestWaitMs"] = watch.longestMs();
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
    const bench::ProgramApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
