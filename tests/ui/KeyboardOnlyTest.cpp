// The whole work done with keys alone: every key is pressed on the widget that has the focus
// at that moment and released on the one that has it then, as a keyboard does.
#include "UiTest.h"

#include <QAccessible>

#include <functional>

#include "ui/AboutWindow.h"
#include "ui/ListBox.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/StationsList.h"

namespace {

class KeyboardOnlyTest : public ui_test::UiTest {
  protected:
    // Where a key goes: an open menu takes the keys, otherwise the focus widget.
    static QWidget* focused() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup != nullptr ? popup : QApplication::focusWidget();
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr);
        QTest::keyPress(target, Qt::Key(key), modifiers);
        QWidget* now = focused();
        QTest::keyRelease(now != nullptr ? now : target, Qt::Key(key), modifiers);
    }

    static void typeKeys(const QString& text) {
        for (const QChar ch : text) {
            QWidget* target = focused();
            ASSERT_NE(target, nullptr);
            QTest::keyPress(target, ch.toLatin1());
            QTest::keyRelease(focused(), ch.toLatin1());
        }
    }

    // Keys of buttons press them after a short visible delay.
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }
};

TEST_F(KeyboardOnlyTest, TwoStationsCalculatedThenAStationStoredAndSelectedBack) {
    Main* main = Main::open();
    ASSERT_NE(main, nullptr);
    activate(main);

    // My station in decimal degrees.
    press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return focused() == main->MyLONdd; }));
    typeKeys(QStringLiteral("-71.041671"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), main->MyLATdd);
    typeKeys(QStringLiteral("42.479165"));
    press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return main->MyGRID->text() == QLatin1String("FN42ll"); }));

    // The far station in degrees, minutes and seconds, one field after the other.
    press(Qt::Key_3, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return focused() == main->FarLONdms[0]; }));
    for (const char* part : {"000", "54", "30.0", "w", "51", "30", "00.0", "n"}) {
        typeKeys(QString::fromLatin1(part));
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(focused(), main->FarGRID);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !main->DistanceKM->text().isEmpty(); }));
    const QString km = main->DistanceKM->text();
    const QString bearing = main->MyBearing->text();
    EXPECT_EQ(main->FarGRID->text(), QStringLiteral("IO91nm"));
    EXPECT_EQ(focused(), main->FarLONdms[0]);
    EXPECT_TRUE(announced(main).contains(km.trimmed()));

    // "Add" (a tab stop) hands the far station to the stations window.
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return focused() == main->MyGRID; }));
    for (int step = 0; step < 30 && focused() != main->AddStation; ++step) press(Qt::Key_Tab);
    ASSERT_EQ(focused(), main->AddStation);
    press(Qt::Key_Space);
    StationsList* stations = StationsList::instance();
    ASSERT_NE(stations, nullptr);
    ASSERT_TRUE(waitFor([&] { return focused() == stations->Station; }));
    EXPECT_EQ(stations->LON->text(), main->FarLONdd->text());
    typeKeys(QStringLiteral("g4abc"));
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return stations->StoredStations->rows().size() == 1; }));
    EXPECT_EQ(stations->StoredStations->rows().cell(0, 0), QStringLiteral("G4ABC"));

    // Typing the call again lists it; Down picks it, Ctrl+Return selects it.
    typeKeys(QStringLiteral("g4"));
    EXPECT_EQ(stations->CallMatch->toPlainText(), QStringLiteral("G4ABC "));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), stations->StoredStations);
    EXPECT_EQ(stations->StoredStations->listIndex(), 0);
    ASSERT_TRUE(stations->SelectEntry->isEnabled());
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return main->StationCall->text() == QLatin1String("G4ABC"); }));
    EXPECT_EQ(main->DistanceKM->text(), km);
    EXPECT_EQ(main->MyBearing->text(), bearing);
    EXPECT_TRUE(announced(stations).startsWith(QStringLiteral("Far station G4ABC.")));

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return StationsList::instance() == nullptr; }));
}

TEST_F(KeyboardOnlyTest, LocationStoredEditedAndChosenFromTheMenuKey) {
    Main* main = Main::open();
    ASSERT_NE(main, nullptr);
    activate(main);
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return EditWindow::instance() != nullptr; }));
    EditWindow* locations = EditWindow::instance();
    activate(locations);
    locations->Location->setFocus();

    typeKeys(QStringLiteral("home"));
    press(Qt::Key_Tab);
    typeKeys(QStringLiteral("fn42ll"));
    press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return !locations->LAT->text().isEmpty(); }));
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return locations->StoredLocations->rows().size() == 1; }));
    EXPECT_EQ(focused(), locations->Location);

    // Into the list, edit the row's name and save it.
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), locations->StoredLocations);
    press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return locations->Location->text() == QLatin1String("home"); }));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), locations->Location);
    typeKeys(QStringLiteral("club"));
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor(
        [&] { return locations->StoredLocations->rows().cell(0, 0) == QLatin1String("club"); }));

    press(Qt::Key_Down);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return EditWindow::instance() == nullptr; }));
    EXPECT_EQ(main->MyLocation->text(), QStringLiteral("club"));
    EXPECT_EQ(main->MyGRID->text(), QStringLiteral("FN42ll"));
    EXPECT_TRUE(announced(main).startsWith(QStringLiteral("My station club: grid FN42ll")));
}

TEST_F(KeyboardOnlyTest, RowDeletedAndWindowClosedWithKeys) {
    StationsList* stations = StationsList::open();
    activate(stations);
    stations->StoredStations->rows().appendRow({QStringLiteral("Q1AB")});
    stations->StoredStations->rows().appendRow({QStringLiteral("Q1CD")});
    stations->Station->setFocus();
    // Nothing typed: Down goes to the list's first row.
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), stations->StoredStations);
    press(Qt::Key_Down);
    EXPECT_EQ(stations->StoredStations->listIndex(), 1);
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return stations->StoredStations->rows().size() == 1; }));
    EXPECT_EQ(stations->StoredStations->rows().cell(0, 0), QStringLiteral("Q1AB"));
    EXPECT_EQ(focused(), stations->Station);
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return StationsList::instance() == nullptr; }));
}

TEST_F(KeyboardOnlyTest, MenusOpenWithAltEAndTheArrowsReachEveryMenu) {
    Main* main = Main::open();
    ASSERT_NE(main, nullptr);
    activate(main);
    press(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("EditMenu"));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("WindowMenu"));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("StationMenu"));
    press(Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("AboutMenu"));
    // Opened from the keyboard, a menu starts on its first item, "About Loxalon".
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return AboutWindow::instance() != nullptr; }));
    EXPECT_TRUE(AboutWindow::instance()->isVisible());
}

}  // namespace
