// The map's sky layer drawn offscreen on a map centred under the Sun: day stays as it was,
// the grey line and the night are shaded, darker with the depth of the night, and the
// sub-points are marked where they project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "map/render/MapRenderer.h"
#include "map/render/SkyLayer.h"

namespace {

using map::GeoPoint;

TEST(SkyLayer, SunElevationFromTheSubSolarPoint) {
    struct Case {
        GeoPoint point, sun;
        double elevation;
    };
    const Case cases[] = {
        {{10, 20}, {10, 20}, 90},      {{-10, -160}, {10, 20}, -90}, {{0, 90}, {0, 0}, 0},
        {{45, 0}, {0, 0}, 45},         {{0, -179}, {0, 179}, 88},    {{90, 0}, {23.4, 50}, 23.4},
        {{-90, 0}, {23.4, 50}, -23.4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(map::sunElevation(c.point, c.sun), c.elevation, 1e-6)
            << c.point.lat << "," << c.point.lon;
}

QImage draw(const std::optional<map::SkyMarks>& marks, map::MapRenderer& renderer,
            const map::MapView& view, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    renderer.render(painter, size, view);
    if (marks) map::paintSky(painter, size, view, renderer.projection(), *marks);
    return image;
}

int brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

// A map centred on 0,0 with no coastlines (a folder without GSHHG files), so only the disc,
// the grid and the sky differ; painting text needs the application.
class SkyMap : public ::testing::Test {
  protected:
    SkyMap() { renderer.setMyStation({0, 0}, "JJ00aa"); }

    int argc = 1;
    char name[16] = "sky_layer_test";
    char* argv[1] = {name};
    QGuiApplication app{argc, argv};
    map::MapRenderer renderer{"/nonexistent"};
};

TEST_F(SkyMap, ShadesNightAndTheGreyLineAndMarksTheSubPoints) {
    const QSize size(600, 600);
    const map::MapView view = map::MapView::wholeWorld(size);
    const map::SkyMarks marks{{0, 0}, {20, -60}};
    const QImage plain = draw(std::nullopt, renderer, view, size);
    const QImage sky = draw(marks, renderer, view, size);
    const double kmPerDegree = map::kRimKm / 180;
    // Points east of the centre at a distance in degrees from the sub-solar point.
    const auto pixelAt = [&](double degrees) {
        return map::MapRenderer::toPixel({degrees * kmPerDegree + 0.5 * view.kmPerPixel, 30}, size,
                                         view)
            .toPoint();
    };
    const QPoint day = pixelAt(60), greyLine = pixelAt(93), night = pixelAt(140);
    EXPECT_EQ(sky.pixel(day), plain.pixel(day));
    EXPECT_LT(brightness(sky.pixel(greyLine)), brightness(plain.pixel(greyLine)));
    EXPECT_LT(brightness(sky.pixel(night)), brightness(sky.pixel(greyLine)) - 20);
    // Outside the disc nothing changes.
    EXPECT_EQ(sky.pixel(2, 2), plain.pixel(2, 2));

    const QPoint moon =
        map::MapRenderer::toPixel(renderer.projection().forward(marks.moon), size, view).toPoint();
    EXPECT_EQ(QColor(sky.pixel(moon)), QColor(0xe8, 0xe8, 0xf0));
    const QPoint sun = map::MapRenderer::toPixel({0, 0}, size, view).toPoint();
    EXPECT_EQ(QColor(sky.pixel(sun)), QColor(0xf4, 0xb4, 0x1a));
}

// The edge of the night is a smooth curve even on a large picture: where the shade crosses
// halfway between the grey line's and the night's, along rays from the centre, lies on the
// circle 96 degrees from the Sun within a pixel, not on the stairs of the shading's cells.
TEST_F(SkyMap, TheNightsEdgeIsSmooth) {
    const QSize size(2000, 2000);
    const map::MapView view = map::MapView::wholeWorld(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        map::paintSky(painter, size, view, renderer.projection(), {{0, 0}, {0, 180}});
    }
    const QPointF centre = map::MapRenderer::toPixel({0, 0}, size, view);
    const double expected = 96 * map::kRimKm / 180 / view.kmPerPixel;
    const auto alphaAt = [&](double angle, double radius) {
        const QPoint at = (centre + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint();
        return qAlpha(image.pixel(at));
    };
    double worst = 0;
    for (int step = 0; step < 90; ++step) {
        const double angle = (step + 0.37) * 3.14159265 / 180;
        double crossing = 0;
        for (double radius = expected - 12; radius < expected + 12; radius += 0.25) {
            if (alphaAt(angle, radius) >= (55 + 110) / 2) {
                crossing = radius;
                break;
            }
        }
        ASSERT_GT(crossing, 0) << "step " << step;
        worst = std::max(worst, std::abs(crossing - expected));
    }
    EXPECT_LT(worst, 1.5);
}

}  // namespace
