// What control persistence needs to know of a window or a GUI control. The property-list
// library stores and restores controls through these interfaces only; the Qt layer
// implements them as thin adapters over its widgets and the library's tests use plain fakes.
// Rows, columns and items count from 0; an index outside the present range is the caller's
// fault and an adapter may ignore it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace controls {

// The index of a control that belongs to no control array.
inline constexpr int32_t kNoIndex = std::numeric_limits<int32_t>::min();

class Control {
  public:
    virtual ~Control() = default;
    virtual std::string name() const = 0;
    // Position in the control array that shares the name, or kNoIndex.
    virtual int32_t index() const { return kNoIndex; }
};

class Window {
  public:
    virtual ~Window() = default;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // Screen pixels.
    virtual int32_t left() const = 0;
    virtual int32_t top() const = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual void setLeft(int32_t left) = 0;
    virtual void setTop(int32_t top) = 0;
    virtual void setWidth(int32_t width) = 0;
    virtual void setHeight(int32_t height) = 0;
};

class ListBox : public Control {
  public:
    // First cell of the selected row, "" when no row is selected.
    virtual std::string text() const = 0;
    virtual int32_t rowCount() const = 0;
    virtual int32_t columnCount() const = 0;
    virtual std::string cell(int32_t row, int32_t column) const = 0;
    virtual void setCell(int32_t row, int32_t column, const std::string& text) = 0;
    // Appends a row whose first cell is text and whose other cells are empty.
    virtual void addRow(const std::string& text) = 0;
    // Selects row; -1 clears the selection.
    virtual void setListIndex(int32_t row) = 0;
};

class PopupMenu : public Control {
  public:
    // Text of the selected item, "" when none is selected.
    virtual std::string text() const = 0;
    virtual int32_t itemCount() const = 0;
    virtual std::string itemText(int32_t item) const = 0;
    virtual void addItem(const std::string& text) = 0;
    virtual void setListIndex(int32_t item) = 0;
};

class EditField : public Control {
  public:
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class StaticText : public Control {
  public:
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

class CheckBox : public Control {
  public:
    virtual bool value() const = 0;
    virtual void setValue(bool value) = 0;
};

class RadioButton : public Control {
  public:
    virtual bool value() const = 0;
    virtual void setValue(bool value) = 0;
};

}  // namespace controls
