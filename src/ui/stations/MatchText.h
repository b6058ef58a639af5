// The match area of the stored-stations window: a read-only, word-wrapped text of matching
// calls, each followed by one blank. A first letter or "." can list every one of 100,000
// stored calls in one paragraph; a general text widget lays out and shapes that whole
// paragraph on every key, which takes longer than a frame. This one measures characters
// from a table of advances, breaks lines only where the text is set or the width changes,
// and draws only the lines in view.
//
// It shows the text in the widget's font (kerning and shaping off, as plain Latin calls
// need neither), in the palette's Text colour on Base, with a 4-pixel margin. Lines break
// at blanks; a word wider than the line breaks anywhere; a line feed starts a new line.
// Positions are character offsets into the text, 0 to its length.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <array>
#include <vector>

namespace ui {

class MatchText : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit MatchText(QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    QString toPlainText() const { return text_; }
    void clear() { setPlainText(QString()); }

    // The selected characters; empty when nothing is selected.
    QString selectedText() const;
    // The selection [start, end); start == end when nothing is selected.
    qsizetype selectionStart() const { return selectionStart_; }
    qsizetype selectionEnd() const { return selectionEnd_; }
    // Selects [start, end) (clipped to the text); start == end selects nothing.
    void setSelection(qsizetype start, qsizetype end);
    // The rectangle, in viewport coordinates, of the character at position (the caret's
    // place before it); an empty rectangle when the position is not in view.
    QRect cursorRect(qsizetype position) const;

  Q_SIGNALS:
    // The selection changed, by the mouse or by setSelection.
    void selectionChanged();
    // setPlainText ran; before is the text it replaced (possibly the same text).
    void textReplaced(const QString& before);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    qreal advance(QChar ch) const;
    void measureFont();
    void breakLines();
    int lineHeight() const;
    int lineAt(qsizetype position) const;
    qsizetype lineEnd(int line) const;
    qsizetype positionAt(const QPoint& point) const;

    QString text_;
    std::vector<qsizetype> lineStarts_{0};  // first character of each line
    std::array<qreal, 256> latinAdvances_{};
    qsizetype anchor_ = 0;
    qsizetype selectionStart_ = 0;
    qsizetype selectionEnd_ = 0;
};

}  // namespace ui
