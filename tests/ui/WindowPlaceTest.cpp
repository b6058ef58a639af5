// The calculator's companion windows on one 1280 x 1024 screen (the offscreen platform's
// screen of this test binary): each opens beside the calculator, wholly on the screen, and
// comes back where it was left after the program is started again.
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "UiTest.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/AboutWindow.h"
#include "ui/ControlAdapters.h"
#include "ui/contest/ScoreLogWindow.h"
#include "ui/exchange/FileMenu.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/map/MapWindow.h"
#include "ui/planes/PlanesWindow.h"
#include "ui/sky/SkyWindow.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/StationsList.h"
#include "ui/wsjtx/WsjtxWindow.h"

namespace {

using ui_test::UiTest;

struct Companion {
    const char* name;
    std::function<QWidget*()> open;
};

const Companion kCompanions[] = {
    {"Locations", [] { return EditWindow::open(); }},
    {"Stations", [] { return StationsList::open(); }},
    {"About", [] { return AboutWindow::open(); }},
    {"Import",
     []() -> QWidget* {
         ui::exchange_ui::openImport(Main::instance());
         return ui::exchange_ui::ImportDialog::instance();
     }},
    {"ScoreLog", [] { return ScoreLogWindow::open(); }},
    {"Rotator", [] { return RotatorWindow::open(); }},
    {"GPS", [] { return GpsWindow::open(); }},
    {"WSJT-X", [] { return WsjtxWindow::open(); }},
    {"SunAndMoon", [] { return SkyWindow::open(); }},
    {"Spots", [] { return SpotsWindow::open(); }},
    {"Map", [] { return MapWindow::open(); }},
    {"AircraftScatter", [] { return PlanesWindow::open(); }},
};

class WindowPlaceTest : public UiTest {
  protected:
    Main* startCalculator() {
        Main* main = Main::open();
        EXPECT_NE(main, nullptr);
        main->move(0, 0);
        activate(main);
        return main;
    }

    // Ends the program by closing the calculator, with the event loop running as in the
    // program, which saves the preferences file.
    static void quit(Main* main) {
        QTimer::singleShot(0, main, [main] { main->close(); });
        QCoreApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QWidget* openShown(const Companion& companion) {
        QWidget* window = companion.open();
        EXPECT_NE(window, nullptr) << companion.name;
        if (window != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
};

TEST_F(WindowPlaceTest, EveryWindowOpensBesideTheCalculatorAndComesBackWhereItWasLeft) {
    Main* main = startCalculator();
    const QRect screen = main->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1280, 1024));

    std::map<std::string, QRect> left;
    int step = 0;
    for (const Companion& companion : kCompanions) {
        QWidget* window = openShown(companion);
        ASSERT_NE(window, nullptr);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << companion.name;
        EXPECT_FALSE(frame.intersects(main->frameGeometry())) << companion.name;

        // The user moves it elsewhere; every other window is closed before the quit, the
        // rest are still open when the calculator ends the program.
        window->move(screen.left() + 20 * step,
                     screen.top() + std::clamp(10 * step, 0, screen.height() - frame.height()));
        left[companion.name] = QRect(window->pos(), window->size());
        if (step % 2 == 0) window->close();
        ++step;
    }
    quit(main);

    main = startCalculator();
    // A place on no screen now is dropped.
    {
        QWidget away;
        away.setGeometry(3000, 2000, 400, 300);
        plist_code::plistFile->root->SetWindow(std::string(preference_keys::kAboutPlace),
                                               ui::WindowAdapter(away));
    }
    for (const Companion& companion : kCompanions) {
        QWidget* window = openShown(companion);
        ASSERT_NE(window, nullptr);
        if (companion.name == std::string("About")) {
            EXPECT_FALSE(window->frameGeometry().intersects(main->frameGeometry()));
            EXPECT_TRUE(screen.contains(window->frameGeometry()));
        } else {
            // A window whose contents grew since (a status text) keeps at least their size.
            const QRect was = left[companion.name];
            EXPECT_EQ(window->pos(), was.topLeft()) << companion.name;
            EXPECT_EQ(window->size(), was.size().expandedTo(window->minimumSizeHint()))
                << companion.name;
        }
    }
}

TEST_F(WindowPlaceTest, SunAndMoonShowsItsCellsWhole) {
    Main* main = startCalculator();
    main->MyLATdd->setText("42.479165");
    main->MyLONdd->setText("-71.041670");
    main->FarLATdd->setText("51.520831");
    main->FarLONdd->setText(".125000");
    auto* sky = static_cast<SkyWindow*>(openShown(kCompanions[8]));
    ASSERT_NE(sky, nullptr);
    QTableWidget* figures = sky->Figures;
    int longest = 0;
    for (int row = 0; row < figures->rowCount(); ++row) {
        for (int column = 0; column < figures->columnCount(); ++column) {
            const QString text = figures->item(row, column)->text();
            longest = std::max(longest, int(text.size()));
            const QRect cell = figures->visualRect(figures->model()->index(row, column));
            const QRect needed = figures->fontMetrics().boundingRect(cell.adjusted(4, 0, -4, 0),
                                                                     Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), cell.width()) << text.toStdString();
            EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
        }
    }
    EXPECT_GT(longest, 30) << "no rise or set time to show";
}

}  // namespace
