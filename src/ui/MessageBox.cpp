#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace ui {

namespace {
MessageSink& installedSink() {
    static MessageSink sink;
    return sink;
}
}  // namespace

void showMessage(const QString& text, MessageIcon icon) {
    if (const MessageSink& sink = installedSink()) {
        sink(text, icon);
        return;
    }
    QMessageBox box(icon == MessageIcon::Caution ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString(), text, QMessageBox::Ok, QApplication::activeWindow());
    // The box shows no title; a screen reader announces it by this name, then its text.
    box.setAccessibleName(icon == MessageIcon::Caution ? QStringLiteral("Caution")
                                                       : QStringLiteral("Message"));
    box.exec();
}

MessageSink setMessageSink(MessageSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

}  // namespace ui
