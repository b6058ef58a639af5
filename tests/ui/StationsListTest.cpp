// The stored-stations window driven through its real widgets: call matching while typing, the
// row buttons, what reaches the preferences file and when, and handing a station to the
// calculator.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ListWindowTest.h"
#include "ui/MenuBar1.h"
#include "ui/locations/EditWindow.h"
#include "ui/stations/CallMatcher.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::Rows;

const Rows kThree = {{"Q1AB", "FN31pr", "-72.708333", "41.729167", "club"},
                     {"Q2XY", "FN42", "-71.000000", "42.500000", ""},
                     {"Q1CD", "", "", "", ""}};

class StationsListTest : public ui_test::ListWindowTest {
  protected:
    StationsList* openStations() {
        StationsList* window = StationsList::open();
        activate(window);
        return window;
    }
    // Which of AddStation, EditEntry, DeleteEntry, SelectEntry, SaveEntry are enabled.
    static QString buttons(const StationsList* w) {
        QString flags;
        for (const QPushButton* b :
             {w->AddStation, w->EditEntry, w->DeleteEntry, w->SelectEntry, w->SaveEntry}) {
            flags += b->isEnabled() ? '1' : '0';
        }
        return flags;
    }
};

// First in the file: once a test has closed the calculator (which quits the application), a
// nested event loop such as a modal box's returns at once in this process.
//
// A real keyboard sends a key's release to whichever field has the focus by then. Only a key
// pressed in the field is its KeyUp: Return pressed on the message box closes it, and its
// release goes to the call field once the box is gone.
TEST_F(StationsListTest, ReturnOnTheMessageBoxIsNoKeyUpOfTheCallField) {
    start(kThree);
    StationsList* w = openStations();
    ui::setMessageSink({});  // the real modal box
    QStringList shown;
    QTimer answer;  // presses Return on every box that comes up, as the user does
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown << box->text();
        QTest::keyPress(box, Qt::Key_Return);
    });
    answer.start(10);
    type(w->Station, "(");
    ASSERT_EQ(shown, QStringList{QRegularExpression("(").errorString()});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::keyRelease(w->Station, Qt::Key_Return);
    EXPECT_EQ(shown.size(), 1);
    type(w->Station, "q");  // a key typed in the field tries the pattern again
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(StationsListTest, TypingACallListsTheStoredCallsThatBeginWithIt) {
    start(kThree);
    StationsList* w = openStations();
    EXPECT_TRUE(w->Station->hasFocus());
    type(w->Station, "q");
    EXPECT_EQ(w->Station->text(), "Q");
    EXPECT_EQ(w->CallMatch->toPlainText(), "Q1AB Q2XY Q1CD ");
    type(w->Station, "1c");
    EXPECT_EQ(w->CallMatch->toPlainText(), "Q1CD ");
    for (int i = 0; i < 3; ++i) key(w->Station, Qt::Key_Backspace);
    EXPECT_EQ(w->Station->text(), "");
    EXPECT_EQ(w->CallMatch->toPlainText(), "");
    type(w->Station, "1");
    EXPECT_EQ(w->CallMatch->toPlainText(), "");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StationsListTest, BadPatternShowsTheEnginesMessageAndKeepsTheList) {
    start(kThree);
    StationsList* w = openStations();
    type(w->Station, "q1");
    type(w->Station, "(");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QRegularExpression("Q1(").errorString());
    EXPECT_EQ(icons[0], ui::MessageIcon::Plain);
    EXPECT_EQ(w->CallMatch->toPlainText(), "Q1AB Q1CD ");
    EXPECT_EQ(w->Station->text(), "Q1(");
}

TEST_F(StationsListTest, TabPassesTheCalculatorsCallFieldWithoutOpeningTheWindow) {
    start(kThree);
    activate(main);
    main->FarCalcFrom[0]->setFocus();  // the far mode group, the tab stop before the call
    QTest::keyPress(main->FarCalcFrom[0], Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), main->StationCall);
    QTest::keyRelease(main->StationCall, Qt::Key_Tab);
    EXPECT_EQ(StationsList::instance(), nullptr);
    QTest::keyPress(main->StationCall, Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), main->AddStation);
    EXPECT_EQ(StationsList::instance(), nullptr);
}

// A search the engine gives up is its error as a bad pattern is: the calls found before it
// stay listed and its message is shown, instead of later calls silently missing.
TEST_F(StationsListTest, SearchPastTheMatchLimitStopsWithTheEnginesMessage) {
    start({{"AAB", "", "", "", ""},
           {QString(30, u'A') + "C", "", "", "", ""},
           {"AB", "", "", "", ""}});
    StationsList* w = openStations();
    w->Station->setText("(A+)+B");
    type(w->Station, "|");
    EXPECT_EQ(messages, QStringList({ui::CallMatcher::kMatchLimitMessage}));
    EXPECT_EQ(icons.back(), ui::MessageIcon::Plain);
    EXPECT_EQ(w->CallMatch->toPlainText(), "AAB ");
}

TEST_F(StationsListTest, CallFieldTakesSixteenTypedCharactersButKeepsLongerStoredCalls) {
    start({{"ABCDEFGHIJKLMNOPQRST", "", "", "", ""}});
    StationsList* w = openStations();
    type(w->Station, "abcdefghijklmnopqrst");
    EXPECT_EQ(w->Station->text(), "ABCDEFGHIJKLMNOP");
    w->Station->clear();
    paste(w->Station, "abcdefghijklmnopqrst");
    EXPECT_EQ(w->Station->text(), "ABCDEFGHIJKLMNOP");
    w->Station->setCursorPosition(2);
    paste(w->Station, "xyz");  // no room: nothing of it goes in
    EXPECT_EQ(w->Station->text(), "ABCDEFGHIJKLMNOP");
    w->Station->clear();
    clickRow(w->StoredStations, 0);
    click(w->EditEntry);
    type(w->Station, "xyz");  // the stored call is kept, and typing does not lengthen it
    EXPECT_EQ(w->Station->text(), "ABCDEFGHIJKLMNOPQRST");
    click(w->SaveEntry);
    EXPECT_EQ(w->StoredStations->rows().cell(0, 0), "ABCDEFGHIJKLMNOPQRST");
}

// The row is on disk as soon as it is added, whether or not the preferences file existed.
TEST_F(StationsListTest, AddedStationIsTrimmedAndOnDiskAtOnce) {
    for (const bool fileExists : {true, false}) {
        SCOPED_TRACE(fileExists ? "file exists" : "no file yet");
        if (fileExists) {
            start(kThree);
        } else {
            startWithoutFile();
        }
        StationsList* w = openStations();
        type(w->Station, "  q1zz  ");
        type(w->GRID, " fn42 ");
        type(w->LON, " -71.5 ");
        type(w->NotesText, " big gun ");
        click(w->AddStation);
        const Rows rows = storedRows(kStations);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), QStringList({"Q1ZZ", "FN42", "-71.5", "", "big gun"}));
        EXPECT_EQ(rows.size(), fileExists ? 4u : 1u);
        for (QLineEdit* field : {w->Station, w->GRID, w->LON, w->LAT, w->NotesText}) {
            EXPECT_EQ(field->text(), "");
        }
        EXPECT_TRUE(w->Station->hasFocus());
        QApplication::closeAllWindows();
        QFile::remove(preferencesPath());
    }
}

// Saves of the open tree by the other list window or by the calculator's close must not put
// the list as it was before an add back on disk.
TEST_F(StationsListTest, AnAddedStationSurvivesEverySaveOfTheOpenTree) {
    const Rows added = {kThree[0], kThree[1], kThree[2], {"Q1ZZ", "", "", "", ""}};
    const std::map<std::string, std::function<void()>> saves = {
        {"locations window closes", [] { EditWindow::open()->close(); }},
        {"calculator closes", [this] { main->close(); }},
    };
    for (const auto& [what, save] : saves) {
        SCOPED_TRACE(what);
        start(kThree);
        StationsList* w = openStations();
        type(w->Station, "Q1ZZ");
        click(w->AddStation);
        save();
        EXPECT_EQ(storedRows(kStations), added);
        QApplication::closeAllWindows();
        QFile::remove(preferencesPath());
    }
}

TEST_F(StationsListTest, EditAndDeleteReachTheFileOnlyWhenTheWindowCloses) {
    start(kThree);
    StationsList* w = openStations();
    clickRow(w->StoredStations, 1);
    click(w->EditEntry);
    EXPECT_EQ(w->Station->text(), "Q2XY");
    EXPECT_EQ(w->GRID->text(), "FN42");
    w->NotesText->setText("moved");
    click(w->SaveEntry);
    clickRow(w->StoredStations, 0);
    click(w->DeleteEntry);
    EXPECT_EQ(storedRows(kStations), kThree);
    click(w->BevelButton1);
    EXPECT_EQ(StationsList::instance(), nullptr);
    EXPECT_EQ(storedRows(kStations),
              Rows({{"Q2XY", "FN42", "-71.000000", "42.500000", "moved"}, kThree[2]}));
}

TEST_F(StationsListTest, ReturnInAFieldCancelsAndStoresTheListAsShown) {
    start(kThree);
    StationsList* w = openStations();
    clickRow(w->StoredStations, 2);
    click(w->DeleteEntry);
    type(w->GRID, "jo01");
    key(w->GRID, Qt::Key_Return);
    EXPECT_EQ(StationsList::instance(), nullptr);
    EXPECT_EQ(storedRows(kStations), Rows({kThree[0], kThree[1]}));
}

TEST_F(StationsListTest, ClickIntoMatchAreaHandsFocusToListAndDoubleClickPicksTheLastRow) {
    Rows rows = kThree;
    rows.push_back({"Q1AB", "JO01", "0.5", "51.5", "second"});
    start(rows);
    StationsList* w = openStations();
    type(w->Station, "q1a");
    ASSERT_EQ(w->CallMatch->toPlainText(), "Q1AB Q1AB ");
    const QPoint onCall = w->CallMatch->cursorRect(1).center();
    QTest::mouseDClick(w->CallMatch->viewport(), Qt::LeftButton, {}, onCall);
    EXPECT_EQ(w->CallMatch->selectedText(), "Q1AB");
    EXPECT_TRUE(w->StoredStations->hasFocus());
    EXPECT_EQ(w->StoredStations->listIndex(), 3);
    EXPECT_EQ(buttons(w), "01110");
}

TEST_F(StationsListTest, SelectEntryFillsTheFarStationAndComputesBearingsAndDistance) {
    start(kThree);
    main->NearCalcFrom[1]->setChecked(true);  // my station entered in decimal degrees
    main->MyLONdd->setText("-71.041671");
    main->MyLATdd->setText("42.479165");
    main->MyBearing->setText("stale");
    main->FarCalcFrom[0]->setChecked(true);  // far station entered as a grid
    StationsList* w = openStations();
    type(w->Station, "q1a");
    clickRow(w->StoredStations, 0);
    click(w->SelectEntry);
    EXPECT_EQ(main->StationCall->text(), "Q1AB");
    EXPECT_EQ(main->FarGRID->text(), "FN31pr");
    EXPECT_EQ(main->FarLONdd->text(), "-72.708333");
    EXPECT_EQ(main->FarLATdd->text(), "41.729167");
    const QStringList lat = {main->FarLATdms[0]->text(), main->FarLATdms[1]->text(),
                             main->FarLATdms[2]->text(), main->FarLATdms[3]->text()};
    const QStringList lon = {main->FarLONdms[0]->text(), main->FarLONdms[1]->text(),
                             main->FarLONdms[2]->text(), main->FarLONdms[3]->text()};
    EXPECT_EQ(lat, QStringList({"41", "43", "45.0", "N"}));
    EXPECT_EQ(lon, QStringList({"072", "42", "30.0", "W"}));
    EXPECT_EQ(main->MyBearing->text(), "239");
    EXPECT_EQ(main->FarBearing->text(), "58");
    EXPECT_EQ(main->DistanceKM->text(), "160.8");
    EXPECT_EQ(main->DistanceSM->text(), "99.9");
    EXPECT_EQ(main->DistanceNM->text(), "86.8");
    EXPECT_EQ(w->CallMatch->toPlainText(), "");
    EXPECT_EQ(w->Station->text(), "");
    EXPECT_EQ(StationsList::instance(), w);  // the window stays open
    EXPECT_EQ(main->focusWidget(), main->FarGRID);
}

TEST_F(StationsListTest, SelectEntryWithoutMyStationComputesFromZeroZero) {
    start(kThree);
    StationsList* w = openStations();
    clickRow(w->StoredStations, 1);
    click(w->SelectEntry);
    EXPECT_EQ(main->MyBearing->text(), "314");
    EXPECT_EQ(main->FarBearing->text(), "103");
    EXPECT_EQ(main->DistanceKM->text(), "8463.2");
}

TEST_F(StationsListTest, TypingIntoTheCalculatorsCallFieldOpensTheWindowWithTheText) {
    start({{"K1ABC", "", "", "", ""}, {"W1AW", "", "", "", ""}, {"K2X", "", "", "", ""}});
    activate(main);
    type(main->StationCall, "k");
    StationsList* w = StationsList::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Station->text(), "K");
    EXPECT_EQ(w->Station->cursorPosition(), 1);
    EXPECT_EQ(main->StationCall->text(), "");
    EXPECT_EQ(w->CallMatch->toPlainText(), "K1ABC K2X ");
    EXPECT_EQ(w->StoredStations->listIndex(), -1);
}

TEST_F(StationsListTest, ClosingTheCalculatorStoresTheOpenList) {
    start(kThree);
    StationsList* w = openStations();
    clickRow(w->StoredStations, 0);
    click(w->DeleteEntry);
    main->close();
    EXPECT_EQ(storedRows(kStations), Rows({kThree[1], kThree[2]}));
}

TEST_F(StationsListTest, MainFormMenuCommandClosesAndStores) {
    start(kThree);
    StationsList* w = openStations();
    clickRow(w->StoredStations, 0);
    click(w->DeleteEntry);
    w->findChild<MenuBar1*>()->item("MainWindowItem")->trigger();
    EXPECT_EQ(StationsList::instance(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(storedRows(kStations).size(), 2u);
    // A new window reloads the list from the tree.
    EXPECT_EQ(StationsList::open()->StoredStations->rows().size(), 2);
}

// Below the stored stations: the typed call's country by the packaged country file, the way
// to the country's centre only when no stored station of that call has a grid, the
// check-partial and N+1 calls of the packaged MASTER.SCP, and the files' releases.
// (50 degrees and 5931 km from FN42 to 51 N 10 E by a plain great-circle sum as well.)
TEST_F(StationsListTest, CallInfoGivesCountryCentreAndCheckPartial) {
    start({{"W1AW", "FN31pr", "-72.708333", "41.729167", ""}, {"DL1ABC", "", "", "", ""}});
    main->NearCalcFrom[1]->setChecked(true);
    main->MyLONdd->setText("-71.041671");
    main->MyLATdd->setText("42.479165");
    StationsList* w = openStations();
    const QString releases =
        "Country file: release 2023-05-02, 346 entities\n"
        "Check partial: release 2023.05.02.00, 85456 calls";
    EXPECT_EQ(w->CallInfo->toPlainText(), releases);
    EXPECT_FALSE(w->CallInfo->accessibleName().isEmpty());
    EXPECT_TRUE(w->CallInfo->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(w->CallInfo->isReadOnly());

    type(w->Station, "dl1abc");
    EXPECT_EQ(w->CallInfo->toPlainText(),
              "DL1ABC: Fed. Rep. of Germany (DL), EU, CQ 14, ITU 28\n"
              "50\u00b0 5930.9 km to the country's centre (no grid stored)\n"
              "Check partial: none\nN+1: DL1AB DL1ABR DL1AVC DL1AWC DL7ABC\n" +
                  releases)
        << w->CallInfo->toPlainText().toStdString();
    // A stored grid is the station's own place: no country centre then.
    w->Station->clear();
    type(w->Station, "w1aw");
    const QString withGrid = w->CallInfo->toPlainText();
    EXPECT_TRUE(
        withGrid.startsWith("W1AW: United States (K), NA, CQ 5, ITU 8\n"
                            "Check partial: W1AW\nN+1: K1AW N1AW"))
        << withGrid.toStdString();
    w->Station->clear();
    type(w->Station, "xq9qqx");
    EXPECT_EQ(w->CallInfo->toPlainText(), "XQ9QQX: Chile (CE), SA, CQ 12, ITU 14\n" +
                                              w->CallInfo->toPlainText().section('\n', 1, 1) +
                                              "\nCheck partial: unique\n" + releases);
}

}  // namespace
