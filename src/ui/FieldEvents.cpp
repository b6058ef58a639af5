#include "ui/FieldEvents.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

bool isGotFocus(const QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

bool KeyUpFilter::isKeyUp(const QObject* field, const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            pressed_[field].insert(static_cast<const QKeyEvent*>(event)->key());
            return false;
        case QEvent::FocusOut:
            pressed_.remove(field);
            return false;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const auto keys = pressed_.find(field);
            if (keys == pressed_.end() || !keys->contains(key->key())) return false;
            if (!key->isAutoRepeat()) keys->remove(key->key());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace ui
