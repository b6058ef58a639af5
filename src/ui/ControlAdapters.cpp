#include "ui/ControlAdapters.h"

#include "ui/ListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace ui {

std::string WindowAdapter::title() const { return toStd(window_.windowTitle()); }
void WindowAdapter::setTitle(const std::string& title) { window_.setWindowTitle(toQt(title)); }
int32_t WindowAdapter::left() const { return window_.x(); }
int32_t WindowAdapter::top() const { return window_.y(); }
int32_t WindowAdapter::width() const { return window_.width(); }
int32_t WindowAdapter::height() const { return window_.height(); }
void WindowAdapter::setLeft(int32_t left) { window_.move(left, window_.y()); }
void WindowAdapter::setTop(int32_t top) { window_.move(window_.x(), top); }
void WindowAdapter::setWidth(int32_t width) { window_.resize(width, window_.height()); }
void WindowAdapter::setHeight(int32_t height) { window_.resize(window_.width(), height); }

ListBoxAdapter::ListBoxAdapter(ui::ListBox& list, int32_t index) : list_(list), index_(index) {
    list_.rows().beginBatch();
}

ListBoxAdapter::~ListBoxAdapter() {
    list_.rows().endBatch();
    if (selectionPending_) list_.setListIndex(pendingRow_);
}

std::string ListBoxAdapter::name() const { return toStd(list_.objectName()); }

std::string ListBoxAdapter::text() const {
    const int row = selectionPending_ ? pendingRow_ : list_.listIndex();
    return toStd(list_.rows().cell(row, 0));
}

int32_t ListBoxAdapter::rowCount() const { return list_.rows().size(); }

int32_t ListBoxAdapter::columnCount() const { return list_.rows().columns(); }

std::string ListBoxAdapter::cell(int32_t row, int32_t column) const {
    return toStd(list_.rows().cell(row, column));
}

void ListBoxAdapter::setCell(int32_t row, int32_t column, const std::string& text) {
    list_.rows().setCell(row, column, toQt(text));
}

void ListBoxAdapter::addRow(const std::string& text) { list_.rows().appendRow({toQt(text)}); }

// A row added in this batch is not in the view yet, so the selection waits for the batch.
void ListBoxAdapter::setListIndex(int32_t row) {
    selectionPending_ = true;
    pendingRow_ = row >= 0 && row < list_.rows().size() ? row : -1;
}

std::string PopupMenuAdapter::name() const { return toStd(menu_.objectName()); }
std::string PopupMenuAdapter::text() const { return toStd(menu_.currentText()); }
int32_t PopupMenuAdapter::itemCount() const { return menu_.count(); }
std::string PopupMenuAdapter::itemText(int32_t item) const { return toStd(menu_.itemText(item)); }
void PopupMenuAdapter::addItem(const std::string& text) { menu_.addItem(toQt(text)); }
void PopupMenuAdapter::setListIndex(int32_t item) {
    menu_.setCurrentIndex(item >= 0 && item < menu_.count() ? item : -1);
}

std::string EditFieldAdapter::name() const { return toStd(field_.objectName()); }
std::string EditFieldAdapter::text() const { return toStd(field_.text()); }
void EditFieldAdapter::setText(const std::string& text) { field_.setText(toQt(text)); }

std::string StaticTextAdapter::name() const { return toStd(label_.objectName()); }
std::string StaticTextAdapter::caption() const { return toStd(label_.text()); }
void StaticTextAdapter::setCaption(const std::string& caption) { label_.setText(toQt(caption)); }

std::string CheckBoxAdapter::name() const { return toStd(box_.objectName()); }
bool CheckBoxAdapter::value() const { return box_.isChecked(); }
void CheckBoxAdapter::setValue(bool value) { box_.setChecked(value); }

std::string RadioButtonAdapter::name() const { return toStd(button_.objectName()); }
bool RadioButtonAdapter::value() const { return button_.isChecked(); }
void RadioButtonAdapter::setValue(bool value) { button_.setChecked(value); }

}  // namespace ui
