// The WSJT-X window driven offscreen by a socket playing WSJT-X on 127.0.0.1: the heard
// list, a row into the calculator, following WSJT-X's DX call, logged stations stored on
// disk, Location and Highlight Callsign read back by that socket, and the antenna turned by
// a real rotctld (its port from with_rotctld.sh), and the heard stations on the rotator dial.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <cmath>
#include <cstdlib>

#include "MapPixels.h"
#include "UiTest.h"
#include "WsjtxTestSupport.h"
#include "geo/Convertions.h"
#include "ui/ListBox.h"
#include "ui/main/Main.h"
#include "ui/map/HeardLayer.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorDial.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/StationsList.h"
#include "ui/wsjtx/WsjtxWindow.h"

namespace {

using namespace wsjtx_test;

class WsjtxWindowTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        main = Main::open();
        Main::setValue(main->NearCalcFrom, 1, true);  // my station typed in decimal degrees
        main->MyLATdd->setText("41.729164");          // FN41gr
        main->MyLONdd->setText("-71.458333");
        window = WsjtxWindow::open();
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        port = probe.localPort();
        probe.close();
        window->Port->setValue(port);
        QTest::mouseClick(window->ListenButton, Qt::LeftButton);
        ASSERT_EQ(window->listener().port(), port) << window->Status->text().toStdString();
        // Heard by the window, as WSJT-X is once it sends; its Heartbeat answer read off.
        wsjtx.send(heartbeatDatagram(), port);
        ASSERT_FALSE(wsjtx.receive().isEmpty());
    }

    // Sends the datagrams and waits until the window has read them all.
    void send(const std::vector<QByteArray>& datagrams) {
        const uint64_t before = window->listener().read();
        for (const QByteArray& datagram : datagrams) wsjtx.send(datagram, port);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->listener().read() >= before + datagrams.size(); }, 20000));
    }

    QString cell(int row, int column) const {
        return window->Heard->model()->index(row, column).data().toString();
    }
    int rowOf(const QString& call) const {
        for (int row = 0; row < window->Heard->model()->rowCount(); ++row) {
            if (cell(row, WsjtxWindow::Call) == call) return row;
        }
        return -1;
    }

    Main* main = nullptr;
    WsjtxWindow* window = nullptr;
    uint16_t port = 0;
    FakeWsjtx wsjtx;
};

TEST_F(WsjtxWindowTest, HeardStationsAreListedFilteredAndSelectedIntoTheCalculator) {
    send({statusDatagram("", ""), decodeDatagram("CQ K1ABC FN42", -8, 45270000),
          decodeDatagram("K1ABC W9XYZ EN37", -3, 45270000),
          decodeDatagram("TNX BOB 73 GL", 0, 45270000),
          decodeDatagram("W9XYZ K1ABC -11", -12, 45285000),
          decodeDatagram("CQ TEST G4ABC/P", -20, 45300000)});
    Datagram wspr(10);
    wspr << true << uint32_t{45240000} << int32_t{-21} << 0.5 << uint64_t{144490500} << int32_t{0};
    wspr.utf8("DL1XYZ").utf8("JO62") << int32_t{37} << false;
    send({wspr.bytes()});
    ASSERT_EQ(window->Instances->count(), 1);
    EXPECT_EQ(window->Instances->item(0)->text(), "WSJT-X  FT8  144.174000 MHz  2m");
    QAbstractItemModel* shown = window->Heard->model();
    ASSERT_EQ(shown->rowCount(), 4);
    const int spot = rowOf("DL1XYZ");
    EXPECT_EQ(cell(spot, WsjtxWindow::Grid), "JO62");
    EXPECT_EQ(cell(spot, WsjtxWindow::Mode), "WSPR");
    EXPECT_EQ(cell(spot, WsjtxWindow::Snr), "-21");
    const int k1abc = rowOf("K1ABC");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Grid), "FN42") << "kept when heard again without it";
    EXPECT_EQ(cell(k1abc, WsjtxWindow::LastHeard), "12:34:45");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Snr), "-12");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Mode), "FT8");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Band), "2m");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Bearing), "22");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Km), "90.2");
    // To the centre of square FN42, as the score counts it (the km above: to its middle
    // sub-square's).
    EXPECT_EQ(cell(k1abc, WsjtxWindow::ContestKm), "94");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Stored), "new");
    EXPECT_EQ(cell(k1abc, WsjtxWindow::Country), "United States");
    // Heard without a grid: the way to its country's centre (52.77 N 1.47 W by the packaged
    // country file; 51 degrees, 5204 km by a plain great-circle sum), marked as such, and no
    // contest distance.
    const int g4abc = rowOf("G4ABC/P");
    EXPECT_EQ(cell(g4abc, WsjtxWindow::Country), "England");
    EXPECT_EQ(cell(g4abc, WsjtxWindow::Bearing), "51 (country)");
    EXPECT_EQ(cell(g4abc, WsjtxWindow::Km), "5204.5 (country)");
    EXPECT_EQ(cell(g4abc, WsjtxWindow::ContestKm), "");
    EXPECT_TRUE(window->Heard->model()
                    ->index(g4abc, WsjtxWindow::Bearing)
                    .data(Qt::AccessibleTextRole)
                    .toString()
                    .endsWith("km to the country's centre"));
    EXPECT_EQ(cell(0, WsjtxWindow::Call), "DL1XYZ") << "newest first";
    expectCellsWhole(window->Heard);  // a portable call and a country's way too

    window->Heard->sortByColumn(WsjtxWindow::Km, Qt::AscendingOrder);
    EXPECT_EQ(cell(1, WsjtxWindow::Call), "K1ABC") << "distances sort as numbers: 90.2 first";
    EXPECT_EQ(cell(3, WsjtxWindow::Call), "DL1XYZ");
    window->Heard->sortByColumn(WsjtxWindow::Snr, Qt::AscendingOrder);
    EXPECT_EQ(cell(0, WsjtxWindow::Call), "DL1XYZ");

    const struct {
        QCheckBox* box;
        int maxKm;
        QStringList calls;
    } filters[] = {
        {window->OnlyWithGrid, 0, {"DL1XYZ", "K1ABC", "W9XYZ"}},
        {window->OnlyCq, 0, {"G4ABC/P"}},
        {nullptr, 1000, {"K1ABC"}},
    };
    for (const auto& f : filters) {
        if (f.box) f.box->setChecked(true);
        window->MaxKm->setValue(f.maxKm);
        QStringList calls;
        for (int row = 0; row < shown->rowCount(); ++row) calls << cell(row, WsjtxWindow::Call);
        calls.sort();
        EXPECT_EQ(calls, f.calls);
        if (f.box) f.box->setChecked(false);
    }
    window->MaxKm->setValue(0);

    // Enter on a row: its call and grid become the far station, calculated.
    window->Heard->setFocus();
    window->Heard->setCurrentIndex(shown->index(rowOf("W9XYZ"), 0));
    QTest::keyClick(window->Heard, Qt::Key_Return);
    EXPECT_EQ(main->StationCall->text(), "W9XYZ");
    EXPECT_EQ(main->FarGRID->text(), "EN37");
    EXPECT_EQ(main->MyBearing->text(), "297");
}

TEST_F(WsjtxWindowTest, FarStationFollowsWsjtxDxCallWhileAsked) {
    send({statusDatagram("G4ABC", "IO91NP")});
    EXPECT_NE(main->StationCall->text(), "G4ABC") << "not followed while off";
    window->FollowDx->setChecked(true);
    send({statusDatagram("G4ABC", "IO91NP")});
    EXPECT_EQ(main->StationCall->text(), "G4ABC");
    EXPECT_EQ(main->FarGRID->text(), "IO91np");
    EXPECT_FALSE(main->MyBearing->text().isEmpty());
    send({statusDatagram("W9XY", "")});  // typing, the grid still incomplete
    EXPECT_EQ(main->StationCall->text(), "G4ABC");
}

TEST_F(WsjtxWindowTest, LoggedStationsJoinTheStoredStationsOnDisk) {
    StationsList* stations = StationsList::open();
    stations->StoredStations->rows().appendRow({"W9XYZ", "EN52", "-87.000000", "42.500000", "a"});
    Datagram qso(5);
    qso << int64_t{2461388} << uint32_t{16543727} << uint8_t{1};
    qso.utf8("W9XYZ").utf8("EN37WB") << uint64_t{144174000};
    qso.utf8("FT8").utf8("-11").utf8("-09").utf8("").utf8("").utf8("");
    qso << int64_t{2461388} << uint32_t{16543727} << uint8_t{1};
    Datagram adif(12);
    adif.utf8("<call:5>K1ABC <gridsquare:4>FN42 <mode:3>FT8 <eor>");

    send({qso.bytes()});
    EXPECT_EQ(stations->StoredStations->rows().size(), 1) << "off by default";
    window->MergeLogged->setChecked(true);
    send({qso.bytes(), adif.bytes()});
    ASSERT_EQ(stations->StoredStations->rows().size(), 2);
    EXPECT_EQ(stations->StoredStations->rows().cell(0, 1), "EN37wb") << "a stored call updated";
    EXPECT_EQ(stations->StoredStations->rows().cell(0, 4), "a");
    EXPECT_EQ(stations->StoredStations->rows().cell(1, 0), "K1ABC");
    const QByteArray onDisk = readFile(preferencesPath());
    EXPECT_TRUE(onDisk.contains("EN37wb"));
    EXPECT_TRUE(onDisk.contains("K1ABC"));

    send({decodeDatagram("CQ K1ABC FN42")});
    EXPECT_EQ(cell(rowOf("K1ABC"), WsjtxWindow::Stored), "stored");
}

TEST_F(WsjtxWindowTest, SendsMyGridWhileFollowingTheGpsAndHighlightsNewCalls) {
    window->SendMyGrid->setChecked(true);
    main->MyGRID->setText("FN31pq");
    GpsWindow* gps = GpsWindow::open();
    gps->Follow->setChecked(true);
    main->MyGRID->setText("FN31pr");
    main->MyGRID->setText("FN31");    // 4 characters: not sent
    main->MyGRID->setText("FN31pr");  // the same grid again: not sent
    QDataStream location(wsjtx.receive());
    uint32_t magic = 0, schema = 0, type = 0;
    QByteArray id, grid;
    location >> magic >> schema >> type >> id >> grid;
    EXPECT_EQ(type, 11u);
    EXPECT_EQ(grid, "FN31pr");
    EXPECT_TRUE(wsjtx.receive(500).isEmpty()) << "one Location for one grid";

    window->Highlight->setChecked(true);
    send({decodeDatagram("CQ K1ABC FN42"), decodeDatagram("CQ K1ABC FN42")});
    QDataStream highlight(wsjtx.receive());
    QByteArray call;
    highlight >> magic >> schema >> type >> id >> call;
    EXPECT_EQ(type, 13u);
    EXPECT_EQ(call, "K1ABC");
    EXPECT_TRUE(wsjtx.receive(500).isEmpty()) << "each call highlighted once";
}

TEST_F(WsjtxWindowTest, TurnsTheAntennaToTheChosenStation) {
    const char* rotctldPort = std::getenv("LOXALON_ROTCTLD_PORT");
    ASSERT_NE(rotctldPort, nullptr) << "run through with_rotctld.sh";
    send({decodeDatagram("CQ K1ABC FN42")});
    EXPECT_FALSE(window->TurnAntenna->isEnabled()) << "no station chosen";
    window->Heard->setCurrentIndex(window->Heard->model()->index(0, 0));
    EXPECT_TRUE(window->TurnAntenna->isEnabled());
    QTest::mouseClick(window->TurnAntenna, Qt::LeftButton);
    EXPECT_TRUE(window->Status->text().contains("Connect the rotator"));

    RotatorWindow* rotator = RotatorWindow::open();
    rotator->Model->setCurrentIndex(rotator->Model->findData(2));
    rotator->PortPath->setText(QStringLiteral("127.0.0.1:") + rotctldPort);
    QTest::mouseClick(rotator->ConnectButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rotator->session().state() == station::RotatorSession::State::Connected; },
        30000));
    QTest::mouseClick(window->TurnAntenna, Qt::LeftButton);
    // Said after the listening state, which stays in view.
    EXPECT_EQ(window->Status->text(),
              QString("Listening on port %1. Turning to 22 for K1ABC").arg(port));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(rotator->Azimuth->text().toDouble() - 22) <= 1; }, 60000));
}

// The calls of the heard stations marked on the dial, in its order.
QStringList heardOnDial(const RotatorDial* dial) {
    QStringList calls;
    for (const RotatorDial::Mark& mark : dial->shownMarks()) {
        if (mark.heard) calls << mark.call;
    }
    return calls;
}

// The Rotator window's dial marks the stations with a grid heard lately, at their bearing from
// my station, nearer ones nearer the centre and those beyond the range at the outer edge,
// whichever window opened first; the marks go with the WSJT-X window.
TEST_F(WsjtxWindowTest, RotatorDialMarksTheStationsHeardLately) {
    RotatorWindow* rotator = RotatorWindow::open();
    send({decodeDatagram("CQ K1ABC FN42"), decodeDatagram("K1ABC W9XYZ EN37"),
          decodeDatagram("W9XYZ G4ABC -10")});
    QTRY_COMPARE_WITH_TIMEOUT(heardOnDial(rotator->Dial), QStringList({"K1ABC", "W9XYZ"}), 10000);
    rotator->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return RotatorWindow::instance() == nullptr; }, 10000));
    rotator = RotatorWindow::open();
    RotatorDial* dial = rotator->Dial;
    EXPECT_EQ(heardOnDial(dial), QStringList({"K1ABC", "W9XYZ"}));
    rotator->StationRange->setValue(500);

    dial->resize(300, 300);
    QImage image(dial->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    dial->render(&image);
    const double my[] = {41.729164, -71.458333};
    const struct {
        const char* call;
        double lat, lon;
    } heard[] = {{"K1ABC", 42.5, -71.0}, {"W9XYZ", 47.5, -93.0}};
    for (const auto& station : heard) {
        SCOPED_TRACE(station.call);
        const double km = Convertions::Distance(my[0], my[1], station.lat, station.lon);
        const int bearing = Convertions::Heading(my[0], my[1], station.lat, station.lon);
        const QPointF at = dial->pointAt(bearing, 0.15 + 0.75 * std::min(km / 500, 1.0));
        // The mark's colour, unsmoothed, within a pixel of where it must be.
        int nearest = 3 * 255;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor seen =
                    image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
                nearest =
                    std::min(nearest, std::abs(seen.red() - 0) + std::abs(seen.green() - 150) +
                                          std::abs(seen.blue() - 70));
            }
        }
        EXPECT_LE(nearest, 24);
    }

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return WsjtxWindow::instance() == nullptr; }, 10000));
    EXPECT_TRUE(heardOnDial(dial).isEmpty());
}

// Listening from the moment it opens, the button says it listens again; a port another
// program holds is named so, with the way to share it; every heading reads whole.
TEST_F(WsjtxWindowTest, SaysItListensAndHowToShareATakenPort) {
    EXPECT_EQ(window->ListenButton->text(), "Restart &listening");
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    window->Port->setValue(other.localPort());
    QTest::mouseClick(window->ListenButton, Qt::LeftButton);
    EXPECT_FALSE(window->listener().isListening());
    EXPECT_TRUE(window->Status->text().contains("another program holds it"))
        << window->Status->text().toStdString();
    EXPECT_TRUE(window->Status->text().contains("multicast group"));
    EXPECT_EQ(window->ListenButton->text(), "&Listen");

    const QHeaderView* header = window->Heard->horizontalHeader();
    for (int column = 0; column < header->count() - 1; ++column) {
        const QString heading =
            window->Heard->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(heading))
            << heading.toStdString();
    }
}

TEST_F(WsjtxWindowTest, ListensAgainWithItsSettingsKeptInThePreferences) {
    window->Multicast->setText("not an address");
    QTest::mouseClick(window->ListenButton, Qt::LeftButton);
    EXPECT_TRUE(window->Status->text().contains("not a group address"));
    EXPECT_FALSE(window->listener().isListening());
    window->Multicast->setText("239.255.0.1");
    window->Interface->setText("lo");
    window->MergeLogged->setChecked(true);
    window->setGeometry(40, 50, 640, 480);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return WsjtxWindow::instance() == nullptr; }, 10000));
    window = WsjtxWindow::open();
    EXPECT_EQ(window->Port->value(), port);
    EXPECT_EQ(window->Multicast->text(), "239.255.0.1");
    EXPECT_EQ(window->Interface->text(), "lo");
    EXPECT_TRUE(window->MergeLogged->isChecked());
    EXPECT_FALSE(window->Highlight->isChecked());
    EXPECT_EQ(window->size(), QSize(640, 480));
}

}  // namespace

namespace {

TEST_F(WsjtxWindowTest, MapShowsHeardStationsNewestStrongest) {
    send({decodeDatagram("CQ K1ABC FN42"), decodeDatagram("K1ABC W9XYZ EN37"),
          decodeDatagram("W9XYZ G4ABC -10")});
    const map_test::LayerPicture picture({41.729164, -71.458333}, 2500, QSize(400, 400));
    const auto paint = [&] { return picture.paint(ui::paintHeardLayer); };
    const auto dotAt = [&](const QImage& image, double lat, double lon) {
        return picture.colourAt(image, {lat, lon});
    };
    const QImage image = paint();
    const QColor newest = dotAt(image, 47.479164, -93.041667);  // EN37, heard last
    const QColor older = dotAt(image, 42.479164, -71.041667);   // FN42
    EXPECT_NE(newest, QColor(Qt::white));
    EXPECT_NE(older, QColor(Qt::white));
    EXPECT_LT(newest.green(), older.green()) << "the newest is painted strongest";

    // Heard without a grid: a hollow ring at the country's centre (Canada's 44.35 N 78.75 W in
    // the packaged country file), never a dot where the station would seem to be.
    send({decodeDatagram("CQ VE3ABC")});
    const QImage withRing = paint();
    const QPoint centre = picture.pixelOf({44.35, -78.75});
    EXPECT_EQ(withRing.pixelColor(centre), QColor(Qt::white));
    EXPECT_NE(withRing.pixelColor(centre + QPoint(6, 0)), QColor(Qt::white));

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return WsjtxWindow::instance() == nullptr; }, 10000));
    EXPECT_EQ(dotAt(paint(), 47.479164, -93.041667), QColor(Qt::white));
}

}  // namespace
