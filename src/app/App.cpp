#include "app/App.h"

#include "ui/PlatformSeams.h"

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    ui::setUpApplication(*this);
    // Lets the desktop pair the window with its launcher entry and icon.
    setDesktopFileName(QString::fromLatin1(kDesktopId));
}
