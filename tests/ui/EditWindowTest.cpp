// The stored-locations window driven through its real widgets: adding, editing and choosing a
// location, the calculation buttons and the grid's letter case, and what reaches the file.
#include <QPushButton>
#include <QRadioButton>

#include "ListWindowTest.h"
#include "ui/locations/EditWindow.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::Rows;

const Rows kHome = {{"Home", "FN42ll", "-71.041671", "42.479165"},
                    {"Field Day", "FN31", "", "41.5"}};

class EditWindowTest : public ui_test::ListWindowTest {
  protected:
    EditWindow* openLocations() {
        EditWindow* window = EditWindow::open();
        activate(window);
        return window;
    }
    static QStringList texts(const std::array<QLineEdit*, 4>& fields) {
        return {fields[0]->text(), fields[1]->text(), fields[2]->text(), fields[3]->text()};
    }
};

TEST_F(EditWindowTest, AddKeepsBlanksAroundTheNameAndIsOnDiskAtOnce) {
    start({}, kHome);
    EditWindow* w = openLocations();
    type(w->Location, " Hill ");
    type(w->GRID, " fn42 ");
    click(w->AddLocation);
    click(w->AddLocation);  // all fields empty now
    const Rows rows = storedRows(kLocations);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], QStringList({" Hill ", "FN42", "", ""}));
    EXPECT_EQ(rows[3], QStringList({"", "", "", ""}));
    EXPECT_TRUE(w->Location->hasFocus());
}

TEST_F(EditWindowTest, AnAddedLocationStaysOnDiskWhenTheStationsWindowSavesFirst) {
    start({{"Q1AB", "", "", "", ""}}, kHome);
    StationsList* stations = StationsList::open();
    EditWindow* w = openLocations();
    type(w->Location, "Hill");
    click(w->AddLocation);
    stations->close();
    EXPECT_EQ(storedRows(kLocations).size(), 3u);
}

TEST_F(EditWindowTest, EditAndDeleteReachTheFileWhenCancelCloses) {
    start({}, kHome);
    main->FarCalcFrom[1]->setChecked(true);  // far station entered as decimal degrees
    EditWindow* w = openLocations();
    clickRow(w->StoredLocations, 1);
    click(w->EditEntry);
    EXPECT_EQ(w->Location->text(), "Field Day");
    w->LAT->setText("41.25");
    click(w->SaveEntry);
    clickRow(w->StoredLocations, 0);
    click(w->DeleteEntry);
    EXPECT_EQ(storedRows(kLocations), kHome);
    type(w->Location, "dropped");
    click(w->BevelButton1);
    EXPECT_EQ(EditWindow::instance(), nullptr);
    EXPECT_EQ(storedRows(kLocations), Rows({{"Field Day", "FN31", "", "41.25"}}));
    EXPECT_EQ(main->focusWidget(), main->FarLONdd);
}

TEST_F(EditWindowTest, SelectEntryMakesTheRowMyStationAndCloses) {
    start({}, kHome);
    main->FarCalcFrom[0]->setChecked(true);
    main->FarGRID->setText("JO01");
    EditWindow* w = openLocations();
    clickRow(w->StoredLocations, 0);
    click(w->SelectEntry);
    EXPECT_EQ(main->MyLocation->text(), "Home");
    EXPECT_EQ(main->MyGRID->text(), "FN42ll");
    EXPECT_EQ(main->MyLONdd->text(), "-71.041671");
    EXPECT_EQ(texts(main->MyLATdms), QStringList({"42", "28", "45.0", "N"}));
    EXPECT_EQ(texts(main->MyLONdms), QStringList({"071", "02", "30.0", "W"}));
    EXPECT_EQ(main->focusWidget(), main->FarGRID);
    EXPECT_EQ(main->FarGRID->text(), "JO01");
    EXPECT_EQ(EditWindow::instance(), nullptr);

    w = openLocations();
    EXPECT_EQ(w->StoredLocations->listIndex(), 0);  // the chosen row is selected again
    // A row lacking a number takes its whole position from its grid.
    clickRow(w->StoredLocations, 1);
    click(w->SelectEntry);
    EXPECT_EQ(main->MyLONdd->text(), "-73.041670");
    EXPECT_EQ(main->MyLATdd->text(), "41.479165");
    EXPECT_EQ(texts(main->MyLONdms), QStringList({"073", "02", "30.0", "W"}));
}

TEST_F(EditWindowTest, ReopenedWindowSelectsNoRowWhenNoneWasSelected) {
    start({}, kHome);
    openLocations()->close();
    EXPECT_EQ(openLocations()->StoredLocations->listIndex(), -1);
}

TEST_F(EditWindowTest, CalculationButtonsAskForTheirInput) {
    start({});
    EditWindow* w = openLocations();
    click(w->CalcfronGrid);
    click(w->CalcfronLATLON);
    w->LON->setText("-71.5");
    click(w->CalcfronLATLON);
    EXPECT_EQ(messages, QStringList({"Please Enter Grid Square\n\nIn 4 or 6 digit format",
                                     "Please Enter LON/LAT\n\nIn Decimal Degrees",
                                     "Please Enter LON/LAT\n\nIn Decimal Degrees"}));
    EXPECT_EQ(icons.front(), ui::MessageIcon::Caution);

    w->LAT->setText("42.25");
    click(w->CalcfronLATLON);  // latitude first: the grid of 42.25 N, 71.5 W
    EXPECT_EQ(w->GRID->text(), "FN42gg");
    w->GRID->setText("jo01");
    click(w->CalcfronGrid);
    EXPECT_EQ(w->LON->text(), ".958330");
    EXPECT_EQ(w->LAT->text(), "51.479165");
    w->GRID->setText("jo0");
    click(w->CalcfronGrid);
    EXPECT_EQ(w->LON->text(), ".958330");
    EXPECT_EQ(w->LAT->text(), "51.479165");
    EXPECT_EQ(messages.size(), 4);
}

// The grid field's letter case, in both windows.
TEST_F(EditWindowTest, GridIsUpperCaseWithLowerCaseSubsquare) {
    start({});
    const std::pair<const char*, const char*> typed[] = {
        {"jo01", "JO01"}, {"jo01ab", "JO01ab"}, {"JO01AB", "JO01ab"}, {"fn4", "FN4"}};
    for (ui::ListWindow* w : {static_cast<ui::ListWindow*>(openLocations()),
                              static_cast<ui::ListWindow*>(StationsList::open())}) {
        activate(w);
        for (const auto& [keys, shown] : typed) {
            w->GRID->clear();
            type(w->GRID, keys);
            EXPECT_EQ(w->GRID->text(), shown) << keys;
            EXPECT_EQ(w->GRID->cursorPosition(), w->GRID->text().size());
        }
        w->GRID->clear();
        paste(w->GRID, "jo01abcd");
        EXPECT_EQ(w->GRID->text(), "JO01ab");
    }
}

}  // namespace
