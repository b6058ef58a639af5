// The map window on the offscreen platform, on a preferences file with 100,000 stored stations.
#include "../ui/ListWindowTest.h"
#include "MapPixels.h"
#include "geo/Convertions.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "ui/MenuBar1.h"
#include "ui/MessageBox.h"
#include "ui/map/MapWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/StationsList.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

using ui_test::Rows;

class MapWindowTest : public ui_test::ListWindowTest {
  protected:
    // Stations spread over the world, "S0" ... "S99999"; S0 stands alone near Paris.
    static Rows manyStations() {
        Rows rows;
        rows.reserve(100000);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> lat(-70, 75), lon(-180, 180);
        rows.push_back({"S0", "JN18eu", "2.35", "48.85", ""});
        for (int i = 1; i < 100000; ++i) {
            const double a = lat(random), o = lon(random);
            if (std::abs(a - 48.85) < 0.5 && std::abs(o - 2.35) < 0.5) continue;
            rows.push_back({QString("S%1").arg(i),
                            QString::fromStdString(Convertions::DDtoGRID(a, o)),
                            QString::number(o, 'f', 6), QString::number(a, 'f', 6), ""});
        }
        return rows;
    }

    void openMap() {
        main->MyLATdd->setText("42.479165");
        main->MyLONdd->setText("-71.041671");
        main->MyGRID->setText("FN42ll");
        QAction* item = qobject_cast<MenuBar1*>(main->layout()->menuBar())->item("WindowMap");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "Map");
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        item->trigger();
        map = MapWindow::instance();
        ASSERT_NE(map, nullptr);
        QCoreApplication::processEvents();
    }

    MapWindow* map = nullptr;
};

TEST_F(MapWindowTest, ShowsTheStoredStationsAndFollowsTheCalculator) {
    const Rows stations = manyStations();
    start(stations, {{"Home", "FN42ll", "-71.041671", "42.479165"}});
    openMap();
    map::MapRenderer& renderer = map->Canvas->renderer();
    EXPECT_EQ(renderer.stations().size(), stations.size());
    ASSERT_EQ(renderer.locations().size(), 1u);
    EXPECT_EQ(renderer.projection().centre().lat, 42.479165);
    // Places of known kind: my station in the middle of the whole world, S0's dot near Paris,
    // the corner outside the rim, and coastlines drawn.
    const QImage image = map->Canvas->grab().toImage();
    const QSize size = map->Canvas->size();
    const map::MapView world = map->Canvas->view();
    EXPECT_TRUE(map_test::colourNear(image, map->Canvas->middle(), map::paint::kMy));
    EXPECT_TRUE(map_test::colourNear(
        image, map_test::pixelOf({42.479165, -71.041671}, {48.85, 2.35}, size, world),
        map::paint::kStation));
    EXPECT_EQ(image.pixelColor(0, 0), map::paint::kOutside);
    EXPECT_GT(map_test::pixelsOf(image, map::paint::kCoast), 10);
    EXPECT_FALSE(renderer.farStation());

    // A far-station result redraws the map with it.
    main->FarGRID->setText("JO01");
    main->FarCalcFrom[0]->setChecked(true);
    main->CalcButton_Action();
    QCoreApplication::processEvents();
    ASSERT_TRUE(renderer.farStation());
    EXPECT_NEAR(renderer.farStation()->position.lat, 51.479165, 1e-6);
    EXPECT_EQ(renderer.farStation()->label, "JO01");

    // A new my station moves the centre.
    main->NearCalcFrom[1]->setChecked(true);  // typed in decimal degrees
    main->MyLATdd->setText("51.5");
    main->MyLONdd->setText("0.1");
    QCoreApplication::processEvents();
    EXPECT_EQ(renderer.projection().centre().lon, 0.1);

    // A double-click on a stored station makes it the far station, computed at once.
    const map::PlanePoint paris = renderer.projection().forward({48.85, 2.35});
    map->Canvas->setView({0.5, paris});
    QTest::mouseDClick(map->Canvas, Qt::LeftButton, {}, map->Canvas->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(main->StationCall->text(), "S0");
    EXPECT_EQ(main->FarGRID->text(), "JN18eu");
    EXPECT_EQ(main->DistanceKM->text(), "335.4");
    EXPECT_EQ(main->MyBearing->text(), "150");
    ASSERT_TRUE(renderer.farStation());
    EXPECT_EQ(renderer.farStation()->label, "S0");

    // The status line describes the pointer.
    QTest::mouseMove(map->Canvas, map->Canvas->middle().toPoint());
    const QString line = map->PointerText->text();
    EXPECT_TRUE(line.startsWith(QString("JN18eu    150\u00b0    335.")) &&
                line.contains(" km    LON 2.3") && line.contains("  LAT 48.8"))
        << line.toStdString();
    // A screen reader reads the line itself.
    QAccessibleInterface* pointer = QAccessible::queryAccessibleInterface(map->PointerText);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->text(QAccessible::Name), line);
}

TEST_F(MapWindowTest, KeyboardZoomsLooksAroundAndPicks) {
    start({{"S0", "JN18eu", "2.35", "48.85", ""}});
    openMap();
    ui::MapCanvas* canvas = map->Canvas;
    canvas->setFocus();
    const double world = canvas->view().kmPerPixel;
    QTest::keyClick(canvas, Qt::Key_Plus);
    EXPECT_NEAR(canvas->view().kmPerPixel, world / 1.5, 1e-9);
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_GT(canvas->view().look.x, 0);
    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EQ(canvas->view().look.x, 0);
    EXPECT_NEAR(canvas->view().kmPerPixel, world, 1e-9);
    // Zoom stops at its ends, however often it is asked.
    for (int i = 0; i < 40; ++i) QTest::keyClick(canvas, Qt::Key_Minus);
    EXPECT_EQ(canvas->view().kmPerPixel, map::MapView::kMaxKmPerPixel);
    for (int i = 0; i < 60; ++i) QTest::keyClick(canvas, Qt::Key_Plus);
    EXPECT_EQ(canvas->view().kmPerPixel, map::MapView::kMinKmPerPixel);

    // The buttons zoom about the same middle the map is drawn around: my station stays put.
    for (int i = 0; i < 20; ++i) map->ZoomIn->click();
    EXPECT_NEAR(canvas->view().look.x, 0, 1e-9);
    EXPECT_NEAR(canvas->view().look.y, 0, 1e-9);
    for (int i = 0; i < 20; ++i) map->ZoomOut->click();
    EXPECT_NEAR(canvas->view().look.x, 0, 1e-9);

    // Return with no station at the cross says so, on the status line and to a screen reader.
    canvas->setFocus();
    canvas->setView({2, {0, 0}});
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(map->PointerText->text(), "No stored station at the cross");
    EXPECT_EQ(announced(map), "No stored station at the cross");
    EXPECT_EQ(main->StationCall->text(), "");

    // Return picks the station nearest the middle of the view.
    const map::PlanePoint paris = canvas->renderer().projection().forward({48.85, 2.35});
    canvas->setView({2, {paris.x + 10, paris.y}});
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(main->StationCall->text(), "S0");

    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(canvas);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), "Map");
    // Every control has a name for assistive technology and takes the focus from the keyboard.
    for (QWidget* control :
         std::initializer_list<QWidget*>{canvas, map->PointerText, map->ZoomIn, map->ZoomOut,
                                         map->WholeWorld, map->Print, map->Export, map->CentreOn}) {
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(named, nullptr);
        EXPECT_FALSE(named->text(QAccessible::Name).isEmpty())
            << control->objectName().toStdString();
        EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << control->objectName().toStdString();
    }
}

// The sheet from the window: exported through a temporary file, printed to a PDF printer, and
// the status line says what happened.
TEST_F(MapWindowTest, ExportsAndPrintsTheSheet) {
    start({{"S0", "JN18eu", "2.35", "48.85", ""}});
    openMap();
    const QString folder = QDir::tempPath() + "/loxalon-map-window-sheet";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString svg = folder + "/map.svg";
    ASSERT_TRUE(map->exportSheet(svg, map::SheetFormat::Svg, {}, QPageSize::A4));
    EXPECT_EQ(map->PointerText->text(), "Wrote " + svg);
    QFile written(svg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("My station: FN42ll"));
    EXPECT_FALSE(QFile::exists(svg + ".partial"));

    EXPECT_FALSE(map->exportSheet(folder + "/no/such/map.png", map::SheetFormat::Png, {800, 800},
                                  QPageSize::A4));
    EXPECT_EQ(map->PointerText->text(), "cannot write " + folder + "/no/such/map.png");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + "/printed.pdf");
    map->printSheet(printer);
    EXPECT_EQ(map->PointerText->text(), "Sent the map to the printer");
    const QString text = folder + "/printed.txt";
    ASSERT_EQ(std::system(("pdftotext " + folder + "/printed.pdf " + text).toUtf8().constData()),
              0);
    QFile words(text);
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    EXPECT_TRUE(words.readAll().contains("My station: FN42ll"));
    QDir(folder).removeRecursively();
}

// A port of 127.0.0.1 nobody listens on (bound for a moment, then released).
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// The wedge and the requested heading follow a real rotctld with Hamlib's dummy rotator,
// started on a free port of 127.0.0.1 and stopped by its pid; Ctrl+click and Ctrl+Return at the
// cross turn the antenna after one confirmation, kept in the preferences; the beam goes when
// the Rotator window closes.
TEST_F(MapWindowTest, BeamAndRequestedHeadingFollowTheRotatorTurnedFromTheMap) {
    start({});
    const int port = freePort();
    QProcess rotctld;
    rotctld.start("rotctld", {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
    ASSERT_TRUE(rotctld.waitForStarted());
    RotatorWindow* rotator = RotatorWindow::open();
    openMap();
    map::MapRenderer& renderer = map->Canvas->renderer();
    EXPECT_FALSE(renderer.beam());
    QStringList asked;
    int answer = 1;  // Cancel
    ui::setChoiceSink([&](const QString& text, const QStringList&) {
        asked << text;
        return answer;
    });
    // Not connected: the map says so and asks nothing.
    const QPointF middle = map->Canvas->middle();
    QTest::mouseClick(map->Canvas, Qt::LeftButton, Qt::ControlModifier, middle.toPoint());
    EXPECT_EQ(map->PointerText->text(), "Connect the rotator in the Rotator window first");
    EXPECT_TRUE(asked.isEmpty());

    station::RotatorConnection connection;
    connection.model = 2;
    connection.port = "127.0.0.1:" + std::to_string(port);
    // rotctld may still be binding its port: try again until the session connects.
    for (int i = 0;
         i < 50 && rotator->session().state() != station::RotatorSession::State::Connected; ++i) {
        rotator->session().open(connection);
        QTest::qWait(200);
    }
    ASSERT_EQ(rotator->session().state(), station::RotatorSession::State::Connected);
    rotator->session().setPollIntervalMs(100);
    QTRY_VERIFY_WITH_TIMEOUT(renderer.beam(), 20000);
    EXPECT_EQ(renderer.beam()->width, MapWindow::kDefaultBeamWidth);
    EXPECT_FALSE(renderer.beam()->requested);

    // Ctrl+click on Halifax, 65 degrees from Boston (truncated, as the calculator gives it),
    // near enough for a pixel to be a fraction of a degree: refused once, then agreed.
    const map::GeoPoint my{42.479165, -71.041671}, halifax{44.65, -63.57};
    const int toHalifax = Convertions::Heading(my.lat, my.lon, halifax.lat, halifax.lon);
    map->Canvas->setView({2, {}});
    const QPoint atHalifax =
        map_test::pixelOf(my, halifax, map->Canvas->size(), map->Canvas->view()).toPoint();
    QTest::mouseClick(map->Canvas, Qt::LeftButton, Qt::ControlModifier, atHalifax);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Turn the antenna to ")) << asked[0].toStdString();
    EXPECT_EQ(map->PointerText->text(), "The antenna was not turned");
    EXPECT_FALSE(rotator->session().requested());
    EXPECT_FALSE(plist_code::plistFile->root->GetBoolean(MapWindow::kTurnOnClickKey, false));

    answer = 0;  // Turn
    QTest::mouseClick(map->Canvas, Qt::LeftButton, Qt::ControlModifier, atHalifax);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(plist_code::plistFile->root->GetBoolean(MapWindow::kTurnOnClickKey, false));
    ASSERT_TRUE(rotator->session().requested());
    const double requested = *rotator->session().requested();
    EXPECT_NEAR(requested, toHalifax, 1);
    EXPECT_TRUE(map->PointerText->text().startsWith(
        QString("Turning the antenna to %1\u00b0, toward FN").arg(requested)))
        << map->PointerText->text().toStdString();
    EXPECT_EQ(announced(map), map->PointerText->text());
    // The line shows where it goes while the wedge moves there; arrived, the line goes.
    QTRY_VERIFY_WITH_TIMEOUT(renderer.beam() && renderer.beam()->requested == requested, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!renderer.beam()->requested, 60000);
    EXPECT_NEAR(renderer.beam()->heading, requested, 2);
    EXPECT_EQ(rotator->Status->text(), QString("Arrived at %1.0").arg(requested));

    // The keyboard way: the cross on the map and Ctrl+Return, asking nothing again. A turn
    // asked for elsewhere (here the session itself, as WSJT-X does) shows the same way.
    map->Canvas->setView(
        {map->Canvas->view().kmPerPixel, renderer.projection().forward({my.lat + 10, my.lon})});
    map->Canvas->setFocus();
    key(map->Canvas, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(rotator->session().requested());
    EXPECT_NEAR(*rotator->session().requested(), 0, 1);
    QTRY_VERIFY_WITH_TIMEOUT(renderer.beam()->requested, 20000);
    rotator->session().turnTo(80);
    QTRY_VERIFY_WITH_TIMEOUT(renderer.beam()->requested == 80.0, 20000);
    EXPECT_EQ(rotator->Status->text(), "Turning to 80.0");
    // Stopped on its way, the line goes and the wedge stays where the antenna stopped.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(renderer.beam()->heading - requested) > 3, 20000);
    click(rotator->StopButton);
    EXPECT_FALSE(renderer.beam()->requested);
    EXPECT_TRUE(rotator->Status->text().startsWith("Stopped at "));

    // Beyond the rim there is nothing to turn to.
    map->Canvas->showWholeWorld();
    QTest::mouseClick(map->Canvas, Qt::LeftButton, Qt::ControlModifier, QPoint(1, 1));
    EXPECT_EQ(map->PointerText->text(), "Beyond the antipode: nothing to turn to");

    rotator->close();
    QTRY_VERIFY_WITH_TIMEOUT(!renderer.beam(), 20000);
    ui::setChoiceSink({});
    ::kill(static_cast<pid_t>(rotctld.processId()), SIGTERM);
    rotctld.waitForFinished();
}

// "Centre on…" takes a grid, LAT,LON or a stored call, is kept in the preferences, and Home goes
// back to my station.
// Centring on another place moves the view only: the map stays my station's (its dot, its
// label and the bearings from it), the zoom stays, and M, the button or Home come back.
TEST_F(MapWindowTest, CentresTheViewOnAnotherPlaceAndComesBack) {
    start({{"S0", "JN18eu", "2.35", "48.85", ""}});
    openMap();
    const map::GeoPoint my{42.479165, -71.041671};
    map->Canvas->setView({5, {}});
    // The window is opened again below: its renderer is asked for each time.
    auto lookingAt = [&](map::GeoPoint place) {
        const map::PlanePoint expected = map->Canvas->renderer().projection().forward(place);
        return std::abs(map->Canvas->view().look.x - expected.x) < 1e-6 &&
               std::abs(map->Canvas->view().look.y - expected.y) < 1e-6;
    };
    const struct {
        const char* typed;
        map::GeoPoint place;
    } cases[] = {
        {"JO01", {51.479165, 0.95833}}, {"-33.5, 151.25", {-33.5, 151.25}}, {"s0", {48.85, 2.35}}};
    for (const auto& c : cases) {
        map->CentreOn->setText(c.typed);
        QTest::keyClick(map->CentreOn, Qt::Key_Return);
        EXPECT_TRUE(lookingAt(c.place)) << c.typed;
        EXPECT_EQ(map->Canvas->view().kmPerPixel, 5) << c.typed;
        EXPECT_EQ(map->Canvas->renderer().projection().centre().lat, my.lat) << c.typed;
        EXPECT_EQ(plist_code::plistFile->root->GetString(MapWindow::kCentreOnKey), c.typed);
    }
    EXPECT_EQ(map->PointerText->text(), "Map centred on S0");
    // Bearings on the status line are still from my station.
    const int toParis = Convertions::Heading(my.lat, my.lon, 48.85, 2.35);
    const QString middle = map->Canvas->describe(map->Canvas->middle());
    EXPECT_TRUE(middle.startsWith(QString("JN18eu    %1\u00b0").arg(toParis)))
        << middle.toStdString();
    // Zoomed out, my station's dot and label are at my station, clear of the others.
    map->Canvas->setView({20, map->Canvas->view().look});
    const QImage image = map->Canvas->grab().toImage();
    const QPointF myPixel = map::MapRenderer::toPixel({}, map->Canvas->size(), map->Canvas->view());
    EXPECT_TRUE(map_test::colourNear(image, myPixel, map::paint::kMy));
    std::vector<QRectF> boxes;
    for (const map::PlacedLabel& label : map->Canvas->renderer().labels()) {
        if (label.kind == map::PlacedLabel::Kind::MyStation) {
            EXPECT_EQ(label.text, "FN42ll");
            EXPECT_LT(QLineF(label.box.center(), myPixel).length(), 60);
        }
        for (const QRectF& box : boxes) EXPECT_FALSE(box.intersects(label.box));
        boxes.push_back(label.box);
    }
    EXPECT_FALSE(boxes.empty());

    map->CentreOn->setText("ZZ99");
    QTest::keyClick(map->CentreOn, Qt::Key_Return);
    EXPECT_EQ(map->PointerText->text(),
              "ZZ99 is neither a grid, LAT,LON nor a stored call with a position");
    EXPECT_TRUE(lookingAt({48.85, 2.35}));

    // My station moving under the view keeps the place in the middle.
    main->NearCalcFrom[1]->setChecked(true);
    main->MyLATdd->setText("51.5");
    QCoreApplication::processEvents();
    EXPECT_EQ(map->Canvas->renderer().projection().centre().lat, 51.5);
    EXPECT_TRUE(lookingAt({48.85, 2.35}));

    // Kept when the map opens again, at the whole world's zoom.
    map->close();
    QCoreApplication::processEvents();
    map = MapWindow::open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lookingAt({48.85, 2.35}));
    EXPECT_GT(map->Canvas->view().kmPerPixel, 10);

    // Back to my station, at the same zoom: the key M, the button; Home shows the whole world.
    const struct {
        const char* how;
        std::function<void()> back;
        bool wholeWorld;
    } ways[] = {
        {"M", [&] { QTest::keyClick(map->Canvas, Qt::Key_M); }, false},
        {"button", [&] { map->MyStation->click(); }, false},
        {"Home", [&] { QTest::keyClick(map->Canvas, Qt::Key_Home); }, true},
    };
    for (const auto& way : ways) {
        map->CentreOn->setText("S0");
        QTest::keyClick(map->CentreOn, Qt::Key_Return);
        map->Canvas->setView({3, map->Canvas->view().look});
        way.back();
        EXPECT_EQ(map->Canvas->view().look.x, 0) << way.how;
        EXPECT_EQ(map->Canvas->view().look.y, 0) << way.how;
        EXPECT_EQ(map->Canvas->view().kmPerPixel == 3, !way.wholeWorld) << way.how;
        EXPECT_EQ(map->CentreOn->text(), "") << way.how;
        EXPECT_EQ(plist_code::plistFile->root->GetString(MapWindow::kCentreOnKey), "") << way.how;
    }
    EXPECT_EQ(map->MyStation->accessibleName(), "Back to my station, keeping the zoom");
}

TEST_F(MapWindowTest, ClosesWithEscapeAndCtrlW) {
    start({});
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        openMap();
        map->activateWindow();
        map->Canvas->setFocus();
        QTest::keySequence(map->Canvas, keys);
        QCoreApplication::processEvents();
        EXPECT_EQ(MapWindow::instance(), nullptr) << keys.toString().toStdString();
    }
}

// At its narrowest the window still shows the whole status line, wrapped.
TEST_F(MapWindowTest, NarrowWindowKeepsTheStatusLine) {
    start({});
    openMap();
    map->resize(map->minimumWidth(), 400);
    map->PointerText->setText(map->Canvas->describe({1, 1}) + "  " + map->Canvas->describe({2, 2}));
    QCoreApplication::processEvents();
    map->layout()->activate();
    const QLabel* line = map->PointerText;
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    EXPECT_LE(line->width(), map->width());
}

TEST_F(MapWindowTest, FollowsTheListsInTheirWindows) {
    start({{"S0", "JN18eu", "2.35", "48.85", ""}, {"NOPLACE", "", "", "", ""}});
    openMap();
    // A row without a position has no place on the map.
    EXPECT_EQ(map->Canvas->renderer().stations().size(), 1u);
    StationsList* stations = StationsList::open();
    stations->StoredStations->rows().appendRow({"G4ABC", "IO91wm", "-0.1", "51.5", ""});
    QCoreApplication::processEvents();
    ASSERT_EQ(map->Canvas->renderer().stations().size(), 2u);
    EXPECT_EQ(map->Canvas->renderer().stations()[1].label, "G4ABC");
}

TEST_F(MapWindowTest, RemembersItsSizeAndPosition) {
    start({});
    openMap();
    map->resize(640, 520);
    map->move(40, 60);
    map->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(MapWindow::instance(), nullptr);
    plistDict& root = *plist_code::plistFile->root;
    ASSERT_TRUE(root.Exists(MapWindow::kWindowKey));
    EXPECT_EQ(root.child(MapWindow::kWindowKey)->child("WindowPos")->GetInteger("width"), 640);

    MapWindow* again = MapWindow::open();
    EXPECT_EQ(again->size(), QSize(640, 520));
    EXPECT_EQ(again->windowTitle(), "Map");
}

}  // namespace
