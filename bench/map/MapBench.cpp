// Redrawing the map with 100,000 stored stations onto a QImage. On equal work (every station
// projected anew, the same map under them) the renderer's places layer is set beside the plain
// way: project each station and paint it with QPainter::drawPoint. What keeping the
// projections buys is measured apart, as the redraw after a zoom or pan. Run on the offscreen
// platform; every benchmark counts the stations it projected and the labels it placed, and
// the renderer's own ones the filled bins of the level drawn and the land and lake polygons
// painted.
#include "map/render/MapRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

const map::GeoPoint kCentre{48.15, 11.58};  // a contest station in JN58
const QSize kSize(1000, 800);

// Half the stations within about 1,500 km of the centre, as a contest log is, half anywhere.
std::vector<map::MapPlace> stations() {
    std::vector<map::MapPlace> places;
    places.reserve(100000);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> lat(-70, 75), lon(-180, 180), near(-12, 12);
    for (int i = 0; i < 100000; ++i) {
        const map::GeoPoint p =
            i % 2 == 0 ? map::GeoPoint{kCentre.lat + near(random) / 1.5, kCentre.lon + near(random)}
                       : map::GeoPoint{lat(random), lon(random)};
        places.push_back({QStringLiteral("DL%1ABC").arg(i), p});
    }
    return places;
}

map::MapRenderer& renderer() {
    static map::MapRenderer shared = [] {
        map::MapRenderer made;
        made.setMyStation(kCentre, QStringLiteral("JN58td"));
        made.setFarStation(map::MapPlace{QStringLiteral("G4ABC"), {51.5, -0.1}});
        made.setStations(stations());
        return made;
    }();
    return shared;
}

map::MapView viewFor(int radiusKm) {
    return radiusKm == 0 ? map::MapView::wholeWorld(kSize) : map::MapView::around(radiusKm, kSize);
}

void countWork(benchmark::State& state, int64_t projected) {
    state.counters["projected"] =
        benchmark::Counter(static_cast<double>(projected), benchmark::Counter::kAvgIterations);
    const auto& labels = renderer().labels();
    state.counters["labels"] = static_cast<double>(std::count_if(
        labels.begin(), labels.end(),
        [](const map::PlacedLabel& label) { return label.kind == map::PlacedLabel::Kind::Place; }));
    state.counters["binsFilled"] = static_cast<double>(renderer().landDrawn().bins);
    state.counters["polygons"] = static_cast<double>(renderer().landDrawn().polygons);
}

// Equal work, ours: the whole map with every station projected again, as after the list
// changed.
void MapRedrawProjecting(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    const std::vector<map::MapPlace> places = renderer().stations();
    int64_t projected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer().setStations(places);
        state.ResumeTiming();
        QPainter painter(&image);
        renderer().render(painter, kSize, view);
        projected += static_cast<int64_t>(places.size());
    }
    countWork(state, projected);
}
BENCHMARK(MapRedrawProjecting)
    ->Arg(0)
    ->Arg(500)
    ->ArgName("radiusKm")
    ->Unit(benchmark::kMillisecond);

// Equal work, the peer: the same map without stations under them, then every station
// projected and painted with drawPoint.
void PeerRedrawDrawPoint(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    map::MapRenderer background;
    background.setMyStation(kCentre, QStringLiteral("JN58td"));
    background.setFarStation(renderer().farStation());
    const map::AzimuthalEquidistant projection(kCentre);
    const auto& places = renderer().stations();
    int64_t projected = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        background.render(painter, kSize, view);
        painter.setPen(QPen(Qt::darkRed, 3));
        for (const map::MapPlace& place : places) {
            painter.drawPoint(
                map::MapRenderer::toPixel(projection.forward(place.position), kSize, view));
        }
        projected += static_cast<int64_t>(places.size());
    }
    state.counters["projected"] =
        benchmark::Counter(static_cast<double>(projected), benchmark::Counter::kAvgIterations);
    state.counters["labels"] = 0;
}
BENCHMARK(PeerRedrawDrawPoint)
    ->Arg(0)
    ->Arg(500)
    ->ArgName("radiusKm")
    ->Unit(benchmark::kMillisecond);

// What the kept projections buy: the redraw after a zoom, pan or result, nothing projected.
void MapRedraw(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    {
        QPainter warm(&image);
        renderer().render(warm, kSize, view);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        renderer().render(painter, kSize, view);
    }
    countWork(state, 0);
}
BENCHMARK(MapRedraw)->Arg(0)->Arg(500)->ArgName("radiusKm")->Unit(benchmark::kMillisecond);

// A redraw after my station moved, the first draw for a centre: the stations, the coastlines
// and the filled land are projected again.
void MapRedrawNewCentre(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    double shift = 0;
    int64_t projected = 0;
    for (auto _ : state) {
        shift = shift > 0.5 ? 0 : shift + 0.01;
        renderer().setMyStation({kCentre.lat + shift, kCentre.lon}, QStringLiteral("JN58td"));
        QPainter painter(&image);
        renderer().render(painter, kSize, view);
        projected += static_cast<int64_t>(renderer().stations().size());
    }
    countWork(state, projected);
}
BENCHMARK(MapRedrawNewCentre)->Arg(0)->Arg(500)->ArgName("radiusKm")->Unit(benchmark::kMillisecond);

// The projection alone, per station.
void ProjectStations(benchmark::State& state) {
    const map::AzimuthalEquidistant projection(kCentre);
    const auto& places = renderer().stations();
    for (auto _ : state) {
        for (const map::MapPlace& place : places) {
            benchmark::DoNotOptimize(projection.forward(place.position));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(places.size()));
}
BENCHMARK(ProjectStations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
