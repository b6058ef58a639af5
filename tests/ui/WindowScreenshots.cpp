// Renders the README's pictures into PNG files: the calculator after a calculation, and the
// map, rotator, Sun & Moon, Score Log and Spots windows beside it. Offscreen, from a fixed
// preferences file copied into a private Preferences folder, with fixed clocks, so that
// every run draws the same pictures.
// Usage: window_screenshots <preferences.plist> <calculator.png> [<folder for the others>]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include "geo/UTC_Time.h"
#include "ui/MessageBox.h"
#include "ui/PlatformSeams.h"
#include "ui/contest/ScoreLogWindow.h"
#include "ui/main/Main.h"
#include "ui/map/MapWindow.h"
#include "ui/sky/SkyWindow.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/RotatorDial.h"
#include "ui/station/RotatorWindow.h"

namespace {

bool save(QWidget* window, const QString& path) {
    if (window == nullptr) return false;
    QCoreApplication::processEvents();
    const bool saved = window->grab().save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// What a VHF cluster node sends on a good evening in New England, oldest first.
constexpr int kSpots = 8;
const char kSpotLines[] =
    "DX de W1XYZ:     144174.0  N2ABC        FN42<TR>FN20 FT8 -8 dB 1416Z\r\n"
    "DX de K2XX-#:     50090.0  VE1ABC       CW    12 dB  18 WPM  BEACON  1417Z\r\n"
    "DX de KB1AA:      50313.0  KP4ABC       FN42<ES>FK68 FT8 -12 dB 1418Z\r\n"
    "DX de N1ABC:     432065.0  W5ABC        FN31<EME>EM13 JT65B 1419Z\r\n"
    "DX de VE1XX:     144174.0  W1ABC        FN74<TR>FN43 FT8 -15 dB 1420Z\r\n"
    "DX de W2XYZ:     144200.0  K1ABC        FN30<TR>FN42 SSB 55 1421Z\r\n"
    "DX de K1XYZ:   10368100.0  W1XX         FN42<TR>FN32 559 1422Z\r\n"
    "DX de N1XX:       50313.0  EA8ABC       FN42<ES>IL18 FT8 -6 dB 1423Z\r\n";

// Prompts for a call, takes it and sends the spots. On DXSpider's port where it is free, so
// that the window's status line is the same on every run.
class SpotNode {
  public:
    SpotNode() {
        if (!server.listen(QHostAddress::LocalHost, spots::kDefaultPort)) {
            server.listen(QHostAddress::LocalHost);
        }
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = server.nextPendingConnection();
            client->write("login: ");
            QObject::connect(client, &QTcpSocket::readyRead, [client] {
                if (client->readAll().contains('\n')) client->write(kSpotLines);
            });
        });
    }
    uint16_t port() const { return server.serverPort(); }

  private:
    QTcpServer server;
};

SpotsWindow* spotsWindow(const SpotNode& node) {
    SpotsWindow* spots = SpotsWindow::open();
    spots->Host->setText(QStringLiteral("127.0.0.1"));
    spots->Port->setValue(node.port());
    spots->MyCall->setText(QStringLiteral("K1ABC"));
    spots->ConnectButton_Action();
    if (!QTest::qWaitFor([spots] { return spots->link().spotCount() >= kSpots; }, 10000)) {
        std::fputs("the spots did not arrive\n", stderr);
        return nullptr;
    }
    spots->Spots->selectRow(0);
    return spots;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: window_screenshots <preferences.plist> <calculator.png> [<folder>]\n",
                   stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    QApplication app(argc, argv);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), folder.filePath("Tarv Loxalon.plist"))) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    ui::setUpApplication(app);
    ui::installPlatformSeams(folder.path());
    ui::setMessageSink([](const QString& text, ui::MessageIcon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    using namespace std::chrono;
    const sys_seconds now = sys_days{year{2026} / 6 / 13} + hours{14} + minutes{23} + seconds{5};
    UTC_Time::setClock([now] { return now; });
    SkyWindow::setClock([now] { return sky::Instant(now); });

    // My station, the modes and the stored lists come from the file.
    Main* window = Main::open();
    if (window == nullptr) return 1;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return 1;
    window->StationCall->setText("G4ABC");
    window->FarGRID->setText("JO01bm");
    window->CalcButton_Action();
    window->Timer1->stop();
    window->Timer1_Action();
    bool saved = save(window, QString::fromLocal8Bit(argv[2]));
    if (argc == 4) {
        const QDir out(QString::fromLocal8Bit(argv[3]));
        saved &= save(MapWindow::open(), out.filePath("map-window.png"));
        RotatorWindow* rotator = RotatorWindow::open();
        // As a rotator reports it, turned most of the way to the far station.
        rotator->Dial->setAzimuth(41);
        saved &= save(rotator, out.filePath("rotator-window.png"));
        saved &= save(SkyWindow::open(), out.filePath("sun-and-moon.png"));
        ScoreLogWindow* scores = ScoreLogWindow::open();
        scores->loadLogs({QStringLiteral(LOXALON_SCORING_DATA "/E71W_144.edi")});
        saved &= save(scores, out.filePath("score-log.png"));
        const SpotNode node;
        saved &= save(spotsWindow(node), out.filePath("spots-window.png"));
    }
    QApplication::closeAllWindows();
    return saved ? 0 : 1;
}
