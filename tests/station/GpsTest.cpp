// The GPS window and loxalon-cli gps against a real gpsd: gpsfake replays a track (see
// make_track.py) that moves east across the line between FN42ll and FN42ml and then loses
// the fix, over and over. The port comes from the wrapper script with_gpsd.sh.
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "StationTestSupport.h"
#include "UiTest.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "station/GpsSession.h"
#include "ui/main/Main.h"
#include "ui/station/Announce.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/SkyView.h"

namespace {

using station_test::daemonPort;
using station_test::waitFor;

const int kTrackCycleMs = 30000;  // one pass of the replayed track and then some

class GpsTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        port = daemonPort("LOXALON_GPSD_PORT");
        ASSERT_GT(port, 0) << "run through with_gpsd.sh";
        main = Main::open();
        ASSERT_NE(main, nullptr);
    }

    // The GPS window, connected to gpsd at port of 127.0.0.1 through the saved settings.
    GpsWindow* openGps(int gpsdPort) {
        plistDict& root = *plist_code::plistFile->root;
        root.SetString("GpsdHost", "127.0.0.1");
        root.SetInteger("GpsdPort", gpsdPort);
        return GpsWindow::open();
    }

    int port = 0;
    Main* main = nullptr;
};

TEST_F(GpsTest, ShowsTheFixAndMakesItMyStation) {
    GpsWindow* gps = openGps(port);
    ASSERT_TRUE(waitFor([&] { return gps->UseAsMyStation->isEnabled(); }, kTrackCycleMs));
    EXPECT_TRUE(gps->State->text() == "3D fix" || gps->State->text() == "2D fix")
        << gps->State->text().toStdString();
    EXPECT_EQ(gps->LatitudeDecimal->text(), "42.479167");
    EXPECT_EQ(gps->LatitudeDms->text(), "42:28:45.0:N");
    EXPECT_TRUE(gps->Grid->text() == "FN42ll" || gps->Grid->text() == "FN42ml");
    EXPECT_EQ(gps->Grid8->text().left(6), gps->Grid->text());
    EXPECT_EQ(gps->Grid8->text().size(), 8);
    EXPECT_TRUE(gps->FixAge->text().endsWith(" s"));
    // The sky report of the track: six of eight satellites used, PDOP 1.8, HDOP 0.9, VDOP 1.6.
    ASSERT_TRUE(waitFor([&] { return gps->Satellites->text() == "6"; }, kTrackCycleMs))
        << gps->Satellites->text().toStdString();
    EXPECT_EQ(gps->Hdop->text(), "0.9");
    EXPECT_EQ(gps->Vdop->text(), "1.6");
    EXPECT_EQ(gps->Pdop->text(), "1.8");

    main->FarGRID->setText("JO01bm");
    Main::setValue(main->FarCalcFrom, 0, true);
    main->MyLocation->setText("Home");
    Main::setValue(main->NearCalcFrom, 0, true);
    click(gps->UseAsMyStation);
    // The position as the GPS window showed it when pressed (the track moves on).
    EXPECT_TRUE(main->NearCalcFrom[1]->isChecked());
    EXPECT_EQ(main->MyLATdd->text(), "42.479167");
    EXPECT_EQ(main->MyLATdms[0]->text(), "42");
    EXPECT_EQ(main->MyLATdms[3]->text(), "N");
    EXPECT_EQ(main->MyLONdms[3]->text(), "W");
    EXPECT_TRUE(main->MyGRID->text().startsWith("FN42"));
    EXPECT_EQ(main->MyLocation->text(), "");  // as "Recalculate Data" does
    // The bearings and distance follow the new position: 53.13 to 53.14 degrees (a spherical
    // computation) wherever the track is on its way east.
    EXPECT_EQ(main->MyBearing->text(), "53");
    EXPECT_FALSE(main->DistanceKM->text().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GpsTest, FollowsAcrossTheGridLineOnceAndNeverOnALostFix) {
    GpsWindow* gps = openGps(port);
    // Start following while the fix is lost, so the next pass runs from west to east.
    ASSERT_TRUE(
        waitFor([&] { return gps->State->text() == "no fix (fix lost)"; }, 2 * kTrackCycleMs));
    main->MyLONdd->setText(QString());
    main->MyLATdd->setText(QString());
    QHash<QLabel*, QStringList> announced;
    ui::setAnnouncementSink(
        [&announced](QLabel* status, const QString& text) { announced[status] << text; });
    gps->Follow->setFocus();
    key(gps->Follow, Qt::Key_Space);
    ASSERT_TRUE(gps->Follow->isChecked());

    ASSERT_TRUE(waitFor([&] { return gps->State->text() == "3D fix"; }, kTrackCycleMs));
    ASSERT_TRUE(waitFor(
        [&] { return gps->Crossing->text() == QString("Grid square crossed: FN42ll -> FN42ml"); },
        kTrackCycleMs))
        << gps->Crossing->text().toStdString();
    EXPECT_EQ(main->MyGRID->text(), "FN42ml");
    ASSERT_TRUE(waitFor([&] { return gps->State->text() == "no fix (fix lost)"; }, kTrackCycleMs));
    // The last fix of the pass is my station, at most a second and one step behind.
    const QString longitude = main->MyLONdd->text();
    EXPECT_GT(number_text::Val(longitude.toStdString()), -71.0);
    QTest::qWait(2000);
    EXPECT_EQ(main->MyLONdd->text(), longitude);
    ui::setAnnouncementSink({});

    EXPECT_EQ(announced.value(gps->Crossing), QStringList{"Grid square crossed: FN42ll -> FN42ml"});
    EXPECT_TRUE(announced.value(gps->State).contains("no fix (fix lost)"));
    // A screen reader reads the label's text as its name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(gps->Crossing)->text(QAccessible::Name),
              gps->Crossing->text());
    EXPECT_EQ(main->MyLATdd->text(), "42.479167");
    EXPECT_TRUE(messages.isEmpty());
}

// Whether two colours are the same but for the edge smoothing of a drawn shape.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           24;
}

// The sky view drawn offscreen at pixel ratio ratio.
QImage drawn(QWidget* view, qreal ratio) {
    QImage image(view->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    view->render(&image);
    return image;
}

TEST_F(GpsTest, TheSkyViewShowsTheSatellitesOfTheReport) {
    GpsWindow* gps = openGps(port);
    ASSERT_TRUE(waitFor([&] { return gps->Satellites->text() == "6"; }, kTrackCycleMs));
    const std::vector<station::Satellite> expected = {
        {5, 45, 60, 40, true},   {7, 120, 35, 38, true},  {9, 200, 15, 30, true},
        {13, 300, 70, 44, true}, {17, 250, 25, 35, true}, {20, 10, 50, 42, true},
        {24, 90, 5, 20, false},  {30, 330, 10, 0, false},
    };
    std::vector<station::Satellite> seen = gps->session().fix().satellites;
    // gpsd reports a satellite without a signal as 0 dB-Hz or unknown; both read as none.
    for (station::Satellite& satellite : seen) satellite.snr = std::max(0.0, satellite.snr);
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.prn < b.prn; });
    EXPECT_EQ(seen, expected);

    gps->Sky->resize(300, 400);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = drawn(gps->Sky, ratio);
        // Satellite 5 (azimuth 45, elevation 60) is used: filled; 24 (90, 5) is not: hollow.
        const QPoint used = (gps->Sky->pointAt(45, 60) * ratio).toPoint();
        const QPoint unused = (gps->Sky->pointAt(90, 5) * ratio).toPoint();
        EXPECT_TRUE(near(image.pixelColor(used), QColor(0, 110, 200)));
        EXPECT_FALSE(near(image.pixelColor(unused), QColor(0, 110, 200)));
        EXPECT_FALSE(near(image.pixelColor(unused), QColor(150, 150, 150)));
    }
}

// A peer that plays gpsd on a thread of its own: it greets, sends half a report and holds the
// line until released (or a minute has passed), then closes it.
class HalfLineGpsd {
  public:
    HalfLineGpsd() : server(std::thread([this] { serve(); })) {}
    ~HalfLineGpsd() {
        release();
        server.join();
    }
    int port() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return port_ != 0; });
        return port_;
    }
    bool closed() {
        std::lock_guard lock(mutex);
        return closed_;
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

  private:
    void serve() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = station_test::loopback(0);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        {
            std::lock_guard lock(mutex);
            port_ = ntohs(address.sin_port);
            changed.notify_all();
        }
        const int peer = ::accept(listener, nullptr, nullptr);
        const std::string said =
            "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\","
            "\"proto_major\":3,\"proto_minor\":14}\n{\"class\":\"TPV\",\"mode\":3,\"lat\":42.4";
        [[maybe_unused]] const auto sent = ::write(peer, said.data(), said.size());
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::minutes(1), [this] { return released; });
        ::close(peer);
        ::close(listener);
        closed_ = true;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int port_ = 0;
    bool released = false;
    bool closed_ = false;
    std::thread server;
};

TEST_F(GpsTest, HalfAReportDoesNotFreezeTheWindow) {
    HalfLineGpsd gpsd;
    GpsWindow* gps = openGps(gpsd.port());
    ASSERT_TRUE(waitFor([&] { return gps->State->text() == "no fix"; }, 10000))
        << gps->State->text().toStdString();
    // The event loop runs while the peer still holds half a line.
    bool ticked = false;
    bool heldWhenTicked = false;
    QTimer::singleShot(100, [&] {
        ticked = true;
        heldWhenTicked = !gpsd.closed();
    });
    ASSERT_TRUE(waitFor([&] { return ticked; }, 70000));
    EXPECT_TRUE(heldWhenTicked);
    gps->close();
}

TEST_F(GpsTest, APortThatIsNotGpsdIsNamedSoAndTheButtonDisconnects) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    QObject::connect(&other, &QTcpServer::newConnection, [&other] {
        while (QTcpSocket* peer = other.nextPendingConnection())
            peer->write("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
    });
    GpsWindow* gps = openGps(other.serverPort());
    gps->session().setConnectTimeoutMs(1000);
    // Not yet connected: the button stops the attempts, as the state beside it tells.
    EXPECT_EQ(gps->ConnectButton->text(), "Stop &connecting");
    const QString expected =
        QString("not connected: not a gpsd at 127.0.0.1:%1 Trying again.").arg(other.serverPort());
    ASSERT_TRUE(waitFor([&] { return gps->State->text() == expected; }, 10000))
        << gps->State->text().toStdString();
    EXPECT_NE(gps->State->text(), "no fix");

    click(gps->ConnectButton);
    EXPECT_EQ(gps->ConnectButton->text(), "&Connect");
    EXPECT_EQ(gps->State->text(), "not connected");
    EXPECT_FALSE(gps->session().running());
    // A long state wraps in the window's width instead of being cut to one line.
    gps->resize(320, gps->height());
    gps->State->setText("not connected: gpsd at localhost:2947: can't connect to host/port pair");
    QApplication::processEvents();
    EXPECT_TRUE(gps->State->wordWrap());
    EXPECT_GE(gps->State->height(), gps->State->heightForWidth(gps->State->width()));
    EXPECT_GT(gps->State->heightForWidth(gps->State->width()),
              gps->State->fontMetrics().height() * 3 / 2);

    // Escape closes the window, as it closes the list windows.
    gps->show();
    QTest::keyClick(gps, Qt::Key_Escape);
    EXPECT_EQ(GpsWindow::instance(), nullptr);
}

TEST_F(GpsTest, AHostThatNeverAnswersDoesNotFreezeTheWindow) {
    station_test::SilentListener silent;
    // Opening connects at once; so does the button. Neither waits for the connect.
    QElapsedTimer clock;
    clock.start();
    GpsWindow* gps = openGps(silent.port());
    EXPECT_LT(clock.elapsed(), 2000);
    gps->session().setConnectTimeoutMs(1000);
    // The button disconnects while a session runs, and connects again.
    click(gps->ConnectButton);
    EXPECT_EQ(gps->State->text(), "not connected");
    clock.restart();
    click(gps->ConnectButton);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(gps->State->text().startsWith("connecting to 127.0.0.1:"));
    bool ticked = false;
    QTimer::singleShot(100, [&ticked] { ticked = true; });
    ASSERT_TRUE(waitFor([&] { return ticked; }, 2000));
    ASSERT_TRUE(
        waitFor([&] { return gps->State->text().contains("did not answer in time"); }, 5000))
        << gps->State->text().toStdString();
    EXPECT_FALSE(gps->UseAsMyStation->isEnabled());
    gps->close();
}

TEST_F(GpsTest, ConnectsAgainWhenGpsdComesBack) {
    const int ownPort = station_test::closedPort();
    GpsWindow* gps = openGps(ownPort);
    gps->session().setRetryIntervalMs(300);
    ASSERT_TRUE(waitFor([&] { return gps->State->text().startsWith("not connected: "); }, 5000));
    // What failed and where, what to try, in plain words; and the button in step with it.
    EXPECT_EQ(gps->State->text(),
              QString("not connected: nothing answers at 127.0.0.1:%1: is gpsd running there, "
                      "on that port (and, on another machine, started with -G to listen beyond "
                      "itself)? Trying again.")
                  .arg(ownPort));
    EXPECT_EQ(gps->ConnectButton->text(), "Stop &connecting");

    // A gpsd of this test's own, without a receiver (only a control socket, which it needs
    // to run at all): it answers, but never with a fix.
    QTemporaryDir control;
    const auto startGpsd = [ownPort, &control](QProcess& gpsd) {
        gpsd.start("/usr/sbin/gpsd", {"-N", "-n", "-S", QString::number(ownPort), "-F",
                                      control.filePath("gpsd.sock")});
        return gpsd.waitForStarted();
    };
    {
        QProcess gpsd;
        ASSERT_TRUE(startGpsd(gpsd));
        ASSERT_TRUE(waitFor([&] { return gps->State->text() == QString("no fix"); }, 10000))
            << gps->State->text().toStdString();
        EXPECT_EQ(gps->ConnectButton->text(), "Dis&connect");
        ::kill(static_cast<pid_t>(gpsd.processId()), SIGKILL);
        gpsd.waitForFinished();
    }
    ASSERT_TRUE(waitFor([&] { return gps->State->text().startsWith("not connected"); }, 5000));
    QProcess gpsd;
    ASSERT_TRUE(startGpsd(gpsd));
    ASSERT_TRUE(waitFor([&] { return gps->State->text() == QString("no fix"); }, 10000))
        << gps->State->text().toStdString();
    EXPECT_FALSE(gps->UseAsMyStation->isEnabled());
    gps->close();
    ::kill(static_cast<pid_t>(gpsd.processId()), SIGKILL);
    gpsd.waitForFinished();
}

TEST_F(GpsTest, KeepsItsSettingsInThePreferencesFile) {
    GpsWindow* gps = openGps(port);
    gps->Host->setText("gps.local");
    gps->Port->setValue(2948);
    gps->FollowMetres->setValue(120);
    gps->close();
    plistDict& root = *plist_code::plistFile->root;
    EXPECT_EQ(root.GetString("GpsdHost"), "gps.local");
    EXPECT_EQ(root.GetInteger("GpsdPort"), 2948);
    EXPECT_EQ(root.GetInteger("GpsFollowMetres"), 120);
    EXPECT_TRUE(readFile(preferencesPath()).contains("<key>GpsdHost</key>"));
}

TEST_F(GpsTest, CommandLinePrintsTheFirstFix) {
    station_test::SilentListener silent;
    // A wait beyond 2147 s (which overflowed a count of microseconds) still reads at once.
    const auto patient = station_test::runCli(
        {"gps", "--host", "127.0.0.1", "--port", QString::number(port), "--wait", "3000"},
        config.path());
    EXPECT_EQ(patient.status, 0) << patient.err.toStdString();

    const auto json = station_test::runCli(
        {"gps", "--host", "127.0.0.1", "--port", QString::number(port), "--wait", "30", "--json"},
        config.path());
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object["mode"].toInt(), 3);
    EXPECT_EQ(object["lat"].toDouble(), 42.479167);
    EXPECT_TRUE(object["grid"].toString().startsWith("FN42")) << json.out.toStdString();
    EXPECT_EQ(object["grid8"].toString().size(), 8);
    EXPECT_EQ(object["hdop"].toDouble(), 0.9);
    EXPECT_EQ(object["vdop"].toDouble(), 1.6);
    EXPECT_EQ(object["pdop"].toDouble(), 1.8);
    const QJsonArray satellites = object["satellites"].toArray();
    ASSERT_EQ(satellites.size(), 8) << json.out.toStdString();
    int used = 0;
    for (const QJsonValue& satellite : satellites) {
        used += satellite["used"].toBool() ? 1 : 0;
        if (satellite["prn"].toInt() == 13) {
            EXPECT_EQ(satellite["az"].toInt(), 300);
            EXPECT_EQ(satellite["el"].toInt(), 70);
            EXPECT_EQ(satellite["snr"].toInt(), 44);
            EXPECT_TRUE(satellite["used"].toBool());
        }
    }
    EXPECT_EQ(used, 6);

    const auto found = station_test::runCli(
        {"gps", "--host", "127.0.0.1", "--port", QString::number(port), "--wait", "30"},
        config.path());
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_TRUE(found.out.startsWith("position 42.479167 -7")) << found.out.toStdString();
    EXPECT_TRUE(found.out.contains("\ngrid FN42")) << found.out.toStdString();
    EXPECT_TRUE(found.out.contains("\nmode 3D fix\n")) << found.out.toStdString();

    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{"gps", "--port", QString::number(station_test::closedPort()), "--wait", "1"},
         1,
         "nothing answers at localhost:"},
        {{"gps", "--port", "70000"}, 2, "--port must be a number from 1 to 65535"},
        {{"gps", "--wait", "soon"}, 2, "--wait must be seconds"},
        {{"gps", "--colour", "red"}, 2, "unknown option --colour"},
        {{"gps", "now"}, 2, "unexpected argument now"},
        {{"gps", "--host"}, 2, "option --host needs a value"},
        // A connect that hangs is bounded by --wait too.
        {{"gps", "--port", QString::number(silent.port()), "--wait", "2"},
         1,
         "did not answer within 2 s"},
    };
    for (const auto& c : cases) {
        const auto result = station_test::runCli(c.args, config.path());
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
}

}  // namespace
