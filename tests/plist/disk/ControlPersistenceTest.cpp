/*
 * Checks how plistDict stores and restores the state of UI controls: list boxes, popup menus,
 * windows, edit fields, check boxes and string lists. Each control is a fake of a controls::
 * interface whose state sits in public fields, so a test can set it up and then inspect what was
 * written back. A SetX call copies a control into the tree, and a GetX call copies the tree back
 * into a control. When nothing is stored yet, GetX stores the control's present state first. One
 * test also saves to the DiskTest folder and reloads the file.
 */
#include <sstream>

#include "DiskTest.h"
#include "plist/plist.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A fake list box whose rows list their cells by column. selections logs every setListIndex call,
// so tests see each selection made and not only the final one. text() is the first cell of the
// selected row, which SetListbox stores as "default".
class FakeListBox : public controls::ListBox {
  public:
    FakeListBox(std::string name, int32_t columns, Rows rows = {}, int32_t selected = -1)
        : name_(std::move(name)), columns_(columns), rows(std::move(rows)), selected(selected) {}
    std::string name() const override { return name_; }
    int32_t index() const override { return index_; }
    std::string text() const override { return selected < 0 ? "" : cell(selected, 0); }
    int32_t rowCount() const override { return static_cast<int32_t>(rows.size()); }
    int32_t columnCount() const override { return columns_; }
    std::string cell(int32_t row, int32_t column) const override { return rows.at(row).at(column); }
    void setCell(int32_t row, int32_t column, const std::string& text) override {
        rows.at(row).at(column) = text;
    }
    void addRow(const std::string& text) override {
        // A new row has columns_ cells, or one cell when columns_ is 0, so index 0 is always valid
        // for the text.
        rows.emplace_back(std::max(columns_, 1));
        rows.back()[0] = text;
    }
    void setListIndex(int32_t row) override {
        selected = row;
        selections.push_back(row);
    }

    std::string name_;
    // index_ starts at controls::kNoIndex. It becomes the part of the stored key after the dot.
    int32_t index_ = controls::kNoIndex;
    int32_t columns_;
    Rows rows;
    int32_t selected;
    std::vector<int32_t> selections;
};

// A fake popup with the fixed name "Modes". Its text is the selected item, or empty while selected
// is -1.
class FakePopup : public controls::PopupMenu {
  public:
    std::string name() const override { return "Modes"; }
    std::string text() const override { return selected < 0 ? "" : items.at(selected); }
    int32_t itemCount() const override { return static_cast<int32_t>(items.size()); }
    std::string itemText(int32_t item) const override { return items.at(item); }
    void addItem(const std::string& text) override { items.push_back(text); }
    void setListIndex(int32_t item) override { selected = item; }

    std::vector<std::string> items;
    int32_t selected = -1;
};

// box holds left, top, width and height, in that order.
class FakeWindow : public controls::Window {
  public:
    std::string title() const override { return title_; }
    void setTitle(const std::string& title) override { title_ = title; }
    int32_t left() const override { return box[0]; }
    int32_t top() const override { return box[1]; }
    int32_t width() const override { return box[2]; }
    int32_t height() const override { return box[3]; }
    void setLeft(int32_t v) override { box[0] = v; }
    void setTop(int32_t v) override { box[1] = v; }
    void setWidth(int32_t v) override { box[2] = v; }
    void setHeight(int32_t v) override { box[3] = v; }

    std::string title_;
    std::array<int32_t, 4> box{};
};

// The shared base of the edit and check fakes. It holds the value and the fixed name "Field",
// which is also the key the value is stored under.
template <typename Base, typename Value>
class FakeValueControl : public Base {
  public:
    explicit FakeValueControl(Value v) : value_(std::move(v)) {}
    std::string name() const override { return "Field"; }
    Value value_;
};

class FakeEdit : public FakeValueControl<controls::EditField, std::string> {
    using FakeValueControl::FakeValueControl;
    std::string text() const override { return value_; }
    void setText(const std::string& t) override { value_ = t; }
};

class FakeCheck : public FakeValueControl<controls::CheckBox, bool> {
    using FakeValueControl::FakeValueControl;
    bool value() const override { return value_; }
    void setValue(bool v) override { value_ = v; }
};

class ControlPersistenceTest : public DiskTest {
  protected:
    plist file;  // a file object in memory, so that errors are recorded
    plistDict& root = *file.root;
};

// A list box is stored as a child named "<name>.<index>" with two entries: "default", the selected
// row's first cell, and "elements". In "elements", a one-column box stores each row as a string,
// and a wider box stores each row as an array of cells. With select-default on, a restore selects
// the row whose first cell matches "default". In the last case "W1AW" does not match "", so the
// selection stays -1.
TEST_F(ControlPersistenceTest, ListBoxRoundTrips) {
    const struct {
        const char* name;
        int32_t columns;
        Rows rows;
        int32_t selected;
    } kCases[] = {
        {"no rows", 1, {}, -1},
        {"one column", 1, {{"a"}, {"b"}}, 1},
        {"four columns",
         4,
         {{"Home", "FN42ab", "-71.125000", "42.062500"}, {"Club", "", "", ""}},
         0},
        {"five columns, nothing selected", 5, {{"W1AW", "FN31pr", "-72.7", "41.7", "HQ"}}, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeListBox stored("StoredLocations", c.columns, c.rows, c.selected);
        root.SetListbox(stored);
        // With index_ left at kNoIndex, the control key is this name.
        plistDict* tree = root.child("StoredLocations.-2147483648");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->count(), 2);
        EXPECT_EQ(tree->GetString("default"), stored.text());
        plistDict* elements = tree->child("elements");
        ASSERT_EQ(elements->count(), static_cast<int32_t>(c.rows.size()));
        for (int32_t i = 0; i < elements->count(); ++i) {
            EXPECT_EQ(elements->GetType(std::to_string(i)), c.columns < 2 ? "string" : "array");
        }

        FakeListBox restored("StoredLocations", c.columns);
        root.GetListbox(restored, true);
        EXPECT_EQ(restored.rows, c.rows);
        EXPECT_EQ(restored.selected, c.selected);
    }
}

// Through a save and a reload, the markup characters in "a <b> & c" and an empty last cell come
// back unchanged. The in-memory file object gets a path before Save.
TEST_F(ControlPersistenceTest, ListBoxSurvivesASaveAndReload) {
    const Rows rows = {{"K1ABC", "FN42ab", "-71.125000", "42.062500", "a <b> & c"},
                       {"W1AW", "FN31pr", "-72.708333", "41.729167", ""}};
    FakeListBox stations("StoredStations", 5, rows, 1);
    root.SetListbox(stations);
    file.savePath = dir / "prefs.plist";
    file.Save();
    plist again(dir / "prefs.plist");
    FakeListBox restored("StoredStations", 5);
    again.root->GetListbox(restored, true);
    EXPECT_EQ(restored.rows, rows);
    EXPECT_EQ(restored.selected, 1);
}

// A box with fewer columns drops the extra cells, and one with more columns leaves them empty.
// Rows stored as arrays and restored into one column are read as strings: each gives "" and an
// error, and the message names "1", the last element read. Strings restored into three columns
// give empty rows, but the row count is kept.
TEST_F(ControlPersistenceTest, RestoringIntoOtherColumnCounts) {
    const struct {
        const char* name;
        int32_t storedColumns;
        Rows stored;
        int32_t columns;
        Rows expected;
        const char* message = nullptr;
    } kCases[] = {
        {"third cell dropped", 3, {{"a", "b", "c"}}, 2, {{"a", "b"}}},
        {"third column empty", 2, {{"a", "b"}}, 3, {{"a", "b", ""}}},
        {"rows of cells into one column",
         2,
         {{"a", "b"}, {"c", "d"}},
         1,
         {{""}, {""}},
         "Key 1 does not exist"},
        {"strings into several columns", 1, {{"a"}, {"b"}}, 3, {{"", "", ""}, {"", "", ""}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        root.SetListbox(FakeListBox("List", c.storedColumns, c.stored));
        FakeListBox restored("List", c.columns);
        // Select-default is off, so restoring changes only the rows.
        root.GetListbox(restored, false);
        EXPECT_EQ(restored.rows, c.expected);
        if (c.message != nullptr) {
            EXPECT_EQ(file.errorMessage, c.message);
        }
    }
}

// Rows 0 and 2 both match the default "K1ABC" when case is ignored. Each match calls setListIndex,
// so the log is 0 then 2, and the last selection stays. Without select-default, setListIndex is
// never called.
TEST_F(ControlPersistenceTest, SelectDefaultRule) {
    const Rows rows = {{"K1ABC", "x"}, {"W1AW", "y"}, {"k1abc", "z"}};
    root.SetListbox(FakeListBox("List", 2, rows, 0));
    const struct {
        const char* name;
        bool selectDefault;
        std::vector<int32_t> selections;
    } kCases[] = {
        {"each match ignoring case selects, the last stays", true, {0, 2}},
        {"without select-default nothing is selected", false, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeListBox restored("List", 2);
        root.GetListbox(restored, c.selectDefault);
        EXPECT_EQ(restored.selections, c.selections);
    }
}

// Restored rows are appended after the row already in the list. The selection counts that row, so
// "c", stored as row 1, is selected as row 2.
TEST_F(ControlPersistenceTest, RestoredRowsFollowRowsAlreadyInTheList) {
    root.SetListbox(FakeListBox("List", 2, {{"b", "2"}, {"c", "3"}}, 1));
    FakeListBox list("List", 2, {{"a", "1"}});
    root.GetListbox(list, true);
    EXPECT_EQ(list.rows, (Rows{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(list.selected, 2);
}

// Restoring a list with nothing stored first stores the empty control: an empty default and an
// empty "elements" array. No rows are added.
TEST_F(ControlPersistenceTest, MissingListIsStoredFromTheControlFirst) {
    FakeListBox empty("StoredStations", 5);
    root.GetListbox(empty, true);
    EXPECT_TRUE(empty.rows.empty());
    plistDict* tree = root.child("StoredStations.-2147483648");
    EXPECT_EQ(tree->GetString("default"), "");
    EXPECT_EQ(tree->GetType("elements"), "array");
    EXPECT_EQ(tree->child("elements")->count(), 0);
}

// The same name and index give the same key "Calls.3", so the second store replaces the whole
// first subtree. One child remains, with only "x" and an empty default because nothing was
// selected.
TEST_F(ControlPersistenceTest, SecondStoreReplacesTheFirstUnderTheControlKey) {
    FakeListBox first("Calls", 1, {{"a"}, {"b"}, {"c"}}, 2);
    first.index_ = 3;
    root.SetListbox(first);
    FakeListBox second("Calls", 1, {{"x"}}, -1);
    second.index_ = 3;
    root.SetListbox(second);
    EXPECT_EQ(root.count(), 1);
    plistDict* tree = root.child("Calls.3");
    EXPECT_EQ(tree->GetString("default"), "");
    EXPECT_EQ(tree->child("elements")->count(), 1);
    EXPECT_EQ(tree->child("elements")->GetString("0"), "x");
}

// A popup is stored like a list box: its items and, as "default", the selected text. A restore
// with select-default on selects "DD" again at position 1.
TEST_F(ControlPersistenceTest, PopupRoundTrip) {
    FakePopup menu;
    menu.items = {"Grid", "DD", "DMS"};
    menu.selected = 1;
    root.SetPopup(menu);
    FakePopup restored;
    root.GetPopup(restored, true);
    EXPECT_EQ(restored.items, menu.items);
    EXPECT_EQ(restored.selected, 1);
    EXPECT_EQ(root.child("Modes.-2147483648")->GetString("default"), "DD");
}

// GetWindow for a name not stored yet records the window's title and box and leaves the window as
// it was. After SetWindow, a blank window receives the stored state, including the negative left.
// The sizes are stored as integers under the child "WindowPos".
TEST_F(ControlPersistenceTest, WindowRoundTripAndFirstRestore) {
    FakeWindow window;
    window.title_ = "Stored Stations";
    window.box = {10, 20, 640, 480};
    FakeWindow untouched = window;
    root.GetWindow("Stations", untouched);  // a first restore stores the present state
    EXPECT_EQ(untouched.box, window.box);
    EXPECT_EQ(untouched.title_, window.title_);

    window.title_ = "Moved";
    window.box = {-5, 0, 300, 200};
    root.SetWindow("Stations", window);
    FakeWindow restored;
    root.GetWindow("Stations", restored);
    EXPECT_EQ(restored.title_, "Moved");
    EXPECT_EQ(restored.box, window.box);
    EXPECT_EQ(root.child("Stations")->child("WindowPos")->GetType("width"), "integer");
}

TEST_F(ControlPersistenceTest, StringListsClampTheirRangeAndRestoreFromTheirBase) {
    const std::vector<std::string> values = {"x", "y", "z"};
    const struct {
        const char* name;
        int32_t first;
        int32_t last;
        std::vector<std::string> stored;
    } kCases[] = {
        {"whole", 0, 2, {"x", "y", "z"}},
        {"from 1", 1, 2, {"y", "z"}},
        {"first beyond the end starts at 0", 7, 1, {"x", "y"}},
        {"last beyond the end stops at the end", 1, 99, {"y", "z"}},
        {"negative first starts at 0", -3, 0, {"x"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        root.SetList("List", values, c.first, c.last);
        std::vector<std::string> restored = {"old"};
        root.GetList("List", restored, 0);
        EXPECT_EQ(restored, c.stored);
    }
    root.SetList("Pair", {"x", "y"}, 0, 1);
    std::vector<std::string> based;
    root.GetList("Pair", based, 1);
    EXPECT_EQ(based, (std::vector<std::string>{"", "x", "y"}));
    root.SetList("None", {}, 0, 5);
    EXPECT_EQ(root.child("None")->count(), 0);
    root.GetList("Missing", based, 0);
    EXPECT_TRUE(based.empty());
}

// On a dictionary, each Append call records "root is not an array" and adds nothing. On an array,
// each call adds one element: the list as an array keyed by position, the window as a dictionary
// with "windowName", and the list box, which can be reached by its control key.
TEST_F(ControlPersistenceTest, AppendsNeedAnArrayNode) {
    root.AppendList({"a"}, 0, 0);
    EXPECT_EQ(file.errorMessage, "root is not an array");
    FakeWindow window;
    root.AppendWindow(window);
    root.AppendListbox(FakeListBox("List", 1));
    EXPECT_EQ(root.count(), 0);

    ASSERT_TRUE(root.AddArray("Saved"));
    plistDict* saved = root.child("Saved");
    saved->AppendList({"a", "b"}, 0, 1);
    window.title_ = "W";
    saved->AppendWindow(window);
    saved->AppendListbox(FakeListBox("List", 1, {{"r"}}));
    EXPECT_EQ(saved->count(), 3);
    EXPECT_EQ(saved->index(0)->GetString("1"), "b");
    EXPECT_EQ(saved->index(1)->GetString("windowName"), "W");
    EXPECT_EQ(saved->child("List.-2147483648")->child("elements")->GetString("0"), "r");
}

// An edit field restored with nothing stored keeps its text and stores it under "Field". After
// SetEditField, a new field reads the changed text. A check box works the same way on a standalone
// plistDict that is used without a file object.
TEST_F(ControlPersistenceTest, SimpleControlsKeepTheirStateOnAFirstRestore) {
    FakeEdit field("typed");
    root.GetEditField(field);
    EXPECT_EQ(field.value_, "typed");
    EXPECT_EQ(root.GetString("Field"), "typed");
    field.value_ = "changed";
    root.SetEditField(field);
    FakeEdit restored("");
    root.GetEditField(restored);
    EXPECT_EQ(restored.value_, "changed");

    plistDict boxes;
    FakeCheck box(true);
    boxes.GetCheckbox(box);
    EXPECT_TRUE(box.value_);
    box.value_ = false;
    boxes.SetCheckbox(box);
    FakeCheck again(true);
    boxes.GetCheckbox(again);
    EXPECT_FALSE(again.value_);
}

}  // namespace
