// The application object: one per process, made first by main() and before any window.
// It carries the build's version numbers and connects the libraries' platform seams
// (preferences folder, application folder, message box, clipboard) to Qt.
#pragma once

#include <QApplication>
#include <QString>

class App : public QApplication {
    Q_OBJECT

  public:
    // The version of this build, from the CMake project version.
    static constexpr int MajorVersion = LOXALON_VERSION_MAJOR;
    static constexpr int MinorVersion = LOXALON_VERSION_MINOR;
    static constexpr int BugVersion = LOXALON_VERSION_PATCH;
    // The name of the desktop entry, the icon and the AppStream data that describe the program
    // to the desktop, without ".desktop".
    static constexpr const char* kDesktopId = LOXALON_DESKTOP_ID;

    App(int& argc, char** argv);

    // Points the property-list library at Qt: the Preferences folder is
    // QStandardPaths::GenericConfigLocation (~/.config on Linux), the default preferences
    // file is looked up in applicationFolder, messages go through ui::showMessage and the
    // clipboard is the system clipboard. Called by the constructor with the executable's
    // folder; widget tests call it again with a folder of their own.
    static void installPlatformSeams(const QString& applicationFolder);
};
