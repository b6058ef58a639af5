#include "ui/Widgets.h"

#include <QWidget>

namespace ui {

void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace ui
