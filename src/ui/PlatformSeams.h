// Qt behind the platform seams of the property-list library: the Preferences folder is
// QStandardPaths::GenericConfigLocation (~/.config on Linux, made when missing), the default
// preferences file is looked up in applicationFolder, messages go through ui::showMessage and
// the clipboard is the system clipboard. Needs a QApplication; the application object calls it
// at start with the executable's folder, widget tests and benchmarks with a folder of their own.
#pragma once

#include <QString>

class QApplication;

namespace ui {

void installPlatformSeams(const QString& applicationFolder);

// Everything the application object does at start: the application's name "Loxalon", its
// version (ui/Version.h), the seams with the executable's folder and the accessible interface
// of the text fields (ui/LineEditAccessible.h).
void setUpApplication(QApplication& application);

}  // namespace ui
