// Tells the user something that happened by itself (not in answer to a key or a click):
// shown in a status label and announced to assistive technology.
#pragma once

class QLabel;
class QString;

namespace ui {

// Sets status's text and announces it as a change of the label's name.
void announce(QLabel* status, const QString& text);

}  // namespace ui
