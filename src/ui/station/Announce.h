// Tells the user a status that appears away from where they are (a daemon's state, the result
// of a long import): shown in a status label and announced to assistive technology through
// ui::announce. Every such status goes through announceStatus, so a test can install a sink and
// read them.
#pragma once

#include <functional>

class QLabel;
class QString;

namespace ui {

// Sets status's text and announces it once where the user is (see ui::announce), without
// moving the focus.
void announceStatus(QLabel* status, const QString& text);

using AnnouncementSink = std::function<void(QLabel* status, const QString& text)>;
// Installs a sink that also receives every announcement; an empty sink removes it. Returns
// the sink that was installed before.
AnnouncementSink setAnnouncementSink(AnnouncementSink sink);

}  // namespace ui
