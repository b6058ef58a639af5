// "Import Stations": choose log or list files, see what they hold before anything changes,
// choose what a call already stored gets, then import with a progress bar that can be
// cancelled (a cancelled import changes nothing). The stored stations are written once
// through the preferences file's save, and an open stations window shows the new rows.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

#include "exchange/Station.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui::exchange_ui {

class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ImportDialog(QWidget* parent = nullptr);

    // Reads files and shows what they hold; nothing is stored yet. The reading can be
    // cancelled, which forgets every file of this choice.
    void readFiles(const QStringList& files);
    // Merges what was read into the stored stations by the chosen rule and saves them.
    void runImport();

    QPushButton* chooseFiles;
    QLabel* preview;
    QRadioButton* updateExisting;
    QRadioButton* keepExisting;
    QRadioButton* addExisting;
    QPlainTextEdit* refusedLines;  // "file:line: reason", one per line, to copy
    QLabel* summary;
    QPushButton* importButton;
    QPushButton* closeButton;

  private:
    void chooseFiles_Action();
    void showPreview();

    std::vector<::exchange::Station> stations_;
    std::vector<std::string> refused_;
};

}  // namespace ui::exchange_ui
