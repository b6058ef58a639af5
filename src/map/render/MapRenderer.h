// Paints the map centred on my station with QPainter onto any paint device: land, lakes and
// their islands filled, coastlines and borders, the Maidenhead grid, range rings and a compass rose
// of beam headings, the stored stations and locations, my station and the far station with the
// paths between them. Qt Gui only (no widgets), so the map window and the command line draw the
// same map.
//
// The map lies in the plane of map::AzimuthalEquidistant (km east and north of my station); a
// view is that plane scaled by kmPerPixel and shifted so that `look` is at the middle of the
// image. The projected coastlines, filled land and stations are kept per centre, so zooming and
// panning only scale and cull them; each redraw paints only what falls in the image.
#pragma once

#include "map/Projection.h"
#include "map/Shorelines.h"
#include "map/render/SkyLayer.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace map {

namespace paint {
class Occupancy;
}

struct MapPlace {
    QString label;  // a call, a grid or a location's name; may be empty
    GeoPoint position;
};

// The position of a stored row's longitude and latitude texts (decimal degrees, as the lists
// keep them); nothing when either is blank or the position is out of range.
std::optional<GeoPoint> positionOfTexts(const std::string& lon, const std::string& lat);

// The places of stored-list rows (cells: call or name, grid, longitude, latitude, ...),
// leaving out the rows without a position; kept, when given, gets each placed row's index.
std::vector<MapPlace> placesOfRows(const std::vector<std::vector<std::string>>& rows,
                                   std::vector<std::size_t>* kept = nullptr);

// The antenna on the map: where the rotator points now, as a wedge of the beam's width out to
// the rim, and where it was asked to turn, as a thin line to the rim. Degrees clockwise from
// north.
struct Beam {
    double heading = 0;               // any value; taken modulo 360
    double width = 30;                // full width; clamped to 1..360
    std::optional<double> requested;  // any value; nothing while no turn is on its way
};

struct MapView {
    double kmPerPixel = 50;  // zoom; clamped to kMinKmPerPixel..kMaxKmPerPixel when drawn
    PlanePoint look;         // plane point at the middle of the image, km

    static constexpr double kMinKmPerPixel = 0.02;  // about 20 km across a 1000-pixel window
    static constexpr double kMaxKmPerPixel = 200;
    // The view that fits the whole world (the rim) into size, centred on my station.
    static MapView wholeWorld(QSize size);
    // The view that shows radiusKm around my station in the shorter side of size.
    static MapView around(double radiusKm, QSize size);
};

// A text the last redraw placed, and the pixels it covers. My station's, the far station's and
// the paths' labels and the compass rose's letters are placed first; calls and names never
// cover them, never reach past the rim and never sit on the rose.
struct PlacedLabel {
    enum class Kind { MyStation, FarStation, Path, Rose, Place };
    Kind kind;
    QString text;
    QRectF box;
};

class MapRenderer {
  public:
    // folder: where the GSHHG files are (read on first need, one resolution at a time).
    explicit MapRenderer(std::filesystem::path dataFolder = kGshhgFolder);

    // My station is the map's centre; label: its grid.
    void setMyStation(GeoPoint position, const QString& label);
    // The far station and its label (its call, else its grid); nullopt: none.
    void setFarStation(std::optional<MapPlace> far);
    void setStations(std::vector<MapPlace> stations);
    void setLocations(std::vector<MapPlace> locations);
    // nullopt: no rotator, no wedge.
    void setBeam(std::optional<Beam> beam) { beam_ = beam; }
    const std::optional<Beam>& beam() const { return beam_; }

    const AzimuthalEquidistant& projection() const { return projection_; }
    const std::optional<MapPlace>& farStation() const { return far_; }
    const std::vector<MapPlace>& stations() const { return stations_.places; }
    const std::vector<MapPlace>& locations() const { return locations_.places; }

    // False once the coarsest level could not be read (the package is missing or damaged);
    // the map then says so and draws everything else. A finer level that cannot be read
    // gives way to a coarser one.
    bool coastlinesInstalled() const;
    // Why the coarsest level could not be read, naming the file (the reader's own message);
    // empty while it can be or has not been tried.
    const std::string& coastlinesError() const { return levels_[0].error; }

    // Night, grey line and sub-points painted over land and water when set.
    std::optional<SkyMarks> sky;

    // Paints the map into the rectangle (0, 0, size) of painter's device.
    void render(QPainter& painter, QSize size, const MapView& view);

    // What the last redraw filled: the level of detail it drew in, the bins of it with land
    // that were in view, and the polygons it painted.
    struct LandDrawn {
        Resolution resolution = Resolution::Crude;
        size_t bins = 0;
        size_t polygons = 0;
    };
    const LandDrawn& landDrawn() const { return landDrawn_; }

    // The labels of the last redraw, in the order they were placed.
    const std::vector<PlacedLabel>& labels() const { return placed_; }

    // Pixel of a plane point and back, in the image of size for view.
    static QPointF toPixel(PlanePoint plane, QSize size, const MapView& view);
    static PlanePoint toPlane(QPointF pixel, QSize size, const MapView& view);

    // The stored station nearest pixel, within radius pixels; -1 when none is.
    int stationAt(QPointF pixel, QSize size, const MapView& view, double radius);

  private:
    struct Piece {
        LineKind kind;
        uint32_t first;
        uint32_t count;
        float minX, minY, maxX, maxY;  // km
    };
    // Filled bins (map/LandFill.h) projected: rings cut where they meet the antipode, whose
    // neighbourhood is the rim.
    struct FillPiece {
        uint8_t level;
        uint32_t first;
        uint32_t count;
        float minX, minY, maxX, maxY;  // km
    };
    // Places with their plane points, projected when first needed for the present centre.
    struct Places {
        std::vector<MapPlace> places;
        std::vector<QPointF> points;  // km
        bool projected = false;
        const std::vector<QPointF>& plane(const AzimuthalEquidistant& projection);
    };
    // One level of detail: its data, read on first need, and the bins of it that views have
    // shown since the centre last changed, projected once each.
    struct Level {
        bool loaded = false;  // read from disk (whether or not that worked)
        bool readable = false;
        std::string error;
        Resolution resolution = Resolution::Crude;
        GshhgData source;
        // Per bin, for the present centre (empty until first needed): its middle in the
        // plane, how far from there its points may lie (km; infinite near the antipode), and
        // whether it is projected (1) and has land (2).
        std::vector<PlanePoint> binMiddle;
        std::vector<float> binReach;
        std::vector<uint8_t> binState;
        std::vector<QPointF> linePoints;  // km
        std::vector<Piece> lines;
        std::vector<QPointF> fillPoints;  // km
        std::vector<FillPiece> fills;
    };

    // The level a view draws lines and land in, the finest that size and view call for that
    // can be read (a finer level that cannot be read gives way to a coarser one), with every
    // bin the view shows projected and listed in shown_; nullptr when none can be read.
    Level* detailFor(QSize size, const MapView& view);
    // Where each bin lies for the present centre.
    void placeBins(Level& level) const;
    void projectLines(Level& level, size_t bin) const;
    // Projects the bin's land; true when it has any.
    bool projectFills(Level& level, size_t bin) const;
    void centreChanged();

    // The layers, bottom to top, each in a file of its own (Coastlines.cpp, Grid.cpp, ...).
    void paintBackground(QPainter& painter, QSize size, const MapView& view);
    void paintLand(QPainter& painter, QSize size, const MapView& view);
    void paintGrid(QPainter& painter, QSize size, const MapView& view);
    void paintLines(QPainter& painter, QSize size, const MapView& view);
    void paintSkyMarks(QPainter& painter, QSize size, const MapView& view);
    void paintBeam(QPainter& painter, QSize size, const MapView& view);
    void paintRings(QPainter& painter, QSize size, const MapView& view);
    void paintRose(QPainter& painter, QSize size, const MapView& view);
    void paintPaths(QPainter& painter, QSize size, const MapView& view);
    void paintPlaces(QPainter& painter, QSize size, const MapView& view);
    void paintNotice(QPainter& painter, QSize size, const MapView& view);

    std::filesystem::path dataFolder_;
    AzimuthalEquidistant projection_{{0, 0}};
    QString myLabel_;
    std::optional<MapPlace> far_;
    std::optional<Beam> beam_;
    Places stations_;
    Places locations_;
    std::array<Level, 5> levels_;  // crude to full
    // The level this redraw draws in, and the bins of it in view; null between redraws.
    Level* detail_ = nullptr;
    std::vector<uint32_t> shown_;
    LandDrawn landDrawn_;
    // Cells of the image taken by labels, for the layers of one redraw; null between them.
    paint::Occupancy* labelCells_ = nullptr;
    std::vector<PlacedLabel> placed_;
};

}  // namespace map
