// The rotator through Hamlib against a real rotctld with the dummy rotator (it turns at about
// 6 degrees a second, so the moves are small), from the library, the window and the command
// line. The port comes from the wrapper script with_rotctld.sh.
#include <signal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

#include "StationTestSupport.h"
#include "UiTest.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "station/Rotator.h"
#include "ui/main/Main.h"
#include "ui/station/RotatorWindow.h"

namespace {

using stationtest::daemonPort;
using stationtest::waitFor;

station::RotatorConnection rotctld(int port) {
    station::RotatorConnection connection;
    connection.model = 2;
    connection.port = "127.0.0.1:" + std::to_string(port);
    return connection;
}

// Polls the rotator until its azimuth is within a degree of target; false after timeoutMs.
bool arrives(station::Rotator& rotator, double target, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 200) {
        double az = 0, el = 0;
        if (!rotator.position(az, el).empty()) return false;
        if (std::abs(az - target) <= 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// A rotctld of the test's own, which it may kill: stopped by its pid at the end.
struct OwnRotctld {
    OwnRotctld() : port(stationtest::closedPort()) {
        process.start("rotctld", {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
        process.waitForStarted();
        for (int i = 0; i < 50; ++i) {
            station::Rotator probe;
            if (probe.open(rotctld(port)).empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~OwnRotctld() { kill(); }
    void kill() {
        if (process.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();
    }
    int port;
    QProcess process;
};

TEST(Rotator, TurnsReadsBackAndStops) {
    const int port = daemonPort("LOXALON_ROTCTLD_PORT");
    ASSERT_GT(port, 0) << "run through with_rotctld.sh";
    station::Rotator rotator;
    ASSERT_EQ(rotator.open(rotctld(port)), "");
    ASSERT_EQ(rotator.turnTo(10), "");
    EXPECT_TRUE(arrives(rotator, 10));
    // The dummy turns from -180 to 450: 350 is reached the short way, as -10.
    ASSERT_EQ(rotator.turnTo(350), "");
    EXPECT_TRUE(arrives(rotator, -10));

    ASSERT_EQ(rotator.turnTo(40), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(rotator.stop(), "");
    double stopped = 0, el = 0, later = 0;
    ASSERT_EQ(rotator.position(stopped, el), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(rotator.position(later, el), "");
    EXPECT_EQ(later, stopped);
    EXPECT_GT(stopped, -10);
    EXPECT_LT(stopped, 40);
}

TEST(Rotator, SaysInWordsWhenRotctldIsNotRunningOrDies) {
    station::Rotator rotator;
    EXPECT_EQ(rotator.open(rotctld(stationtest::closedPort())), "Connecting failed: IO error");
    EXPECT_FALSE(rotator.isOpen());

    OwnRotctld own;
    ASSERT_EQ(rotator.open(rotctld(own.port)), "");
    ASSERT_EQ(rotator.turnTo(60), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    own.kill();
    double az = 0, el = 0;
    const std::string error = rotator.position(az, el);
    EXPECT_EQ(error.rfind("Reading the position failed: ", 0), 0u) << error;
    EXPECT_TRUE(rotator.lost());
    EXPECT_FALSE(rotator.isOpen());
    EXPECT_EQ(rotator.turnTo(10), "The rotator is not connected");
}

class RotatorWindowTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        port = daemonPort("LOXALON_ROTCTLD_PORT");
        ASSERT_GT(port, 0) << "run through with_rotctld.sh";
        main = Main::open();
        ASSERT_NE(main, nullptr);
    }

    RotatorWindow* openRotator(const QString& address) {
        plistDict& root = *plist_code::plistFile->root;
        root.SetInteger("RotatorModel", 2);
        root.SetString("RotatorPort", address.toStdString());
        RotatorWindow* window = RotatorWindow::open();
        window->session().setPollIntervalMs(200);
        return window;
    }

    // Makes the calculator show the bearing from FN42ll to far.
    void calculateTo(const QString& far) {
        main->MyGRID->setText("FN42ll");
        Main::setValue(main->NearCalcFrom, 0, true);
        main->ReCalcMyData_Action();
        Main::setValue(main->FarCalcFrom, 0, true);
        main->FarGRID->setText(far);
        main->CalcButton_Action();
    }

    static double azimuth(RotatorWindow* window) {
        return NumberText::Val(window->Azimuth->text().toStdString());
    }

    int port = 0;
    Main* main = nullptr;
};

TEST_F(RotatorWindowTest, TurnsToTheFarStationAfterEachCalculationAndTheLongPath) {
    RotatorWindow* window = openRotator(QString("127.0.0.1:%1").arg(port));
    EXPECT_FALSE(window->TurnToFar->isEnabled());
    click(window->ConnectButton);
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == QString("connected"); }, 5000))
        << window->Status->text().toStdString();
    ASSERT_TRUE(window->TurnToFar->isEnabled());

    calculateTo("FN43pl");  // a little east of north
    const double bearing = NumberText::Val(main->MyBearing->text().toStdString());
    ASSERT_GT(bearing, 5);
    ASSERT_LT(bearing, 40);
    click(window->TurnToFar);
    ASSERT_TRUE(waitFor([&] { return std::abs(azimuth(window) - bearing) <= 1; }, 20000));

    window->TurnAfterCalculation->setFocus();
    key(window->TurnAfterCalculation, Qt::Key_Space);
    calculateTo("FN43dl");  // a little west of north: the dummy turns through 0
    const double next = NumberText::Val(main->MyBearing->text().toStdString());
    ASSERT_GT(next, 320);
    ASSERT_TRUE(waitFor([&] { return std::abs(azimuth(window) - (next - 360)) <= 1; }, 20000));

    // The long path is the opposite of my bearing; stop it on its way.
    click(window->TurnLongPath);
    EXPECT_EQ(window->Status->text(),
              QString("Turning to %1.0").arg(static_cast<int>(station::longPath(next))));
    QTest::qWait(1000);
    click(window->StopButton);
    QTest::qWait(600);
    const QString stopped = window->Azimuth->text();
    QTest::qWait(1000);
    EXPECT_EQ(window->Azimuth->text(), stopped);
    EXPECT_NE(azimuth(window), next - 360);

    click(window->DisconnectButton);
    EXPECT_EQ(window->Status->text(), "not connected");
    EXPECT_TRUE(window->Azimuth->text().isEmpty());
    window->close();
    plistDict& root = *plist_code::plistFile->root;
    EXPECT_TRUE(root.GetBoolean("RotatorTurnAfterCalculation", false));
    EXPECT_EQ(root.GetString("RotatorPort"), QString("127.0.0.1:%1").arg(port).toStdString());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RotatorWindowTest, ShowsHamlibErrorsInWords) {
    RotatorWindow* window = openRotator(QString("127.0.0.1:%1").arg(stationtest::closedPort()));
    click(window->ConnectButton);
    ASSERT_TRUE(waitFor(
        [&] {
            return window->Status->text() == QString("not connected: Connecting failed: IO error");
        },
        5000))
        << window->Status->text().toStdString();

    OwnRotctld own;
    window->PortPath->setText(QString("127.0.0.1:%1").arg(own.port));
    click(window->ConnectButton);
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == QString("connected"); }, 5000))
        << window->Status->text().toStdString();
    own.kill();
    ASSERT_TRUE(
        waitFor([&] { return window->Status->text().startsWith("not connected: "); }, 5000));
    EXPECT_TRUE(window->Status->text().contains("failed: "))
        << window->Status->text().toStdString();
    EXPECT_TRUE(window->ConnectButton->isEnabled());

    // Without a calculated bearing there is nothing to turn to.
    click(window->TurnToFar);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RotatorWindowTest, SerialSettingsOnlyForSerialModels) {
    RotatorWindow* window = openRotator("localhost:4533");
    EXPECT_FALSE(window->SerialSpeed->isEnabled());
    window->Model->setCurrentIndex(window->Model->findData(601));  // Yaesu GS-232A
    EXPECT_TRUE(window->SerialSpeed->isEnabled());
    EXPECT_TRUE(window->Parity->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{
             window->Model, window->PortPath, window->ConnectButton, window->TurnAfterCalculation,
             window->Azimuth, window->Status}) {
        EXPECT_FALSE(control->accessibleName().isEmpty() && control != window->Status)
            << control->objectName().toStdString();
        EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << control->objectName().toStdString();
    }
}

TEST_F(RotatorWindowTest, AnAddressThatNeverAnswersDoesNotFreezeTheWindow) {
    stationtest::SilentListener silent;
    RotatorWindow* window = openRotator(QString("127.0.0.1:%1").arg(silent.port()));
    QElapsedTimer clock;
    clock.start();
    click(window->ConnectButton);
    EXPECT_LT(clock.elapsed(), 2000);
    bool ticked = false;
    QTimer::singleShot(100, [&ticked] { ticked = true; });
    ASSERT_TRUE(waitFor([&] { return ticked; }, 2000));
    EXPECT_EQ(window->Status->text(), "connecting");
    // Disconnecting does not wait for the hanging connect either.
    click(window->DisconnectButton);
    EXPECT_EQ(window->Status->text(), "not connected");
    EXPECT_TRUE(window->ConnectButton->isEnabled());
    window->close();
    silent.close();
}

TEST_F(RotatorWindowTest, CommandLineTurnsTowardAPlace) {
    // My station from the preferences file, as the calculator saved it.
    main->MyLATdd->setText("42.479165");
    main->MyLONdd->setText("-71.041670");
    main->close();
    const QString address = QString("127.0.0.1:%1").arg(port);
    const auto turned = stationtest::runCli(
        {"rotate", "FN43pl", "--model", "2", "--port", address, "--wait", "30"}, config.path());
    EXPECT_EQ(turned.status, 0) << turned.err.toStdString();
    EXPECT_TRUE(turned.out.startsWith("turning to ")) << turned.out.toStdString();
    EXPECT_TRUE(turned.out.contains("\nat ")) << turned.out.toStdString();

    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        {{"rotate", "42.5,-70.9", "--from", "FN42", "--model", "2", "--port",
          QString("127.0.0.1:%1").arg(stationtest::closedPort())},
         1,
         "Connecting failed: IO error"},
        {{"rotate", "XX99", "--from", "FN42"}, 1, "\"XX99\" is neither a grid square nor lat,lon"},
        {{"rotate", "91,0", "--from", "FN42"}, 1, "neither a grid square nor lat,lon"},
        {{"rotate", "FN43", "--from", "north"}, 1, "\"north\" is neither"},
        {{"rotate", "FN43", "--from", "FN42", "--model", "two"}, 2, "--model must be"},
        {{"rotate"}, 2, "give one place to turn to"},
        {{"rotate", "FN43", "FN44"}, 2, "give one place to turn to"},
        {{"rotate", "FN43", "--from", "FN42", "--model", "999999"},
         1,
         "Hamlib has no rotator model 999999"},
    };
    for (const auto& c : cases) {
        const auto result = stationtest::runCli(c.args, config.path());
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
    QTemporaryDir empty;
    const auto noStation = stationtest::runCli({"rotate", "FN43"}, empty.path());
    EXPECT_EQ(noStation.status, 1);
    EXPECT_TRUE(noStation.err.contains("no station of mine is saved"))
        << noStation.err.toStdString();
}

}  // namespace
