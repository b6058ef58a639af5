#include "ui/station/StationForm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace ui {

void name(QWidget* widget, const char* objectName, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setAccessibleName(accessibleName);
}

QLineEdit* editRow(QFormLayout* form, const char* objectName, const QString& caption) {
    auto* edit = new QLineEdit(form->parentWidget());
    name(edit, objectName, QString(caption).remove(QLatin1Char('&')));
    form->addRow(caption, edit);
    return edit;
}

QLineEdit* readOnlyRow(QFormLayout* form, const char* objectName, const QString& caption) {
    QLineEdit* edit = editRow(form, objectName, caption);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    return edit;
}

QLabel* statusLabel(QWidget* parent, const char* objectName, const QString& description) {
    auto* label = new QLabel(parent);
    // The label's text is its accessible name, so that what is announced is what it says.
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAccessibleDescription(description);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

}  // namespace ui

namespace ui {

void closeWithKeys(QWidget* window) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

}  // namespace ui
