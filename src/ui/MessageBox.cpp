#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

namespace {
ChoiceSink& installedChoiceSink() {
    static ChoiceSink sink;
    return sink;
}
}  // namespace

int askChoice(const QString& text, const QStringList& choices) {
    if (const ChoiceSink& sink = installedChoiceSink()) return sink(text, choices);
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setAccessibleName(QStringLiteral("Question"));
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) {
        buttons << box.addButton(
            choice, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    const auto chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? static_cast<int>(choices.size()) - 1 : static_cast<int>(chosen);
}

ChoiceSink setChoiceSink(ChoiceSink sink) {
    return std::exchange(installedChoiceSink(), std::move(sink));
}

}  // namespace ui
