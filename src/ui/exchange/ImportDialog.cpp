#include "ui/exchange/ImportDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "exchange/Merge.h"
#include "exchange/Readers.h"
#include "ui/Text.h"
#include "ui/exchange/ListAccess.h"
#include "ui/station/Announce.h"

namespace ui::exchange_ui {

namespace {

using ::exchange::ListKind;

constexpr std::size_t kChunk = 1000;  // stations merged between two looks at Cancel

template <typename Widget>
Widget* named(Widget* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QString number(std::size_t value) { return QString::number(static_cast<qulonglong>(value)); }

}  // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import Stations"));
    setAttribute(Qt::WA_DeleteOnClose);

    chooseFiles = named(new QPushButton(QStringLiteral("&Choose Files..."), this), "chooseFiles",
                        QStringLiteral("Choose files to import"));
    preview = named(new QLabel(QStringLiteral("No files chosen."), this), "preview",
                    QStringLiteral("What the files hold"));
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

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
    for (QRadioButton* choice : {updateExisting, keepExisting, addExisting})
        choices->addWidget(choice);

    refusedLines = named(new QPlainTextEdit(this), "refusedLines",
                         QStringLiteral("Records that cannot be imported"));
    refusedLines->setReadOnly(true);
    refusedLines->setTabChangesFocus(true);
    refusedLines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summary = named(new QLabel(this), "summary", QStringLiteral("Import summary"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    importButton = named(new QPushButton(QStringLiteral("&Import"), this), "importButton",
                         QStringLiteral("Import"));
    closeButton = named(new QPushButton(QStringLiteral("Close"), this), "closeButton",
                        QStringLiteral("Close"));
    importButton->setEnabled(false);
    importButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooseFiles);
    layout->addWidget(preview);
    layout->addWidget(existing);
    auto* refusedHeading = new QLabel(QStringLiteral("&Records that cannot be imported:"), this);
    refusedHeading->setBuddy(refusedLines);
    layout->addWidget(refusedHeading);
    layout->addWidget(refusedLines);
    layout->addWidget(summary);
    layout->addLayout(buttons);
    resize(520, 480);

    connect(chooseFiles, &QPushButton::clicked, this, &ImportDialog::chooseFiles_Action);
    connect(importButton, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void ImportDialog::chooseFiles_Action() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Import Stations"), QString(),
        QStringLiteral("Logs and station lists (*.adi *.adif *.adx *.log *.cbr *.txt *.csv);;"
                       "All files (*)"));
    if (!files.isEmpty()) readFiles(files);
}

void ImportDialog::readFiles(const QStringList& files) {
    stations_.clear();
    refused_.clear();
    summary->clear();
    QProgressDialog progress(QStringLiteral("Reading files..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(files.size()), this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setAccessibleName(QStringLiteral("Reading files"));
    progress.setWindowModality(Qt::WindowModal);
    for (int i = 0; i < files.size(); ++i) {
        progress.setValue(i);
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            stations_.clear();
            refused_.clear();
            preview->setText(QStringLiteral("Reading cancelled; no files chosen."));
            importButton->setEnabled(false);
            return;
        }
        const std::string name = files[i].toStdString();
        ::exchange::ReadResult result = ::exchange::readFile(files[i].toStdU16String());
        for (const ::exchange::Problem& problem : result.problems)
            refused_.push_back(name + ":" + std::to_string(problem.line) + ": " + problem.reason);
        std::move(result.stations.begin(), result.stations.end(), std::back_inserter(stations_));
    }
    progress.setValue(static_cast<int>(files.size()));
    showPreview();
}

void ImportDialog::showPreview() {
    const ::exchange::Preview counts =
        ::exchange::preview(currentRows(ListKind::Stations), stations_);
    preview->setText(QStringLiteral("Records with a grid: %1\nNew calls: %2\n"
                                    "Calls already stored with a different grid: %3\n"
                                    "Unusable records: %4")
                         .arg(number(counts.usable), number(counts.newCalls),
                              number(counts.differentGrid), number(refused_.size())));
    QStringList lines;
    for (const std::string& line : refused_) lines << ui::toQt(line);
    refusedLines->setPlainText(lines.join(QLatin1Char('\n')));
    importButton->setEnabled(!stations_.empty());
}

void ImportDialog::runImport() {
    const ::exchange::Existing existing = keepExisting->isChecked()  ? ::exchange::Existing::Keep
                                          : addExisting->isChecked() ? ::exchange::Existing::Add
                                                                     : ::exchange::Existing::Update;
    std::vector<::exchange::Row> rows = currentRows(ListKind::Stations);
    // Calls are made distinct first, so merging in parts gives what one merge would.
    const std::vector<::exchange::Station> distinct = ::exchange::lastRecordWins(stations_);
    QProgressDialog progress(QStringLiteral("Importing stations..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(distinct.size()), this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setAccessibleName(QStringLiteral("Importing stations"));
    progress.setWindowModality(Qt::WindowModal);
    ::exchange::MergeCounts total;
    for (std::size_t done = 0; done < distinct.size(); done += kChunk) {
        progress.setValue(static_cast<int>(done));
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            ui::announceStatus(summary, QStringLiteral("Import cancelled; nothing was changed."));
            return;
        }
        const std::size_t end = std::min(distinct.size(), done + kChunk);
        const std::vector<::exchange::Station> part(
            distinct.begin() + static_cast<std::ptrdiff_t>(done),
            distinct.begin() + static_cast<std::ptrdiff_t>(end));
        const ::exchange::MergeCounts counts =
            ::exchange::merge(rows, part, existing, ListKind::Stations);
        total.added += counts.added;
        total.updated += counts.updated;
        total.kept += counts.kept;
    }
    progress.setValue(static_cast<int>(distinct.size()));
    if (!replaceRows(ListKind::Stations, rows)) {
        ui::announceStatus(
            summary, QStringLiteral("The preferences file could not be saved; it is as it was."));
        return;
    }
    // The result appears away from the focus (on the Import button): it is told as well.
    ui::announceStatus(summary, QStringLiteral("Added %1, updated %2, kept %3, refused %4")
                                    .arg(number(total.added), number(total.updated),
                                         number(total.kept), number(refused_.size())));
    importButton->setEnabled(false);
}

}  // namespace ui::exchange_ui
