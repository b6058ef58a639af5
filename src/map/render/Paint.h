// What the map's layers share inside the renderer: its colours, pens and fonts, the text with a
// halo, and the plane rectangle an image shows. Not part of the renderer's interface.
#pragma once

#include "map/render/MapRenderer.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace map::paint {

// Consecutive points farther apart than this in the plane lie on either side of the
// antipode's rim: the line breaks there instead of crossing the map.
inline constexpr double kJumpKm = 2500;

inline const QColor kOutside(0xd5, 0xda, 0xe0);
inline const QColor kDisc(0xf6, 0xf4, 0xee);
// Land for levels 1 and 3, water for the ocean and levels 2 and 4.
inline const QColor kLand(0xee, 0xe8, 0xd5);
inline const QColor kWater(0xd3, 0xe4, 0xf1);
inline const QColor kRim(0x8a, 0x96, 0xa3);
inline const QColor kCoast(0x2f, 0x5d, 0x86);
inline const QColor kLake(0x5b, 0x8f, 0xbf);
inline const QColor kBorder(0x8e, 0x5a, 0x7e);
inline const QColor kStateBorder(0xb8, 0x9a, 0xae);
inline const QColor kField(0x9a, 0x7b, 0x4f);
inline const QColor kSquare(0xcf, 0xbd, 0x9f);
inline const QColor kSubSquare(0xe2, 0xd6, 0xc2);
inline const QColor kRing(0x7f, 0x8c, 0x99);
inline const QColor kStation(0xd3, 0x6b, 0x0c);
inline const QColor kLocation(0x1e, 0x84, 0x49);
inline const QColor kPath(0xc0, 0x27, 0x2d);
inline const QColor kMy(0x1f, 0x3a, 0x93);
inline const QColor kText(0x22, 0x2b, 0x36);
inline const QColor kBeam(0xf2, 0x9b, 0x18, 70);  // translucent: the map shows through

// The map's font (DejaVu Sans) at a pixel size, without kerning so that label widths add up.
QFont mapFont(qreal pixelSize, bool bold = false);

// Text with a light halo, readable over lines; at is the start of its baseline.
void haloText(QPainter& painter, QPointF at, const QString& text, const QColor& colour);

// A pen of one device pixel whatever the painter's transform; thin lines of such pens take
// the rasteriser's fast path, where wider or scaled pens are stroked as outlines.
QPen hairline(const QColor& colour, Qt::PenStyle style = Qt::SolidLine);

// A distance in km as the program writes it ("######.0").
QString kmText(double km);

// The plane rectangle the image shows, with margin pixels around it; km.
struct PlaneRect {
    double minX, minY, maxX, maxY;
};
PlaneRect visiblePlane(QSize size, const MapView& view, double margin);

// Where plane points (km) fall in the image of a view, and which cached pieces it shows.
class PlaneToImage {
  public:
    PlaneToImage(QSize size, const MapView& view)
        : inv_(1.0 / view.kmPerPixel),
          cx_(size.width() / 2.0 - view.look.x * inv_),
          cy_(size.height() / 2.0 + view.look.y * inv_),
          seen_(visiblePlane(size, view, 2)) {}

    // Pixels per km.
    double scale() const { return inv_; }
    // The pixel of the plane's origin (my station).
    QPointF origin() const { return {cx_, cy_}; }
    // Puts into out the pixels of a projected piece (a run of count points from first, with its
    // plane bounds minX..maxY); false, with out untouched, when the piece lies outside the image.
    template <typename Piece>
    bool pixels(const Piece& piece, const std::vector<QPointF>& points, QPolygonF& out) const {
        if (piece.maxX < seen_.minX || piece.minX > seen_.maxX || piece.maxY < seen_.minY ||
            piece.minY > seen_.maxY) {
            return false;
        }
        out.resize(piece.count);
        for (uint32_t i = 0; i < piece.count; ++i) {
            const QPointF& p = points[piece.first + i];
            out[i] = QPointF(cx_ + p.x() * inv_, cy_ - p.y() * inv_);
        }
        return true;
    }

  private:
    double inv_, cx_, cy_;
    PlaneRect seen_;
};

// Cuts the segment a-b to its part inside rect (Liang-Barsky); false when none is. Qt's dasher
// gives up on lines of millions of pixels, which a path to the rim is when zoomed in.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect);

}  // namespace map::paint
