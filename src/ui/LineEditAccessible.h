// A one-line text field as assistive technology sees it. Qt 6.4's own interface for a
// QLineEdit reports each character as a text-attribute run of no length ([i, i)); Orca 43
// joins the runs into [0, n - 1) and reads every value it takes a line from one character
// short ("IO91w" for IO91wm). This interface is Qt's in every other respect: the value (stars
// for a password, nothing with NoEcho), the caret, the selection and editing through the
// interface, all in characters from 0 to characterCount().
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace ui {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
  public:
    explicit LineEditAccessible(QLineEdit* field);

    // Makes Qt create this interface for every QLineEdit (and class derived from it) made
    // afterwards; safe to call more than once.
    static void install();

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // Offsets out of range are clipped to [0, characterCount()].
    void addSelection(int startOffset, int endOffset) override;
    // One run over the whole text: a field has no character formats.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // Editing through the interface does nothing to a read-only field.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QLineEdit* field() const;
    // What the field shows (its text, or the stars of a password).
    QString shown() const;
    int clip(int offset) const;
};

}  // namespace ui
