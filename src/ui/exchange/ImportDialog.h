// "Import Stations": choose log or list files, see what they hold and what the import will do
// before anything changes, choose what a call already stored gets, then import (at once: a
// merge of a hundred thousand stations takes a blink). The files
// are read on a worker thread, with a progress bar in bytes that shows at once and a Cancel
// that stops the reading at once; the window stays live meanwhile. The stored stations are
// written once through the preferences file's save, and an open stations window shows the
// new rows. There is one Import window at a time.
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exchange/Merge.h"
#include "exchange/Station.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace ui::exchange_ui {

class ImportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The open Import window, or none.
    static ImportDialog* instance();

    // Starts reading files on the worker thread; the preview follows when it is done.
    // Nothing is stored yet. A reading still going is cancelled first.
    void readFiles(const QStringList& files);
    // Whether files are being read now (until their preview is shown).
    bool reading() const;
    // Stops the reading at once and forgets every file of this choice.
    void cancelReading();
    // Merges what was read into the stored stations by the chosen rule and saves them.
    void runImport();

    QPushButton* chooseFiles;
    QProgressBar* progressBar;  // bytes read of all chosen files
    QPushButton* cancelButton;
    QLabel* preview;
    QRadioButton* updateExisting;
    QRadioButton* keepExisting;
    QRadioButton* addExisting;
    QTableWidget* refusedTable;  // file (named once), line, call, reason
    QLabel* summary;
    QPushButton* importButton;
    QPushButton* closeButton;

  private:
    struct Reading;

    void chooseFiles_Action();
    void pollReading();
    void finishReading();
    void showPreview();
    void stopWorker();
    ::exchange::Existing chosenRule() const;
    // Sets a label's text and the name a screen reader speaks for it.
    static void setSpokenText(QLabel* label, const QString& text);

    std::vector<::exchange::Station> stations_;
    struct Refused {
        QString file;
        ::exchange::Problem problem;
    };
    std::vector<Refused> refused_;
    std::shared_ptr<Reading> reading_;
    std::thread worker_;
    QTimer* poll_;
};

}  // namespace ui::exchange_ui
