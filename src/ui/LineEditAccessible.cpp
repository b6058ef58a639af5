#include "ui/LineEditAccessible.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {

namespace {

QAccessibleInterface* create(const QString& className, QObject* object) {
    auto* field = qobject_cast<QLineEdit*>(object);
    if (field == nullptr || className != QLatin1String("QLineEdit")) return nullptr;
    return new LineEditAccessible(field);
}

}  // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

void LineEditAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    Q_UNUSED(installed);
}

QLineEdit* LineEditAccessible::field() const { return static_cast<QLineEdit*>(widget()); }

QString LineEditAccessible::shown() const {
    switch (field()->echoMode()) {
        case QLineEdit::Normal:
            return field()->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            return QString(field()->text().size(), u'*');
    }
}

int LineEditAccessible::clip(int offset) const { return std::clamp(offset, 0, characterCount()); }

QString LineEditAccessible::text(QAccessible::Text t) const {
    QString text;
    if (t == QAccessible::Value) {
        text = shown();
    } else {
        text = QAccessibleWidget::text(t);
    }
    if (text.isEmpty() && t == QAccessible::Description) text = field()->placeholderText();
    return text;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (field()->isReadOnly()) return;
    field()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (field()->isReadOnly()) {
        state.readOnly = true;
    } else {
        state.editable = true;
    }
    if (field()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

QString LineEditAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

int LineEditAccessible::cursorPosition() const { return field()->cursorPosition(); }

QRect LineEditAccessible::characterRect(int offset) const {
    const QString text = shown();
    if (offset < 0 || offset >= text.size()) return {};
    // Where the text starts: the frame's contents, less the field's text margins.
    QStyleOptionFrame option;
    option.initFrom(field());
    option.lineWidth = field()->hasFrame() ? 1 : 0;
    QRect contents =
        field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
    contents = contents.marginsRemoved(field()->textMargins());
    const QFontMetrics metrics = field()->fontMetrics();
    const int left = contents.left() + metrics.horizontalAdvance(text.left(offset));
    const QRect local(left, contents.top() + (contents.height() - metrics.height()) / 2,
                      metrics.horizontalAdvance(text.at(offset)), metrics.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::selectionCount() const { return field()->hasSelectedText() ? 1 : 0; }

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = field()->mapFromGlobal(point);
    if (!field()->rect().contains(local)) return -1;
    return field()->cursorPositionAt(local);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText()) return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    const int start = clip(startOffset);
    const int end = endOffset < 0 ? characterCount() : std::max(start, clip(endOffset));
    return shown().mid(start, end - start);
}

// A password field gives nothing away by word or line.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    if (field()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (field()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    if (field()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return {};
    }
    if (offset == -2) offset = cursorPosition();
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) field()->deselect();
}

void LineEditAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(clip(position));
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const int start = clip(startOffset);
    field()->setSelection(start, clip(endOffset) - start);
}

int LineEditAccessible::characterCount() const { return static_cast<int>(shown().size()); }

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    field()->setCursorPosition(clip(endIndex));
    field()->setCursorPosition(clip(startIndex));
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (field()->isReadOnly()) return;
    const int start = clip(startOffset);
    const int end = std::max(start, clip(endOffset));
    field()->setText(field()->text().replace(start, end - start, text));
    field()->setCursorPosition(start + static_cast<int>(text.size()));
}

}  // namespace ui
