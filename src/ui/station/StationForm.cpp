#include "ui/station/StationForm.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <algorithm>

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

void closeWithKeys(QWidget* window) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

int sizeColumnsOnce(QTableView* table, std::initializer_list<const char*> widest) {
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = table->horizontalHeader();
    columns->setStretchLastSection(true);
    columns->resizeSections(QHeaderView::ResizeToContents);
    // The item delegate's margins around the text, with room to spare.
    const int margins =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 6;
    int column = 0;
    for (const char* text : widest) {
        const int needed = table->fontMetrics().horizontalAdvance(QLatin1String(text)) + margins;
        columns->resizeSection(column, std::max(columns->sectionSize(column), needed));
        ++column;
    }
    return columns->length() + 2 * table->frameWidth() +
           table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
}

}  // namespace ui
