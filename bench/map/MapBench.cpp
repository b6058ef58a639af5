// Redrawing the map with 100,000 stored stations onto a QImage, beside the plain way: project
// each station and paint it with QPainter::drawPoint. Run on the offscreen platform.
#include "map/render/MapRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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

// The map's redraw once its projections are kept (every redraw after a zoom, pan or result).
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
}
BENCHMARK(MapRedraw)->Arg(0)->Arg(500)->ArgName("radiusKm")->Unit(benchmark::kMillisecond);

// A redraw after my station moved: everything is projected again.
void MapRedrawNewCentre(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    double shift = 0;
    for (auto _ : state) {
        shift = shift > 0.5 ? 0 : shift + 0.01;
        renderer().setMyStation({kCentre.lat + shift, kCentre.lon}, QStringLiteral("JN58td"));
        QPainter painter(&image);
        renderer().render(painter, kSize, view);
    }
}
BENCHMARK(MapRedrawNewCentre)->Arg(0)->Arg(500)->ArgName("radiusKm")->Unit(benchmark::kMillisecond);

// The plain way: every station projected and painted with drawPoint, nothing else drawn.
void PlainDrawPoint(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const map::MapView view = viewFor(static_cast<int>(state.range(0)));
    const map::AzimuthalEquidistant projection(kCentre);
    const auto& places = renderer().stations();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::darkRed, 3));
        for (const map::MapPlace& place : places) {
            painter.drawPoint(
                map::MapRenderer::toPixel(projection.forward(place.position), kSize, view));
        }
    }
}
BENCHMARK(PlainDrawPoint)->Arg(0)->Arg(500)->ArgName("radiusKm")->Unit(benchmark::kMillisecond);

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
