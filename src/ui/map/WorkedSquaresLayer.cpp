#include "ui/map/WorkedSquaresLayer.h"

#include <QPainter>
#include <QPainterPath>

#include "exchange/Grid.h"
#include "ui/Text.h"
#include "ui/map/MapWindow.h"

namespace ui {

namespace {

// Points along each edge of a square: the projection bends its sides far from the centre.
constexpr int kStepsPerEdge = 6;

std::vector<WorkedSquares>& shown() {
    static std::vector<WorkedSquares> bands;
    return bands;
}

QColor bandColour(std::size_t index) {
    static const QColor kColours[] = {QColor(230, 97, 0),   QColor(93, 58, 155),
                                      QColor(0, 140, 110),  QColor(200, 40, 90),
                                      QColor(30, 110, 200), QColor(150, 120, 0)};
    return kColours[index % std::size(kColours)];
}

}  // namespace

void setWorkedSquares(std::vector<WorkedSquares> bands) {
    shown() = std::move(bands);
    if (MapWindow* window = MapWindow::instance()) window->Canvas->update();
}

const std::vector<WorkedSquares>& workedSquares() { return shown(); }

void paintWorkedSquares(QPainter& painter, const map::AzimuthalEquidistant& projection, QSize size,
                        const map::MapView& view) {
    if (shown().empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF image(QPointF(0, 0), size);
    for (std::size_t b = 0; b < shown().size(); ++b) {
        QColor fill = bandColour(b);
        fill.setAlpha(70);
        painter.setPen(QPen(bandColour(b), 1));
        painter.setBrush(fill);
        for (const std::string& square : shown()[b].squares) {
            if (square.size() != 4 || !exchange::isGrid(square)) continue;
            const exchange::Position centre = exchange::gridCentre(square);
            const double west = centre.lon - 1, south = centre.lat - 0.5;
            QPolygonF outline;
            const auto corner = [&](double lon, double lat) {
                outline << map::MapRenderer::toPixel(projection.forward({lat, lon}), size, view);
            };
            for (int i = 0; i < kStepsPerEdge; ++i) corner(west + 2.0 * i / kStepsPerEdge, south);
            for (int i = 0; i < kStepsPerEdge; ++i)
                corner(west + 2, south + 1.0 * i / kStepsPerEdge);
            for (int i = 0; i < kStepsPerEdge; ++i)
                corner(west + 2 - 2.0 * i / kStepsPerEdge, south + 1);
            for (int i = 0; i < kStepsPerEdge; ++i)
                corner(west, south + 1 - 1.0 * i / kStepsPerEdge);
            if (outline.boundingRect().intersects(image)) painter.drawPolygon(outline);
        }
    }
    // The legend, top left: a swatch and the band's name and count per band.
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (std::size_t b = 0; b < shown().size(); ++b) {
        const int y = 8 + static_cast<int>(b) * (metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bandColour(b));
        painter.drawRect(QRect(8, y, 12, metrics.height() - 2));
        painter.setPen(Qt::black);
        painter.drawText(QPoint(26, y + metrics.ascent()), QStringLiteral("%1: %2 squares")
                                                               .arg(toQt(shown()[b].band))
                                                               .arg(shown()[b].squares.size()));
    }
    painter.restore();
}

}  // namespace ui
