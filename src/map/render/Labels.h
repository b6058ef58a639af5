// Label placement shared by the layers: which cells of the image are taken, and a font that
// lays out many short labels at once. Not part of the renderer's interface.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QRectF>
#include <QSize>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace map::paint {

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

    // Takes the cells under the part of rect inside the image, whether or not they were free:
    // for the labels that come first and must stay clear.
    void claim(const QRectF& rect) {
        const int c0 = std::max(0, static_cast<int>(std::floor(rect.left() / cell_)));
        const int r0 = std::max(0, static_cast<int>(std::floor(rect.top() / cell_)));
        const int c1 = std::min(cols_ - 1, static_cast<int>(std::floor(rect.right() / cell_)));
        const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor(rect.bottom() / cell_)));
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) taken_[static_cast<size_t>(r) * cols_ + c] = 1;
        }
    }

    // Claims every cell that reaches into the ring between inner and outer pixels from
    // centre (inner 0: the disc), or, with outside set, every cell that reaches beyond outer.
    void claimRing(QPointF centre, double inner, double outer, bool outside = false) {
        // Squared distances: a redraw claims rings over every cell of the image.
        const double inner2 = inner * inner, outer2 = outer * outer;
        for (int r = 0; r < rows_; ++r) {
            const double top = r * cell_ - centre.y(), bottom = top + cell_;
            const double nearY = top > 0 ? top : bottom < 0 ? -bottom : 0;
            const double farY = std::max(std::abs(top), std::abs(bottom));
            for (int c = 0; c < cols_; ++c) {
                const double left = c * cell_ - centre.x(), right = left + cell_;
                const double nearX = left > 0 ? left : right < 0 ? -right : 0;
                const double farX = std::max(std::abs(left), std::abs(right));
                const double nearest2 = nearX * nearX + nearY * nearY;
                const double farthest2 = farX * farX + farY * farY;
                const bool hit =
                    outside ? farthest2 > outer2 : farthest2 >= inner2 && nearest2 <= outer2;
                if (hit) taken_[static_cast<size_t>(r) * cols_ + c] = 1;
            }
        }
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

    // glyphRuns false: every text is drawn on its own, as vector outputs (SVG, PDF, printers)
    // need to keep labels as text.
    LabelFont(const QFont& font, bool glyphRuns)
        : font_(font), metrics_(font), raw_(QRawFont::fromFont(font)) {
        if (!glyphRuns) return;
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

}  // namespace map::paint
