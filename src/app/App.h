// The application object: one per process, made first by main() and before any window.
// It carries the build's version numbers, names the application and connects the libraries'
// platform seams to Qt with the executable's folder (ui::setUpApplication).
#pragma once

#include <QApplication>

#include "ui/Version.h"

class App : public QApplication {
    Q_OBJECT

  public:
    static constexpr int MajorVersion = version::kMajor;
    static constexpr int MinorVersion = version::kMinor;
    static constexpr int BugVersion = version::kBug;
    // The name of the desktop entry, the icon and the AppStream data that describe the program
    // to the desktop, without ".desktop".
    static constexpr const char* kDesktopId = LOXALON_DESKTOP_ID;

    App(int& argc, char** argv);
};
