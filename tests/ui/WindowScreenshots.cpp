// Renders the README's pictures into PNG files: the calculator after a calculation, and the
// map, rotator, Sun & Moon and Score Log windows beside it. Offscreen, from a fixed
// preferences file copied into a private Preferences folder, with fixed clocks, so that
// every run draws the same pictures.
// Usage: window_screenshots <preferences.plist> <calculator.png> [<folder for the others>]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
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
    }
    QApplication::closeAllWindows();
    return saved ? 0 : 1;
}
