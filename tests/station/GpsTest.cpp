// The GPS window and loxalon-cli gps against a real gpsd: gpsfake replays a track (see
// make_track.py) that moves east across the line between FN42ll and FN42ml and then loses
// the fix, over and over. The port comes from the wrapper script with_gpsd.sh.
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include "StationTestSupport.h"
#include "UiTest.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "station/GpsSession.h"
#include "ui/main/Main.h"
#include "ui/station/Announce.h"
#include "ui/station/GpsWindow.h"

namespace {

using stationtest::daemonPort;
using stationtest::waitFor;

const int kTrackCycleMs = 30000;  // one pass of the replayed track and then some

class GpsTest : public uitest::UiTest {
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
    EXPECT_FALSE(gps->Satellites->text().isEmpty());
    EXPECT_TRUE(gps->FixAge->text().endsWith(" s"));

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
    // The bearings and distance follow the new position.
    const double myLat = NumberText::Val(main->MyLATdd->text().toStdString());
    const double myLon = NumberText::Val(main->MyLONdd->text().toStdString());
    EXPECT_EQ(main->MyBearing->text().toStdString(),
              NumberText::Str(Convertions::Heading(myLat, myLon, 51.520831, 0.125)));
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
    EXPECT_GT(NumberText::Val(longitude.toStdString()), -71.0);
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

TEST_F(GpsTest, AHostThatNeverAnswersDoesNotFreezeTheWindow) {
    stationtest::SilentListener silent;
    // Opening connects at once; so does the button. Neither waits for the connect.
    QElapsedTimer clock;
    clock.start();
    GpsWindow* gps = openGps(silent.port());
    EXPECT_LT(clock.elapsed(), 2000);
    gps->session().setConnectTimeoutMs(1000);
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
    const int ownPort = stationtest::closedPort();
    GpsWindow* gps = openGps(ownPort);
    gps->session().setRetryIntervalMs(300);
    ASSERT_TRUE(waitFor([&] { return gps->State->text().startsWith("not connected: "); }, 5000));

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
    const auto found = stationtest::runCli(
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
        {{"gps", "--port", QString::number(stationtest::closedPort()), "--wait", "1"},
         1,
         "can't connect"},
        {{"gps", "--port", "70000"}, 2, "--port must be a number from 1 to 65535"},
        {{"gps", "--wait", "soon"}, 2, "--wait must be seconds"},
        {{"gps", "--colour", "red"}, 2, "unknown option --colour"},
        {{"gps", "now"}, 2, "unexpected argument now"},
        {{"gps", "--host"}, 2, "option --host needs a value"},
    };
    for (const auto& c : cases) {
        const auto result = stationtest::runCli(c.args, config.path());
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
}

}  // namespace
