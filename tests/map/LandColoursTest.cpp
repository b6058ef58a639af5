// Filled land and water on the installed GSHHG data: places of known kind, drawn offscreen in
// maps centred on stations all over the world and on both poles, must show their kind's colour
// where the projection puts them, near the rim and on either side of the antimeridian as well.
#include "MapPixels.h"
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using map::GeoPoint;

enum class Kind { Land, Water };

struct Place {
    const char* name;
    GeoPoint position;
    Kind kind;
};

QImage draw(map::MapRenderer& renderer, QSize size, const map::MapView& view) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    renderer.render(painter, size, view);
    return image;
}

// The place's colour is near where it is drawn, and the other kind's is not. Grid lines and the
// rose's labels may lie over the very pixel; the places are far enough from any shore.
void expectKind(const QImage& image, GeoPoint centre, const Place& place, QSize size,
                const map::MapView& view) {
    const QPointF at = map_test::pixelOf(centre, place.position, size, view);
    const QColor& want = place.kind == Kind::Land ? map::paint::kLand : map::paint::kWater;
    const QColor& other = place.kind == Kind::Land ? map::paint::kWater : map::paint::kLand;
    EXPECT_TRUE(map_test::colourNear(image, at, want, 6) &&
                !map_test::colourNear(image, at, other, 2))
        << place.name << " at pixel " << at.x() << "," << at.y() << " is not "
        << (place.kind == Kind::Land ? "land" : "water");
}

TEST(LandColours, PlacesOfKnownKindOnWholeWorldMaps) {
    const Place places[] = {
        {"Kansas", {39.0, -98.0}, Kind::Land},
        {"Brasilia", {-15.8, -47.9}, Kind::Land},
        {"Chad", {15.0, 19.0}, Kind::Land},
        {"Moscow", {55.75, 37.6}, Kind::Land},
        {"Kazakhstan", {48.0, 68.0}, Kind::Land},
        {"Alice Springs", {-23.7, 133.9}, Kind::Land},
        {"Antarctica", {-82.0, 60.0}, Kind::Land},
        {"Greenland", {74.0, -40.0}, Kind::Land},
        {"Chukotka west of the antimeridian", {67.5, 175.0}, Kind::Land},
        {"Chukotka east of the antimeridian", {67.0, -178.0}, Kind::Land},
        {"mid-Atlantic", {30.0, -40.0}, Kind::Water},
        {"Pacific west of the antimeridian", {10.0, 179.5}, Kind::Water},
        {"Pacific east of the antimeridian", {10.0, -179.5}, Kind::Water},
        {"Indian Ocean", {-30.0, 80.0}, Kind::Water},
        {"Arctic Ocean", {87.0, 30.0}, Kind::Water},
        {"Southern Ocean", {-60.0, -120.0}, Kind::Water},
        {"Lake Superior", {47.7, -87.5}, Kind::Water},
        {"Caspian Sea", {42.0, 50.5}, Kind::Water},
    };
    // Each station with a place of known kind a few hundred kilometres from its antipode,
    // where the whole world meets the rim.
    struct Station {
        const char* name;
        GeoPoint position;
        Place nearRim;
    };
    const Station stations[] = {
        {"Boston", {42.5, -71.0}, {"Indian Ocean by the rim", {-44.0, 105.0}, Kind::Water}},
        {"Beijing", {39.9, 116.4}, {"Argentina by the rim", {-37.5, -65.5}, Kind::Land}},
        {"Sydney", {-33.9, 151.2}, {"Atlantic by the rim", {31.0, -31.0}, Kind::Water}},
        {"Honolulu", {21.3, -157.9}, {"Botswana by the rim", {-22.5, 24.0}, Kind::Land}},
        // Their antipodes lie on a corner of bins (10 N 20 E) and on a side of bins
        // (10 N 25 E) at every level.
        {"Pacific, south of the equator",
         {-10.0, -160.0},
         {"Chad by the rim", {12.5, 20.0}, Kind::Land}},
        {"Pacific, farther east", {-10.0, -155.0}, {"Sudan by the rim", {7.5, 25.0}, Kind::Land}},
        {"North Pole", {90.0, 0.0}, {"Antarctica by the rim", {-87.0, 120.0}, Kind::Land}},
        {"South Pole", {-90.0, 0.0}, {"Arctic Ocean by the rim", {88.0, -150.0}, Kind::Water}},
    };
    const QSize size(1000, 1000);
    const map::MapView view = map::MapView::wholeWorld(size);
    map::MapRenderer renderer;
    for (const Station& station : stations) {
        SCOPED_TRACE(station.name);
        renderer.setMyStation(station.position, QString());
        const QImage image = draw(renderer, size, view);
        for (const Place& place : places) expectKind(image, station.position, place, size, view);
        expectKind(image, station.position, station.nearRim, size, view);
        EXPECT_GT(renderer.landDrawn().bins, 100u);
    }
}

// Lakes, islands in them and a pond on such an island, in the detailed data of regional maps:
// the nearer the view, the finer the level (the high and full ones from their own packages).
// Lake Manitou crosses a border of the full level's bins.
TEST(LandColours, LakesAndTheirIslandsOnRegionalMaps) {
    struct Region {
        const char* name;
        GeoPoint centre;
        double radiusKm;
        map::Resolution resolution;
        std::vector<Place> places;
    };
    const std::vector<Place> manitoulin = {
        {"Lake Huron", {45.45, -82.3}, Kind::Water},
        {"Manitoulin Island, in Lake Huron", {45.8, -82.4}, Kind::Land},
        {"Lake Manitou, on Manitoulin Island", {45.80, -82.05}, Kind::Water},
        {"Lake Manitou, east of 82 W", {45.75, -81.96}, Kind::Water}};
    const Region regions[] = {
        {"Sault Ste. Marie",
         {46.5, -84.3},
         450,
         map::Resolution::Intermediate,
         {{"Lake Superior", {47.7, -87.5}, Kind::Water},
          {"Isle Royale, in Lake Superior", {48.0, -88.9}, Kind::Land},
          {"Ontario", {47.5, -83.5}, Kind::Land}}},
        {"Manitoulin Island", {45.8, -82.2}, 150, map::Resolution::High, manitoulin},
        {"Manitoulin Island, nearer", {45.8, -82.2}, 60, map::Resolution::Full, manitoulin},
    };
    const QSize size(900, 900);
    map::MapRenderer renderer;
    for (const Region& region : regions) {
        SCOPED_TRACE(region.name);
        const map::MapView view = map::MapView::around(region.radiusKm, size);
        renderer.setMyStation(region.centre, QString());
        const QImage image = draw(renderer, size, view);
        for (const Place& place : region.places)
            expectKind(image, region.centre, place, size, view);
        EXPECT_EQ(renderer.landDrawn().resolution, region.resolution);
    }
}

}  // namespace
