// A contest opening on a busy band: bursts of 5,000 Decode datagrams read, parsed and merged
// into a heard list of 10,000 calls shown in the WSJT-X window's sorted, filtered table;
// beside it the floor, a plain QDataStream read of the same datagrams. A third run sends the
// burst through a real socket on 127.0.0.1 and reports the longest time the event loop went
// unanswered while the listener read it (what a key press in the calculator would wait).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QTableView>
#include <QUdpSocket>
#include <algorithm>
#include <vector>

#include "support/EventLoopWatch.h"
#include "ui/wsjtx/HeardModel.h"
#include "wsjtx/DecodeText.h"
#include "wsjtx/Heard.h"
#include "wsjtx/Listener.h"
#include "wsjtx/Messages.h"

namespace {

constexpr int kHeardCalls = 10000;
constexpr int kBurst = 5000;

QString callNumber(int n) {
    return QStringLiteral("%1%2%3%4%5")
        .arg(QChar(u'A' + n % 26))
        .arg(QChar(u'A' + n / 26 % 26))
        .arg(n / 676 % 10)
        .arg(QChar(u'A' + n / 6760 % 26))
        .arg(QChar(u'A' + n / 7 % 26));
}

QString gridNumber(int n) {
    return QStringLiteral("%1%2%3%4")
        .arg(QChar(u'F' + n % 5))
        .arg(QChar(u'K' + n / 5 % 6))
        .arg(n / 30 % 10)
        .arg(n / 300 % 10);
}

QByteArray decodeDatagram(const QString& text, int32_t snr) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_4);
    out << quint32{0xadbccbda} << quint32{3} << quint32{2} << QByteArray("WSJT-X") << true
        << quint32{45270000} << snr << 0.1 << quint32{1500} << QByteArray("~") << text.toUtf8()
        << false << true;
    return bytes;
}

// Calls of the heard list and of the burst: half the burst heard before, half new, every
// other one with a grid, a fifth CQs.
std::vector<QByteArray> burst(int first) {
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < kBurst; ++i) {
        const int n = first + i * 2;
        const QString call = callNumber(n);
        const QString text = i % 5 == 0   ? QStringLiteral("CQ %1 %2").arg(call, gridNumber(n))
                             : i % 2 == 0 ? QStringLiteral("W9XYZ %1 %2").arg(call, gridNumber(n))
                                          : QStringLiteral("W9XYZ %1 -11").arg(call);
        datagrams.push_back(decodeDatagram(text, -(i % 25)));
    }
    return datagrams;
}

// What the window holds and shows: the model, its sorting filter and the table on screen.
struct OpenWindow {
    ui::HeardModel model;
    ui::HeardFilter filter{&model};
    QTableView view;
    wsjtx::Listener listener;

    OpenWindow() {
        model.setMyPosition(41.729164, -71.458333, 41.729164, -71.458333);
        view.setModel(&filter);
        view.setSortingEnabled(true);
        view.sortByColumn(2, Qt::DescendingOrder);
        view.resize(760, 400);
        view.show();
        for (int n = 0; n < kHeardCalls; ++n) {
            model.merge({callNumber(n * 2 + 1), gridNumber(n), n % 3 == 0}, 0, -10, "FT8", "2m");
        }
        QObject::connect(
            &listener, &wsjtx::Listener::messageRead, [this](const wsjtx::Message& message) {
                const auto& decode = std::get<wsjtx::Decode>(message.payload);
                model.merge(wsjtx::parseDecodeText(decode.message), decode.msSinceMidnight,
                            decode.snr, wsjtx::modeName(decode.mode), QStringLiteral("2m"));
            });
        QCoreApplication::processEvents();
    }
};

int64_t totalBytes(const std::vector<QByteArray>& datagrams) {
    int64_t bytes = 0;
    for (const QByteArray& datagram : datagrams) bytes += datagram.size();
    return bytes;
}

void BM_BurstIntoOpenWindow(benchmark::State& state) {
    const auto datagrams = burst(0);
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<OpenWindow>();
        state.ResumeTiming();
        for (const QByteArray& datagram : datagrams) {
            window->listener.take(datagram, QHostAddress::LocalHost, 2237);
        }
        QCoreApplication::processEvents();  // the table paints what changed
        state.PauseTiming();
        rows = window->model.rowCount();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["decodes"] =
        benchmark::Counter(static_cast<double>(kBurst) * state.iterations());
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(totalBytes(datagrams)) * state.iterations(),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["per1000"] =
        benchmark::Counter(static_cast<double>(kBurst) / 1000 * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor: the same datagrams read field by field with QDataStream, nothing else done.
void BM_QDataStreamFloor(benchmark::State& state) {
    const auto datagrams = burst(0);
    int64_t read = 0;
    for (auto _ : state) {
        for (const QByteArray& datagram : datagrams) {
            QDataStream in(datagram);
            in.setVersion(QDataStream::Qt_5_4);
            quint32 magic, schema, type, time, df;
            qint32 snr;
            double dt;
            bool isNew, low, offAir;
            QByteArray id, mode, message;
            in >> magic >> schema >> type >> id >> isNew >> time >> snr >> dt >> df >> mode >>
                message >> low >> offAir;
            benchmark::DoNotOptimize(message);
            read += in.status() == QDataStream::Ok;
        }
    }
    state.counters["decodes"] = static_cast<double>(read);
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(totalBytes(datagrams)) * state.iterations(),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["per1000"] =
        benchmark::Counter(static_cast<double>(kBurst) / 1000 * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The burst through a real socket, in sends of 250 (the kernel's receive buffer holds no
// more at once), with the longest stretch the event loop was held while it took them.
void BM_SocketBurstLongestWait(benchmark::State& state) {
    const auto datagrams = burst(1);
    bench::EventLoopWatch watch;
    uint64_t read = 0;
    for (auto _ : state) {
        OpenWindow window;
        wsjtx::ListenOptions options;
        options.port = 0;
        if (!window.listener.listen(options).isEmpty()) {
            state.SkipWithError("cannot listen");
            return;
        }
        QUdpSocket sender;
        sender.bind(QHostAddress::LocalHost, 0);
        for (std::size_t sent = 0; sent < datagrams.size();) {
            const std::size_t end = std::min(sent + 250, datagrams.size());
            for (; sent < end; ++sent) {
                sender.writeDatagram(datagrams[sent], QHostAddress::LocalHost,
                                     window.listener.port());
            }
            // WSJT-X does not wait for a slow reader either: after 200 ms the burst goes on.
            static_cast<void>(watch.runUntil(
                [&] { return window.listener.read() + window.listener.droppedTotal() >= sent; },
                200));
        }
        read += window.listener.read();
    }
    state.counters["decodes"] = static_cast<double>(read);
    state.counters["longestWaitMs"] = watch.longestMs();
}

}  // namespace

BENCHMARK(BM_BurstIntoOpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketBurstLongestWait)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
