#include "ui/stations/MatchText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
constexpr int kMargin = 4;
}  // namespace

MatchText::MatchText(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    measureFont();
}

void MatchText::setPlainText(const QString& text) {
    const bool hadSelection = selectionStart_ != selectionEnd_;
    const QString before = std::exchange(text_, text);
    anchor_ = selectionStart_ = selectionEnd_ = 0;
    breakLines();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (hadSelection) Q_EMIT selectionChanged();
    Q_EMIT textReplaced(before);
}

QString MatchText::selectedText() const {
    return text_.mid(selectionStart_, selectionEnd_ - selectionStart_);
}

void MatchText::setSelection(qsizetype start, qsizetype end) {
    start = std::clamp<qsizetype>(start, 0, text_.size());
    end = std::clamp<qsizetype>(end, 0, text_.size());
    if (end < start) std::swap(start, end);
    if (start == selectionStart_ && end == selectionEnd_) return;
    selectionStart_ = start;
    selectionEnd_ = end;
    viewport()->update();
    Q_EMIT selectionChanged();
}

qreal MatchText::advance(QChar ch) const {
    if (ch.unicode() < latinAdvances_.size()) return latinAdvances_[ch.unicode()];
    return QFontMetricsF(font()).horizontalAdvance(ch);
}

void MatchText::measureFont() {
    const QFontMetricsF metrics(font());
    for (std::size_t code = 0; code < latinAdvances_.size(); ++code) {
        latinAdvances_[code] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(code)));
    }
}

int MatchText::lineHeight() const { return std::max(1, QFontMetrics(font()).height()); }

// One pass over the text with the advance table; what a text layout would do for a paragraph
// of plain words, without shaping a single glyph.
void MatchText::breakLines() {
    lineStarts_.assign(1, 0);
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    const qsizetype size = text_.size();
    qreal x = 0;
    qsizetype i = 0;
    while (i < size) {
        if (text_[i] == u'\n') {
            lineStarts_.push_back(++i);
            x = 0;
            continue;
        }
        qsizetype end = i;
        qreal word = 0;
        while (end < size && text_[end] != u' ' && text_[end] != u'\n')
            word += advance(text_[end++]);
        if (x > 0 && x + word > width) {
            lineStarts_.push_back(i);
            x = 0;
        }
        if (word > width) {
            for (qsizetype p = i; p < end; ++p) {
                const qreal step = advance(text_[p]);
                if (x > 0 && x + step > width) {
                    lineStarts_.push_back(p);
                    x = 0;
                }
                x += step;
            }
        } else {
            x += word;
        }
        // Blanks after a word stay on its line, even beyond the width.
        while (end < size && text_[end] == u' ') x += advance(text_[end++]);
        i = end;
    }
    const int visible = std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, static_cast<int>(lineStarts_.size()) - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
}

int MatchText::lineAt(qsizetype position) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<int>(after - lineStarts_.begin()) - 1;
}

qsizetype MatchText::lineEnd(int line) const {
    const auto next = static_cast<std::size_t>(line) + 1;
    qsizetype end = next < lineStarts_.size() ? lineStarts_[next] : text_.size();
    if (end > lineStarts_[line] && text_[end - 1] == u'\n') --end;
    return end;
}

qsizetype MatchText::positionAt(const QPoint& point) const {
    const int row = (point.y() - kMargin) / lineHeight() + verticalScrollBar()->value();
    if (point.y() < kMargin || row < 0) return 0;
    if (row >= static_cast<int>(lineStarts_.size())) return text_.size();
    qreal x = kMargin;
    const qsizetype end = lineEnd(row);
    for (qsizetype p = lineStarts_[row]; p < end; ++p) {
        const qreal step = advance(text_[p]);
        if (point.x() < x + step / 2) return p;
        x += step;
    }
    return end;
}

QRect MatchText::cursorRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    const int line = lineAt(position);
    const int row = line - verticalScrollBar()->value();
    if (row < 0) return {};
    qreal x = kMargin;
    for (qsizetype p = lineStarts_[line]; p < position; ++p) x += advance(text_[p]);
    const int width = position < text_.size() ? std::max(1, qRound(advance(text_[position]))) : 1;
    return {qRound(x), kMargin + row * lineHeight(), width, lineHeight()};
}

void MatchText::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor textColour = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlightedText = palette().color(group, QPalette::HighlightedText);
    const int height = lineHeight();
    const int ascent = QFontMetrics(font()).ascent();
    const int first = verticalScrollBar()->value();
    const int last = std::min<int>(static_cast<int>(lineStarts_.size()),
                                   first + viewport()->height() / height + 2);
    for (int line = first; line < last; ++line) {
        const qsizetype start = lineStarts_[line];
        const qsizetype end = lineEnd(line);
        const int top = kMargin + (line - first) * height;
        qreal x = kMargin;
        // A line is drawn in up to three runs: before, inside and after the selection.
        const qsizetype cuts[] = {start, std::clamp(selectionStart_, start, end),
                                  std::clamp(selectionEnd_, start, end), end};
        for (int run = 0; run < 3; ++run) {
            if (cuts[run] == cuts[run + 1]) continue;
            const QString piece = text_.mid(cuts[run], cuts[run + 1] - cuts[run]);
            qreal width = 0;
            for (QChar ch : piece) width += advance(ch);
            const bool selected = run == 1;
            if (selected) painter.fillRect(QRectF(x, top, width, height), highlight);
            painter.setPen(selected ? highlightedText : textColour);
            painter.drawText(QPointF(x, top + ascent), piece);
            x += width;
        }
    }
}

void MatchText::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    breakLines();
}

void MatchText::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        breakLines();
        viewport()->update();
    }
}

void MatchText::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    anchor_ = positionAt(event->position().toPoint());
    setSelection(anchor_, anchor_);
}

void MatchText::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    setSelection(anchor_, positionAt(event->position().toPoint()));
}

// A double-click selects the run of letters and digits under the pointer: one call, as long
// as it is made of letters and digits.
void MatchText::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qsizetype at = positionAt(event->position().toPoint());
    qsizetype start = at;
    qsizetype end = at;
    while (start > 0 && text_[start - 1].isLetterOrNumber()) --start;
    while (end < text_.size() && text_[end].isLetterOrNumber()) ++end;
    anchor_ = start;
    setSelection(start, end);
}

void MatchText::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace ui
