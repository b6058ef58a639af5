#include "ui/exchange/FileMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "plist/SafeSave.h"
#include "ui/MessageBox.h"
#include "ui/contest/ScoreLogWindow.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/exchange/ListAccess.h"

namespace ui::exchange_ui {

namespace {

using ::exchange::ListKind;

void chooseExport(QWidget* parent, ListKind kind) {
    const QString title = kind == ListKind::Stations ? QStringLiteral("Export Stations")
                                                     : QStringLiteral("Export Locations");
    const QString filter = kind == ListKind::Stations ? QStringLiteral("CSV (*.csv);;ADIF (*.adi)")
                                                      : QStringLiteral("CSV (*.csv)");
    QString chosenType;
    const QString path =
        QFileDialog::getSaveFileName(parent, title, QString(), filter, &chosenType);
    if (!path.isEmpty()) exportList(kind, exportPath(path, chosenType));
}

QAction* addNamedItem(QMenu* menu, const char* name, const QString& text,
                      const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

}  // namespace

void addFileMenu(QMenuBar* bar) {
    QMenu* menu = bar->addMenu(QStringLiteral("&File"));
    menu->setObjectName(QStringLiteral("FileMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("FileMenu"));
    QWidget* window = bar->parentWidget();
    QObject::connect(
        addNamedItem(menu, "FileImportStations", QStringLiteral("&Import Stations...")),
        &QAction::triggered, bar, [window] { openImport(window); });
    QObject::connect(
        addNamedItem(menu, "FileExportStations", QStringLiteral("&Export Stations...")),
        &QAction::triggered, bar, [window] { chooseExport(window, ListKind::Stations); });
    QObject::connect(
        addNamedItem(menu, "FileExportLocations", QStringLiteral("Export &Locations...")),
        &QAction::triggered, bar, [window] { chooseExport(window, ListKind::Locations); });
    QObject::connect(addNamedItem(menu, "FileScoreLog", QStringLiteral("&Score Log…")),
                     &QAction::triggered, bar, [] { ScoreLogWindow::open(); });
    menu->addSeparator()->setObjectName(QStringLiteral("FileSeparator"));
    // Closing every window runs each one's close handler, so every list is stored and saved
    // as when the windows are closed by hand; the main window's close ends the program.
    QObject::connect(addNamedItem(menu, "FileQuit", QStringLiteral("&Quit"), QKeySequence::Quit),
                     &QAction::triggered, bar, [] { QApplication::closeAllWindows(); });
}

void openImport(QWidget* parent) {
    if (ImportDialog* open = ImportDialog::instance()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new ImportDialog(parent);
    dialog->show();
    // As every other window opened from a menu: the keys go to it, not to the calculator.
    dialog->activateWindow();
    dialog->chooseFiles->setFocus();
}

QString exportPath(const QString& path, const QString& chosenType) {
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    return path + (chosenType.startsWith(QLatin1String("ADIF")) ? QStringLiteral(".adi")
                                                                : QStringLiteral(".csv"));
}

bool exportList(ListKind kind, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool adif = suffix == QLatin1String("adi") || suffix == QLatin1String("adif");
    if (adif && kind == ListKind::Locations) {
        showMessage(QStringLiteral("Locations are exported as CSV only; nothing was written to "
                                   "%1\n\nName the file with .csv")
                        .arg(path));
        return false;
    }
    const auto rows = currentRows(kind);
    const std::string text = adif ? ::exchange::writeAdif(rows) : ::exchange::writeCsv(rows, kind);
    if (!safe_save::writeFile(path.toStdU16String(), text)) {
        showMessage(
            QStringLiteral("Could not write %1\n\nChoose a folder you can write to").arg(path));
        return false;
    }
    const QString what =
        kind == ListKind::Stations ? QStringLiteral("stations") : QStringLiteral("locations");
    showMessage(QStringLiteral("Exported %1 %2 as %3 to %4")
                    .arg(QString::number(rows.size()), what,
                         adif ? QStringLiteral("ADIF") : QStringLiteral("CSV"), path));
    return true;
}

}  // namespace ui::exchange_ui
