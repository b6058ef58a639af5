// The File menu, first in the menu bar: import and export of the stored lists, and Quit.
#pragma once

#include <QString>

#include "exchange/Writers.h"

class QMenuBar;
class QWidget;

namespace ui::exchange_ui {

// Adds the File menu to bar ("FileMenu": "FileImportStations", "FileExportStations",
// "FileExportLocations", "FileScoreLog", "FileQuit" on the platform's Quit key).
void addFileMenu(QMenuBar* bar);

// Opens the import window for the window in front.
void openImport(QWidget* parent);

// Writes the list to path: stations as ADIF for ".adi" and ".adif", else CSV (locations are
// names, not calls, and always go as CSV); through a safe save, so a
// failure leaves no half-written file. Shows a message and answers false when it failed.
bool exportList(::exchange::ListKind kind, const QString& path);

}  // namespace ui::exchange_ui
