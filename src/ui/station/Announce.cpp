#include "ui/station/Announce.h"

#include "ui/Accessibility.h"

#include <QLabel>

#include <utility>

namespace ui {

namespace {

AnnouncementSink& installedSink() {
    static AnnouncementSink sink;
    return sink;
}

}  // namespace

void announceStatus(QLabel* status, const QString& text) {
    status->setText(text);
    announce(status->window(), text);
    if (installedSink()) installedSink()(status, text);
}

AnnouncementSink setAnnouncementSink(AnnouncementSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

}  // namespace ui
