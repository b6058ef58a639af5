// Which framework events count as a field's KeyUp and GotFocus. A key release belongs to the
// field that saw the key's press: a key pressed elsewhere (OK in a message box, Tab in the
// field before) is released into whichever field has the focus afterwards, and taking that
// release as the field's own would run its handler for a key the user never typed there.
// The focus coming back to a field when a menu or popup closes, or when its window is
// activated again, is no GotFocus: the caret the user left there must stay where it was.
#pragma once

#include <QHash>
#include <QSet>

class QEvent;
class QObject;

namespace ui {

// true for a FocusIn that brings the focus from another control or from code.
bool isGotFocus(const QEvent* event);

// Pairs key releases with their presses, field by field. Hand it every event of the fields
// whose KeyUp is wanted (from an event filter); a field forgets its pressed keys when it
// loses the focus.
class KeyUpFilter {
  public:
    // true for a key release in field whose press field received while it had the focus;
    // an auto-repeated release counts as long as the key is held. Any other event: false.
    bool isKeyUp(const QObject* field, const QEvent* event);

  private:
    QHash<const QObject*, QSet<int>> pressed_;  // keys held down, by the field they went to
};

}  // namespace ui
