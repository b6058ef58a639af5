#include "ui/ListWindow.h"

#include "geo/Convertions.h"
#include "plist/preferences/plist_code.h"
#include "ui/ControlAdapters.h"
#include "ui/GridText.h"
#include "ui/ListBox.h"
#include "ui/MenuBar1.h"
#include "ui/MessageBox.h"
#include "ui/PositionInput.h"
#include "ui/Widgets.h"
#include "ui/main/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

namespace ui {

namespace {

QString trimmed(const QLineEdit* field) { return field->text().trimmed(); }

}  // namespace

ListWindow::ListWindow(const QString& title, int width, int height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    area_ = areaBelowMenuBar(this, width, height);
}

void ListWindow::attach(QLineEdit* nameField, QPushButton* addButton, ListBox* list,
                        std::vector<QLineEdit*> rowFields) {
    nameField_ = nameField;
    addButton_ = addButton;
    list_ = list;
    rowFields_ = std::move(rowFields);
    BevelButton1->setDefault(true);
    EditEntry->setEnabled(false);
    SaveEntry->setEnabled(false);
    DeleteEntry->setEnabled(false);
    SelectEntry->setEnabled(false);
    connect(GRID, &QLineEdit::textChanged, this, [this] { GRID_TextChange(); });
    connect(CalcfronGrid, &QPushButton::clicked, this, [this] { CalcfronGrid_Action(); });
    connect(CalcfronLATLON, &QPushButton::clicked, this, [this] { CalcfronLATLON_Action(); });
    // A double click on a row picks it as "Select Entry" does; its first press has already
    // made the row current and turned the row buttons on.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { SelectEntry->click(); });
}

void ListWindow::rowButtonsOn() {
    addButton_->setEnabled(false);
    EditEntry->setEnabled(true);
    DeleteEntry->setEnabled(true);
    SelectEntry->setEnabled(true);
}

void ListWindow::rowButtonsOff() {
    addButton_->setEnabled(true);
    EditEntry->setEnabled(false);
    DeleteEntry->setEnabled(false);
    SelectEntry->setEnabled(false);
}

// A text that is no grid square would give empty or meaningless coordinates: the fields keep
// what they hold and the user is asked.
void ListWindow::CalcfronGrid_Action() {
    if (!isGridSquare(GRID->text())) {
        showMessage(kGridRequest);
        return;
    }
    LON->setText(toQt(Convertions::GRIDtoDD(toStd(GRID->text()), "LON")));
    LAT->setText(toQt(Convertions::GRIDtoDD(toStd(GRID->text()), "LAT")));
}

void ListWindow::CalcfronLATLON_Action() {
    if (!decimalDegrees(LON->text(), kLongitudeLimit) ||
        !decimalDegrees(LAT->text(), kLatitudeLimit)) {
        showMessage(kDecimalRequest);
        return;
    }
    GRID->setText(toQt(Convertions::DDtoGRID(valueOf(LAT), valueOf(LON))));
}

void ListWindow::GRID_TextChange() { normaliseGrid(GRID); }

void ListWindow::loadList() {
    if (!plist_code::plistFile) return;
    ListBoxAdapter box(*list_);
    plist_code::plistFile->root->GetListbox(box, true);
}

void ListWindow::Event_Close() {
    if (!plist_code::plistFile) return;
    plist_code::plistFile->root->SetListbox(ListBoxAdapter(*list_));
    treeBehind_ = false;
    storeListsBehind();
    plist_code::plistFile->Save();
}

void ListWindow::storeListsBehind() {
    if (!plist_code::plistFile) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* list = qobject_cast<ListWindow*>(window);
        if (list == nullptr || !list->treeBehind_) continue;
        plist_code::plistFile->root->SetListbox(ListBoxAdapter(*list->list_));
        list->treeBehind_ = false;
    }
}

void ListWindow::addRowFromFields(bool trimName) {
    QStringList cells;
    cells << (trimName ? trimmed(nameField_) : nameField_->text());
    for (size_t field = 1; field < rowFields_.size(); ++field) cells << trimmed(rowFields_[field]);
    list_->rows().appendRow(cells);
    for (QLineEdit* field : rowFields_) field->clear();
    nameField_->setFocus();
    storeAddedList();
}

// The added row goes to disk at once through a second file object read from the file as it
// is now. The open tree is left behind until it is next saved (storeListsBehind), which
// spares every add a second copy of the whole list.
void ListWindow::storeAddedList() {
    const ListBoxAdapter box(*list_);
    if (std::unique_ptr<plist> second = plist_code::OpenSecondFile()) {
        second->root->SetListbox(box);
        second->Save();
        treeBehind_ = plist_code::plistFile != nullptr;
        return;
    }
    if (!plist_code::plistFile) return;
    plist_code::plistFile->root->SetListbox(box);
    plist_code::plistFile->Save();
}

bool ListWindow::editCurrentRow() {
    const int row = list_->listIndex();
    if (row < 0) return false;
    addButton_->setEnabled(false);
    EditEntry->setEnabled(false);
    DeleteEntry->setEnabled(false);
    SelectEntry->setEnabled(false);
    SaveEntry->setEnabled(true);
    for (size_t column = 0; column < rowFields_.size(); ++column) {
        rowFields_[column]->setText(list_->rows().cell(row, static_cast<int>(column)));
    }
    return true;
}

bool ListWindow::saveCurrentRow() {
    const int row = list_->listIndex();
    if (row < 0) return false;
    rowButtonsOff();
    SaveEntry->setEnabled(false);
    for (size_t column = 0; column < rowFields_.size(); ++column) {
        list_->rows().setCell(row, static_cast<int>(column), rowFields_[column]->text());
    }
    for (QLineEdit* field : rowFields_) field->clear();
    nameField_->setFocus();
    return true;
}

bool ListWindow::deleteCurrentRow() {
    const int row = list_->listIndex();
    if (row < 0) return false;
    rowButtonsOff();
    list_->rows().removeRow(row);
    list_->setListIndex(-1);
    nameField_->setFocus();
    return true;
}

void ListWindow::AddMenuHandlers() {
    MenuBar1::addMenuHandler(this, QStringLiteral("MainWindowItem"),
                             [this] { _MainWindowItem_Action(); });
}

bool ListWindow::_MainWindowItem_Action() {
    if (Main* main = Main::instance()) main->show();
    close();
    return true;
}

// Return and Escape press "Cancel" wherever the focus is: the fields pass both keys on.
void ListWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            BevelButton1->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ListWindow::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        Event_Close();
        forgetInstance();
    }
    event->accept();
}

}  // namespace ui
