// A busy sky over a contest path: 2,000 aircraft updated every second. One refresh of the
// Aircraft Scatter window's figures (each aircraft dead-reckoned to now, every figure for the
// path, the list sorted soonest first) beside the floor of two great-circle distances an
// aircraft; and dump1090's BaseStation lines (a realistic mix of MSG 1, 3, 4 and 5) split and
// read into the table, beside the floor of finding the line ends and commas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geo/Convertions.h"
#include "planes/Aircraft.h"
#include "planes/Scatter.h"

namespace {

constexpr int kAircraft = 2000;
constexpr int kLines = 100000;

// 2,000 aircraft with positions around the path (JN27 to JO24), a second old.
planes::AircraftTable fleet() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(44, 58), lon(-3, 13), track(0, 360);
    std::uniform_real_distribution<double> altitude(3000, 41000), speed(150, 520);
    planes::AircraftTable table;
    for (int i = 0; i < kAircraft; ++i) {
        planes::Report report;
        report.icao = 0x300000u + static_cast<uint32_t>(i);
        report.call = "AB" + std::to_string(1000 + i);
        report.lat = lat(random);
        report.lon = lon(random);
        report.altitudeFt = altitude(random);
        report.speedKt = speed(random);
        report.trackDeg = track(random);
        report.climbFtPerMin = 0;
        table.take(report, 0);
    }
    return table;
}

const planes::Path& path() {
    static const planes::Path p({47.5, 5.0}, {54.5, 5.0}, planes::bandPropagation(1296));
    return p;
}

void BM_ScatterRefresh2000(benchmark::State& state) {
    const planes::AircraftTable table = fleet();
    std::vector<planes::Scatter> figures;
    figures.reserve(kAircraft);
    int64_t useful = 0;
    for (auto _ : state) {
        figures.clear();
        for (const auto& [icao, plane] : table.aircraft()) {
            figures.push_back(path().scatter(plane.flightAt(1.0)));
        }
        std::sort(figures.begin(), figures.end(), planes::sooner);
        useful = std::count_if(figures.begin(), figures.end(),
                               [](const auto& s) { return s.rating != planes::Rating::NoUse; });
        benchmark::DoNotOptimize(figures.data());
    }
    state.counters["aircraft"] = kAircraft;
    state.counters["rated_useful"] = static_cast<double>(useful);
    state.SetItemsProcessed(state.iterations() * kAircraft);
}
BENCHMARK(BM_ScatterRefresh2000)->Unit(benchmark::kMillisecond);

void BM_Floor_TwoDistances2000(benchmark::State& state) {
    const planes::AircraftTable table = fleet();
    const planes::Path& p = path();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [icao, plane] : table.aircraft()) {
            sum += Convertions::Distance(p.my().lat, p.my().lon, plane.lat, plane.lon) +
                   Convertions::Distance(p.dx().lat, p.dx().lon, plane.lat, plane.lon);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["aircraft"] = kAircraft;
    state.SetItemsProcessed(state.iterations() * kAircraft);
}
BENCHMARK(BM_Floor_TwoDistances2000)->Unit(benchmark::kMillisecond);

// 100,000 lines as dump1090 writes them for 2,000 aircraft: identification, positions,
// velocities and altitudes in the proportions a receiver sends them.
const std::string& sbsText() {
    static const std::string text = [] {
        std::string all;
        char line[160];
        for (int i = 0; i < kLines; ++i) {
            const unsigned icao = 0x300000u + static_cast<unsigned>(i % kAircraft);
            const char* stamp = "2026/12/13,21:51:29.830,2026/12/13,21:51:30.133";
            switch (i % 8) {
                case 0:
                    std::snprintf(line, sizeof line, "MSG,1,1,1,%06X,1,%s,AB%04d  ,,,,,,,,,,,0\r\n",
                                  icao, stamp, i % kAircraft);
                    break;
                case 1:
                case 2:
                case 3:
                    std::snprintf(line, sizeof line,
                                  "MSG,3,1,1,%06X,1,%s,,%d,,,%.5f,%.5f,,,0,0,0,0\r\n", icao, stamp,
                                  30000 + i % 9000, 50 + (i % 1000) / 500.0, 5 + (i % 777) / 300.0);
                    break;
                case 4:
                case 5:
                    std::snprintf(line, sizeof line, "MSG,4,1,1,%06X,1,%s,,,%d,%d,,,%d,,,,,0\r\n",
                                  icao, stamp, 400 + i % 80, i % 360, (i % 5 - 2) * 64);
                    break;
                default:
                    std::snprintf(line, sizeof line, "MSG,5,1,1,%06X,1,%s,,%d,,,,,,,0,,0,0\r\n",
                                  icao, stamp, 30000 + i % 9000);
                    break;
            }
            all += line;
        }
        return all;
    }();
    return text;
}

void BM_SbsReader100k(benchmark::State& state) {
    const std::string& text = sbsText();
    std::size_t aircraft = 0;
    uint64_t lines = 0;
    for (auto _ : state) {
        planes::AircraftTable table;
        planes::LineSplitter splitter;
        // As the socket delivers it: in pieces of 4 KiB that cut lines anywhere.
        for (std::size_t at = 0; at < text.size(); at += 4096) {
            splitter.feed(std::string_view(text).substr(at, 4096),
                          [&](std::string_view line) { table.takeSbsLine(line, 1.0); });
        }
        aircraft = table.size();
        lines = table.linesRead() - table.linesRefused();
        benchmark::DoNotOptimize(aircraft);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["aircraft"] = static_cast<double>(aircraft);
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SbsReader100k)->Unit(benchmark::kMillisecond);

void BM_Floor_ScanLinesAndCommas100k(benchmark::State& state) {
    const std::string& text = sbsText();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::size_t commas = 0;
        for (const char c : text) {
            lines += c == '\n';
            commas += c == ',';
        }
        benchmark::DoNotOptimize(lines + commas);
    }
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Floor_ScanLinesAndCommas100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
