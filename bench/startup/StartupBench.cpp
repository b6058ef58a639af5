// Start-up: from creating the application object to the calculator shown on screen with its
// preferences read, beside a bare Qt window of the same size shown by a bare QApplication.
// Measured twice: in one process that makes and destroys an application object per
// iteration, and in a fresh process per start. Only the time up to the painted window is
// counted. Offscreen platform.
//
// The calculator is measured with three preferences files: none (first start), a usual one
// (my station, the modes and 200 stored stations) and one with 100,000 stored stations, which
// the file object reads whole at start although the calculator needs ten keys of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "ui/MessageBox.h"
#include "ui/PlatformSeams.h"
#include "ui/Text.h"
#include "ui/main/Main.h"

namespace {

char kProgramName[] = "startup_bench";

// The size of the calculator with its menu bar, measured once so that the bare window is
// exactly as large.
QSize calculatorSize;

// My station as the usual file holds it; a start that does not show it read no usable station.
const std::string kMyLon = "-71.041670";
const std::string kMyLat = "42.479165";
const std::string kMyGrid = "FN42ll";

// Written by the program's own property-list writer, so the file is the one the program keeps:
// my station, the modes and, when stations > 0, that many stored stations.
void writePreferences(const QString& path, int stations) {
    plist file;
    plistDict& root = *file.root;
    root.SetData(std::string(preference_keys::kLon), kMyLon);
    root.SetData(std::string(preference_keys::kLat), kMyLat);
    root.SetData(std::string(preference_keys::kGrid), kMyGrid);
    root.SetData(std::string(preference_keys::kLastLocation), "Home");
    for (int i = 0; i < 3; ++i) {
        root.SetBoolean(std::string(preference_keys::kNearCalacFrom[i]), i == 0);
        root.SetBoolean(std::string(preference_keys::kFarCalacFrom[i]), i == 0);
    }
    if (stations > 0) {
        plistDict& list = *root.child(std::string(preference_keys::kStoredStations));
        list.SetString("default", "");
        list.AddArray("elements");
        plistDict& rows = *list.child("elements");
        for (int row = 0; row < stations; ++row) {
            rows.AppendArray();
            plistDict& cells = *rows.index(row);
            for (const std::string& cell :
                 {"W" + std::to_string(row), kMyGrid, std::string("-71.041671"),
                  std::string("42.479165"), std::string("worked 2m")}) {
                cells.AppendString(cell);
            }
        }
    }
    file.savePath = ui::toStd(path);
    file.Save();
    if (file.error) std::abort();
}

// Whether the calculator shows my station as the file holds it.
bool showsMyStation(const Main& window) {
    return ui::toStd(window.MyGRID->text()) == kMyGrid &&
           ui::toStd(window.MyLONdd->text()) == kMyLon &&
           ui::toStd(window.MyLATdd->text()) == kMyLat;
}

using Clock = std::chrono::steady_clock;

// Spins the event loop until window is on screen and painted. QTest's waits sleep 10 ms
// between looks, which would measure their sleep instead of the start.
bool waitUntilShown(QWidget& window) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return true;
}

void BM_BareWindow(benchmark::State& state) {
    for (auto _ : state) {
        int argc = 1;
        char* argv[] = {kProgramName, nullptr};
        const auto start = Clock::now();
        QApplication app(argc, argv);
        QWidget window;
        window.setFixedSize(calculatorSize);
        window.setWindowTitle(QStringLiteral("Tarv's Loxalon"));
        window.show();
        if (!waitUntilShown(window)) state.SkipWithError("not shown");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// state.range(0): stored stations in the preferences file; -1 for no file at all.
void BM_Calculator(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    const QString preferences = folder.path() + "/Tarv Loxalon.plist";
    if (state.range(0) >= 0) writePreferences(preferences, static_cast<int>(state.range(0)));

    for (auto _ : state) {
        int argc = 1;
        char* argv[] = {kProgramName, nullptr};
        const auto start = Clock::now();
        QApplication app(argc, argv);
        ui::setUpApplication(app);
        Main* window = Main::open();
        if (window == nullptr || !waitUntilShown(*window)) {
            state.SkipWithError("no calculator");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (state.range(0) >= 0 && !showsMyStation(*window)) {
            state.SkipWithError("my station not read from the file");
            break;
        }
        // Gone without its close handler: nothing is saved, so every start reads the same file.
        delete window;
    }
    qunsetenv("XDG_CONFIG_HOME");
}
BENCHMARK(BM_Calculator)
    ->ArgName("stations")
    ->Arg(-1)
    ->Arg(200)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// A start in a fresh process, as the operator gets it: the benchmark runs itself as a child
// that makes the application object, shows the window (peer "bare" or "calculator"), writes
// the nanoseconds that took and exits. Nothing is cached from an earlier start but what the
// operating system caches.
long long startInChild(const char* peer, const QString& configFolder) {
    setenv("LOXALON_STARTUP_CHILD", peer, 1);
    setenv("XDG_CONFIG_HOME", configFolder.toLocal8Bit().constData(), 1);
    static const std::string self =
        "exec '" + std::filesystem::read_symlink("/proc/self/exe").string() + "'";
    FILE* child = popen(self.c_str(), "r");
    unsetenv("LOXALON_STARTUP_CHILD");
    long long nanoseconds = -1;
    if (child == nullptr) return -1;
    if (std::fscanf(child, "%lld", &nanoseconds) != 1) nanoseconds = -1;
    return pclose(child) == 0 ? nanoseconds : -1;
}

int runChild(const std::string& peer) {
    int argc = 1;
    char* argv[] = {kProgramName, nullptr};
    ui::setMessageSink([](const QString&, ui::MessageIcon) {});
    // Taken as soon as the window is painted: the application object's teardown is no part
    // of a start.
    const auto start = Clock::now();
    Clock::duration shown{};
    if (peer != "calculator") {
        QApplication app(argc, argv);
        QWidget window;
        window.setFixedSize(633, 563);
        window.setWindowTitle(QStringLiteral("Tarv's Loxalon"));
        // The floor for any window that shows text: loading the fonts.
        if (peer == "text") new QLabel(QStringLiteral("Station to Station Distance"), &window);
        window.show();
        if (!waitUntilShown(window)) return 1;
        shown = Clock::now() - start;
    } else {
        QApplication app(argc, argv);
        ui::setUpApplication(app);
        Main* window = Main::open();
        if (window == nullptr || !waitUntilShown(*window)) return 1;
        shown = Clock::now() - start;
        if (!showsMyStation(*window)) return 1;
    }
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(shown).count()));
    std::fflush(stdout);
    std::_Exit(0);
}

// state.range(0): 0 the bare window, 1 the calculator with the usual preferences file, 2 the
// bare window with one line of text.
void BM_FreshProcess(benchmark::State& state) {
    QTemporaryDir folder;
    writePreferences(folder.path() + "/Tarv Loxalon.plist", 200);
    static const char* const peers[] = {"bare", "calculator", "text"};
    const char* peer = peers[state.range(0)];
    for (auto _ : state) {
        const long long nanoseconds = startInChild(peer, folder.path());
        if (nanoseconds < 0) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
}
BENCHMARK(BM_FreshProcess)
    ->ArgName("peer")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Prints each benchmark as usual and keeps its mean time for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const char* peer = std::getenv("LOXALON_STARTUP_CHILD")) return runChild(peer);
    ui::setMessageSink([](const QString&, ui::MessageIcon) {});
    {
        // One start to learn the calculator's size for the bare window.
        QTemporaryDir folder;
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        int appArgc = 1;
        char* appArgv[] = {kProgramName, nullptr};
        QApplication app(appArgc, appArgv);
        ui::setUpApplication(app);
        Main* window = Main::open();
        calculatorSize = window->size();
        delete window;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&reporter](const std::string& name, const std::string& peer) {
        const double base = reporter.times[peer];
        if (base > 0 && reporter.times.count(name) != 0) {
            std::printf("%-58s %6.2fx %s\n", name.c_str(), reporter.times[name] / base,
                        peer.c_str());
        }
    };
    const std::string bare = "BM_BareWindow/min_time:2.000/manual_time";
    for (const char* stations : {"-1", "200", "100000"}) {
        ratio(std::string("BM_Calculator/stations:") + stations + "/min_time:2.000/manual_time",
              bare);
    }
    for (const char* peer : {"1", "2"}) {
        ratio(std::string("BM_FreshProcess/peer:") + peer + "/min_time:2.000/manual_time",
              "BM_FreshProcess/peer:0/min_time:2.000/manual_time");
    }
    benchmark::Shutdown();
    return 0;
}
