// A 20,000-contact EDI log of a 144 MHz contest, made up the same way on every run: read from
// disk as bytes and split into lines (the floor any reader pays), read into contacts, scored by
// iaru-km once read, read and scored, and read, scored and checked against its claims (as the
// command does).
// Counters: contacts, bytes read, refused and repeated contacts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "contest/Claims.h"
#include "contest/Log.h"
#include "contest/Rules.h"

namespace {

constexpr int kContacts = 20000;

const std::filesystem::path& logFile() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() / "contest_bench_20000.edi";
        std::mt19937 random(20160507);
        std::ostringstream text;
        text << "[REG1TEST;1]\r\nTName=Bench\r\nTDate=20160507;20160508\r\nPCall=OK1AA\r\n"
                "PWWLo=JO60LJ\r\nPBand=144 MHz\r\n[Remarks]\r\n[QSORecords;"
             << kContacts << "]\r\n";
        for (int i = 0; i < kContacts; ++i) {
            // 15,000 calls, so about one contact in four repeats one before it.
            const int station = static_cast<int>(random() % 15000);
            char grid[7] = {static_cast<char>('I' + random() % 4),
                            static_cast<char>('L' + random() % 3),
                            static_cast<char>('0' + random() % 10),
                            static_cast<char>('0' + random() % 10),
                            static_cast<char>('A' + random() % 24),
                            static_cast<char>('A' + random() % 24),
                            0};
            text << "16050" << 7 + i / 10000 << ';' << 10 + (i / 60) % 14 << (i % 60) / 10 << i % 10
                 << ";DL" << station << "AA;1;59;" << i + 1 << ";59;" << station << ";;" << grid
                 << ";" << 100 + i % 700 << ";;;;\r\n";
        }
        std::ofstream(path, std::ios::binary) << text.str();
        return path;
    }();
    return file;
}

// The log read into the list the scoring takes, moved in as the score command does (a list
// built from braces would copy every contact once more).
std::vector<contest::Log> readLogs() {
    std::vector<contest::Log> logs;
    logs.push_back(contest::readLogFile(logFile()));
    return logs;
}

void report(benchmark::State& state, const contest::Score* score) {
    state.counters["contacts"] = kContacts;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(logFile()));
    if (score) {
        state.counters["refused"] = score->refused;
        state.counters["repeats"] = score->bands.empty() ? 0 : score->bands.front().dupes;
    }
}

void BM_ReadBytesAndLines(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(logFile(), std::ios::binary);
        std::string line;
        int lines = 0;
        while (std::getline(in, line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    report(state, nullptr);
}

void BM_ReadEdi(benchmark::State& state) {
    for (auto _ : state) {
        const contest::Log log = contest::readLogFile(logFile());
        benchmark::DoNotOptimize(log.contacts.data());
    }
    report(state, nullptr);
}

void BM_ScoreOnly(benchmark::State& state) {
    const std::vector<contest::Log> logs = readLogs();
    contest::Score last;
    for (auto _ : state) last = contest::score(logs, {});
    report(state, &last);
}

void BM_ReadAndScore(benchmark::State& state) {
    contest::Score last;
    for (auto _ : state) {
        const std::vector<contest::Log> logs = readLogs();
        last = contest::score(logs, {});
    }
    report(state, &last);
}

void BM_ReadScoreAndCheckClaims(benchmark::State& state) {
    contest::Score last;
    for (auto _ : state) {
        const std::vector<contest::Log> logs = readLogs();
        last = contest::score(logs, {});
        benchmark::DoNotOptimize(contest::checkClaims(logs, last, {}).size());
    }
    report(state, &last);
}

}  // namespace

BENCHMARK(BM_ReadBytesAndLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEdi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScoreAndCheckClaims)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
