// The places layer: stored locations and stations with their labels, my station and the far
// station, labels kept apart by an occupancy grid.
#include "geo/NumberText.h"
#include "map/render/Labels.h"
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace map {

using namespace paint;

std::optional<GeoPoint> positionOfTexts(const std::string& lon, const std::string& lat) {
    if (QString::fromStdString(lon).trimmed().isEmpty() ||
        QString::fromStdString(lat).trimmed().isEmpty()) {
        return std::nullopt;
    }
    const GeoPoint point{number_text::Val(lat), number_text::Val(lon)};
    if (!(std::abs(point.lat) <= 90 && std::abs(point.lon) <= 180)) return std::nullopt;
    return point;
}

std::vector<MapPlace> placesOfRows(const std::vector<std::vector<std::string>>& rows,
                                   std::vector<std::size_t>* kept) {
    std::vector<MapPlace> places;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.size() < 4) continue;
        const auto position = positionOfTexts(row[2], row[3]);
        if (!position) continue;
        places.push_back({QString::fromStdString(row[0]), *position});
        if (kept != nullptr) kept->push_back(i);
    }
    return places;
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

void MapRenderer::paintPlaces(QPainter& painter, QSize size, const MapView& view) {
    const QRectF image(QPointF(0, 0), size);
    Occupancy& labels = *labelCells_;
    const bool raster =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    const LabelFont font(mapFont(10), raster);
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
            const QRectF box(left - 2, top, width + 4, font.height());
            if (labels.take(box)) {
                placed_.push_back({PlacedLabel::Kind::Place, text, box});
                const QPointF baseline(left, top + font.ascent());
                if (!font.add(run, baseline, text)) others.push_back({baseline, &text, colour});
                ++placedCount;
                return;
            }
        }
    };

    // My station and the far station take their places first, with their labels: mine beside
    // it on the side away from the short path.
    const QPointF my = toPixel({0, 0}, size, view);
    std::optional<QPointF> far;
    if (far_) far = toPixel(projection_.forward(far_->position), size, view);
    labels.claim(QRectF(my.x() - 6, my.y() - 6, 12, 12));
    if (far) labels.claim(QRectF(far->x() - 6, far->y() - 6, 12, 12));
    const QFont ownFont = mapFont(13, true);
    const QFontMetricsF ownMetrics(ownFont);
    auto ownLabel = [&](QPointF baseline, const QString& text, PlacedLabel::Kind kind) {
        const double width = ownMetrics.horizontalAdvance(text);
        const QRectF box(baseline.x() - 2, baseline.y() - ownMetrics.ascent() - 2, width + 4,
                         ownMetrics.height() + 4);
        labels.claim(box);
        placed_.push_back({kind, text, box});
        return baseline;
    };
    std::optional<QPointF> myBaseline, farBaseline;
    if (image.contains(my) && !myLabel_.isEmpty()) {
        QPointF at = my + QPointF(10, -10);
        if (far && *far != my) {
            const QPointF away = my - *far;
            const double length = std::hypot(away.x(), away.y());
            at = my + away / length * 16;
            if (away.x() < 0) at.rx() -= ownMetrics.horizontalAdvance(myLabel_);
            at.ry() += ownMetrics.ascent() / 2;
        }
        myBaseline = ownLabel(at, myLabel_, PlacedLabel::Kind::MyStation);
    }
    if (far && image.contains(*far) && !far_->label.isEmpty())
        farBaseline = ownLabel(*far + QPointF(10, -10), far_->label, PlacedLabel::Kind::FarStation);
    // Calls and names stay on the disc.
    labels.claimRing(my, 0, kRimKm / view.kmPerPixel, true);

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
    painter.setFont(ownFont);
    if (myBaseline) haloText(painter, *myBaseline, myLabel_, kMy);
    if (farBaseline) haloText(painter, *farBaseline, far_->label, kPath.darker(130));
}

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
