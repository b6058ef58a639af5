#include "ui/station/DialFeed.h"

#include <QCoreApplication>
#include <QPointer>

namespace ui {

DialFeed& DialFeed::instance() {
    static QPointer<DialFeed> feed;
    if (!feed) feed = new DialFeed(QCoreApplication::instance());
    return *feed;
}

void DialFeed::setHeard(std::vector<RotatorDial::Mark> marks) {
    for (RotatorDial::Mark& mark : marks) mark.heard = true;
    if (marks.empty() && heardMarks.empty()) return;
    heardMarks = std::move(marks);
    Q_EMIT heardChanged();
}

void DialFeed::setMoonAzimuth(std::optional<double> azimuth) {
    if (azimuth == moon) return;
    moon = azimuth;
    Q_EMIT moonChanged();
}

}  // namespace ui
