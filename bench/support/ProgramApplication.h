// The program's QApplication for the benchmarks of its windows: offscreen, set up as the program
// sets itself up, with a Preferences folder (XDG_CONFIG_HOME) and an application folder of its
// own, both removed at the end, and message boxes that never wait for a click. Make one in
// main() before anything else; it must outlive every window.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include "ui/MessageBox.h"
#include "ui/PlatformSeams.h"

namespace bench {

class ProgramApplication {
  public:
    ProgramApplication(int& argc, char** argv) : application_(argc, argv) {
        ui::setUpApplication(application_);
        ui::installPlatformSeams(appFolder_.path());
        ui::setMessageSink([](const QString&, ui::MessageIcon) {});
    }

    // Where the program reads and writes its preferences file.
    QString preferencesFolder() const { return config_.path(); }

  private:
    // Set before the application exists, which reads them as it starts.
    struct PrivateConfig : QTemporaryDir {
        PrivateConfig() {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qputenv("XDG_CONFIG_HOME", path().toUtf8());
        }
    };

    PrivateConfig config_;
    QTemporaryDir appFolder_;
    QApplication application_;
};

}  // namespace bench
