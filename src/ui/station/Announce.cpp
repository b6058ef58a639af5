#include "ui/station/Announce.h"

#include <QAccessible>
#include <QLabel>

#include <utility>

namespace ui {

namespace {

AnnouncementSink& installedSink() {
    static AnnouncementSink sink;
    return sink;
}

}  // namespace

void announce(QLabel* status, const QString& text) {
    status->setText(text);
    QAccessibleEvent event(status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    if (installedSink()) installedSink()(status, text);
}

AnnouncementSink setAnnouncementSink(AnnouncementSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

}  // namespace ui
