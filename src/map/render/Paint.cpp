#include "map/render/Paint.h"

#include "geo/Convertions.h"

#include <QPainter>

#include <algorithm>

namespace map::paint {

QFont mapFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Drawing the text around itself in white first keeps to the glyph cache instead of filling
// outlines.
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

QPen hairline(const QColor& colour, Qt::PenStyle style) {
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    return pen;
}

QString kmText(double km) { return QString::fromStdString(Convertions::distanceTexts(km).km); }

PlaneRect visiblePlane(QSize size, const MapView& view, double margin) {
    const double halfW = (size.width() / 2.0 + margin) * view.kmPerPixel;
    const double halfH = (size.height() / 2.0 + margin) * view.kmPerPixel;
    return {view.look.x - halfW, view.look.y - halfH, view.look.x + halfW, view.look.y + halfH};
}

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

}  // namespace map::paint
