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

// Opens the import window for the window in front; an Import window already open is
// brought to the front instead.
void openImport(QWidget* parent);

// The file an export writes: path as typed, with the extension of the chosen file type
// ("ADIF (*.adi)" gives ".adi", else ".csv") when it has none.
QString exportPath(const QString& path, const QString& chosenType);

// Writes the list to path: stations as ADIF for ".adi" and ".adif", else CSV; through a safe
// save, so a failure leaves no half-written file. Locations are names, not calls: a locations
// export to ".adi" or ".adif" writes nothing. Says what was written (rows, format, file) or
// why nothing was, and answers whether the file was written.
bool exportList(::exchange::ListKind kind, const QString& path);

}  // namespace ui::exchange_ui
