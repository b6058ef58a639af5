// The rotator through Hamlib against a real rotctld with the dummy rotator (it turns at about
// 6 degrees a second, so the moves are small), from the library, the window and the command
// line. The port comes from the wrapper script with_rotctld.sh.
#include <signal.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <thread>

#include "StationTestSupport.h"
#include "UiTest.h"
#include "exchange/StoredList.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "station/Rotator.h"
#include "ui/MessageBox.h"
#include "ui/main/Main.h"
#include "ui/station/RotatorDial.h"
#include "ui/station/RotatorWindow.h"

namespace {

using station_test::daemonPort;
using station_test::waitFor;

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
        if (rotator.position(az, el)) return false;
        if (std::abs(az - target) <= 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// A rotctld of the test's own, which it may kill: stopped by its pid at the end.
struct OwnRotctld {
    OwnRotctld() : port(station_test::closedPort()) {
        process.start("rotctld", {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port)});
        process.waitForStarted();
        for (int i = 0; i < 50; ++i) {
            station::Rotator probe;
            if (!probe.open(rotctld(port))) break;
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
    ASSERT_EQ(rotator.open(rotctld(port)), std::nullopt);
    ASSERT_EQ(rotator.turnTo(10), std::nullopt);
    EXPECT_TRUE(arrives(rotator, 10));
    // The dummy turns from -180 to 450: 350 is reached the short way, as -10.
    ASSERT_EQ(rotator.turnTo(350), std::nullopt);
    EXPECT_TRUE(arrives(rotator, -10));

    ASSERT_EQ(rotator.turnTo(40), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(rotator.stop(), std::nullopt);
    double stopped = 0, el = 0, later = 0;
    ASSERT_EQ(rotator.position(stopped, el), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(rotator.position(later, el), std::nullopt);
    EXPECT_EQ(later, stopped);
    EXPECT_GT(stopped, -10);
    EXPECT_LT(stopped, 40);
}

TEST(Rotator, SaysInWordsWhenRotctldIsNotRunningOrDies) {
    station::Rotator rotator;
    const int closed = station_test::closedPort();
    EXPECT_EQ(rotator.open(rotctld(closed)),
              "Connecting to rotctld at 127.0.0.1:" + std::to_string(closed) +
                  " failed: IO error; is rotctld running there?");
    EXPECT_FALSE(rotator.isOpen());

    OwnRotctld own;
    ASSERT_EQ(rotator.open(rotctld(own.port)), std::nullopt);
    ASSERT_EQ(rotator.turnTo(60), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    own.kill();
    double az = 0, el = 0;
    const station::Failure failure = rotator.position(az, el);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->starts_with("Reading the position failed: ")) << *failure;
    EXPECT_TRUE(rotator.lost());
    EXPECT_FALSE(rotator.isOpen());
    EXPECT_EQ(rotator.turnTo(10), "The rotator is not connected");
}

class RotatorWindowTest : public ui_test::UiTest {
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
        return number_text::Val(window->Azimuth->text().toStdString());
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

    // Connected, but nothing calculated yet: nothing to turn to, and it says so.
    ASSERT_TRUE(main->MyBearing->text().isEmpty());
    click(window->TurnToFar);
    EXPECT_EQ(window->Status->text(), "No bearing to the far station: calculate it first");
    click(window->TurnLongPath);
    EXPECT_EQ(window->Status->text(), "No bearing to the far station: calculate it first");

    calculateTo("FN43pl");  // a little east of north
    ASSERT_EQ(main->MyBearing->text(), "13");
    click(window->TurnToFar);
    EXPECT_EQ(window->Status->text(), "Turning to 13.0");
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == "Arrived at 13.0"; }, 20000))
        << window->Status->text().toStdString();
    EXPECT_EQ(window->Azimuth->text(), "13.0");

    window->TurnAfterCalculation->setFocus();
    key(window->TurnAfterCalculation, Qt::Key_Space);
    calculateTo("FN43dl");  // a little west of north: the dummy turns through 0, to -26
    ASSERT_EQ(main->MyBearing->text(), "334");
    EXPECT_EQ(window->Status->text(), "Turning to 334.0");
    // Shown as asked for, 0..360, though the dummy counts -180..450.
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == "Arrived at 334.0"; }, 20000))
        << window->Status->text().toStdString();
    EXPECT_EQ(window->Azimuth->text(), "334.0");

    // The long path is the opposite of my bearing; stop it on its way.
    click(window->TurnLongPath);
    EXPECT_EQ(window->Status->text(), "Turning to 154.0");
    ASSERT_TRUE(waitFor([&] { return window->Azimuth->text() != "334.0"; }, 5000));
    click(window->StopButton);
    EXPECT_TRUE(window->Status->text().startsWith("Stopped at "));
    EXPECT_TRUE(window->Status->text().endsWith(", short of 154.0"))
        << window->Status->text().toStdString();
    QTest::qWait(600);
    const QString stopped = window->Azimuth->text();
    QTest::qWait(1000);
    EXPECT_EQ(window->Azimuth->text(), stopped);
    EXPECT_NE(stopped, "154.0");

    // A heading typed, and Return in its field, turns there.
    window->Heading->setFocus();
    window->Heading->selectAll();
    QTest::keyClicks(window->Heading, "42");
    key(window->Heading, Qt::Key_Return);
    EXPECT_EQ(window->Status->text(), "Turning to 42.0");
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == "Arrived at 42.0"; }, 20000))
        << window->Status->text().toStdString();

    click(window->DisconnectButton);
    EXPECT_EQ(window->Status->text(), "not connected");
    EXPECT_TRUE(window->Azimuth->text().isEmpty());
    window->close();
    plistDict& root = *plist_code::plistFile->root;
    EXPECT_TRUE(root.GetBoolean("RotatorTurnAfterCalculation", false));
    EXPECT_EQ(root.GetString("RotatorPort"), QString("127.0.0.1:%1").arg(port).toStdString());
    EXPECT_TRUE(messages.isEmpty());
}

// Whether two colours are the same but for the edge smoothing of a drawn line.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           24;
}

// The dial drawn offscreen at pixel ratio ratio.
QImage drawn(QWidget* dial, qreal ratio) {
    QImage image(dial->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    dial->render(&image);
    return image;
}

TEST_F(RotatorWindowTest, TheDialFollowsTheRotatorAndTurnsItByClickAndKey) {
    RotatorWindow* window = openRotator(QString("127.0.0.1:%1").arg(port));
    RotatorDial* dial = window->Dial;
    QStringList asked;
    ui::setChoiceSink([&asked](const QString& text, const QStringList&) {
        asked << text;
        return 0;
    });
    dial->resize(300, 300);
    // Stored stations within the range are marked at their bearing, nearer ones nearer the
    // centre: W1AW lies 163 km away at 239 degrees (a spherical computation).
    main->MyLATdd->setText("42.479167");
    main->MyLONdd->setText("-71.041667");
    exchange::storeRows(
        *plist_code::plistFile->root, exchange::ListKind::Stations,
        {{"W1AW", "FN31pr", "-72.727083", "41.714583", ""}, {"G4ABC", "IO91", "-1.0", "51.5", ""}});
    window->StationRange->setValue(500);
    const auto hover = [dial](double bearing) {
        const QPointF at = dial->pointAt(bearing, 0.15 + 0.75 * 163 / 500);
        QMouseEvent move(QEvent::MouseMove, at, dial->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(dial, &move);
        return dial->hoveredCall();
    };
    EXPECT_EQ(hover(239), "W1AW");
    EXPECT_EQ(hover(59), "");
    // Not connected: a click asks nothing and turns nothing.
    QTest::mouseClick(dial, Qt::LeftButton, {}, dial->pointAt(90, 0.95).toPoint());
    EXPECT_EQ(window->Status->text(), "Connect the rotator first");
    EXPECT_EQ(dial->accessibleName(), "Not connected");

    click(window->ConnectButton);
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == QString("connected"); }, 5000));
    ASSERT_TRUE(waitFor([&] { return dial->azimuth().has_value(); }, 5000));

    // A click at east, confirmed once, turns there; the needle follows the real rotator.
    QTest::mouseClick(dial, Qt::LeftButton, {}, dial->pointAt(90, 0.95).toPoint());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Turn the antenna to 90.0?")) << asked[0].toStdString();
    EXPECT_EQ(window->Status->text(), "Turning to 90.0");
    EXPECT_TRUE(dial->accessibleName().endsWith(", turning to 90°"))
        << dial->accessibleName().toStdString();
    QList<double> needle;
    ASSERT_TRUE(waitFor(
        [&] {
            if (dial->azimuth() && (needle.isEmpty() || needle.back() != *dial->azimuth()))
                needle << *dial->azimuth();
            return window->Status->text() == "Arrived at 90.0";
        },
        30000))
        << window->Status->text().toStdString();
    EXPECT_GE(needle.size(), 3) << "the needle moved in steps as the position was polled";
    // The dummy rotator has an elevation axis (0..90): the dial shows it.
    EXPECT_EQ(dial->elevationShown(), 0.0);
    EXPECT_EQ(dial->value(), 90);
    EXPECT_EQ(dial->accessibleName(), "Antenna at 90°");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dial)->text(QAccessible::Name),
              "Antenna at 90°");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dial);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toInt(), 90);

    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = drawn(dial, ratio);
        // The needle runs from the centre toward east; north and west hold none of it.
        const auto needleAt = [&](double bearing) {
            return near(image.pixelColor((dial->pointAt(bearing, 0.5) * ratio).toPoint()),
                        QColor(200, 30, 30));
        };
        EXPECT_TRUE(needleAt(90));
        EXPECT_FALSE(needleAt(0));
        EXPECT_FALSE(needleAt(270));
        // The headings between the compass points are written by their degrees.
        const QPoint label = (dial->pointAt(60, 0.8) * ratio).toPoint();
        int ink = 0;
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -4; dy <= 4; ++dy)
                ink += image.pixelColor(label + QPoint(dx, dy) * ratio).lightness() < 128;
        }
        EXPECT_GT(ink, 3) << "no degree number at 60";
    }

    // Keys: Right twice (5 each), Shift+Left once (1), Return turns without asking again.
    dial->setFocus();
    key(dial, Qt::Key_Right);
    key(dial, Qt::Key_Right);
    QTest::keyClick(dial, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(dial->selected(), 99);
    // The marker's bearing stays in the spoken name while the position is read meanwhile.
    QSignalSpy polled(&window->session(), &station::RotatorSession::positionRead);
    ASSERT_TRUE(waitFor([&] { return !polled.isEmpty(); }, 10000));
    EXPECT_EQ(dial->accessibleName(), "Antenna at 90°; Return turns to 99°");
    key(dial, Qt::Key_Return);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(window->Status->text(), "Turning to 99.0");
    ASSERT_TRUE(waitFor([&] { return window->Status->text() == "Arrived at 99.0"; }, 20000))
        << window->Status->text().toStdString();
    EXPECT_EQ(accessible->valueInterface()->currentValue().toInt(), 99);
    // The keys reaching a marked station name it, as hovering does.
    for (int i = 0; i < 28; ++i) key(dial, Qt::Key_Right);
    EXPECT_EQ(dial->selected(), 239);
    EXPECT_TRUE(dial->accessibleName().endsWith("; Return turns to 239°, W1AW"))
        << dial->accessibleName().toStdString();
    // The value is the antenna's: the slider's own keys and the wheel leave it alone.
    for (const Qt::Key other : {Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) key(dial, other);
    QWheelEvent wheel(dial->pointAt(0, 0.5), dial->mapToGlobal(dial->pointAt(0, 0.5)), {}, {0, 120},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dial, &wheel);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toInt(), 99);
    ui::setChoiceSink({});
    window->close();
}

TEST_F(RotatorWindowTest, ShowsHamlibErrorsInWords) {
    RotatorWindow* window = openRotator(QString("127.0.0.1:%1").arg(station_test::closedPort()));
    click(window->ConnectButton);
    ASSERT_TRUE(waitFor(
        [&] {
            return window->Status->text().startsWith(
                       "not connected: Connecting to rotctld at 127.0.0.1:") &&
                   window->Status->text().endsWith(" failed: IO error; is rotctld running there?");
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
    station_test::SilentListener silent;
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
    const auto turned = station_test::runCli(
        {"rotate", "FN43pl", "--model", "2", "--port", address, "--wait", "30"}, config.path());
    EXPECT_EQ(turned.status, 0) << turned.err.toStdString();
    EXPECT_TRUE(turned.out.startsWith("turning to ")) << turned.out.toStdString();
    EXPECT_TRUE(turned.out.contains("\nat ")) << turned.out.toStdString();

    // --wait 0 turns and returns at once; the turn goes on.
    const auto noWait = station_test::runCli(
        {"rotate", "FN43dl", "--model", "2", "--port", address, "--wait", "0"}, config.path());
    EXPECT_EQ(noWait.status, 0) << noWait.err.toStdString();
    EXPECT_EQ(noWait.out, "turning to 334\n");
    station::Rotator other;
    ASSERT_EQ(other.open(rotctld(port)), std::nullopt);
    EXPECT_TRUE(arrives(other, -26));

    // Another client stops the rotator on its way: the command notices it stalled and says
    // where it stopped, in 0..360, long before its wait is over.
    QProcess turning;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    turning.setProcessEnvironment(environment);
    turning.start(LOXALON_CLI,
                  {"rotate", "FN43pl", "--model", "2", "--port", address, "--wait", "600"});
    ASSERT_TRUE(turning.waitForReadyRead(20000));
    EXPECT_EQ(turning.readAllStandardOutput(), "turning to 13\n");
    // From -26 to 13 takes the dummy about 6 s; it is stopped after one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(other.stop(), std::nullopt);
    ASSERT_TRUE(turning.waitForFinished(60000));
    EXPECT_EQ(turning.exitCode(), 1);
    const QString stalled = QString::fromUtf8(turning.readAllStandardError());
    EXPECT_TRUE(stalled.startsWith("rotate: the rotator stopped at 3")) << stalled.toStdString();
    EXPECT_TRUE(stalled.endsWith(", not at 13; its position no longer changes\n"))
        << stalled.toStdString();

    station_test::SilentListener silent;
    const struct {
        QStringList args;
        int status;
        const char* err;
    } cases[] = {
        // A connect that hangs is bounded by --wait (5 s at least).
        {{"rotate", "FN43", "--from", "FN42", "--model", "2", "--port",
          QString("127.0.0.1:%1").arg(silent.port()), "--wait", "2"},
         1,
         "did not answer within 5 s"},
        {{"rotate", "42.5,-70.9", "--from", "FN42", "--model", "2", "--port",
          QString("127.0.0.1:%1").arg(station_test::closedPort())},
         1,
         "failed: IO error; is rotctld running there?"},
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
        const auto result = station_test::runCli(c.args, config.path());
        EXPECT_EQ(result.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
    QTemporaryDir empty;
    const auto noStation = station_test::runCli({"rotate", "FN43"}, empty.path());
    EXPECT_EQ(noStation.status, 1);
    EXPECT_TRUE(noStation.err.contains("no station of mine is saved"))
        << noStation.err.toStdString();
}

}  // namespace
