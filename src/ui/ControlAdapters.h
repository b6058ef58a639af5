// Qt widgets seen through the control interfaces of the property-list library, so that control
// persistence stores and restores real windows and controls. Each adapter is a thin view onto
// one widget that it does not own; make it where the library is called and let it go out of
// scope afterwards. A control's name is its objectName; its index is the position in its
// control array, or controls::kNoIndex for a control outside any array. Texts are UTF-8.
#pragma once

#include "plist/Controls.h"
#include "ui/Text.h"

#include <QString>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace ui {

class ListBox;

class WindowAdapter : public controls::Window {
  public:
    explicit WindowAdapter(QWidget& window) : window_(window) {}
    std::string title() const override;
    void setTitle(const std::string& title) override;
    int32_t left() const override;
    int32_t top() const override;
    int32_t width() const override;
    int32_t height() const override;
    void setLeft(int32_t left) override;
    void setTop(int32_t top) override;
    void setWidth(int32_t width) override;
    void setHeight(int32_t height) override;

  private:
    QWidget& window_;
};

// Rows added through this adapter reach the list's view in one insertion when the adapter is
// destroyed, so restoring 100,000 rows costs one view update, not one per row; a row selected
// meanwhile is selected then too. Reads see every row at once.
class ListBoxAdapter : public controls::ListBox {
  public:
    explicit ListBoxAdapter(ui::ListBox& list, int32_t index = controls::kNoIndex);
    ~ListBoxAdapter() override;
    ListBoxAdapter(const ListBoxAdapter&) = delete;
    ListBoxAdapter& operator=(const ListBoxAdapter&) = delete;

    std::string name() const override;
    int32_t index() const override { return index_; }
    std::string text() const override;
    int32_t rowCount() const override;
    int32_t columnCount() const override;
    std::string cell(int32_t row, int32_t column) const override;
    void setCell(int32_t row, int32_t column, const std::string& text) override;
    void addRow(const std::string& text) override;
    void setListIndex(int32_t row) override;

  private:
    ui::ListBox& list_;
    int32_t index_;
    bool selectionPending_ = false;
    int32_t pendingRow_ = -1;
};

class PopupMenuAdapter : public controls::PopupMenu {
  public:
    explicit PopupMenuAdapter(QComboBox& menu, int32_t index = controls::kNoIndex)
        : menu_(menu), index_(index) {}
    std::string name() const override;
    int32_t index() const override { return index_; }
    std::string text() const override;
    int32_t itemCount() const override;
    std::string itemText(int32_t item) const override;
    void addItem(const std::string& text) override;
    void setListIndex(int32_t item) override;

  private:
    QComboBox& menu_;
    int32_t index_;
};

class EditFieldAdapter : public controls::EditField {
  public:
    explicit EditFieldAdapter(QLineEdit& field) : field_(field) {}
    std::string name() const override;
    std::string text() const override;
    void setText(const std::string& text) override;

  private:
    QLineEdit& field_;
};

class StaticTextAdapter : public controls::StaticText {
  public:
    explicit StaticTextAdapter(QLabel& label) : label_(label) {}
    std::string name() const override;
    std::string caption() const override;
    void setCaption(const std::string& caption) override;

  private:
    QLabel& label_;
};

class CheckBoxAdapter : public controls::CheckBox {
  public:
    explicit CheckBoxAdapter(QCheckBox& box) : box_(box) {}
    std::string name() const override;
    bool value() const override;
    void setValue(bool value) override;

  private:
    QCheckBox& box_;
};

class RadioButtonAdapter : public controls::RadioButton {
  public:
    explicit RadioButtonAdapter(QRadioButton& button, int32_t index = controls::kNoIndex)
        : button_(button), index_(index) {}
    std::string name() const override;
    int32_t index() const override { return index_; }
    bool value() const override;
    void setValue(bool value) override;

  private:
    QRadioButton& button_;
    int32_t index_;
};

}  // namespace ui
