// Reading a drawn map back by the kinds of its pixels: the colour a place of known kind must
// have (my station, the far station, a station's dot, the disc, outside the rim, coastlines),
// and one of the windows' layers painted alone.
#pragma once

#include "map/render/MapRenderer.h"
#include "map/render/Paint.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace map_test {

// The pixel of position in a map centred on centre, drawn at size and view.
inline QPointF pixelOf(map::GeoPoint centre, map::GeoPoint position, QSize size,
                       const map::MapView& view) {
    return map::MapRenderer::toPixel(map::AzimuthalEquidistant(centre).forward(position), size,
                                     view);
}

// Whether a pixel within radius pixels of at has exactly colour (lines and labels drawn over a
// place move its colour by a pixel or two, never away).
inline bool colourNear(const QImage& image, QPointF at, const QColor& colour, int radius = 1) {
    const int x0 = static_cast<int>(std::floor(at.x())), y0 = static_cast<int>(std::floor(at.y()));
    for (int y = y0 - radius; y <= y0 + radius; ++y) {
        for (int x = x0 - radius; x <= x0 + radius; ++x) {
            if (image.valid(x, y) && image.pixelColor(x, y).rgb() == colour.rgb()) return true;
        }
    }
    return false;
}

// How many pixels are of colour's kind: no channel more than 12 away, which takes in a
// hairline's pixels that it covers nearly whole and no other colour of the map.
inline int pixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            count += std::abs(seen.red() - colour.red()) <= 12 &&
                     std::abs(seen.green() - colour.green()) <= 12 &&
                     std::abs(seen.blue() - colour.blue()) <= 12;
        }
    }
    return count;
}

// A layer of the map (one of the ui::paint…Layer functions) painted alone on white, centred
// on centre and radiusKm wide each way at size, and read back by position.
class LayerPicture {
  public:
    LayerPicture(map::GeoPoint centre, double radiusKm, QSize size)
        : size_(size), projection_(centre), view_(map::MapView::around(radiusKm, size)) {}

    template <typename Layer>
    QImage paint(Layer layer) const {
        QImage image(size_, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layer(painter, size_, view_, projection_);
        painter.end();
        return image;
    }
    QPoint pixelOf(map::GeoPoint position) const {
        return map::MapRenderer::toPixel(projection_.forward(position), size_, view_).toPoint();
    }
    QColor colourAt(const QImage& image, map::GeoPoint position) const {
        return image.pixelColor(pixelOf(position));
    }

  private:
    QSize size_;
    map::AzimuthalEquidistant projection_;
    map::MapView view_;
};

}  // namespace map_test
