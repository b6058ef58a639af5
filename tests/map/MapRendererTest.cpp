// The renderer's layers read back: where it puts its labels on a crowded map (my station's, the
// far station's and the paths' labels and the compass rose first, no call covering them,
// leaving the disc or covering another call) and where the rotator's beam falls.
#include "map/render/MapRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>

namespace {

using map::PlacedLabel;

const map::GeoPoint kBoston{42.5, -71};
const map::GeoPoint kLondon{51.5, -0.1};

// 393 stations: crowds around both ends of the path and near the antipode, on the rim, and a
// quarter anywhere.
std::vector<map::MapPlace> crowd() {
    std::vector<map::MapPlace> places;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> near(-3, 3), lat(-80, 80), lon(-180, 180);
    for (int i = 0; i < 393; ++i) {
        const map::GeoPoint around = i % 4 == 0   ? kBoston
                                     : i % 4 == 1 ? kLondon
                                     : i % 4 == 2 ? map::GeoPoint{-42.5, 109}
                                                  : map::GeoPoint{lat(random), lon(random)};
        const double spread = i % 4 == 3 ? 0 : 1;
        places.push_back(
            {QStringLiteral("K%1XYZ").arg(i),
             {around.lat + spread * near(random), around.lon + spread * near(random)}});
    }
    return places;
}

TEST(MapLabels, OwnLabelsFirstAndCallsKeptClear) {
    map::MapRenderer renderer;
    renderer.setMyStation(kBoston, QStringLiteral("FN42ma"));
    renderer.setFarStation(map::MapPlace{QStringLiteral("G4ABC"), kLondon});
    renderer.setStations(crowd());
    const QSize size(800, 700);
    struct Case {
        const char* what;
        map::MapView view;
    };
    const Case cases[] = {
        {"whole world", map::MapView::wholeWorld(size)},
        {"Boston up close", map::MapView::around(400, size)},
        {"the Atlantic", map::MapView::around(5500, size)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        renderer.render(painter, size, c.view);
        const auto& labels = renderer.labels();
        const auto count = [&](PlacedLabel::Kind kind) {
            return std::count_if(labels.begin(), labels.end(),
                                 [kind](const PlacedLabel& l) { return l.kind == kind; });
        };
        EXPECT_EQ(count(PlacedLabel::Kind::MyStation), 1);
        EXPECT_EQ(count(PlacedLabel::Kind::Path), 2);  // short and long, where they are seen
        EXPECT_EQ(count(PlacedLabel::Kind::Rose), 12);
        EXPECT_GT(count(PlacedLabel::Kind::Place), 3);

        const QPointF centre = map::MapRenderer::toPixel({0, 0}, size, c.view);
        const double rim = map::kRimKm / c.view.kmPerPixel;
        for (const PlacedLabel& call : labels) {
            if (call.kind != PlacedLabel::Kind::Place) continue;
            for (const QPointF corner : {call.box.topLeft(), call.box.topRight(),
                                         call.box.bottomLeft(), call.box.bottomRight()}) {
                EXPECT_LE(std::hypot(corner.x() - centre.x(), corner.y() - centre.y()), rim)
                    << call.text.toStdString() << " leaves the disc";
            }
            for (const PlacedLabel& other : labels) {
                if (&other == &call) continue;
                EXPECT_FALSE(call.box.intersects(other.box))
                    << call.text.toStdString() << " covers " << other.text.toStdString();
            }
        }
    }
}

// The wedge covers the heading and half the beam's width either side, and the requested
// heading's line its own bearing, nothing else, whatever turn the headings are given in.
TEST(MapBeam, WedgeCoversTheBeamOnly) {
    map::MapRenderer renderer;
    renderer.setMyStation(kBoston, QStringLiteral("FN42ma"));
    const QSize size(600, 600);
    const map::MapView view = map::MapView::wholeWorld(size);
    auto draw = [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        renderer.render(painter, size, view);
        return image;
    };
    const QImage plain = draw();
    const QPointF centre(300, 300);
    const double radius = 0.6 * map::kRimKm / view.kmPerPixel;
    for (const double heading : {45.0, -315.0, 405.0}) {
        renderer.setBeam(map::Beam{heading, 30, std::nullopt});
        const QImage beam = draw();
        const struct {
            double bearing;
            bool covered;
        } cases[] = {{45, true}, {57, true}, {33, true}, {66, false}, {24, false}, {225, false}};
        for (const auto& c : cases) {
            const double a = c.bearing * map::kPi / 180;
            const QPoint at = (centre + QPointF(std::sin(a), -std::cos(a)) * radius).toPoint();
            EXPECT_EQ(beam.pixel(at) != plain.pixel(at), c.covered)
                << "heading " << heading << ", bearing " << c.bearing;
        }
    }
    // The requested heading is a line of its own out to the rim, outside the wedge.
    renderer.setBeam(map::Beam{45, 30, -160.0});
    const QImage turning = draw();
    for (const auto& [bearing, drawn] : {std::pair{200.0, true}, {225.0, false}, {66.0, false}}) {
        const double a = bearing * map::kPi / 180;
        for (const double fraction : {0.3, 0.95}) {
            const QPoint at =
                (centre + QPointF(std::sin(a), -std::cos(a)) * radius / 0.6 * fraction).toPoint();
            EXPECT_EQ(turning.pixel(at) != plain.pixel(at), drawn)
                << "bearing " << bearing << " at " << fraction << " of the rim";
        }
    }
    renderer.setBeam(std::nullopt);
    EXPECT_EQ(draw(), plain);
}

}  // namespace
