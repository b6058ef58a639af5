// The building blocks every window of the program is made of, so that the windows look and
// behave alike.
#pragma once

class QWidget;

namespace ui {

// Shows window, raises it above the others and gives it the keyboard focus: what choosing a
// window from a menu does, also when it is already open behind another one.
void bringToFront(QWidget* window);

}  // namespace ui
