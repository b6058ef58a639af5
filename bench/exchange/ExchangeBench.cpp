// Import at contest scale: a 100,000-record ADIF log (about 20 MB, logger-shaped records)
// read, merged into a stored list of 100,000 stations and saved, beside adif-parser-ts under
// node parsing the same file; and loxalon-cli's path over a million pairs. The process
// benchmarks time whole processes (start-up included), ours and the peer's alike.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "exchange/Merge.h"
#include "exchange/Readers.h"
#include "exchange/StoredList.h"
#include "geo/Convertions.h"
#include "plist/plist.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100000;

fs::path workFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "loxalon-exchange-bench";
        fs::create_directories(path / "config");
        fs::create_directories(path / "empty");
        return path;
    }();
    return folder;
}

std::string field(const char* name, const std::string& value) {
    std::string text = "<";
    text.append(name).append(":").append(std::to_string(value.size())).append(">");
    return text.append(value).append(" ");
}

// Call number i; odd ones are both in the log and in the stored list.
std::string callOf(int i, const char* evenPrefix) {
    std::string call = i % 2 ? "N" : evenPrefix;
    return call.append(std::to_string(i)).append("AB");
}

// A logger's records: the fields of a typical QSO beside the call and grid; half the calls
// are new to the stored list, half are stored ones.
const fs::path& adifFile() {
    static const fs::path file = [] {
        const fs::path path = workFolder() / "log.adi";
        std::mt19937 random(42);
        std::uniform_real_distribution<double> lat(-80, 80), lon(-179, 179);
        std::string text = "Generated log\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>bench <EOH>\n";
        for (int i = 0; i < kRecords; ++i) {
            const std::string call = callOf(i, "S");
            text += field("CALL", call) +
                    field("GRIDSQUARE", Convertions::DDtoGRID(lat(random), lon(random)));
            text += field("QSO_DATE", "20260613") + field("TIME_ON", "184512") +
                    field("BAND", "2m") + field("FREQ", "144.174000") + field("MODE", "FT8") +
                    field("RST_SENT", "-12") + field("RST_RCVD", "-07") +
                    field("NAME", "Operator Name") + field("QTH", "Some Town") +
                    field("STATION_CALLSIGN", "W1AW") + field("MY_GRIDSQUARE", "FN31pr") +
                    field("COMMENT", "tnx for the QSO, 73") + "<EOR>\n";
        }
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }();
    return file;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preferences file with 100,000 stored stations, half of them named in the log.
const fs::path& preferencesFile() {
    static const fs::path file = [] {
        const fs::path path = workFolder() / "config" / "Tarv Loxalon.plist";
        std::vector<exchange::Row> rows;
        for (int i = 0; i < kRecords; ++i) {
            const std::string call = callOf(i, "T");
            rows.push_back({call, "FN42ll", "-71.041670", "42.479165", "stored"});
        }
        plist prefs;
        prefs.savePath = path;
        exchange::storeRows(*prefs.root, exchange::ListKind::Stations, rows);
        prefs.Save();
        return path;
    }();
    return file;
}

// CPU seconds (user and system) that finished child processes have used so far. On a shared
// machine the wall time of a process swings with the load; its CPU time does not.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs command once per iteration and reports the children's CPU time per run.
void timeProcess(benchmark::State& state, const std::string& command) {
    const double before = childCpuSeconds();
    for (auto _ : state) {
        const int raw = std::system(command.c_str());
        if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) state.SkipWithError(command.c_str());
    }
    state.counters["child_cpu_ms"] = benchmark::Counter((childCpuSeconds() - before) * 1e3 /
                                                        static_cast<double>(state.iterations()));
}

void BM_ReadAdif(benchmark::State& state) {
    const std::string text = slurp(adifFile());
    std::size_t stations = 0;
    for (auto _ : state) {
        const exchange::ReadResult result = exchange::readAdif(text);
        stations = result.stations.size();
        benchmark::DoNotOptimize(stations);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["stations"] = static_cast<double>(stations);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadAdif)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an import does end to end: read the preferences file, read the log, merge, store the
// list and save the file (the program's safe save).
void BM_ImportIntoStoredStations(benchmark::State& state) {
    const fs::path prefs = preferencesFile();
    // Every run starts from the list before any import, repetitions included.
    static const std::string original = slurp(prefs);
    exchange::MergeCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(prefs, std::ios::binary) << original;
        state.ResumeTiming();
        plist file(prefs);
        std::vector<exchange::Row> rows =
            exchange::loadRows(*file.root, exchange::ListKind::Stations);
        const exchange::ReadResult log = exchange::readFile(adifFile());
        counts = exchange::merge(rows, log.stations, exchange::Existing::Update,
                                 exchange::ListKind::Stations);
        exchange::storeRows(*file.root, exchange::ListKind::Stations, rows);
        file.Save();
    }
    state.counters["added"] = static_cast<double>(counts.added);
    state.counters["updated"] = static_cast<double>(counts.updated);
}
BENCHMARK(BM_ImportIntoStoredStations)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole processes on the same file: our command line's dry run (read and count) beside
// adif-parser-ts under node (read and count). The peer is skipped until setup-peer.sh ran.
void BM_Process_Ours_CliDryRun(benchmark::State& state) {
    const std::string command = "XDG_CONFIG_HOME='" + (workFolder() / "empty").string() + "' '" +
                                LOXALON_CLI + "' stations import '" + adifFile().string() +
                                "' --dry-run >/dev/null";
    timeProcess(state, command);
}
BENCHMARK(BM_Process_Ours_CliDryRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_Peer_AdifParserTs(benchmark::State& state) {
    const fs::path peer = fs::path(LOXALON_PEER_DIR);
    if (!fs::exists(peer / "peer" / "node_modules" / "adif-parser-ts")) {
        state.SkipWithError("run bench/exchange/setup-peer.sh first");
        return;
    }
    const std::string command = "node '" + (peer / "peer-adif-parser-ts.js").string() + "' '" +
                                adifFile().string() + "' >/dev/null";
    timeProcess(state, command);
}
BENCHMARK(BM_Process_Peer_AdifParserTs)->Unit(benchmark::kMillisecond)->UseRealTime();

// loxalon-cli path - over a million pairs of grids, the output thrown away.
void BM_Process_CliPathMillionPairs(benchmark::State& state) {
    const fs::path pairs = workFolder() / "pairs.txt";
    if (!fs::exists(pairs)) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> lat(-89, 89), lon(-179, 179);
        std::string text;
        for (int i = 0; i < 1000000; ++i)
            text += Convertions::DDtoGRID(lat(random), lon(random)) + " " +
                    Convertions::DDtoGRID(lat(random), lon(random)) + "\n";
        std::ofstream(pairs, std::ios::binary) << text;
    }
    const std::string command =
        std::string("'") + LOXALON_CLI + "' path - <'" + pairs.string() + "' >/dev/null";
    timeProcess(state, command);
    state.counters["pairs/s"] =
        benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Process_CliPathMillionPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
