// Renders the calculator after a calculation into a PNG file (the picture in the README),
// offscreen, with a private Preferences folder and a fixed clock so that every run draws the
// same picture. Usage: main_window_screenshot <file.png>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include <QApplication>

#include "geo/UTC_Time.h"
#include "ui/MessageBox.h"
#include "ui/PlatformSeams.h"
#include "ui/main/Main.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: main_window_screenshot <file.png>\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    ui::installPlatformSeams(folder.path());
    ui::setMessageSink([](const QString& text, ui::MessageIcon) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    UTC_Time::setClock([] {
        using namespace std::chrono;
        return sys_days{year{2026} / 6 / 13} + hours{14} + minutes{23} + seconds{5};
    });

    Main* window = Main::open();
    if (window == nullptr) return 1;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return 1;
    Main::setValue(window->NearCalcFrom, 0, true);
    Main::setValue(window->FarCalcFrom, 0, true);
    window->MyGRID->setText("FN42ll");
    window->ReCalcMyData_Action();
    window->MyLocation->setText("Home");
    window->StationCall->setText("G4ABC");
    window->FarGRID->setText("JO01bm");
    window->CalcButton_Action();
    window->Timer1->stop();
    window->Timer1_Action();

    const bool saved = window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    window->hide();
    return saved ? 0 : 1;
}
