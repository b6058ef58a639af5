#include "ui/exchange/FileMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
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
    const QString path = QFileDialog::getSaveFileName(parent, title, QString(), filter);
    if (!path.isEmpty()) exportList(kind, path);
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
    auto* dialog = new ImportDialog(parent);
    dialog->show();
    dialog->chooseFiles->setFocus();
}

bool exportList(ListKind kind, const QString& path) {
    const auto rows = currentRows(kind);
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    const bool adif = kind == ListKind::Stations && path.contains(QLatin1Char('.')) &&
                      (suffix == QLatin1String("adi") || suffix == QLatin1String("adif"));
    const std::string text = adif ? ::exchange::writeAdif(rows) : ::exchange::writeCsv(rows, kind);
    if (SafeSave::writeFile(path.toStdU16String(), text)) return true;
    showMessage(QStringLiteral("Could not write %1\n\nChoose a folder you can write to").arg(path));
    return false;
}

}  // namespace ui::exchange_ui
