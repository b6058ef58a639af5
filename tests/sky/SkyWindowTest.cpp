// The Sun & Moon window on a fixed clock: the library's figures for the calculator's two
// stations, what it says without them, its kept settings, and "Point at the Moon" turning a
// real rotctld (dummy rotator, started by the station tests' with_rotctld.sh) and following the
// Moon.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "UiTest.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "ui/main/Main.h"
#include "ui/sky/SkyWindow.h"
#include "ui/station/RotatorDial.h"
#include "ui/station/RotatorWindow.h"

namespace {

template <typename Done>
bool waitFor(Done done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

double number(const QString& text) { return text.section(QLatin1Char(' '), 0, 0).toDouble(); }

class SkyWindowTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        clock = *sky::parseIsoUtc("2024-03-05T06:07:08Z");
        SkyWindow::setClock([this] { return clock; });
        main = Main::open();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        UiTest::TearDown();
        SkyWindow::setClock({});
    }

    // Puts my station (and the far station, when given) into the calculator by grid.
    void stations(const QString& my, const QString& far = {}) {
        main->MyGRID->setText(my);
        Main::setValue(main->NearCalcFrom, 0, true);
        main->ReCalcMyData_Action();
        if (far.isEmpty()) return;
        Main::setValue(main->FarCalcFrom, 0, true);
        main->FarGRID->setText(far);
        main->CalcButton_Action();
    }

    sky::Station myStation() const {
        return {main->MyLATdd->text().toDouble(), main->MyLONdd->text().toDouble()};
    }

    sky::Instant clock;
    Main* main = nullptr;
};

TEST_F(SkyWindowTest, ShowsTheLibrarysFiguresForBothStations) {
    stations("JO22nj", "FN20");
    SkyWindow* window = SkyWindow::open();
    const sky::Station my = myStation();
    const sky::Station far{main->FarLATdd->text().toDouble(), main->FarLONdd->text().toDouble()};
    const sky::Figures f = sky::figures(my, far, clock, 1296);
    const auto cell = [&](int row, int column) {
        return window->Figures->item(row, column)->text();
    };

    EXPECT_EQ(window->UtcClock->text(), "2024-03-05 06:07:08 UTC");
    EXPECT_NEAR(number(cell(SkyWindow::MoonAzimuth, 0)), f.my.moon.azimuth, 0.05);
    EXPECT_NEAR(number(cell(SkyWindow::MoonElevation, 1)), f.dx.moon.elevation, 0.05);
    EXPECT_NEAR(number(cell(SkyWindow::SunAzimuth, 1)), f.dx.sun.azimuth, 0.05);
    EXPECT_NEAR(window->SelfDoppler->text().toDouble(), f.eme.selfDopplerHz, 0.5);
    EXPECT_NEAR(window->DxDoppler->text().toDouble(), f.eme.dxDopplerHz, 0.5);
    EXPECT_NEAR(window->EchoDelay->text().toDouble(), f.eme.echoDelayS, 0.0005);

    const sky::RiseSet moon = sky::riseSet(sky::Body::Moon, far, clock);
    ASSERT_TRUE(moon.rise);
    EXPECT_TRUE(
        cell(SkyWindow::MoonRise, 1)
            .startsWith(
                QString::fromStdString(sky::isoUtc(moon.rise->time)).replace('T', ' ').chopped(1)))
        << cell(SkyWindow::MoonRise, 1).toStdString();

    const sky::RiseSet dawn = sky::civilTwilight(my, clock);
    ASSERT_TRUE(dawn.set);
    EXPECT_TRUE(
        cell(SkyWindow::CivilDusk, 0)
            .startsWith(
                QString::fromStdString(sky::isoUtc(dawn.set->time)).replace('T', ' ').chopped(1)));

    const auto windows = sky::mutualWindows(my, far, clock, std::chrono::hours(48), 0);
    ASSERT_EQ(window->MoonWindows->rowCount(), static_cast<int>(windows.size()));
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(window->MoonWindows->item(0, 0)->text().startsWith(
        QString::fromStdString(sky::isoUtcMinute(windows[0].start)).replace('T', ' ').chopped(1)));
    // The azimuth/elevation pairs say which moment each is.
    EXPECT_TRUE(QRegularExpression("^start \\d+/-?\\d+, middle \\d+/-?\\d+, end \\d+/-?\\d+$")
                    .match(window->MoonWindows->item(0, 2)->text())
                    .hasMatch())
        << window->MoonWindows->item(0, 2)->text().toStdString();

    // Another band scales the Doppler shifts with the frequency; a higher minimum elevation
    // leaves fewer minutes in the windows.
    window->Band->setCurrentIndex(window->Band->findData(144));
    EXPECT_EQ(window->Band->accessibleName(), "EME band, 144 MHz");
    EXPECT_NEAR(window->SelfDoppler->text().toDouble(), f.eme.selfDopplerHz / 9, 0.5);
    window->MinElevation->setValue(5);
    EXPECT_EQ(
        window->MoonWindows->rowCount(),
        static_cast<int>(sky::mutualWindows(my, far, clock, std::chrono::hours(48), 5).size()));

    // The clock moves on: the figures follow it.
    clock += std::chrono::hours(2);
    window->refresh();
    EXPECT_NEAR(number(cell(SkyWindow::MoonAzimuth, 0)),
                sky::position(sky::Body::Moon, my, clock).azimuth, 0.05);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SkyWindowTest, KeepsItsPlaceSizeAndChoices) {
    stations("JO22nj");
    SkyWindow* window = SkyWindow::open();
    EXPECT_TRUE(window->DxDoppler->text().isEmpty());  // no far station yet
    window->setGeometry(40, 60, 700, 650);
    window->Band->setCurrentIndex(window->Band->findData(10368));
    window->TrackStep->setValue(3.5);
    window->close();
    plistDict& root = *plist_code::plistFile->root;
    EXPECT_EQ(root.GetInteger("SunMoonBand"), 10368);
    EXPECT_EQ(root.GetInteger("SunMoonWidth"), 700);
    window = SkyWindow::open();
    EXPECT_EQ(window->Band->currentData().toInt(), 10368);
    EXPECT_EQ(window->TrackStep->value(), 3.5);
    EXPECT_EQ(window->size(), QSize(700, 650));
}

TEST_F(SkyWindowTest, SaysWhatIsMissing) {
    SkyWindow* window = SkyWindow::open();
    EXPECT_EQ(window->Status->text(), "Enter my station in the calculator to see its sky");
    EXPECT_TRUE(window->Figures->item(SkyWindow::MoonAzimuth, 0)->text().isEmpty());
    stations("JO22nj", "FN20");
    window->refresh();
    click(window->PointAtMoon);
    EXPECT_EQ(window->Status->text(), "Connect the rotator first (Station menu, Rotator...)");
    EXPECT_FALSE(window->tracking());
}

TEST_F(SkyWindowTest, PointsAtTheMoonAndFollowsItWithARealRotator) {
    const char* portText = std::getenv("LOXALON_ROTCTLD_PORT");
    const int port = portText ? std::atoi(portText) : 0;
    ASSERT_GT(port, 0) << "run through with_rotctld.sh";
    stations("JO22nj", "FN20");
    plistDict& root = *plist_code::plistFile->root;
    root.SetInteger("RotatorModel", 2);
    root.SetString("RotatorPort", "127.0.0.1:" + std::to_string(port));
    RotatorWindow* rotator = RotatorWindow::open();
    rotator->session().setPollIntervalMs(200);
    click(rotator->ConnectButton);
    ASSERT_TRUE(waitFor([&] { return rotator->Status->text() == "connected"; }, 10000));

    SkyWindow* window = SkyWindow::open();
    const auto moon = [&] { return sky::position(sky::Body::Moon, myStation(), clock); };
    const auto pointsAt = [&](const sky::Position& m) {
        const double az = rotator->Azimuth->text().toDouble();
        const double el = rotator->Elevation->text().toDouble();
        return std::abs(std::remainder(az - m.azimuth, 360.0)) <= 1 &&
               std::abs(el - m.elevation) <= 1;
    };
    ASSERT_GT(moon().elevation, 5);  // up at this hour, so both axes turn
    RotatorDial* dial = rotator->Dial;
    EXPECT_FALSE(dial->moonAzimuth());
    click(window->PointAtMoon);
    EXPECT_TRUE(window->tracking());
    // While it is followed, the rotator dial shows the Moon at its azimuth.
    ASSERT_TRUE(dial->moonAzimuth());
    EXPECT_NEAR(*dial->moonAzimuth(), moon().azimuth, 0.01);
    dial->resize(300, 300);
    QImage image(dial->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    dial->render(&image);
    EXPECT_EQ(image.pixelColor(dial->pointAt(moon().azimuth, 0.92).toPoint()),
              QColor(140, 140, 140));
    ASSERT_TRUE(waitFor([&] { return pointsAt(moon()); }, 90000))
        << rotator->Azimuth->text().toStdString() << " "
        << rotator->Elevation->text().toStdString();

    // Twenty minutes on the Moon has moved some degrees: the antenna follows.
    const sky::Position before = moon();
    clock += std::chrono::minutes(20);
    window->refresh();
    ASSERT_GT(std::abs(moon().azimuth - before.azimuth), window->TrackStep->value());
    ASSERT_TRUE(waitFor([&] { return pointsAt(moon()); }, 60000));
    EXPECT_TRUE(window->Status->text().startsWith("Following the Moon: azimuth"));

    // Stopped, it no longer turns however far the Moon moves.
    click(window->StopTracking);
    EXPECT_EQ(window->Status->text(), "Stopped following the Moon");
    EXPECT_FALSE(dial->moonAzimuth());
    const sky::Position left = moon();
    clock += std::chrono::minutes(30);
    window->refresh();
    // Five readings of the position later (a second at least, in which a turn would have
    // moved the dummy rotator by several degrees) it still points where it stopped.
    QSignalSpy readings(&rotator->session(), &station::RotatorSession::positionRead);
    ASSERT_TRUE(waitFor([&] { return readings.size() >= 5; }, 30000));
    EXPECT_TRUE(pointsAt(left));
    EXPECT_FALSE(pointsAt(moon()));

    // A rotator that goes away ends the following and says so.
    click(window->PointAtMoon);
    ASSERT_TRUE(window->tracking());
    click(rotator->DisconnectButton);
    window->refresh();
    EXPECT_FALSE(window->tracking());
    EXPECT_EQ(window->Status->text(), "Stopped following the Moon: the rotator is not connected");
}

}  // namespace
