// The Aircraft Scatter window against the real dump1090 (with_dump1090.sh) fed with our
// frames, and a real rotctld (with_rotctld.sh) for "Turn the antenna": the row a screen reader
// reads, the side view's mark, the aircraft on the map, the antenna turned to the aircraft, and
// the window opened from the Station menu.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>
#include <cstdlib>

#include "MapPixels.h"
#include "ModeS.h"
#include "UiTest.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "ui/main/Main.h"
#include "ui/map/AircraftLayer.h"
#include "ui/planes/PathSideView.h"
#include "ui/planes/PlanesWindow.h"
#include "ui/station/RotatorWindow.h"

namespace {

int envPort(const char* name) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : 0;
}

class PlanesWindowTest : public ui_test::UiTest {
  protected:
    // The calculator with my station JN27 (47.5 N 5 E) and the far one JO24 (54.5 N 5 E):
    // 778 km along a meridian.
    static Main* openCalculator() {
        Main* main = Main::open();
        main->MyGRID->setText("JN27");
        Main::setValue(main->NearCalcFrom, 0, true);
        main->ReCalcMyData_Action();
        Main::setValue(main->FarCalcFrom, 0, true);
        main->FarGRID->setText("JO24");
        main->CalcButton_Action();
        return main;
    }
};

TEST_F(PlanesWindowTest, ShowsTheCrossingAircraftAndTurnsTheAntennaToIt) {
    const int rawPort = envPort("LOXALON_DUMP1090_RAW_PORT");
    const int sbsPort = envPort("LOXALON_DUMP1090_SBS_PORT");
    const int rotctldPort = envPort("LOXALON_ROTCTLD_PORT");
    ASSERT_TRUE(rawPort > 0 && sbsPort > 0 && rotctldPort > 0)
        << "run through with_rotctld.sh and with_dump1090.sh";

    Main* main = openCalculator();

    plistDict& root = *plist_code::plistFile->root;
    root.SetInteger("RotatorModel", 2);
    root.SetString("RotatorPort", "127.0.0.1:" + std::to_string(rotctldPort));
    RotatorWindow* rotator = RotatorWindow::open();
    rotator->session().setPollIntervalMs(200);
    click(rotator->ConnectButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rotator->Status->text() == "connected"; }, 10000));

    // From the Station menu, beside the other items.
    QAction* item = main->findChild<QAction*>("StationPlanes");
    ASSERT_NE(item, nullptr);
    item->trigger();
    PlanesWindow* window = PlanesWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Band->currentData().toInt(), 1296);
    EXPECT_DOUBLE_EQ(window->KFactor->value(), 1.33);
    EXPECT_DOUBLE_EQ(window->Fresnel->value(), 0.6);
    for (QWidget* control : std::initializer_list<QWidget*>{
             window->Host, window->Port, window->JsonFolder, window->ConnectButton, window->Band,
             window->KFactor, window->Fresnel, window->MyHeight, window->MyHorizon,
             window->FarHeight, window->FarHorizon, window->Aircraft, window->SideView,
             window->TurnAntenna}) {
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }

    window->Host->setText("127.0.0.1");
    window->Port->setValue(sbsPort);
    click(window->ConnectButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->receiver().isConnected(); }, 20000))
        << window->Status->text().toStdString();

    // 1.5° west of the path's middle (51 N), flying east at 480 kt, 38,000 ft: 105 km, about
    // 7 minutes away, well above the 9,200 m or so the middle of 778 km needs.
    QTcpSocket raw;
    raw.connectToHost("127.0.0.1", static_cast<quint16>(rawPort));
    ASSERT_TRUE(raw.waitForConnected(10000));
    const auto send = [&] {
        for (const std::string& frame :
             {modes::identification(0x3C4B23, "DLH4AB"), modes::velocity(0x3C4B23, 480, 90, 0),
              modes::position(0x3C4B23, 51.0, 3.5, 38000, false),
              modes::position(0x3C4B23, 51.0, 3.5, 38000, true)})
            raw.write((frame + "\n").c_str());
        raw.flush();
    };
    const auto listed = [&] {
        return window->Aircraft->rowCount() == 1 &&
               window->Aircraft->item(0, 0)->text() == "DLH4AB";
    };
    for (int round = 0; round < 60 && !listed(); ++round) {
        send();
        QTest::qWait(250);
    }
    ASSERT_TRUE(listed());

    const QString spoken = window->Aircraft->item(0, 3)->data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(
        QRegularExpression("^DLH4AB, [678] minutes, 11,600 m, 2,[0-9]00 m above the path, good$")
            .match(spoken)
            .hasMatch())
        << spoken.toStdString();
    EXPECT_EQ(window->Aircraft->item(0, PlanesWindow::Rating)->text(), "good");

    // The side view marks it in the rating's colour where it will cross, near the middle.
    ui::PathSideView* view = window->SideView;
    const QRegularExpressionMatch mark = QRegularExpression("DLH4AB at (3[89][0-9]) km, 11,600 m")
                                             .match(view->accessibleDescription());
    ASSERT_TRUE(mark.hasMatch()) << view->accessibleDescription().toStdString();
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), "Side view of the path");
    view->resize(480, 160);
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    EXPECT_EQ(
        image.pixelColor(view->pointAt(mark.captured(1).toDouble(), 38000 * 0.3048).toPoint()),
        QColor(0, 90, 200));

    // The map shows it where it is now, in the same colour, with its track.
    const auto trail = window->trails().value(0x3C4B23);
    ASSERT_FALSE(trail.empty());
    const map_test::LayerPicture picture({47.5, 5.0}, 1000, QSize(400, 400));
    EXPECT_EQ(picture.colourAt(picture.paint(ui::paintAircraftLayer),
                               {trail.back().lat, trail.back().lon}),
              QColor(0, 90, 200));

    // Turn the antenna: the dummy rotator arrives at the aircraft's azimuth from my station
    // (a little west of north).
    window->Aircraft->setCurrentCell(0, 0);
    click(window->TurnAntenna);
    EXPECT_TRUE(window->Status->text().startsWith("Turning to 34"))
        << window->Status->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(rotator->Azimuth->text().toDouble() - 345) < 3; }, 90000))
        << rotator->Azimuth->text().toStdString();
}

TEST_F(PlanesWindowTest, SaysWhatIsMissing) {
    Main::open();
    PlanesWindow* window = PlanesWindow::open();
    window->refresh();
    EXPECT_EQ(window->Status->text(), "Enter my station and the far station in the calculator");
    click(window->TurnAntenna);
    EXPECT_EQ(window->Status->text(), "Choose an aircraft first");
    window->Host->clear();
    click(window->ConnectButton);
    EXPECT_EQ(window->Status->text(), "Give the receiver's host or its aircraft.json folder");
}

// A receiver that closes in the middle of a line: the window keeps the whole line's aircraft,
// says what happened, and goes on answering.
TEST_F(PlanesWindowTest, AReceiverClosingMidLineIsToldAndTheWindowGoesOn) {
    openCalculator();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        socket->write(
            "MSG,3,1,1,4CA1B2,1,2026/12/13,21:51:29.830,2026/12/13,21:51:30.133,,"
            "38000,,,51.0,5.0,,,0,0,0,0\nMSG,3,1,1,4CA1B3,1,2026/12/13,21:5");
        socket->disconnectFromHost();
    });
    PlanesWindow* window = PlanesWindow::open();
    window->Host->setText("127.0.0.1");
    window->Port->setValue(server.serverPort());
    click(window->ConnectButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Status->text().contains("closed the connection"); }, 20000))
        << window->Status->text().toStdString();
    EXPECT_EQ(window->receiver().halfLines(), 1u);
    EXPECT_TRUE(window->Status->text().endsWith("; line 2: cut off when the receiver closed"))
        << window->Status->text().toStdString();
    window->refresh();
    ASSERT_EQ(window->Aircraft->rowCount(), 1);
    EXPECT_EQ(window->Aircraft->item(0, 0)->text(), "4CA1B2");
    EXPECT_EQ(window->Aircraft->item(0, PlanesWindow::Rating)->text(), "now");
}

TEST(PlanesRowText, ReadsLikeASentence) {
    planes::Scatter figures;
    figures.minutes = 9.2;
    figures.marginM = 1230;
    figures.rating = planes::Rating::Good;
    EXPECT_EQ(PlanesWindow::rowText("DLH4AB", figures, 10690),
              "DLH4AB, 9 minutes, 10,700 m, 1,200 m above the path, good");
    figures.minutes = 0.2;
    figures.marginM = -340;
    figures.rating = planes::Rating::Low;
    EXPECT_EQ(PlanesWindow::rowText("4CA1B2", figures, 8000),
              "4CA1B2, at the path now, 8,000 m, 300 m too low, low");
    figures.minutes = NAN;
    EXPECT_EQ(PlanesWindow::rowText("4CA1B2", figures, 8000),
              "4CA1B2, not heading to the path, 8,000 m, 300 m too low, low");
}

}  // namespace
