// The coastlines, lakes and borders layer: GSHHG lines projected once per centre, then only
// scaled, culled and stroked per redraw.
#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace map {

using namespace paint;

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

Resolution MapRenderer::detailFor(QSize size, const MapView& view) {
    const double viewKm = view.kmPerPixel * std::hypot(size.width(), size.height()) / 2;
    return viewKm > 5000   ? Resolution::Crude
           : viewKm > 1200 ? Resolution::Low
                           : Resolution::Intermediate;
}

void MapRenderer::paintLines(QPainter& painter, QSize size, const MapView& view) {
    const double viewKm = view.kmPerPixel * std::hypot(size.width(), size.height()) / 2;
    const Projected* found = linesFor(detailFor(size, view));
    if (found == nullptr) return;
    const Projected& lines = *found;
    const PlaneToImage image(size, view);
    const bool states = viewKm < 3000;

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
            if (piece.kind != style.kind || !image.pixels(piece, lines.points, buffer)) continue;
            painter.drawPolyline(buffer);
        }
    }
}

}  // namespace map
