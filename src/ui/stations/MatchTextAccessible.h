// The match area as assistive technology sees it: a read-only, multi-line text whose content
// is the match list (the matching calls in list order, each followed by one blank), with its
// selection and caret, split into characters and words (a word is one call) for reading. A
// selection set through it selects in the widget, exactly as a double-click on a call does.
#pragma once

#include <QAccessibleWidget>
#include <QString>

namespace ui {

class MatchText;

class MatchTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit MatchTextAccessible(MatchText* widget);

    // Makes Qt create this interface for every MatchText; safe to call more than once.
    static void install();
    // Tells assistive technology that the text of widget was replaced; before is the old text.
    static void textReplaced(MatchText* widget, const QString& before);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // Offsets are characters from 0 to characterCount(); out-of-range values are clipped.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    MatchText* matchText() const;
    QString content() const;
};

}  // namespace ui
