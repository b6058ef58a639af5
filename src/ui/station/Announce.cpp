#include "ui/station/Announce.h"

#include <QAccessible>
#include <QLabel>

namespace ui {

void announce(QLabel* status, const QString& text) {
    status->setText(text);
    QAccessibleEvent event(status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace ui
