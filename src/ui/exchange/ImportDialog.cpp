#include "ui/exchange/ImportDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "exchange/Readers.h"
#include "plist/preferences/Keys.h"
#include "ui/Accessibility.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/exchange/ListAccess.h"
#include "ui/station/Announce.h"

namespace ui::exchange_ui {

namespace {

using ::exchange::ListKind;

constexpr int kBarSteps = 1000;  // the bar's range: bytes scaled, as files pass 2 GB
constexpr int kPollMs = 50;

QPointer<ImportDialog> theInstance;

template <typename Widget>
Widget* named(Widget* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QString number(std::size_t value) { return QString::number(static_cast<qulonglong>(value)); }

}  // namespace

// What the worker and the window share: the worker writes results only before it sets done.
struct ImportDialog::Reading {
    std::vector<std::u16string> files;
    std::vector<QString> names;
    std::vector<qint64> sizes;
    qint64 totalBytes = 0;
    std::atomic<std::size_t> fileIndex{0};
    ::exchange::ReadProgress progress;
    std::atomic<bool> done{false};
    std::vector<::exchange::ReadResult> results;
};

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    ui::keepPlace(this, std::string(preference_keys::kImportPlace));
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import Stations"));
    setAttribute(Qt::WA_DeleteOnClose);
    theInstance = this;

    chooseFiles = named(new QPushButton(QStringLiteral("&Choose Files..."), this), "chooseFiles",
                        QStringLiteral("Choose files to import"));
    progressBar = named(new QProgressBar(this), "progressBar", QStringLiteral("Reading files"));
    progressBar->setRange(0, kBarSteps);
    progressBar->setVisible(false);
    cancelButton = named(new QPushButton(QStringLiteral("Ca&ncel Reading"), this), "cancelButton",
                         QStringLiteral("Cancel reading"));
    cancelButton->setVisible(false);
    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    preview->setFocusPolicy(Qt::StrongFocus);
    setSpokenText(preview, QStringLiteral("No files chosen."));

    auto* existing = named(new QGroupBox(QStringLiteral("A call already stored"), this), "existing",
                           QStringLiteral("A call already stored"));
    updateExisting =
        named(new QRadioButton(QStringLiteral("&Update its grid and position"), existing),
              "updateExisting", QStringLiteral("Update its grid and position"));
    keepExisting = named(new QRadioButton(QStringLiteral("&Keep the stored row"), existing),
                         "keepExisting", QStringLiteral("Keep the stored row"));
    addExisting = named(new QRadioButton(QStringLiteral("&Add a second row"), existing),
                        "addExisting", QStringLiteral("Add a second row"));
    updateExisting->setChecked(true);
    auto* choices = new QVBoxLayout(existing);
    for (QRadioButton* choice : {updateExisting, keepExisting, addExisting}) {
        choices->addWidget(choice);
        // The preview counts what this choice will do.
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !reading()) showPreview();
        });
    }

    refusedTable = named(new QTableWidget(0, 4, this), "refusedTable",
                         QStringLiteral("Records that cannot be imported"));
    refusedTable->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Line"),
                                             QStringLiteral("Call"), QStringLiteral("Reason")});
    refusedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    refusedTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    refusedTable->setTabKeyNavigation(false);
    refusedTable->verticalHeader()->setVisible(false);
    refusedTable->horizontalHeader()->setStretchLastSection(true);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary->setFocusPolicy(Qt::StrongFocus);

    importButton = named(new QPushButton(QStringLiteral("&Import"), this), "importButton",
                         QStringLiteral("Import"));
    closeButton = named(new QPushButton(QStringLiteral("Close"), this), "closeButton",
                        QStringLiteral("Close"));
    importButton->setEnabled(false);
    importButton->setDefault(true);

    auto* reading = new QHBoxLayout;
    reading->addWidget(progressBar);
    reading->addWidget(cancelButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooseFiles);
    layout->addLayout(reading);
    layout->addWidget(preview);
    layout->addWidget(existing);
    auto* refusedHeading = new QLabel(QStringLiteral("&Records that cannot be imported:"), this);
    refusedHeading->setBuddy(refusedTable);
    layout->addWidget(refusedHeading);
    layout->addWidget(refusedTable);
    layout->addWidget(summary);
    layout->addLayout(buttons);
    resize(620, 520);

    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &ImportDialog::pollReading);
    connect(chooseFiles, &QPushButton::clicked, this, &ImportDialog::chooseFiles_Action);
    connect(cancelButton, &QPushButton::clicked, this, &ImportDialog::cancelReading);
    connect(importButton, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

ImportDialog::~ImportDialog() { stopWorker(); }

ImportDialog* ImportDialog::instance() { return theInstance.data(); }

void ImportDialog::setSpokenText(QLabel* label, const QString& text) {
    label->setText(text);
    // A fixed name would hide the text from a screen reader; the text is the name.
    label->setAccessibleName(text);
}

void ImportDialog::chooseFiles_Action() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Import Stations"), QString(),
        QStringLiteral("Logs and station lists (*.adi *.adif *.adx *.log *.cbr *.txt *.csv);;"
                       "All files (*)"));
    if (!files.isEmpty()) readFiles(files);
}

void ImportDialog::stopWorker() {
    if (reading_) reading_->progress.stop = true;
    if (worker_.joinable()) worker_.join();
    poll_->stop();
}

void ImportDialog::readFiles(const QStringList& files) {
    stopWorker();
    stations_.clear();
    refused_.clear();
    refusedTable->setRowCount(0);
    summary->clear();
    importButton->setEnabled(false);
    auto reading = std::make_shared<Reading>();
    for (const QString& file : files) {
        reading->files.push_back(file.toStdU16String());
        reading->names.push_back(file);
        reading->sizes.push_back(QFileInfo(file).size());
        reading->totalBytes += reading->sizes.back();
    }
    reading->results.resize(files.size());
    reading_ = reading;
    progressBar->setValue(0);
    progressBar->setVisible(true);
    cancelButton->setVisible(true);
    setSpokenText(preview, QStringLiteral("Reading files..."));
    worker_ = std::thread([reading] {
        for (std::size_t i = 0; i < reading->files.size() && !reading->progress.stop; ++i) {
            reading->fileIndex = i;
            reading->progress.bytes = 0;
            reading->results[i] =
                ::exchange::readFile(reading->files[i], ListKind::Stations, &reading->progress);
        }
        reading->done = true;
    });
    poll_->start();
}

bool ImportDialog::reading() const { return reading_ != nullptr; }

void ImportDialog::pollReading() {
    if (!reading_) return;
    if (reading_->done) {
        finishReading();
        return;
    }
    qint64 bytes = 0;
    const std::size_t current = reading_->fileIndex;
    for (std::size_t i = 0; i < current; ++i) bytes += reading_->sizes[i];
    bytes += static_cast<qint64>(reading_->progress.bytes.load());
    const qint64 total = std::max<qint64>(reading_->totalBytes, 1);
    progressBar->setValue(static_cast<int>(std::min<qint64>(bytes, total) * kBarSteps / total));
}

void ImportDialog::cancelReading() {
    if (!reading_) return;
    stopWorker();
    reading_.reset();
    stations_.clear();
    refused_.clear();
    progressBar->setVisible(false);
    cancelButton->setVisible(false);
    setSpokenText(preview, QStringLiteral("Reading cancelled; no files chosen."));
    ui::announce(this, preview->text());
    importButton->setEnabled(false);
}

void ImportDialog::finishReading() {
    stopWorker();
    for (std::size_t i = 0; i < reading_->results.size(); ++i) {
        ::exchange::ReadResult& result = reading_->results[i];
        for (::exchange::Problem& problem : result.problems)
            refused_.push_back({reading_->names[i], std::move(problem)});
        std::move(result.stations.begin(), result.stations.end(), std::back_inserter(stations_));
    }
    reading_.reset();
    progressBar->setVisible(false);
    cancelButton->setVisible(false);
    showPreview();
    ui::announce(this, preview->text());
}

::exchange::Existing ImportDialog::chosenRule() const {
    return keepExisting->isChecked()  ? ::exchange::Existing::Keep
           : addExisting->isChecked() ? ::exchange::Existing::Add
                                      : ::exchange::Existing::Update;
}

void ImportDialog::showPreview() {
    const ::exchange::MergeCounts counts = ::exchange::preview(
        currentRows(ListKind::Stations), stations_, chosenRule(), ListKind::Stations);
    setSpokenText(preview,
                  QStringLiteral("Records with a grid: %1\nRepeated calls merged: %2\n"
                                 "Would add: %3\nWould update: %4\nWould keep: %5\n"
                                 "Unusable records: %6")
                      .arg(number(stations_.size()), number(counts.repeated), number(counts.added),
                           number(counts.updated), number(counts.kept), number(refused_.size())));
    refusedTable->setRowCount(static_cast<int>(refused_.size()));
    QString previousFile;
    for (std::size_t i = 0; i < refused_.size(); ++i) {
        const Refused& refused = refused_[i];
        const int row = static_cast<int>(i);
        // The file is named once, on the first of its rows, by its name: the whole path,
        // in the tooltip, would push the reason out of view.
        const bool first = refused.file != previousFile;
        previousFile = refused.file;
        const QString cells[] = {
            first ? QFileInfo(refused.file).fileName() : QString(),
            refused.problem.line > 0 ? QString::number(refused.problem.line) : QString(),
            ui::toQt(refused.problem.call), ui::toQt(refused.problem.reason)};
        for (int column = 0; column < 4; ++column)
            refusedTable->setItem(row, column, new QTableWidgetItem(cells[column]));
        if (first) refusedTable->item(row, 0)->setToolTip(refused.file);
    }
    refusedTable->resizeColumnsToContents();
    // A file that gives no station at all is a mistake to fix, not to import around.
    const bool fileGaveNothing = std::any_of(refused_.begin(), refused_.end(),
                                             [](const auto& r) { return r.problem.line == 0; });
    importButton->setEnabled(!stations_.empty() && !fileGaveNothing);
}

void ImportDialog::runImport() {
    // One merge of the whole choice: a hundred thousand stations take a blink, and merging
    // in parts would merge a list's repeated rows with each other.
    std::vector<::exchange::Row> rows = currentRows(ListKind::Stations);
    const ::exchange::MergeCounts counts =
        ::exchange::merge(rows, stations_, chosenRule(), ListKind::Stations);
    if (!replaceRows(ListKind::Stations, rows)) {
        setSpokenText(summary,
                      QStringLiteral("The preferences file could not be saved; it is as it was."));
        ui::announce(this, summary->text());
        return;
    }
    QString text = QStringLiteral("Added %1, updated %2, kept %3, refused %4")
                       .arg(number(counts.added), number(counts.updated), number(counts.kept),
                            number(refused_.size()));
    if (counts.repeated > 0)
        text += QStringLiteral(", %1 repeated calls merged").arg(number(counts.repeated));
    // The preview now counts against the list as the import left it.
    showPreview();
    setSpokenText(summary, text);
    // The focus leaves the disabled button first, so the message goes where the user is.
    importButton->setEnabled(false);
    ui::announce(this, text);
}

}  // namespace ui::exchange_ui
