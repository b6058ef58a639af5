// Window and control state kept under a node: list boxes and pop-up menus under their control
// key, simple controls under their name, windows under a key the caller gives.
#include <algorithm>

#include "geo/NumberText.h"
#include "plist/plistDict.h"

namespace {

// Name, ".", and the index in the control array (-2147483648 outside one).
std::string controlKey(const controls::Control& control) {
    return control.name() + "." + number_text::Str(control.index());
}

// The title goes under windowName and the geometry under WindowPos. WindowPos is created only when
// absent, so other keys already in it remain.
void storeWindow(plistDict& node, const controls::Window& window) {
    node.SetString("windowName", window.title());
    if (!node.Exists("WindowPos")) node.AddChild("WindowPos");
    plistDict* position = node.child("WindowPos");
    if (position == nullptr) return;
    position->SetInteger("left", window.left());
    position->SetInteger("top", window.top());
    position->SetInteger("width", window.width());
    position->SetInteger("height", window.height());
}

// first and last clamped to values as the list operations take them; first is never below 0
// so that no position outside values is ever read.
std::pair<int32_t, int32_t> clampRange(const std::vector<std::string>& values, int32_t first,
                                       int32_t last) {
    // upper is the last usable index: -1 for an empty list, and capped so the cast to int32_t
    // cannot overflow.
    const auto upper =
        static_cast<int32_t>(std::min<size_t>(values.size(), static_cast<size_t>(INT32_MAX))) - 1;
    // A first that is out of range restarts at 0 instead of clamping to upper. With 3 values, (5,
    // 9) becomes (0, 2); with none, (0, -1) writes nothing. A last below first also writes
    // nothing.
    if (first > upper || first < 0) first = 0;
    if (last > upper) last = upper;
    return {first, last};
}

void appendStrings(plistDict& array, const std::vector<std::string>& values, int32_t first,
                   int32_t last) {
    for (int32_t i = first; i <= last; ++i) array.AppendString(values[static_cast<size_t>(i)]);
}

}  // namespace

// Creates the node on first use and then overwrites its title and geometry.
void plistDict::SetWindow(const std::string& key, const controls::Window& window) {
    if (!Exists(key)) AddChild(key);
    markUnsearched(key);
    if (plistDict* node = child(key)) storeWindow(*node, window);
}

// A missing key is first stored from the window itself, so the first read gives the window back
// its own values.
void plistDict::GetWindow(const std::string& key, controls::Window& window) {
    if (!Exists(key)) SetWindow(key, window);
    plistDict* node = child(key);
    if (node == nullptr) return;
    window.setTitle(node->GetString("windowName"));
    plistDict* position = node->child("WindowPos");
    if (position == nullptr) return;
    window.setLeft(position->GetInteger("left"));
    window.setTop(position->GetInteger("top"));
    window.setWidth(position->GetInteger("width"));
    window.setHeight(position->GetInteger("height"));
}

// Works only on a node that CheckArray accepts; the window becomes a new dictionary at the end.
void plistDict::AppendWindow(const controls::Window& window) {
    if (!CheckArray()) return;
    AppendDict();
    if (plistDict* node = index(count() - 1)) storeWindow(*node, window);
}

// Returns the new, empty "elements" array, or nullptr when any step fails; "default" holds the
// control's text.
plistDict* plistDict::replaceControlState(const std::string& key, const std::string& text) {
    // The stored state is replaced as a whole, never merged with what was there.
    if (Exists(key)) Remove(key);
    AddChild(key);
    markUnsearched(key);
    plistDict* node = child(key);
    if (node == nullptr) return nullptr;
    node->SetString("default", text);
    if (!node->AddArray("elements")) return nullptr;
    return node->child("elements");
}

// selected is set only when the node exists; otherwise it is left as it was.
plistDict* plistDict::storedControlState(const std::string& key, std::string& selected) {
    plistDict* node = child(key);
    if (node == nullptr) return nullptr;
    selected = node->GetString("default");
    return node->child("elements");
}

// A list with fewer than two columns stores each row as its first cell's string. A wider list
// stores each row as an array of cells. GetListbox reads back whichever shape the current column
// count implies.
void plistDict::SetListbox(const controls::ListBox& list) {
    plistDict* elements = replaceControlState(controlKey(list), list.text());
    if (elements == nullptr) return;
    const int32_t rows = list.rowCount();
    const int32_t columns = list.columnCount();
    for (int32_t row = 0; row < rows; ++row) {
        if (columns < 2) {
            elements->AppendString(list.cell(row, 0));
            continue;
        }
        elements->AppendArray();
        // elements starts empty and gains one item per row, so the array just added sits at index
        // row.
        plistDict* cells = elements->index(row);
        if (cells == nullptr) continue;
        for (int32_t column = 0; column < columns; ++column) {
            cells->AppendString(list.cell(row, column));
        }
    }
}

// Stored rows are added after any rows the list already has.
void plistDict::GetListbox(controls::ListBox& list, bool selectDefault) {
    const std::string key = controlKey(list);
    if (!Exists(key)) SetListbox(list);
    std::string selected;
    plistDict* elements = storedControlState(key, selected);
    if (elements == nullptr) return;
    const int32_t stored = elements->count();
    const int32_t columns = list.columnCount();
    for (int32_t i = 0; i < stored; ++i) {
        const std::string position = number_text::Str(i);
        std::string firstCell;
        // Cells go into the row just added, so rows already in the list are never touched.
        if (columns < 2) {
            firstCell = elements->GetString(position);
            list.addRow(firstCell);
        } else {
            list.addRow("");
            // A row that is not an array (a damaged or hand-edited file) stays an empty row.
            if (plistDict* cells = elements->index(i)) {
                const int32_t row = list.rowCount() - 1;
                // Stored cells beyond the list's columns are dropped; a row with fewer cells
                // leaves the rest blank.
                const int32_t usable = std::min(cells->count(), columns);
                for (int32_t column = 0; column < usable; ++column) {
                    const std::string text = cells->GetString(number_text::Str(column));
                    if (column == 0) firstCell = text;
                    list.setCell(row, column, text);
                }
            }
        }
        // The first cell is compared with the stored default, ignoring case. Each match moves the
        // selection, so the last matching row ends up selected.
        if (selectDefault && number_text::equalsIgnoringCase(firstCell, selected)) {
            list.setListIndex(list.rowCount() - 1);
        }
    }
}

// Only on a node that CheckArray accepts; the state is then stored under the control's key, as
// SetListbox stores it.
void plistDict::AppendListbox(const controls::ListBox& list) {
    if (CheckArray()) SetListbox(list);
}

void plistDict::SetPopup(const controls::PopupMenu& menu) {
    plistDict* elements = replaceControlState(controlKey(menu), menu.text());
    if (elements == nullptr) return;
    const int32_t items = menu.itemCount();
    for (int32_t item = 0; item < items; ++item) elements->AppendString(menu.itemText(item));
}

// Items are added after the menu's own. The last item equal to the stored default, ignoring case,
// becomes the selection.
void plistDict::GetPopup(controls::PopupMenu& menu, bool selectDefault) {
    const std::string key = controlKey(menu);
    if (!Exists(key)) SetPopup(menu);
    std::string selected;
    plistDict* elements = storedControlState(key, selected);
    if (elements == nullptr) return;
    const int32_t stored = elements->count();
    for (int32_t i = 0; i < stored; ++i) {
        const std::string text = elements->GetString(number_text::Str(i));
        menu.addItem(text);
        if (selectDefault && number_text::equalsIgnoringCase(text, selected)) {
            menu.setListIndex(menu.itemCount() - 1);
        }
    }
}

void plistDict::AppendPopup(const controls::PopupMenu& menu) {
    if (CheckArray()) SetPopup(menu);
}

// Replaces any earlier value with the inclusive range clampRange allows.
void plistDict::SetList(const std::string& key, const std::vector<std::string>& values,
                        int32_t first, int32_t last) {
    if (Exists(key)) Remove(key);
    const auto [from, to] = clampRange(values, first, last);
    if (!AddArray(key)) return;
    markUnsearched(key);
    if (plistDict* array = child(key)) appendStrings(*array, values, from, to);
}

// A base other than 0 keeps one empty string at the front, so stored item i lands at index i + 1.
// A missing key leaves just that placeholder, or nothing. values is replaced whole.
void plistDict::GetList(const std::string& key, std::vector<std::string>& values, int32_t base) {
    std::vector<std::string> result(1);
    if (base == 0) result.clear();
    if (plistDict* node = child(key)) {
        const int32_t stored = node->count();
        result.reserve(result.size() + static_cast<size_t>(stored));
        for (int32_t i = 0; i < stored; ++i) result.push_back(node->GetString(number_text::Str(i)));
    }
    values = std::move(result);
}

// Only on a node that CheckArray accepts; the strings go into a new array at the end.
void plistDict::AppendList(const std::vector<std::string>& values, int32_t first, int32_t last) {
    if (!CheckArray()) return;
    const auto [from, to] = clampRange(values, first, last);
    AppendArray();
    if (plistDict* array = index(count() - 1)) appendStrings(*array, values, from, to);
}

void plistDict::SetEditField(const controls::EditField& field) {
    SetString(field.name(), field.text());
}

// The field's current text is the default, so a missing key leaves the field unchanged; the
// getters below work the same way.
void plistDict::GetEditField(controls::EditField& field) {
    field.setText(GetString(field.name(), field.text()));
}

void plistDict::SetStaticText(const controls::StaticText& text) {
    SetString(text.name(), text.caption());
}

void plistDict::GetStaticText(controls::StaticText& text) {
    text.setCaption(GetString(text.name(), text.caption()));
}

void plistDict::SetCheckbox(const controls::CheckBox& box) { SetBoolean(box.name(), box.value()); }

void plistDict::GetCheckbox(controls::CheckBox& box) {
    box.setValue(GetBoolean(box.name(), box.value()));
}

// Stored under the control's name like a check box, so two controls with the same name share one
// entry.
void plistDict::SetRadio(const controls::RadioButton& button) {
    SetBoolean(button.name(), button.value());
}

void plistDict::GetRadio(controls::RadioButton& button) {
    button.setValue(GetBoolean(button.name(), button.value()));
}
