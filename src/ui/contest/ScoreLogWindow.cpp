#include "ui/contest/ScoreLogWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "contest/CheckPartialHints.h"
#include "contest/Claims.h"
#include "contest/EdiWriter.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/Accessibility.h"
#include "ui/CallFiles.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"
#include "ui/map/WorkedSquaresLayer.h"
#include "ui/station/Announce.h"
#include "ui/station/StationForm.h"

namespace {

using Open = ui::OpenWindow<ScoreLogWindow>;

// A contact whose claim differs from the rule, and a refused one: a colour for the eye, and
// the note column for everyone.
const QColor kDiffers(255, 236, 179);
const QColor kRefused(255, 205, 210);

QString kmText(double km) { return QString::number(km, 'f', 1); }

QString odxText(const std::optional<contest::Odx>& odx) {
    if (!odx) return QStringLiteral("-");
    return ui::toQt(odx->call) + QLatin1Char(' ') + ui::toQt(odx->grid) + QLatin1Char(' ') +
           kmText(odx->km) + QStringLiteral(" km");
}

QStandardItem* item(const QString& text) {
    auto* cell = new QStandardItem(text);
    cell->setEditable(false);
    return cell;
}

// Numbers sort as numbers, not as texts.
QStandardItem* numberItem(double value, const QString& text) {
    QStandardItem* cell = item(text);
    cell->setData(value, Qt::UserRole);
    return cell;
}

}  // namespace

ScoreLogWindow* ScoreLogWindow::instance() { return Open::get(); }

ScoreLogWindow* ScoreLogWindow::open() {
    if (ScoreLogWindow* window = instance()) {
        window->show();
        window->raise();
        return window;
    }
    auto* window = new ScoreLogWindow;
    Open::set(window);
    window->show();
    return window;
}

ScoreLogWindow::ScoreLogWindow()
    : contacts(new QStandardItemModel(0, kCheckPartial + 1, this)),
      sorted(new QSortFilterProxyModel(this)) {
    ui::keepPlace(this, std::string(preference_keys::kScoreLogPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ScoreLogWindow"));
    setWindowTitle(QStringLiteral("Score Log"));
    resize(900, 640);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    OpenLogs = new QPushButton(QStringLiteral("&Open Logs…"), this);
    ui::name(OpenLogs, "OpenLogs", QStringLiteral("Open contest logs"));
    Rule = new QComboBox(this);
    ui::name(Rule, "Rule", QStringLiteral("Scoring rule"));
    for (const contest::Rule rule : {contest::Rule::IaruKm, contest::Rule::ArrlVhfJun,
                                     contest::Rule::ArrlVhfSep, contest::Rule::ArrlVhfJan})
        Rule->addItem(ui::toQt(std::string(contest::ruleTitle(rule))), static_cast<int>(rule));
    auto* ruleLabel = new QLabel(QStringLiteral("&Rule"), this);
    ruleLabel->setBuddy(Rule);
    MyGrid = new QLineEdit(this);
    ui::name(MyGrid, "MyGrid", QStringLiteral("My grid, where a log gives none"));
    MyGrid->setMaxLength(6);
    auto* gridLabel = new QLabel(QStringLiteral("My &grid"), this);
    gridLabel->setBuddy(MyGrid);
    top->addWidget(OpenLogs);
    top->addWidget(ruleLabel);
    top->addWidget(Rule);
    top->addWidget(gridLabel);
    top->addWidget(MyGrid);
    top->addStretch();
    layout->addLayout(top);

    Status = ui::statusLabel(this, "Status", QStringLiteral("Score"));
    layout->addWidget(Status);

    Bands = new QTableWidget(0, 7, this);
    ui::name(Bands, "Bands", QStringLiteral("Totals per band"));
    Bands->setHorizontalHeaderLabels({QStringLiteral("Band"), QStringLiteral("QSOs"),
                                      QStringLiteral("Dupes"), QStringLiteral("Refused"),
                                      QStringLiteral("Points"), QStringLiteral("Squares"),
                                      QStringLiteral("ODX")});
    Bands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Bands->horizontalHeader()->setStretchLastSection(true);
    Bands->setMaximumHeight(160);
    layout->addWidget(Bands);

    Claims = new QListWidget(this);
    ui::name(Claims, "Claims", QStringLiteral("Differences of the logs' claimed totals"));
    Claims->setMaximumHeight(100);
    layout->addWidget(Claims);

    contacts->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Line"), QStringLiteral("Band"),
         QStringLiteral("Call"), QStringLiteral("Grid"), QStringLiteral("km"),
         QStringLiteral("Points"), QStringLiteral("Claimed"), QStringLiteral("Status"),
         QStringLiteral("Note"), QStringLiteral("Check partial")});
    sorted->setSourceModel(contacts);
    sorted->setSortRole(Qt::UserRole);
    Contacts = new QTableView(this);
    ui::name(Contacts, "Contacts", QStringLiteral("Contacts"));
    Contacts->setModel(sorted);
    Contacts->setSortingEnabled(true);
    Contacts->setSelectionBehavior(QAbstractItemView::SelectRows);
    Contacts->horizontalHeader()->setStretchLastSection(true);
    // One line a contact, each column as wide as its texts: a wrapped file name made rows
    // tall, and the status was cut off.
    Contacts->setWordWrap(false);
    Contacts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Contacts->verticalHeader()->hide();
    layout->addWidget(Contacts, 1);

    auto* bottom = new QHBoxLayout;
    EdiBand = new QComboBox(this);
    ui::name(EdiBand, "EdiBand", QStringLiteral("Band of the EDI file"));
    auto* bandLabel = new QLabel(QStringLiteral("EDI &band"), this);
    bandLabel->setBuddy(EdiBand);
    EdiCall = new QLineEdit(this);
    ui::name(EdiCall, "EdiCall", QStringLiteral("My call in the EDI file"));
    auto* callLabel = new QLabel(QStringLiteral("My &call"), this);
    callLabel->setBuddy(EdiCall);
    ExportEdi = new QPushButton(QStringLiteral("&Export EDI…"), this);
    ui::name(ExportEdi, "ExportEdi", QStringLiteral("Export the EDI file of the band"));
    ExportEdi->setEnabled(false);
    bottom->addWidget(bandLabel);
    bottom->addWidget(EdiBand);
    bottom->addWidget(callLabel);
    bottom->addWidget(EdiCall);
    bottom->addWidget(ExportEdi);
    bottom->addStretch();
    layout->addLayout(bottom);

    if (plist_code::plistFile) {
        plistDict& root = *plist_code::plistFile->root;
        MyGrid->setText(ui::toQt(root.GetData(std::string(preference_keys::kGrid))));
        EdiCall->setText(ui::toQt(root.GetData(std::string(preference_keys::kContestCall))));
    }
    // My station as the calculator shows it now, which the file has only once it closes.
    if (const Main* main = Main::instance(); main && !main->MyGRID->text().isEmpty())
        MyGrid->setText(main->MyGRID->text());

    connect(OpenLogs, &QPushButton::clicked, this, &ScoreLogWindow::OpenLogs_Action);
    connect(ExportEdi, &QPushButton::clicked, this, &ScoreLogWindow::ExportEdi_Action);
    connect(Rule, &QComboBox::currentIndexChanged, this, &ScoreLogWindow::rescore);
    connect(MyGrid, &QLineEdit::editingFinished, this, &ScoreLogWindow::rescore);
    ui::makeAccessible(this);
}

ScoreLogWindow::~ScoreLogWindow() { Open::forget(this); }

void ScoreLogWindow::closeEvent(QCloseEvent* event) {
    if (plist_code::plistFile && !EdiCall->text().trimmed().isEmpty()) {
        plist_code::plistFile->root->SetData(std::string(preference_keys::kContestCall),
                                             ui::toStd(EdiCall->text().trimmed().toUpper()));
        plist_code::plistFile->Save();
    }
    Open::forget(this);
    ui::setWorkedSquares({});  // the map shows what an open window scored, nothing older
    event->accept();
}

void ScoreLogWindow::OpenLogs_Action() {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Open Contest Logs"), QString(),
        QStringLiteral("Contest logs (*.edi *.cbr *.log *.txt *.adi *.adif);;All files (*)"));
    if (!chosen.isEmpty()) loadLogs(chosen);
}

void ScoreLogWindow::loadLogs(const QStringList& chosen) {
    paths.clear();
    open_.clear();
    QStringList unreadable;
    for (const QString& path : chosen) {
        contest::Log log = contest::readLogFile(path.toStdU16String());
        if (!log.error.empty()) {
            unreadable << QFileInfo(path).fileName() + QStringLiteral(": ") + ui::toQt(log.error);
            continue;
        }
        paths << path;
        open_.push_back(std::move(log));
    }
    // The station of the logs opened now, not of the ones before: their call, their own grid
    // and the rule of their contest, where they name them.
    if (!open_.empty()) {
        const contest::Log& first = open_.front();
        if (!first.myCall.empty()) EdiCall->setText(ui::toQt(first.myCall));
        if (!first.myGrid.empty()) MyGrid->setText(ui::toQt(first.myGrid));
        if (const auto rule = contest::ruleOfContest(first.contestName)) {
            const QSignalBlocker quiet(Rule);
            Rule->setCurrentIndex(Rule->findData(static_cast<int>(*rule)));
        }
    }
    rescore();
    if (!unreadable.isEmpty())
        ui::announceStatus(Status,
                           QStringLiteral("Not read: ") + unreadable.join(QStringLiteral("; ")));
}

void ScoreLogWindow::rescore() {
    contest::ScoreOptions options;
    options.rule = static_cast<contest::Rule>(Rule->currentData().toInt());
    options.myGrid = contest::contestGrid(ui::toStd(MyGrid->text())).value_or("");
    scored = contest::score(open_, options);
    showBands();
    showContacts(contest::checkClaims(open_, scored, options));
    EdiBand->clear();
    for (const contest::BandScore& band : scored.bands) {
        if (!contest::ediName(band.band).empty())
            EdiBand->addItem(ui::toQt(std::string(contest::adifName(band.band))),
                             static_cast<int>(band.band));
    }
    ExportEdi->setEnabled(EdiBand->count() > 0);
    showWorkedSquares();
    if (open_.empty()) return;
    QString text = QStringLiteral("%1 QSOs, %2 points").arg(scored.qsos).arg(scored.points);
    if (scored.multipliers) text += QStringLiteral(" x %1 multipliers").arg(*scored.multipliers);
    text += QStringLiteral(", score %1").arg(scored.score);
    ui::announceStatus(Status, text);
}

void ScoreLogWindow::showWorkedSquares() {
    std::map<contest::Band, std::set<std::string>> squares;
    for (const contest::ScoredContact& s : scored.contacts) {
        const contest::Contact& c = open_[s.log].contacts[s.contact];
        if (s.status == contest::Status::Ok) squares[c.band].emplace(c.grid.view().substr(0, 4));
    }
    std::vector<ui::WorkedSquares> layer;
    for (const auto& [band, worked] : squares)
        layer.push_back({std::string(contest::adifName(band)), {worked.begin(), worked.end()}});
    ui::setWorkedSquares(std::move(layer));
}

void ScoreLogWindow::showBands() {
    Bands->setRowCount(0);
    const auto addRow = [this](const QString& name, const contest::BandScore& band) {
        const int row = Bands->rowCount();
        Bands->insertRow(row);
        const QString cells[] = {name,
                                 QString::number(band.qsos),
                                 QString::number(band.dupes),
                                 QString::number(band.refused),
                                 QString::number(band.points),
                                 QString::number(band.squares),
                                 odxText(band.odx)};
        for (int column = 0; column < 7; ++column)
            Bands->setItem(row, column, new QTableWidgetItem(cells[column]));
    };
    contest::BandScore total;
    for (const contest::BandScore& band : scored.bands) {
        addRow(ui::toQt(std::string(contest::adifName(band.band))), band);
        total.dupes += band.dupes;
        total.squares += band.squares;
    }
    total.qsos = scored.qsos;
    total.refused = scored.refused;
    total.points = scored.points;
    total.odx = scored.odx;
    if (!scored.bands.empty()) addRow(QStringLiteral("Total"), total);
}

void ScoreLogWindow::showContacts(const std::vector<contest::ClaimDifference>& differences) {
    Claims->clear();
    std::map<std::pair<std::size_t, int32_t>, const contest::ClaimDifference*> byLine;
    for (const contest::ClaimDifference& d : differences) {
        if (d.line > 0) {
            byLine[{d.log, d.line}] = &d;
            continue;
        }
        QString text = QFileInfo(paths[static_cast<int>(d.log)]).fileName() + QStringLiteral(": ") +
                       ui::toQt(d.what);
        if (!d.cause.empty()) text += QStringLiteral(" (") + ui::toQt(d.cause) + ')';
        Claims->addItem(text);
    }
    std::set<std::pair<std::size_t, std::size_t>> unknown;
    for (const contest::ContactRef& hint : contest::notInCheckPartial(open_, ui::callFiles().list))
        unknown.insert({hint.log, hint.contact});
    const QString notInCheckPartial = ui::toQt(std::string(contest::kNotInCheckPartial));
    contacts->removeRows(0, contacts->rowCount());
    for (const contest::ScoredContact& s : scored.contacts) {
        const contest::Contact& c = open_[s.log].contacts[s.contact];
        const QString file = QFileInfo(paths[static_cast<int>(s.log)]).fileName();
        const QString status = s.status == contest::Status::Ok     ? QStringLiteral("ok")
                               : s.status == contest::Status::Dupe ? QStringLiteral("dupe")
                                                                   : QStringLiteral("refused");
        QString note = ui::toQt(s.reason);
        const auto found = byLine.find({s.log, c.line});
        if (found != byLine.end()) {
            note = ui::toQt(found->second->what) +
                   (found->second->cause.empty()
                        ? QString()
                        : QStringLiteral(": ") + ui::toQt(found->second->cause));
        }
        QList<QStandardItem*> row = {
            item(file),
            numberItem(c.line, QString::number(c.line)),
            numberItem(static_cast<int>(c.band), ui::toQt(std::string(contest::adifName(c.band)))),
            item(ui::toQt(c.call)),
            item(ui::toQt(c.grid.str())),
            numberItem(s.km.value_or(-1), s.km ? kmText(*s.km) : QString()),
            numberItem(s.points, QString::number(s.points)),
            numberItem(c.claimedPoints.value_or(-1),
                       c.claimedPoints ? QString::number(*c.claimedPoints) : QString()),
            item(status),
            item(note),
            item(unknown.count({s.log, s.contact}) ? notInCheckPartial : QString())};
        for (QStandardItem* cell : row) {
            if (cell->data(Qt::UserRole).isNull()) cell->setData(cell->text(), Qt::UserRole);
            if (s.status == contest::Status::Refused)
                cell->setBackground(kRefused);
            else if (found != byLine.end())
                cell->setBackground(kDiffers);
        }
        contacts->appendRow(row);
    }
}

void ScoreLogWindow::ExportEdi_Action() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export EDI"), QString(),
                                                      QStringLiteral("EDI (*.edi)"));
    if (!path.isEmpty()) exportEdi(path);
}

bool ScoreLogWindow::exportEdi(const QString& path) {
    const auto band = static_cast<contest::Band>(EdiBand->currentData().toInt());
    contest::EdiStation station;
    station.myCall = ui::toStd(EdiCall->text().trimmed().toUpper());
    station.myGrid = contest::contestGrid(ui::toStd(MyGrid->text())).value_or("");
    for (const contest::Log& log : open_) {
        if (!log.myGrid.empty()) {
            station.myGrid = log.myGrid;
            break;
        }
    }
    if (!open_.empty()) station.contestName = open_.front().contestName;
    if (station.myGrid.empty()) {
        ui::showMessage(QStringLiteral("No own grid for the EDI file\n\nType it in My grid"));
        return false;
    }
    const contest::EdiOutput edi = contest::writeEdi(open_, band, station);
    if (!contest::saveEdi(path.toStdU16String(), edi)) {
        ui::showMessage(
            QStringLiteral("Could not write %1\n\nChoose a folder you can write to").arg(path));
        return false;
    }
    QString text =
        QStringLiteral("Wrote %1 records to %2").arg(edi.records).arg(QFileInfo(path).fileName());
    if (!edi.leftOut.empty())
        text += QStringLiteral("; %1 contacts of the band left out").arg(edi.leftOut.size());
    ui::announceStatus(Status, text);
    return true;
}
