// What the stored-locations and stored-stations windows do alike, run through both as rows of
// one table: the row buttons' state machine and "Add" beside the calculator's name fields.
#include <QPushButton>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ListWindowTest.h"
#include "ui/ListBox.h"
#include "ui/locations/EditWindow.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::Rows;

const Rows kLocationRows = {{"Home", "FN42ll", "-71.041671", "42.479165"},
                            {"Field Day", "FN31", "", "41.5"}};
const Rows kStationRows = {{"Q1AB", "FN31pr", "-72.708333", "41.729167", "club"},
                           {"Q2XY", "FN42", "-71.000000", "42.500000", ""},
                           {"Q1CD", "", "", "", ""}};

// One of the twins as the tests reach it.
struct Twin {
    const char* name;
    bool stations;
};

void PrintTo(const Twin& twin, std::ostream* out) { *out << twin.name; }

class ListWindowTwinsTest : public ui_test::ListWindowTest {
  protected:
    void startWith(const Twin& twin) {
        if (twin.stations) {
            start(kStationRows);
        } else {
            start({}, kLocationRows);
        }
    }
    static ui::ListWindow* openWindow(const Twin& twin) {
        ui::ListWindow* window =
            twin.stations ? static_cast<ui::ListWindow*>(StationsList::open()) : EditWindow::open();
        activate(window);
        return window;
    }
    static QPushButton* addButton(const Twin& twin, ui::ListWindow* w) {
        return twin.stations ? static_cast<StationsList*>(w)->AddStation
                             : static_cast<EditWindow*>(w)->AddLocation;
    }
    static ui::ListBox* list(const Twin& twin, ui::ListWindow* w) {
        return twin.stations ? static_cast<StationsList*>(w)->StoredStations
                             : static_cast<EditWindow*>(w)->StoredLocations;
    }
    static QLineEdit* nameField(const Twin& twin, ui::ListWindow* w) {
        return twin.stations ? static_cast<StationsList*>(w)->Station
                             : static_cast<EditWindow*>(w)->Location;
    }
    // Which of add, EditEntry, DeleteEntry, SelectEntry, SaveEntry are enabled.
    static QString buttons(const Twin& twin, ui::ListWindow* w) {
        QString flags;
        for (const QPushButton* b :
             {addButton(twin, w), w->EditEntry, w->DeleteEntry, w->SelectEntry, w->SaveEntry}) {
            flags += b->isEnabled() ? '1' : '0';
        }
        return flags;
    }
};

class RowButtons : public ListWindowTwinsTest, public ::testing::WithParamInterface<Twin> {};

// One step of the row buttons' state machine and the flags after it; stationsOnly steps use
// the match area, which only the stations window has.
struct Step {
    const char* action;
    const char* flags;
    bool stationsOnly = false;
};

const Step kSteps[] = {
    {"click row", "01110"},
    {"edit", "00001"},
    {"click field", "10001"},  // list lost the focus; save stays on
    {"add", "10001"},          // adding changes no flag
    {"click row", "01111"},
    {"save", "10000"},
    {"click row", "01110"},
    {"click field", "10000", true},
    {"click match area", "01110", true},  // focus handed to the list, no row current
    {"click row", "01110", true},
    {"delete", "10000"},
};

TEST_P(RowButtons, FollowTheirStateMachine) {
    const Twin& twin = GetParam();
    startWith(twin);
    ui::ListWindow* w = openWindow(twin);
    const std::map<std::string, std::function<void()>> actions = {
        {"click row", [&] { clickRow(list(twin, w), 0); }},
        {"edit", [&] { click(w->EditEntry); }},
        {"save", [&] { click(w->SaveEntry); }},
        {"delete", [&] { click(w->DeleteEntry); }},
        {"add", [&] { click(addButton(twin, w)); }},
        {"click field", [&] { QTest::mouseClick(w->LAT, Qt::LeftButton); }},
        {"click match area",
         [&] {
             QTest::mouseClick(static_cast<StationsList*>(w)->CallMatch->viewport(),
                               Qt::LeftButton);
         }},
    };
    EXPECT_EQ(buttons(twin, w), "10000");
    for (const Step& step : kSteps) {
        if (step.stationsOnly && !twin.stations) continue;
        actions.at(step.action)();
        EXPECT_EQ(buttons(twin, w), step.flags) << "after " << step.action;
    }
    EXPECT_TRUE(list(twin, w)->hasFocus() || nameField(twin, w)->hasFocus());
    // "add" after the edit appended a copy of the edited row 0; "save" wrote the emptied
    // fields into row 0, and "delete" then removed that row.
    const Rows& seeded = twin.stations ? kStationRows : kLocationRows;
    Rows expected(seeded.begin() + 1, seeded.end());
    expected.push_back(seeded[0]);
    EXPECT_EQ(rowsOf(*list(twin, w)), expected);
}

INSTANTIATE_TEST_SUITE_P(BothListWindows, RowButtons,
                         ::testing::Values(Twin{"locations", false}, Twin{"stations", true}),
                         [](const ::testing::TestParamInfo<Twin>& info) {
                             return std::string(info.param.name);
                         });

// "Add" beside a name field of the calculator: a press that opens the list window with the
// calculator's station in its fields, trimmed, and the name field raised to capitals where the
// window keeps calls.
struct AddBeside {
    const char* what;
    bool stations;
    std::vector<std::pair<QLineEdit * Main::*, QString>> typed;  // into the calculator first
    QPushButton* Main::*press;
    QStringList shown;  // name, grid, longitude and latitude fields of the list window
    bool focusOnAdd;    // the window's add button has the focus: a name came with the station
};

const AddBeside kAddBeside[] = {
    {"far station without a call",
     true,
     {{&Main::FarGRID, "fn42ab"}, {&Main::FarLONdd, " -71.5 "}, {&Main::FarLATdd, "42.25"}},
     &Main::AddStation,
     {"", "FN42ab", "-71.5", "42.25"},
     false},
    {"far station with a call, to the open window",
     true,
     {{&Main::StationCall, " w1aw "}},
     &Main::AddStation,
     {"W1AW", "FN42ab", "-71.5", "42.25"},
     true},
    {"my station with a location name",
     false,
     {{&Main::MyLocation, "  Home  "},
      {&Main::MyGRID, "FN42"},
      {&Main::MyLONdd, "-71.0"},
      {&Main::MyLATdd, " 42.5"}},
     &Main::AddLocation,
     {"Home", "FN42", "-71.0", "42.5"},
     true},
    // "Select" on the open window leaves its fields alone.
    {"select to the open locations window",
     false,
     {},
     &Main::SelectLocation,
     {"Home", "FN42", "-71.0", "42.5"},
     true},
};

TEST_F(ListWindowTwinsTest, AddBesideANameFieldCopiesTheCalculatorsStationTrimmed) {
    start(kStationRows, kLocationRows);
    for (const AddBeside& c : kAddBeside) {
        SCOPED_TRACE(c.what);
        for (const auto& [field, text] : c.typed) (main->*field)->setText(text);
        (main->*c.press)->click();
        const Twin twin{c.what, c.stations};
        ui::ListWindow* w = c.stations ? static_cast<ui::ListWindow*>(StationsList::instance())
                                       : EditWindow::instance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QStringList({nameField(twin, w)->text(), w->GRID->text(), w->LON->text(),
                               w->LAT->text()}),
                  c.shown);
        if (c.stations) {
            EXPECT_EQ(w->focusWidget() == addButton(twin, w), c.focusOnAdd);
        }
    }
}

}  // namespace
