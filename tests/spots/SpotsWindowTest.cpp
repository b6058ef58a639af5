// The Spots window driven offscreen against the tests' own DX cluster node on 127.0.0.1
// (with_cluster_node.sh): the spots newest first with where each station is, the filters, the
// announcement of the newest spot that passes them, a spot into the calculator, and the
// antenna turned by a real rotctld (with_rotctld.sh).
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <cmath>
#include <cstdlib>

#include "MapPixels.h"
#include "UiTest.h"
#include "ui/main/Main.h"
#include "ui/map/SpotsLayer.h"
#include "ui/spots/SpotsModel.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/Announce.h"
#include "ui/station/RotatorWindow.h"

namespace {

class SpotsWindowTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        const int port = qEnvironmentVariableIntValue("LOXALON_CLUSTER_PORT");
        if (port == 0) GTEST_SKIP() << "run through with_cluster_node.sh";
        main = Main::open();
        Main::setValue(main->NearCalcFrom, 1, true);  // my station typed in decimal degrees
        main->MyLATdd->setText("52.5");               // JO62's centre
        main->MyLONdd->setText("13");
        ui::setAnnouncementSink([this](QLabel* status, const QString& text) {
            if (window && status == window->NewestSpot) announced << text;
        });
        window = SpotsWindow::open();
        window->Host->setText("127.0.0.1");
        window->Port->setValue(port);
        window->MyCall->setText("n0call");
        QTest::mouseClick(window->ConnectButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->link().spotCount() >= 8; }, 30000))
            << window->Status->text().toStdString();
    }
    void TearDown() override {
        ui::setAnnouncementSink({});
        UiTest::TearDown();
    }

    QString cell(int row, int column) const {
        return window->Spots->model()->index(row, column).data().toString();
    }
    QStringList shownCalls() const {
        QStringList calls;
        for (int row = 0; row < window->Spots->model()->rowCount(); ++row) {
            calls << cell(row, SpotsWindow::Call);
        }
        return calls;
    }

    Main* main = nullptr;
    SpotsWindow* window = nullptr;
    QStringList announced;
};

TEST_F(SpotsWindowTest, ListsSpotsNewestFirstFiltersThemAndSaysTheNewest) {
    EXPECT_EQ(shownCalls(), (QStringList{"DK2XY", "VK4CDI", "9A1CCY", "OH1LA", "ON4XYZ", "F6DKW",
                                         "G4DEZ", "OH6OKSA"}));
    const int last = 7;
    EXPECT_EQ(cell(last, SpotsWindow::Time), "08:49");
    EXPECT_EQ(cell(last, SpotsWindow::Frequency), "50313.0");
    EXPECT_EQ(cell(last, SpotsWindow::Band), "6m");
    EXPECT_EQ(cell(last, SpotsWindow::Locator), "KP32eq");
    EXPECT_EQ(cell(last, SpotsWindow::Bearing), "29");
    EXPECT_EQ(cell(last, SpotsWindow::Km), "1379.2");  // an independent haversine: 1379.2
    EXPECT_EQ(cell(last, SpotsWindow::Prop), "ES");
    EXPECT_EQ(cell(last, SpotsWindow::Spotter), "DJ9YE");
    EXPECT_EQ(cell(last, SpotsWindow::Mode), "FT8");
    EXPECT_EQ(cell(last, SpotsWindow::New), "new square") << "nothing stored, no log scored";
    EXPECT_EQ(cell(2, SpotsWindow::Locator), "centre of Croatia");
    EXPECT_EQ(cell(2, SpotsWindow::New), "") << "a country's centre names no square";
    EXPECT_EQ(cell(3, SpotsWindow::Locator), "centre of Finland") << "OH1LA's spot has none";
    expectCellsWhole(window->Spots);  // 10 GHz frequencies and country centres too
    EXPECT_TRUE(window->Status->text().contains(
        "3 bad lines skipped (1 control characters, 1 longer than 512 characters, 1 no "
        "frequency)"))
        << window->Status->text().toStdString();
    EXPECT_TRUE(window->Status->text().startsWith("Connected to 127.0.0.1:"));
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_TRUE(
        announced.back().startsWith("DK2XY on 432200.0 kHz, JO62qm, 84 degrees, 25.5 km, "
                                    "TR, new square, spotted by DL1ABC"))
        << announced.back().toStdString();

    window->BandFilter->setCurrentIndex(window->BandFilter->findText("2m"));
    EXPECT_EQ(shownCalls(), (QStringList{"ON4XYZ", "G4DEZ"}));
    window->BandFilter->setCurrentIndex(0);
    window->ModeFilter->setCurrentIndex(window->ModeFilter->findText("CW"));
    EXPECT_EQ(shownCalls(), (QStringList{"9A1CCY", "OH1LA"}));
    window->ModeFilter->setCurrentIndex(0);
    window->MaxKm->setValue(900);
    EXPECT_EQ(shownCalls(), (QStringList{"DK2XY", "9A1CCY", "ON4XYZ"}));
    window->MaxKm->setValue(0);
    // Spotters with a locator near me: DJ9YE in JO43hv (about 330 km) and DL1ABC in JO31ab
    // (506), not SM6FHZ in JO57tq (583), G4ALN in IO91vl (about 900) or the spotters without
    // a locator.
    window->MaxSpotterKm->setValue(550);
    EXPECT_EQ(shownCalls(), (QStringList{"DK2XY", "OH6OKSA"}));
}

TEST_F(SpotsWindowTest, ASpotGoesToTheCalculatorAndTurnsTheAntenna) {
    window->Spots->setCurrentIndex(window->Spots->model()->index(7, 0));
    window->Spots_Activated();
    EXPECT_EQ(main->StationCall->text(), "OH6OKSA");
    EXPECT_EQ(main->FarGRID->text(), "KP32eq");
    window->Spots->setCurrentIndex(window->Spots->model()->index(2, 0));
    window->Spots_Activated();
    EXPECT_EQ(main->StationCall->text(), "9A1CCY");
    EXPECT_EQ(main->FarLATdd->text().left(5), "45.18") << "Croatia's centre";

    const char* rotctldPort = std::getenv("LOXALON_ROTCTLD_PORT");
    ASSERT_NE(rotctldPort, nullptr) << "run through with_rotctld.sh";
    window->Spots->setCurrentIndex(window->Spots->model()->index(7, 0));
    QTest::mouseClick(window->TurnAntenna, Qt::LeftButton);
    EXPECT_TRUE(window->Status->text().endsWith("Connect the rotator in the Rotator window first"));
    RotatorWindow* rotator = RotatorWindow::open();
    rotator->Model->setCurrentIndex(rotator->Model->findData(2));
    rotator->PortPath->setText(QStringLiteral("127.0.0.1:") + rotctldPort);
    QTest::mouseClick(rotator->ConnectButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rotator->session().state() == station::RotatorSession::State::Connected; },
        30000));
    QTest::mouseClick(window->TurnAntenna, Qt::LeftButton);
    EXPECT_TRUE(window->Status->text().endsWith("Turning to 29 for OH6OKSA"))
        << window->Status->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(rotator->Azimuth->text().toDouble() - 29) <= 1; }, 60000));
}

TEST_F(SpotsWindowTest, MapShowsTheFilteredSpotsAndTheSpottersLines) {
    const QSize size(600, 600);
    const map_test::LayerPicture picture({52.5, 13.0}, 2500, size);
    const auto paint = [&] { return picture.paint(ui::paintSpotsLayer); };
    const auto at = [&](const QImage& image, double lat, double lon) {
        return picture.colourAt(image, {lat, lon});
    };
    const QImage all = paint();
    EXPECT_NE(at(all, 62.6875, 26.375), QColor(Qt::white)) << "OH6OKSA's dot in KP32eq";
    // Halfway along DJ9YE's line from JO43hv to KP32eq (the great circle's middle).
    EXPECT_NE(at(all, 58.5947, 16.3870), QColor(Qt::white)) << "the spotter's line";
    EXPECT_EQ(at(all, 45.18, 15.30), QColor(Qt::white)) << "Croatia's centre: a ring";
    const QPoint croatia = picture.pixelOf({45.18, 15.30});
    EXPECT_NE(all.pixelColor(croatia + QPoint(0, 4)), QColor(Qt::white)) << "its ring";

    window->BandFilter->setCurrentIndex(window->BandFilter->findText("2m"));
    EXPECT_EQ(at(paint(), 62.6875, 26.375), QColor(Qt::white)) << "filtered out of the map too";
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return SpotsWindow::instance() == nullptr; }, 10000));
    EXPECT_EQ(paint(), [&] {
        QImage blank(size, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        return blank;
    }());
}

TEST_F(SpotsWindowTest, SquaresStoredOrWorkedAreNotNewAndTheNodeAndCallAreKept) {
    ui::SpotsModel model;
    spots::Spot spot;
    spot.call = "OH6OKSA";
    spot.grid = "KP32eq";
    model.add({spot});
    EXPECT_TRUE(model.row(0).newSquare);
    model.setKnownSquares({"KP32"});
    EXPECT_FALSE(model.row(0).newSquare);

    QTest::mouseClick(window->ConnectButton, Qt::LeftButton);
    EXPECT_EQ(window->link().state(), spots::ClusterLink::State::Closed);
    EXPECT_EQ(window->ConnectButton->text(), "&Connect");
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return SpotsWindow::instance() == nullptr; }, 10000));
    window = SpotsWindow::open();
    EXPECT_EQ(window->Host->text(), "127.0.0.1");
    EXPECT_EQ(window->MyCall->text(), "n0call");
    EXPECT_NE(window->link().state(), spots::ClusterLink::State::Closed)
        << "a window with a node and a call connects when it opens";
}

}  // namespace
