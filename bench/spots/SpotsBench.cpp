// A busy Reverse Beacon Network hour through the spot parser: 100,000 lines of the shapes a
// node sends (skimmer lines, VHF spots with a locator pair decided by the appended locator or
// by the two countries, CC11 lines, a few greeting and bad lines), beside the common way of
// reading "DX de" lines with one regular expression (QRegularExpression, the program's engine),
// which takes fewer fields and no locator pair.
#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QString>
#include <string>
#include <vector>

#include "calls/Country.h"
#include "spots/SpotLine.h"

namespace {

constexpr int kLines = 100000;

std::string callNumber(int n) {
    static const char* const prefixes[] = {"DL", "G", "OH", "SM", "F", "ON", "K", "W", "9A", "EA"};
    std::string call = prefixes[n % 10];
    call += static_cast<char>('0' + n / 10 % 10);
    call += static_cast<char>('A' + n / 100 % 26);
    call += static_cast<char>('A' + n / 2600 % 26);
    return call;
}

std::string gridNumber(int n) {
    std::string grid = "IO00AA";
    grid[0] = static_cast<char>('I' + n % 5);
    grid[1] = static_cast<char>('L' + n / 5 % 5);
    grid[2] = static_cast<char>('0' + n / 25 % 10);
    grid[3] = static_cast<char>('0' + n / 250 % 10);
    grid[4] = static_cast<char>('A' + n / 7 % 24);
    grid[5] = static_cast<char>('A' + n / 11 % 24);
    return grid;
}

std::vector<std::string> busyHour() {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    char time[8];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(time, sizeof time, "%02d%02dZ", i / 4000 % 24, i / 60 % 60);
        const std::string call = callNumber(i);
        const std::string spotter = callNumber(i * 7 + 3);
        switch (i % 20) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const std::string mine = gridNumber(i * 3), theirs = gridNumber(i);
                lines.push_back("DX de " + spotter + ":     50313.0  " + call + "      " + mine +
                                "<ES>" + theirs + " FT8 tnx " + time + " " + mine.substr(0, 4));
                break;
            }
            case 4:
                lines.push_back("DX de " + spotter + ":    144174.0  " + call + "  " +
                                gridNumber(i) + " <TR> " + gridNumber(i * 3) + " FT8 " + time);
                break;
            case 5:
            case 6:
                lines.push_back("CC11^50313.0^" + call + "^13-Dec-2026^" + time + "^" +
                                gridNumber(i * 3) + "<ES>" + gridNumber(i) + " FT8^" + spotter +
                                "^123^^TEST-1^14^28^18^15^^^^^^" + gridNumber(i * 3).substr(0, 4) +
                                "^");
                break;
            case 7:
                lines.push_back(i % 40 == 7 ? "DX de " + spotter + ":  abc  " + call + " " + time
                                            : "WWV de W0MU <18>:   SFI=70, A=5, K=1");
                break;
            default:
                lines.push_back("\a\aDX de " + spotter + "-#:    14025.0  " + call +
                                "        CW    15 dB  24 WPM  CQ      " + time + "\r");
                break;
        }
    }
    return lines;
}

// A count for the whole run as a count for one pass over the lines.
void report(benchmark::State& state, const char* name, int64_t count) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(count) / static_cast<double>(state.iterations()));
}

const std::vector<std::string>& lines() {
    static const std::vector<std::string> all = busyHour();
    return all;
}

void BM_ParseOurs(benchmark::State& state) {
    static const calls::CountryFile countries =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    int64_t parsed = 0, spotCount = 0, withGrid = 0, bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines()) {
            const spots::LineResult result = spots::parseLine(line, &countries);
            ++parsed;
            bytes += static_cast<int64_t>(line.size());
            if (result.kind == spots::LineKind::Spot) {
                ++spotCount;
                withGrid += result.spot.grid.empty() ? 0 : 1;
            }
            benchmark::DoNotOptimize(result);
        }
    }
    report(state, "lines", parsed);
    report(state, "spots", spotCount);
    report(state, "withGrid", withGrid);
    report(state, "bytes", bytes);
}
BENCHMARK(BM_ParseOurs)->Unit(benchmark::kMillisecond);

void BM_ParseOneRegex(benchmark::State& state) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^DX de ([A-Z0-9/#-]+):\s+(\d+\.?\d*)\s+([A-Z0-9/]+)\s+(.*?)\s*(\d{4})Z)"
                       R"((?:\s+([A-R]{2}\d{2}))?\s*$)"));
    int64_t parsed = 0, spotCount = 0, bytes = 0;
    for (auto _ : state) {
        for (const std::string& line : lines()) {
            QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            text.remove(QLatin1Char('\a')).remove(QLatin1Char('\r'));
            const QRegularExpressionMatch match = pattern.match(text);
            ++parsed;
            bytes += static_cast<int64_t>(line.size());
            if (match.hasMatch()) {
                ++spotCount;
                benchmark::DoNotOptimize(match.captured(3));
                benchmark::DoNotOptimize(match.captured(2).toDouble());
            }
        }
    }
    report(state, "lines", parsed);
    report(state, "spots", spotCount);
    report(state, "bytes", bytes);
}
BENCHMARK(BM_ParseOneRegex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
