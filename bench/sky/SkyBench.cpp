// The Sun and Moon library's searches and the window's refresh, beside libnova's own rise and
// set calls doing the same work (the next rise and set of one body at one station). Each
// benchmark counts what it found, so a search that silently finds nothing shows.
#include <benchmark/benchmark.h>
#include <libnova/julian_day.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>

#include <chrono>
#include <vector>

#include "sky/Sky.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;

const sky::Station kMy{52.35, 4.9};   // JO22nj
const sky::Station kDx{40.2, -74.0};  // FN20
const sky::Instant kStart = std::chrono::sys_days(std::chrono::year(2024) / 3 / 5) + hours(6);

// A different instant each iteration (a day apart over three months), so no cache of one
// answer can help either side.
sky::Instant instant(std::int64_t i) { return kStart + hours(24 * (i % 90)) + minutes(i % 60); }

double julian(sky::Instant t) {
    return 2440587.5 + static_cast<double>(t.time_since_epoch().count()) / 86400;
}

void MutualWindows72h(benchmark::State& state) {
    std::int64_t i = 0, found = 0, minutesChecked = 0;
    for (auto _ : state) {
        const auto windows = sky::mutualWindows(kMy, kDx, instant(i++), hours(72), 0);
        benchmark::DoNotOptimize(windows.data());
        found += static_cast<std::int64_t>(windows.size());
        minutesChecked += 72 * 60 + 1;
    }
    state.counters["windows"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["minutes"] =
        benchmark::Counter(static_cast<double>(minutesChecked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MutualWindows72h)->Unit(benchmark::kMillisecond);

// What the window computes every second: both bodies at both stations and the EME figures.
void WindowRefresh(benchmark::State& state) {
    std::int64_t i = 0, positions = 0;
    for (auto _ : state) {
        const sky::Figures f = sky::figures(kMy, kDx, instant(i++), 1296);
        benchmark::DoNotOptimize(f.eme.selfDopplerHz);
        positions += 4;
    }
    state.counters["positions"] =
        benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WindowRefresh)->Unit(benchmark::kMicrosecond);

// The window once its events have passed: the refresh plus rise and set of both bodies at
// both stations.
void WindowRefreshWithEvents(benchmark::State& state) {
    std::int64_t i = 0, events = 0;
    for (auto _ : state) {
        const sky::Instant t = instant(i++);
        benchmark::DoNotOptimize(sky::figures(kMy, kDx, t, 1296).eme.selfDopplerHz);
        for (const sky::Station& s : {kMy, kDx}) {
            for (const sky::Body body : {sky::Body::Sun, sky::Body::Moon}) {
                const sky::RiseSet r = sky::riseSet(body, s, t);
                events += r.rise.has_value() + r.set.has_value();
            }
        }
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WindowRefreshWithEvents)->Unit(benchmark::kMillisecond);

template <sky::Body body>
void RiseSetOurs(benchmark::State& state) {
    std::int64_t i = 0, events = 0;
    for (auto _ : state) {
        const sky::RiseSet r = sky::riseSet(body, kMy, instant(i++));
        events += r.rise.has_value() + r.set.has_value();
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

template <sky::Body body>
void RiseSetLibnova(benchmark::State& state) {
    ln_lnlat_posn observer{kMy.lon, kMy.lat};
    std::int64_t i = 0, events = 0;
    for (auto _ : state) {
        ln_rst_time rst{};
        const double jd = julian(instant(i++));
        const int circumpolar = body == sky::Body::Sun ? ln_get_solar_rst(jd, &observer, &rst)
                                                       : ln_get_lunar_rst(jd, &observer, &rst);
        benchmark::DoNotOptimize(rst.rise);
        events += circumpolar == 0 ? 2 : 0;
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

BENCHMARK(RiseSetOurs<sky::Body::Moon>)->Name("RiseSet/Moon/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RiseSetLibnova<sky::Body::Moon>)
    ->Name("RiseSet/Moon/libnova")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RiseSetOurs<sky::Body::Sun>)->Name("RiseSet/Sun/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(RiseSetLibnova<sky::Body::Sun>)
    ->Name("RiseSet/Sun/libnova")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
