// Each conversion against its Hamlib peer on the same inputs, one call per iteration, then a
// table of the ratios (Hamlib's time per call over ours).
#include <benchmark/benchmark.h>
#include <hamlib/rotator.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geo/Convertions.h"

namespace {

constexpr std::size_t kInputs = 1024;  // a power of two, cycled with a mask

struct Station {
    double lat;
    double lon;
    std::string grid;
    int deg, min, sec;  // the longitude in whole degrees, minutes and seconds
    bool west;
};

const std::vector<Station>& stations() {
    static const std::vector<Station> all = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-179.9, 179.9);
        std::vector<Station> list;
        for (std::size_t i = 0; i < kInputs; ++i) {
            Station s{lat(random), lon(random), {}, 0, 0, 0, false};
            s.grid = Convertions::DDtoGRID(s.lat, s.lon);
            const double seconds = std::abs(s.lon) * 3600;
            s.deg = static_cast<int>(seconds / 3600);
            s.min = static_cast<int>(seconds / 60) % 60;
            s.sec = static_cast<int>(seconds) % 60;
            s.west = s.lon < 0;
            list.push_back(std::move(s));
        }
        return list;
    }();
    return all;
}

// The program holds its axis words and hemisphere letters as strings; building them in the
// loop would time that.
const std::string kLon = "LON";
const std::string kLat = "LAT";
const std::string kWest = "W";
const std::string kEast = "E";

const Station& next(std::size_t& i) { return stations()[i++ & (kInputs - 1)]; }

// One axis per call, as the program calls it, alternating between the two.
void oursGRIDtoDD(benchmark::State& state) {
    std::size_t i = 0;
    const std::string* axes[] = {&kLon, &kLat};
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(Convertions::GRIDtoDD(s.grid, *axes[i & 1]));
    }
}

// Both axes of one grid: the same work as one locator2longlat.
void oursGRIDtoDDBothAxes(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(Convertions::GRIDtoDD(s.grid, kLon));
        benchmark::DoNotOptimize(Convertions::GRIDtoDD(s.grid, kLat));
    }
}

void hamlibLocator2longlat(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        double lon = 0, lat = 0;
        benchmark::DoNotOptimize(locator2longlat(&lon, &lat, s.grid.c_str()));
        benchmark::DoNotOptimize(lon);
        benchmark::DoNotOptimize(lat);
    }
}

void oursDDtoGRID(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(Convertions::DDtoGRID(s.lat, s.lon));
    }
}

void hamlibLonglat2locator(benchmark::State& state) {
    std::size_t i = 0;
    std::array<char, 16> locator{};
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(longlat2locator(s.lon, s.lat, locator.data(), 3));
        benchmark::DoNotOptimize(locator);
    }
}

void oursDMStoDD(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(Convertions::DMStoDD(s.deg, s.min, s.sec, s.west ? kWest : kEast));
    }
}

void hamlibDms2dec(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(dms2dec(s.deg, s.min, s.sec, s.west ? 1 : 0));
    }
}

void oursDDtoDMS(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        benchmark::DoNotOptimize(Convertions::DDtoDMS(s.lon, kLon));
    }
}

void hamlibDec2dms(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& s = next(i);
        int deg = 0, min = 0, sw = 0;
        double sec = 0;
        benchmark::DoNotOptimize(dec2dms(s.lon, &deg, &min, &sec, &sw));
        benchmark::DoNotOptimize(deg);
        benchmark::DoNotOptimize(min);
        benchmark::DoNotOptimize(sec);
        benchmark::DoNotOptimize(sw);
    }
}

void oursDistanceHeading(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& a = next(i);
        const Station& b = stations()[(i * 7) & (kInputs - 1)];
        benchmark::DoNotOptimize(Convertions::Distance(a.lat, a.lon, b.lat, b.lon));
        benchmark::DoNotOptimize(Convertions::Heading(a.lat, a.lon, b.lat, b.lon));
    }
}

void hamlibQrb(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Station& a = next(i);
        const Station& b = stations()[(i * 7) & (kInputs - 1)];
        double distance = 0, azimuth = 0;
        benchmark::DoNotOptimize(qrb(a.lon, a.lat, b.lon, b.lat, &distance, &azimuth));
        benchmark::DoNotOptimize(distance);
        benchmark::DoNotOptimize(azimuth);
    }
}

struct Pair {
    const char* ours;
    const char* hamlib;
};

constexpr std::array kPairs = {
    Pair{"GRIDtoDD", "hamlib locator2longlat"}, Pair{"GRIDtoDD LON+LAT", "hamlib locator2longlat"},
    Pair{"DDtoGRID", "hamlib longlat2locator"}, Pair{"DMStoDD", "hamlib dms2dec"},
    Pair{"DDtoDMS", "hamlib dec2dms"},          Pair{"Distance+Heading", "hamlib qrb"},
};

// Keeps each benchmark's CPU time per call (the median over repetitions) for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
            } else if (run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void printRatios() {
        std::printf("\n%-18s %10s  %-24s %10s  %s\n", "ours", "ns/call", "Hamlib peer", "ns/call",
                    "Hamlib / ours");
        for (const Pair& pair : kPairs) {
            const double ours = median(pair.ours);
            const double peer = median(pair.hamlib);
            if (ours <= 0 || peer <= 0) continue;
            std::printf("%-18s %10.1f  %-24s %10.1f  %6.1fx\n", pair.ours, ours, pair.hamlib, peer,
                        peer / ours);
        }
    }

  private:
    double median(const std::string& name) {
        if (const auto found = medians_.find(name); found != medians_.end()) return found->second;
        auto& values = times_[name];
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    rig_set_debug(RIG_DEBUG_NONE);  // Hamlib's own logging off, so it is timed at its fastest
    stations();

    benchmark::RegisterBenchmark("GRIDtoDD", oursGRIDtoDD);
    benchmark::RegisterBenchmark("GRIDtoDD LON+LAT", oursGRIDtoDDBothAxes);
    benchmark::RegisterBenchmark("hamlib locator2longlat", hamlibLocator2longlat);
    benchmark::RegisterBenchmark("DDtoGRID", oursDDtoGRID);
    benchmark::RegisterBenchmark("hamlib longlat2locator", hamlibLonglat2locator);
    benchmark::RegisterBenchmark("DMStoDD", oursDMStoDD);
    benchmark::RegisterBenchmark("hamlib dms2dec", hamlibDms2dec);
    benchmark::RegisterBenchmark("DDtoDMS", oursDDtoDMS);
    benchmark::RegisterBenchmark("hamlib dec2dms", hamlibDec2dms);
    benchmark::RegisterBenchmark("Distance+Heading", oursDistanceHeading);
    benchmark::RegisterBenchmark("hamlib qrb", hamlibQrb);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
