#include "ui/stations/MatchTextAccessible.h"

#include "ui/stations/MatchText.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

QAccessibleInterface* create(const QString& className, QObject* object) {
    auto* text = qobject_cast<MatchText*>(object);
    if (text == nullptr || className != QLatin1String(MatchText::staticMetaObject.className())) {
        return nullptr;
    }
    return new MatchTextAccessible(text);
}

bool isBlank(QChar ch) { return ch == u' ' || ch == u'\n'; }

// The call around offset: [start, end) of the run of non-blank characters that holds offset,
// or that follows it when offset stands on a blank; start == end when no call is there.
std::pair<int, int> callAt(const QString& text, int offset) {
    const int size = static_cast<int>(text.size());
    int start = std::clamp(offset, 0, size);
    while (start < size && isBlank(text[start])) ++start;
    while (start > 0 && !isBlank(text[start - 1])) --start;
    int end = start;
    while (end < size && !isBlank(text[end])) ++end;
    return {start, end};
}

// A word is one call with the blank after it, as screen readers expect of word boundaries.
std::pair<int, int> wordAt(const QString& text, int offset) {
    auto [start, end] = callAt(text, offset);
    const int size = static_cast<int>(text.size());
    while (end < size && isBlank(text[end])) ++end;
    return {start, end};
}

QString piece(const QString& text, std::pair<int, int> range, int* startOffset, int* endOffset) {
    *startOffset = range.first;
    *endOffset = range.second;
    return text.mid(range.first, range.second - range.first);
}

}  // namespace

MatchTextAccessible::MatchTextAccessible(MatchText* widget)
    : QAccessibleWidget(widget, QAccessible::EditableText) {}

void MatchTextAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&create);
        return true;
    }();
    Q_UNUSED(installed);
}

void MatchTextAccessible::textReplaced(MatchText* widget, const QString& before) {
    if (!QAccessible::isActive() || before == widget->toPlainText()) return;
    QAccessibleTextUpdateEvent event(widget, 0, before, widget->toPlainText());
    QAccessible::updateAccessibility(&event);
}

MatchText* MatchTextAccessible::matchText() const { return static_cast<MatchText*>(widget()); }

QString MatchTextAccessible::content() const { return matchText()->toPlainText(); }

QAccessible::Role MatchTextAccessible::role() const { return QAccessible::EditableText; }

QAccessible::State MatchTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString MatchTextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return content();
    return QAccessibleWidget::text(t);
}

void* MatchTextAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void MatchTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = static_cast<int>(matchText()->selectionStart());
    *endOffset = static_cast<int>(matchText()->selectionEnd());
}

int MatchTextAccessible::selectionCount() const {
    return matchText()->selectionStart() != matchText()->selectionEnd() ? 1 : 0;
}

void MatchTextAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void MatchTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) matchText()->setSelection(0, 0);
}

void MatchTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) matchText()->setSelection(startOffset, endOffset);
}

int MatchTextAccessible::cursorPosition() const {
    return static_cast<int>(matchText()->selectionEnd());
}

void MatchTextAccessible::setCursorPosition(int position) {
    matchText()->setSelection(position, position);
}

QString MatchTextAccessible::text(int startOffset, int endOffset) const {
    const QString all = content();
    const int size = static_cast<int>(all.size());
    const int start = std::clamp(startOffset, 0, size);
    const int end = std::clamp(endOffset < 0 ? size : endOffset, start, size);
    return all.mid(start, end - start);
}

QString MatchTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    const QString all = content();
    const int size = static_cast<int>(all.size());
    switch (boundaryType) {
        case QAccessible::CharBoundary: {
            const int at = std::clamp(offset, 0, size);
            return piece(all, {at, std::min(at + 1, size)}, startOffset, endOffset);
        }
        case QAccessible::WordBoundary:
            return piece(all, wordAt(all, offset), startOffset, endOffset);
        default:  // the matches are one paragraph
            return piece(all, {0, size}, startOffset, endOffset);
    }
}

QString MatchTextAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    const QString all = content();
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (start == 0) return piece(all, {0, 0}, startOffset, endOffset);
    int previous = start - 1;
    if (boundaryType == QAccessible::WordBoundary) {
        while (previous > 0 && isBlank(all[previous])) --previous;
    }
    return textAtOffset(previous, boundaryType, startOffset, endOffset);
}

QString MatchTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    const QString all = content();
    const int size = static_cast<int>(all.size());
    int start = 0;
    int end = 0;
    textAtOffset(offset, boundaryType, &start, &end);
    if (end >= size) return piece(all, {size, size}, startOffset, endOffset);
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int MatchTextAccessible::characterCount() const { return static_cast<int>(content().size()); }

QRect MatchTextAccessible::characterRect(int offset) const {
    const QRect local = matchText()->cursorRect(offset);
    if (local.isEmpty()) return {};
    return QRect(matchText()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MatchTextAccessible::offsetAtPoint(const QPoint&) const { return -1; }

void MatchTextAccessible::scrollToSubstring(int, int) {}

QString MatchTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}

}  // namespace ui
