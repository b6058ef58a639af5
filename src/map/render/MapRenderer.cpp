#include "map/render/MapRenderer.h"

#include "geo/Convertions.h"
#include "map/GridLines.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <utility>

namespace map {

namespace {

// Consecutive points farther apart than this in the plane lie on either side of the
// antipode's rim: the line breaks there instead of crossing the map.
constexpr double kJumpKm = 2500;

const QColor kOutside(0xd5, 0xda, 0xe0);
const QColor kDisc(0xf6, 0xf4, 0xee);
const QColor kRim(0x8a, 0x96, 0xa3);
const QColor kCoast(0x2f, 0x5d, 0x86);
const QColor kLake(0x5b, 0x8f, 0xbf);
const QColor kBorder(0x8e, 0x5a, 0x7e);
const QColor kStateBorder(0xb8, 0x9a, 0xae);
const QColor kField(0x9a, 0x7b, 0x4f);
const QColor kSquare(0xcf, 0xbd, 0x9f);
const QColor kSubSquare(0xe2, 0xd6, 0xc2);
const QColor kRing(0x7f, 0x8c, 0x99);
const QColor kStation(0xd3, 0x6b, 0x0c);
const QColor kLocation(0x1e, 0x84, 0x49);
const QColor kPath(0xc0, 0x27, 0x2d);
const QColor kMy(0x1f, 0x3a, 0x93);
const QColor kText(0x22, 0x2b, 0x36);

// Which cells of the image are taken, for labels and for dots, in cells of a few pixels.
class Occupancy {
  public:
    Occupancy(QSize size, int cell)
        : cell_(cell),
          cols_(std::max(1, (size.width() + cell - 1) / cell)),
          rows_(std::max(1, (size.height() + cell - 1) / cell)),
          taken_(static_cast<size_t>(cols_) * rows_, 0) {}

    // Takes the cells under rect and answers true when all were free; a rect that leaves the
    // image is refused.
    bool take(const QRectF& rect) {
        const int c0 = static_cast<int>(std::floor(rect.left() / cell_));
        const int r0 = static_cast<int>(std::floor(rect.top() / cell_));
        const int c1 = static_cast<int>(std::floor(rect.right() / cell_));
        const int r1 = static_cast<int>(std::floor(rect.bottom() / cell_));
        if (c0 < 0 || r0 < 0 || c1 >= cols_ || r1 >= rows_) return false;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                if (taken_[static_cast<size_t>(r) * cols_ + c]) return false;
            }
        }
        for (int r = r0; r <= r1; ++r) {
            std::fill_n(taken_.begin() + static_cast<ptrdiff_t>(r) * cols_ + c0, c1 - c0 + 1, 1);
        }
        return true;
    }

    // Takes the one cell under point; true when it was free.
    bool takePoint(QPointF point) {
        const int c = static_cast<int>(point.x()) / cell_;
        const int r = static_cast<int>(point.y()) / cell_;
        if (point.x() < 0 || point.y() < 0 || c >= cols_ || r >= rows_) return false;
        uint8_t& cell = taken_[static_cast<size_t>(r) * cols_ + c];
        if (cell) return false;
        cell = 1;
        return true;
    }

  private:
    int cell_;
    int cols_;
    int rows_;
    std::vector<uint8_t> taken_;
};

// Labels of many places at once. Calls, grids and names are mostly printable ASCII: for those
// the glyphs and advances come from a table made once per redraw, and every label of one
// colour goes to the device in a single glyph run, where a drawText per label would lay out
// each text anew. Other texts are measured by the font and drawn one by one.
class LabelFont {
  public:
    struct Run {
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
    };

    explicit LabelFont(const QFont& font)
        : font_(font), metrics_(font), raw_(QRawFont::fromFont(font)) {
        QString printable;
        for (char16_t c = 32; c < 127; ++c) printable.append(QChar(c));
        const QVector<quint32> glyphs = raw_.glyphIndexesForString(printable);
        const QVector<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        if (glyphs.size() != printable.size() || advances.size() != glyphs.size()) return;
        for (int i = 0; i < glyphs.size(); ++i) {
            glyph_[32 + i] = glyphs[i];
            advance_[32 + i] = advances[i].x();
        }
        tabled_ = raw_.isValid();
    }

    bool tabled(const QString& text) const {
        if (!tabled_) return false;
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
    }
    qreal width(const QString& text) const {
        if (!tabled(text)) return metrics_.horizontalAdvance(text);
        qreal total = 0;
        for (const QChar c : text) total += advance_[c.unicode()];
        return total;
    }
    qreal ascent() const { return metrics_.ascent(); }
    qreal height() const { return metrics_.height(); }

    // Adds text with its baseline starting at at; false (nothing added) for a text the table
    // does not hold.
    bool add(Run& run, QPointF at, const QString& text) const {
        if (!tabled(text)) return false;
        for (const QChar c : text) {
            run.glyphs.append(glyph_[c.unicode()]);
            run.positions.append(at);
            at.rx() += advance_[c.unicode()];
        }
        return true;
    }
    void draw(QPainter& painter, const Run& run, const QColor& colour) const {
        if (run.glyphs.isEmpty()) return;
        QGlyphRun glyphs;
        glyphs.setRawFont(raw_);
        glyphs.setGlyphIndexes(run.glyphs);
        glyphs.setPositions(run.positions);
        painter.setPen(colour);
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    const QFont& font() const { return font_; }

  private:
    QFont font_;
    QFontMetricsF metrics_;
    QRawFont raw_;
    bool tabled_ = false;
    std::array<quint32, 127> glyph_{};
    std::array<qreal, 127> advance_{};
};

QFont mapFont(qreal pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Text with a light halo, readable over lines: the text drawn around itself in white first,
// which keeps to the glyph cache instead of filling outlines.
void haloText(QPainter& painter, QPointF at, const QString& text, const QColor& colour) {
    painter.setPen(QColor(255, 255, 255, 230));
    for (const QPointF offset :
         {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1), QPointF(0, -1.5),
          QPointF(0, 1.5), QPointF(-1.5, 0), QPointF(1.5, 0)}) {
        painter.drawText(at + offset, text);
    }
    painter.setPen(colour);
    painter.drawText(at, text);
}

// A pen of one device pixel whatever the painter's transform; thin lines of such pens take
// the rasteriser's fast path, where wider or scaled pens are stroked as outlines.
QPen hairline(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    return pen;
}

QString kmText(double km) { return QString::fromStdString(Convertions::distanceTexts(km).km); }

// The plane rectangle the image shows, with margin pixels around it.
struct PlaneRect {
    double minX, minY, maxX, maxY;
};

PlaneRect visiblePlane(QSize size, const MapView& view, double margin) {
    const double halfW = (size.width() / 2.0 + margin) * view.kmPerPixel;
    const double halfH = (size.height() / 2.0 + margin) * view.kmPerPixel;
    return {view.look.x - halfW, view.look.y - halfH, view.look.x + halfW, view.look.y + halfH};
}

// The part of the segment a-b inside rect (Liang-Barsky); false when none is. Qt's dasher
// gives up on lines of millions of pixels, which a path to the rim is when zoomed in.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(),
                         rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

MapView clamped(const MapView& view) {
    MapView result = view;
    result.kmPerPixel =
        std::clamp(std::isfinite(view.kmPerPixel) ? view.kmPerPixel : MapView::kMaxKmPerPixel,
                   MapView::kMinKmPerPixel, MapView::kMaxKmPerPixel);
    if (!std::isfinite(result.look.x) || !std::isfinite(result.look.y)) result.look = {};
    result.look.x = std::clamp(result.look.x, -kRimKm, kRimKm);
    result.look.y = std::clamp(result.look.y, -kRimKm, kRimKm);
    return result;
}

// Draws points as one polyline, broken where it jumps across the rim.
void drawBroken(QPainter& painter, const std::vector<PlanePoint>& plane, QSize size,
                const MapView& view, QPolygonF& buffer) {
    buffer.clear();
    for (size_t i = 0; i < plane.size(); ++i) {
        if (i > 0 &&
            std::hypot(plane[i].x - plane[i - 1].x, plane[i].y - plane[i - 1].y) > kJumpKm) {
            if (buffer.size() > 1) painter.drawPolyline(buffer);
            buffer.clear();
        }
        buffer.append(MapRenderer::toPixel(plane[i], size, view));
    }
    if (buffer.size() > 1) painter.drawPolyline(buffer);
}

}  // namespace

MapView MapView::wholeWorld(QSize size) { return around(kRimKm * 1.04, size); }

MapView MapView::around(double radiusKm, QSize size) {
    const double side = std::max(1, std::min(size.width(), size.height()));
    MapView view;
    view.kmPerPixel = std::clamp(2 * radiusKm / side, kMinKmPerPixel, kMaxKmPerPixel);
    return view;
}

MapRenderer::MapRenderer(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

void MapRenderer::setMyStation(GeoPoint position, const QString& label) {
    myLabel_ = label;
    const GeoPoint now = projection_.centre();
    if (now.lat == position.lat && now.lon == position.lon) return;
    projection_ = AzimuthalEquidistant(position);
    centreChanged();
}

void MapRenderer::setFarStation(std::optional<MapPlace> far) { far_ = std::move(far); }

void MapRenderer::setStations(std::vector<MapPlace> stations) {
    stations_ = {std::move(stations), {}, false};
}

void MapRenderer::setLocations(std::vector<MapPlace> locations) {
    locations_ = {std::move(locations), {}, false};
}

void MapRenderer::centreChanged() {
    for (Projected& lines : lines_) lines.projected = false;
    stations_.projected = false;
    locations_.projected = false;
}

QPointF MapRenderer::toPixel(PlanePoint plane, QSize size, const MapView& view) {
    return {size.width() / 2.0 + (plane.x - view.look.x) / view.kmPerPixel,
            size.height() / 2.0 - (plane.y - view.look.y) / view.kmPerPixel};
}

PlanePoint MapRenderer::toPlane(QPointF pixel, QSize size, const MapView& view) {
    return {view.look.x + (pixel.x() - size.width() / 2.0) * view.kmPerPixel,
            view.look.y - (pixel.y() - size.height() / 2.0) * view.kmPerPixel};
}

const MapRenderer::Projected* MapRenderer::linesFor(Resolution wanted) {
    // A level that cannot be read gives way to the coarser ones.
    constexpr Resolution kLevels[] = {Resolution::Crude, Resolution::Low, Resolution::Intermediate};
    size_t slot = wanted == Resolution::Crude ? 0 : wanted == Resolution::Low ? 1 : 2;
    for (;; --slot) {
        Projected& level = lines_[slot];
        if (!level.loaded) {
            level.loaded = true;
            level.readable = readGshhg(dataFolder_, kLevels[slot], level.source, level.error);
        }
        if (level.readable) break;
        if (slot == 0) return nullptr;
    }
    Projected& lines = lines_[slot];
    if (!lines.projected) {
        lines.projected = true;
        lines.points.clear();
        lines.pieces.clear();
        lines.points.reserve(lines.source.points.size());
        for (const GeoLine& line : lines.source.lines) {
            Piece piece{line.kind, static_cast<uint32_t>(lines.points.size()), 0, 1e9f, 1e9f, -1e9f,
                        -1e9f};
            auto close = [&] {
                if (piece.count > 1) lines.pieces.push_back(piece);
                piece = {
                    line.kind, static_cast<uint32_t>(lines.points.size()), 0, 1e9f, 1e9f, -1e9f,
                    -1e9f};
            };
            QPointF last;
            for (uint32_t i = line.first; i < line.first + line.count; ++i) {
                const PlanePoint p = projection_.forward(lines.source.points[i]);
                const QPointF here(p.x, p.y);
                if (piece.count > 0 &&
                    std::hypot(here.x() - last.x(), here.y() - last.y()) > kJumpKm) {
                    close();
                }
                lines.points.push_back(here);
                ++piece.count;
                piece.minX = std::min(piece.minX, static_cast<float>(p.x));
                piece.minY = std::min(piece.minY, static_cast<float>(p.y));
                piece.maxX = std::max(piece.maxX, static_cast<float>(p.x));
                piece.maxY = std::max(piece.maxY, static_cast<float>(p.y));
                last = here;
            }
            close();
        }
    }
    return &lines;
}

const std::vector<QPointF>& MapRenderer::Places::plane(const AzimuthalEquidistant& projection) {
    if (!projected) {
        projected = true;
        points.resize(places.size());
        for (size_t i = 0; i < places.size(); ++i) {
            const PlanePoint p = projection.forward(places[i].position);
            points[i] = {p.x, p.y};
        }
    }
    return points;
}

void MapRenderer::render(QPainter& painter, QSize size, const MapView& requested) {
    if (size.isEmpty()) return;
    const MapView view = clamped(requested);
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintBackground(painter, size, view);
    paintGrid(painter, size, view);
    paintLines(painter, size, view);
    paintRings(painter, size, view);
    paintRose(painter, size, view);
    paintPaths(painter, size, view);
    paintPlaces(painter, size, view);
    paintNotice(painter, size);
    painter.restore();
}

void MapRenderer::paintBackground(QPainter& painter, QSize size, const MapView& view) const {
    painter.fillRect(QRect(QPoint(0, 0), size), kOutside);
    const QPointF centre = toPixel({0, 0}, size, view);
    const double rim = kRimKm / view.kmPerPixel;
    painter.setPen(hairline(kRim));
    painter.setBrush(kDisc);
    painter.drawEllipse(centre, rim, rim);
}

void MapRenderer::paintLines(QPainter& painter, QSize size, const MapView& view) {
    const double viewKm = view.kmPerPixel * std::hypot(size.width(), size.height()) / 2;
    const Resolution resolution = viewKm > 5000   ? Resolution::Crude
                                  : viewKm > 1200 ? Resolution::Low
                                                  : Resolution::Intermediate;
    const Projected* found = linesFor(resolution);
    if (found == nullptr) return;
    const Projected& lines = *found;
    const PlaneRect seen = visiblePlane(size, view, 2);
    const bool states = viewKm < 3000;
    const double inv = 1.0 / view.kmPerPixel;
    const double cx = size.width() / 2.0 - view.look.x * inv;
    const double cy = size.height() / 2.0 + view.look.y * inv;

    struct Style {
        LineKind kind;
        QPen pen;
    };
    std::vector<Style> styles = {
        {LineKind::Lake, hairline(kLake)},
        {LineKind::IslandInLake, hairline(kLake)},
        {LineKind::PondOnIsland, hairline(kLake)},
        {LineKind::NationalBorder, hairline(kBorder, Qt::DashLine)},
        {LineKind::Coast, hairline(kCoast)},
    };
    if (states)
        styles.insert(styles.begin(), {LineKind::StateBorder, hairline(kStateBorder, Qt::DotLine)});

    QPolygonF buffer;
    for (const Style& style : styles) {
        painter.setPen(style.pen);
        for (const Piece& piece : lines.pieces) {
            if (piece.kind != style.kind) continue;
            if (piece.maxX < seen.minX || piece.minX > seen.maxX || piece.maxY < seen.minY ||
                piece.minY > seen.maxY) {
                continue;
            }
            buffer.resize(piece.count);
            for (uint32_t i = 0; i < piece.count; ++i) {
                const QPointF& p = lines.points[piece.first + i];
                buffer[i] = QPointF(cx + p.x() * inv, cy - p.y() * inv);
            }
            painter.drawPolyline(buffer);
        }
    }
}

void MapRenderer::paintGrid(QPainter& painter, QSize size, const MapView& view) {
    // The latitudes and longitudes (relative to my station's) the image shows, from a lattice
    // of its pixels; a pole in the image opens the whole circle of longitudes.
    const GeoPoint centre = projection_.centre();
    double latMin = 90, latMax = -90, lonMin = 180, lonMax = -180;
    constexpr int kSamples = 16;
    for (int i = 0; i <= kSamples; ++i) {
        for (int j = 0; j <= kSamples; ++j) {
            GeoPoint point;
            const QPointF pixel(size.width() * i / double(kSamples),
                                size.height() * j / double(kSamples));
            if (!projection_.inverse(toPlane(pixel, size, view), point)) continue;
            latMin = std::min(latMin, point.lat);
            latMax = std::max(latMax, point.lat);
            const double dLon = std::remainder(point.lon - centre.lon, 360.0);
            lonMin = std::min(lonMin, dLon);
            lonMax = std::max(lonMax, dLon);
        }
    }
    if (latMin > latMax) return;
    const QRectF image(QPointF(0, 0), size);
    for (const double pole : {90.0, -90.0}) {
        if (image.contains(toPixel(projection_.forward({pole, 0}), size, view))) {
            (pole > 0 ? latMax : latMin) = pole;
            lonMin = -180;
            lonMax = 180;
        }
    }
    const double latPad = (latMax - latMin) / kSamples + 0.05;
    const double lonPad = (lonMax - lonMin) / kSamples + 0.1;
    latMin = std::max(-90.0, latMin - latPad);
    latMax = std::min(90.0, latMax + latPad);
    if (lonMax - lonMin > 300) {
        lonMin = -180;
        lonMax = 180;
    } else {
        lonMin -= lonPad;
        lonMax += lonPad;
    }

    struct Level {
        GridLevel level;
        QPen pen;
        double labelPixels;  // label size
    };
    const double kmPerLatDegree = kEarthRadiusKm * kPi / 180;
    QPolygonF buffer;
    std::vector<PlanePoint> plane;
    for (const GridLevel level : {GridLevel::SubSquare, GridLevel::Square, GridLevel::Field}) {
        const double cellPixels = latStep(level) * kmPerLatDegree / view.kmPerPixel;
        if (level != GridLevel::Field && cellPixels < 9) continue;
        const auto lons = gridLongitudes(centre.lon + lonMin, centre.lon + lonMax, level);
        const auto lats = gridLatitudes(latMin, latMax, level);
        if (lons.size() > 400 || lats.size() > 400) continue;
        const QColor colour = level == GridLevel::Field    ? kField
                              : level == GridLevel::Square ? kSquare
                                                           : kSubSquare;
        QColor lineColour = colour;
        if (level == GridLevel::Field && view.kmPerPixel > 15) lineColour.setAlpha(120);
        painter.setPen(hairline(lineColour));
        painter.setBrush(Qt::NoBrush);
        // Meridians and parallels are curves in this projection: sample them.
        const double latSample = std::max(latStep(level) / 4, (latMax - latMin) / 96);
        const double lonSample = std::max(lonStep(level) / 4, (lonMax - lonMin) / 192);
        for (const double lon : lons) {
            plane.clear();
            for (double lat = latMin;; lat += latSample) {
                plane.push_back(projection_.forward({std::min(lat, latMax), lon}));
                if (lat >= latMax) break;
            }
            drawBroken(painter, plane, size, view, buffer);
        }
        for (const double lat : lats) {
            plane.clear();
            for (double lon = centre.lon + lonMin;; lon += lonSample) {
                plane.push_back(projection_.forward({lat, std::min(lon, centre.lon + lonMax)}));
                if (lon >= centre.lon + lonMax) break;
            }
            drawBroken(painter, plane, size, view, buffer);
        }
        // Labels in the cells that hold them, where the projection leaves the cell room.
        const double minimum = level == GridLevel::Field ? 18 : 26;
        if (cellPixels < minimum || lons.size() * lats.size() > 4000) continue;
        const double fontPixels = std::clamp(cellPixels / (level == GridLevel::Field ? 3.0 : 4.0),
                                             9.0, level == GridLevel::Field ? 30.0 : 16.0);
        painter.setFont(mapFont(fontPixels, level == GridLevel::Field));
        const QFontMetricsF metrics(painter.font());
        QColor labelColour = colour.darker(level == GridLevel::Field ? 110 : 130);
        labelColour.setAlpha(level == GridLevel::Field ? 150 : 200);
        painter.setPen(labelColour);
        Occupancy taken(size, 4);
        const double lonFirst = lons.empty() ? 0 : lons.front() - lonStep(level);
        const double latFirst = lats.empty() ? latMin : lats.front() - latStep(level);
        for (double lon = lonFirst; lon <= centre.lon + lonMax; lon += lonStep(level)) {
            for (double south = latFirst; south <= latMax; south += latStep(level)) {
                const double midLat = south + latStep(level) / 2;
                const double midLon = lon + lonStep(level) / 2;
                if (midLat <= -90 || midLat >= 90) continue;
                const QPointF at = toPixel(projection_.forward({midLat, midLon}), size, view);
                if (!image.contains(at)) continue;
                const QString text = QString::fromStdString(
                    Convertions::DDtoGRID(midLat, std::remainder(midLon, 360.0))
                        .substr(0, static_cast<size_t>(gridLength(level))));
                const double width = metrics.horizontalAdvance(text);
                const QPointF west = toPixel(projection_.forward({midLat, lon}), size, view);
                const QPointF east =
                    toPixel(projection_.forward({midLat, lon + lonStep(level)}), size, view);
                const QPointF southEdge = toPixel(projection_.forward({south, midLon}), size, view);
                const QPointF northEdge =
                    toPixel(projection_.forward({south + latStep(level), midLon}), size, view);
                if (std::hypot(east.x() - west.x(), east.y() - west.y()) < width + 6 ||
                    std::hypot(northEdge.x() - southEdge.x(), northEdge.y() - southEdge.y()) <
                        metrics.height() + 2) {
                    continue;
                }
                const QRectF box(at.x() - width / 2, at.y() - metrics.height() / 2, width,
                                 metrics.height());
                if (!taken.take(box)) continue;
                painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
            }
        }
    }
}

void MapRenderer::paintRings(QPainter& painter, QSize size, const MapView& view) const {
    // The ring step: 1, 2 or 5 times a power of ten, about a hundred pixels apart.
    const double target = view.kmPerPixel * 80;
    double step = std::pow(10.0, std::floor(std::log10(target)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (step * factor >= target) {
            step *= factor;
            break;
        }
    }
    const QPointF centre = toPixel({0, 0}, size, view);
    double farthest = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
                                 QPointF(size.width(), size.height())}) {
        farthest = std::max(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    const double last = std::min(farthest * view.kmPerPixel, kRimKm - step / 4);
    QPen pen = hairline(kRing, Qt::DashLine);
    painter.setFont(mapFont(10));
    const QFontMetricsF metrics(painter.font());
    for (int k = 1; k * step <= last && k < 200; ++k) {
        const double r = k * step / view.kmPerPixel;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r, r);
        // The ring's distance where it crosses the bearing of 150 degrees.
        const double a = Convertions::DegToRad(150);
        const QPointF at(centre.x() + r * std::sin(a), centre.y() - r * std::cos(a));
        const QString text =
            QString::number(k * step, 'f', step < 1 ? 1 : 0) + QStringLiteral(" km");
        haloText(painter, at + QPointF(4, metrics.ascent() / 2), text, kRing.darker(140));
    }
}

void MapRenderer::paintRose(QPainter& painter, QSize size, const MapView& view) const {
    const QPointF centre = toPixel({0, 0}, size, view);
    const double rim = kRimKm / view.kmPerPixel;
    const double edge =
        std::min({centre.x(), centre.y(), size.width() - centre.x(), size.height() - centre.y()});
    const double radius = std::min(rim, edge - 6);
    if (radius < 80) return;
    painter.setFont(mapFont(11, true));
    const QFontMetricsF metrics(painter.font());
    for (int bearing = 0; bearing < 360; bearing += 5) {
        const double a = Convertions::DegToRad(bearing);
        const QPointF unit(std::sin(a), -std::cos(a));
        const double length = bearing % 30 == 0 ? 14 : bearing % 10 == 0 ? 9 : 5;
        painter.setPen(hairline(bearing % 30 == 0 ? kText : kRing));
        painter.drawLine(centre + unit * radius, centre + unit * (radius - length));
        if (bearing % 30 != 0) continue;
        const QString text = bearing == 0     ? QStringLiteral("N")
                             : bearing == 90  ? QStringLiteral("E")
                             : bearing == 180 ? QStringLiteral("S")
                             : bearing == 270 ? QStringLiteral("W")
                                              : QString::number(bearing) + QChar(0xb0);
        const QPointF at = centre + unit * (radius - length - 12);
        const double width = metrics.horizontalAdvance(text);
        haloText(painter, QPointF(at.x() - width / 2, at.y() + metrics.ascent() / 2.8), text,
                 kText);
    }
}

void MapRenderer::paintPaths(QPainter& painter, QSize size, const MapView& view) const {
    if (!far_) return;
    const GeoPoint my = projection_.centre();
    const GeoPoint far = far_->position;
    const PlanePoint farPlane = projection_.forward(far);
    const double km = std::hypot(farPlane.x, farPlane.y);
    const QPointF centre = toPixel({0, 0}, size, view);
    const QPointF farPixel = toPixel(farPlane, size, view);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(mapFont(12, true));
    const QFontMetricsF metrics(painter.font());
    const int heading = Convertions::Heading(my.lat, my.lon, far.lat, far.lon);
    const double distance = Convertions::Distance(my.lat, my.lon, far.lat, far.lon);
    if (km > 0.001) {
        // Great circles through my station are straight lines here. The long path leaves the
        // other way, meets the antipode on the rim and comes back in from the far side.
        const QPointF unit(farPlane.x / km, farPlane.y / km);
        const QPointF rimAway = toPixel({-unit.x() * kRimKm, -unit.y() * kRimKm}, size, view);
        const QPointF rimNear = toPixel({unit.x() * kRimKm, unit.y() * kRimKm}, size, view);
        const QRectF image = QRectF(QPointF(0, 0), size).adjusted(-8, -8, 8, 8);
        // Each line drawn as far as it is in the image; its label beside the middle of that.
        const QPointF normal(unit.y(), unit.x());
        auto line = [&](QPointF from, QPointF to, const QPen& pen) -> std::optional<QPointF> {
            if (!clipSegment(from, to, image)) return std::nullopt;
            painter.setPen(pen);
            painter.drawLine(from, to);
            return (from + to) / 2 + normal * 12;
        };
        QPen dashed(kPath, 2, Qt::DashLine, Qt::FlatCap);
        dashed.setDashPattern({5, 4});
        const auto longMiddle = line(centre, rimAway, dashed);
        line(rimNear, farPixel, dashed);
        const auto shortMiddle =
            line(centre, farPixel, QPen(kPath, 2.6, Qt::SolidLine, Qt::RoundCap));

        const QString shortText = QString::number(heading) + QChar(0xb0) + QStringLiteral("  ") +
                                  kmText(distance) + QStringLiteral(" km");
        const QString longText = QString::number((heading + 180) % 360) + QChar(0xb0) +
                                 QStringLiteral("  ") + kmText(2 * kRimKm - distance) +
                                 QStringLiteral(" km (long path)");
        auto place = [&](const std::optional<QPointF>& mid, const QString& text) {
            if (!mid) return;
            const double width = QFontMetricsF(painter.font()).horizontalAdvance(text);
            haloText(painter, QPointF(mid->x() - width / 2, mid->y() + metrics.ascent() / 2), text,
                     kPath.darker(130));
        };
        place(shortMiddle, shortText);
        painter.setFont(mapFont(11));
        place(longMiddle, longText);
    }
}

void MapRenderer::paintPlaces(QPainter& painter, QSize size, const MapView& view) {
    const QRectF image(QPointF(0, 0), size);
    Occupancy labels(size, 4);
    const LabelFont font(mapFont(10));
    LabelFont::Run stationRun;
    LabelFont::Run locationRun;
    struct Label {
        QPointF at;
        const QString* text;
        QColor colour;
    };
    std::vector<Label> others;  // texts the glyph table does not hold
    size_t placedCount = 0;
    auto tryLabel = [&](QPointF point, const QString& text, LabelFont::Run& run,
                        const QColor& colour, double gap) {
        if (text.isEmpty()) return;
        const double width = font.width(text);
        const double top = point.y() - font.height() / 2;
        // Right of the mark, else left of it.
        for (const double left : {point.x() + gap, point.x() - gap - width}) {
            if (labels.take(QRectF(left - 2, top, width + 4, font.height()))) {
                const QPointF baseline(left, top + font.ascent());
                if (!font.add(run, baseline, text)) others.push_back({baseline, &text, colour});
                ++placedCount;
                return;
            }
        }
    };

    // My station and the far station take their places first.
    const QPointF my = toPixel({0, 0}, size, view);
    std::optional<QPointF> far;
    if (far_) far = toPixel(projection_.forward(far_->position), size, view);
    labels.take(QRectF(my.x() - 6, my.y() - 6, 12, 12));
    if (far) labels.take(QRectF(far->x() - 6, far->y() - 6, 12, 12));

    // Locations: hollow diamonds.
    const PlaneRect seen = visiblePlane(size, view, 4);
    const auto& locationPoints = locations_.plane(projection_);
    painter.setPen(QPen(kLocation, 1.6));
    painter.setBrush(QColor(255, 255, 255, 200));
    for (size_t i = 0; i < locations_.places.size(); ++i) {
        const QPointF p = locationPoints[i];
        if (p.x() < seen.minX || p.x() > seen.maxX || p.y() < seen.minY || p.y() > seen.maxY)
            continue;
        const QPointF at = toPixel({p.x(), p.y()}, size, view);
        const QPointF diamond[4] = {at + QPointF(0, -5), at + QPointF(5, 0), at + QPointF(0, 5),
                                    at + QPointF(-5, 0)};
        painter.drawPolygon(diamond, 4);
        tryLabel(at, locations_.places[i].label, locationRun, kLocation.darker(140), 7);
    }

    // Stations: one small square per few pixels, however many stations share them.
    const auto& stationPoints = stations_.plane(projection_);
    // Zoomed far out the stations thin to smaller, sparser dots and fewer labels, so that the
    // coastlines stay visible under a large log.
    const bool farOut = view.kmPerPixel > 15;
    const double dot = farOut ? 2 : 3;
    Occupancy dots(size, farOut ? 4 : 2);
    std::vector<QRectF> squares;
    const size_t kMaxLabels = farOut ? 150 : 600;
    const double inv = 1.0 / view.kmPerPixel;
    const double cx = size.width() / 2.0 - view.look.x * inv;
    const double cy = size.height() / 2.0 + view.look.y * inv;
    for (size_t i = 0; i < stations_.places.size(); ++i) {
        const QPointF p = stationPoints[i];
        if (p.x() < seen.minX || p.x() > seen.maxX || p.y() < seen.minY || p.y() > seen.maxY)
            continue;
        const QPointF at(cx + p.x() * inv, cy - p.y() * inv);
        if (!dots.takePoint(at)) continue;
        squares.emplace_back(at.x() - dot / 2, at.y() - dot / 2, dot, dot);
        if (placedCount < kMaxLabels) tryLabel(at, stations_.places[i].label, stationRun, kText, 4);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kStation);
    painter.drawRects(squares.data(), static_cast<int>(squares.size()));
    painter.setRenderHint(QPainter::Antialiasing, true);

    // My station and the far station on top.
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kMy);
    painter.drawEllipse(my, 6, 6);
    if (far) {
        painter.setBrush(kPath);
        painter.drawEllipse(*far, 6, 6);
    }

    font.draw(painter, stationRun, kText);
    font.draw(painter, locationRun, kLocation.darker(140));
    painter.setFont(font.font());
    for (const Label& label : others) {
        painter.setPen(label.colour);
        painter.drawText(label.at, *label.text);
    }
    painter.setFont(mapFont(13, true));
    if (image.contains(my)) {
        // Beside my station on the side away from the short path.
        const QFontMetricsF metrics(painter.font());
        const double width = metrics.horizontalAdvance(myLabel_);
        QPointF at = my + QPointF(10, -10);
        if (far && *far != my) {
            const QPointF away = my - *far;
            const double length = std::hypot(away.x(), away.y());
            at = my + away / length * 16;
            if (away.x() < 0) at.rx() -= width;
            at.ry() += metrics.ascent() / 2;
        }
        haloText(painter, at, myLabel_, kMy);
    }
    if (far && image.contains(*far))
        haloText(painter, *far + QPointF(10, -10), far_->label, kPath.darker(130));
}

void MapRenderer::paintNotice(QPainter& painter, QSize size) const {
    if (coastlinesInstalled()) return;
    painter.setFont(mapFont(12));
    const QString text = QStringLiteral("Coastlines are not installed (package gmt-gshhg-low).");
    haloText(painter, QPointF(10, size.height() - 12), text, kPath.darker(130));
}

bool MapRenderer::coastlinesInstalled() const { return !lines_[0].loaded || lines_[0].readable; }

int MapRenderer::stationAt(QPointF pixel, QSize size, const MapView& view, double radius) {
    const auto& points = stations_.plane(projection_);
    int best = -1;
    double bestDistance = radius;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF at = toPixel({points[i].x(), points[i].y()}, size, view);
        const double d = std::hypot(at.x() - pixel.x(), at.y() - pixel.y());
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace map
