// Each conversion against its Hamlib peer on the same inputs. The two are timed in turns
// within one benchmark, a pass over all inputs each, so a load that comes and goes on the
// machine weighs on both alike; the counters give each one's CPU time per call and the
// ratio (Hamlib's time over ours).
#include <benchmark/benchmark.h>
#include <hamlib/rotator.h>

#include <array>
#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "geo/Convertions.h"

namespace {

constexpr std::size_t kInputs = 1024;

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

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Call>
double timePass(const Call& call) {
    const double start = threadSeconds();
    for (const Station& s : stations()) call(s);
    return threadSeconds() - start;
}

// Times ours and Hamlib's in turns, swapping which goes first, one pass over the inputs each.
template <class Ours, class Peer>
void sideBySide(benchmark::State& state, const Ours& ours, const Peer& peer) {
    double oursSeconds = 0;
    double peerSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursSeconds += timePass(ours);
            peerSeconds += timePass(peer);
        } else {
            peerSeconds += timePass(peer);
            oursSeconds += timePass(ours);
        }
        oursFirst = !oursFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * kInputs;
    state.counters["ours_ns"] = oursSeconds / calls * 1e9;
    state.counters["hamlib_ns"] = peerSeconds / calls * 1e9;
    state.counters["ratio"] = peerSeconds / oursSeconds;
}

// Both axes of one grid, as the program reads a grid (one call an axis): the same work as one
// locator2longlat.
void gridToDecimalBothAxes(benchmark::State& state) {
    sideBySide(
        state,
        [](const Station& s) {
            benchmark::DoNotOptimize(Convertions::GRIDtoDD(s.grid, kLon));
            benchmark::DoNotOptimize(Convertions::GRIDtoDD(s.grid, kLat));
        },
        [](const Station& s) {
            double lon = 0, lat = 0;
            benchmark::DoNotOptimize(locator2longlat(&lon, &lat, s.grid.c_str()));
            benchmark::DoNotOptimize(lon);
            benchmark::DoNotOptimize(lat);
        });
}

void decimalToGrid(benchmark::State& state) {
    std::array<char, 16> locator{};
    sideBySide(
        state,
        [](const Station& s) { benchmark::DoNotOptimize(Convertions::DDtoGRID(s.lat, s.lon)); },
        [&locator](const Station& s) {
            benchmark::DoNotOptimize(longlat2locator(s.lon, s.lat, locator.data(), 3));
            benchmark::DoNotOptimize(locator);
        });
}

void dmsToDecimal(benchmark::State& state) {
    sideBySide(
        state,
        [](const Station& s) {
            benchmark::DoNotOptimize(
                Convertions::DMStoDD(s.deg, s.min, s.sec, s.west ? kWest : kEast));
        },
        [](const Station& s) {
            benchmark::DoNotOptimize(dms2dec(s.deg, s.min, s.sec, s.west ? 1 : 0));
        });
}

void decimalToDms(benchmark::State& state) {
    sideBySide(
        state,
        [](const Station& s) { benchmark::DoNotOptimize(Convertions::DDtoDMS(s.lon, kLon)); },
        [](const Station& s) {
            int deg = 0, min = 0, sw = 0;
            double sec = 0;
            benchmark::DoNotOptimize(dec2dms(s.lon, &deg, &min, &sec, &sw));
            benchmark::DoNotOptimize(deg);
            benchmark::DoNotOptimize(min);
            benchmark::DoNotOptimize(sec);
            benchmark::DoNotOptimize(sw);
        });
}

// Each station to the one 7 places on, so the pairs differ from pass to pass of the table.
const Station& farStation(const Station& s) {
    const std::size_t index = static_cast<std::size_t>(&s - stations().data());
    return stations()[(index + 7) % kInputs];
}

void distanceAndHeading(benchmark::State& state) {
    sideBySide(
        state,
        [](const Station& a) {
            const Station& b = farStation(a);
            benchmark::DoNotOptimize(Convertions::Distance(a.lat, a.lon, b.lat, b.lon));
            benchmark::DoNotOptimize(Convertions::Heading(a.lat, a.lon, b.lat, b.lon));
        },
        [](const Station& a) {
            const Station& b = farStation(a);
            double distance = 0, azimuth = 0;
            benchmark::DoNotOptimize(qrb(a.lon, a.lat, b.lon, b.lat, &distance, &azimuth));
            benchmark::DoNotOptimize(distance);
            benchmark::DoNotOptimize(azimuth);
        });
}

}  // namespace

int main(int argc, char** argv) {
    rig_set_debug(RIG_DEBUG_NONE);  // Hamlib's own logging off, so it is timed at its fastest
    stations();

    benchmark::RegisterBenchmark("GRIDtoDD LON+LAT vs locator2longlat", gridToDecimalBothAxes);
    benchmark::RegisterBenchmark("DDtoGRID vs longlat2locator", decimalToGrid);
    benchmark::RegisterBenchmark("DMStoDD vs dms2dec", dmsToDecimal);
    benchmark::RegisterBenchmark("DDtoDMS vs dec2dms", decimalToDms);
    benchmark::RegisterBenchmark("Distance+Heading vs qrb", distanceAndHeading);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
