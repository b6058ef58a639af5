#include "ui/spots/SpotsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "exchange/Grid.h"
#include "geo/Bands.h"
#include "geo/Convertions.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/contest/ScoreLogWindow.h"
#include "ui/exchange/ListAccess.h"
#include "ui/main/Main.h"
#include "ui/map/MapCanvas.h"
#include "ui/map/MapWindow.h"
#include "ui/spots/SpotsModel.h"
#include "ui/station/Announce.h"
#include "ui/station/RotatorWindow.h"
#include "ui/station/StationForm.h"
#include "ui/stations/StationsList.h"

namespace {

using Open = ui::OpenWindow<SpotsWindow>;

// Preference keys of this window, beside the specified ones.
const std::string kHostKey = "SpotsHost";  // string, a node's name or address
const std::string kPortKey = "SpotsPort";  // integer, 1..65535
const std::string kCallKey = "SpotsCall";  // string, the call logged in with

// How often the squares of the stored stations and the scored log are read again, so a
// station stored or a log opened meanwhile counts.
constexpr int kKnownRefreshMs = 60 * 1000;

plistDict* preferences() {
    return plist_code::plistFile ? plist_code::plistFile->root.get() : nullptr;
}

QSpinBox* kmBox(QWidget* parent, const char* objectName, const QString& name,
                const QString& anyText) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, 20040);
    box->setSingleStep(100);
    box->setSuffix(QStringLiteral(" km"));
    box->setSpecialValueText(anyText);
    ui::name(box, objectName, name);
    return box;
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The spot as the screen reader says it.
QString spokenSpot(const ui::SpotRow& row) {
    QString text = QStringLiteral("%1 on %2 kHz")
                       .arg(qs(row.spot.call))
                       .arg(static_cast<double>(row.spot.hz) / 1000.0, 0, 'f', 1);
    if (row.placed.from == spots::GridFrom::Country) {
        text += QStringLiteral(", centre of %1").arg(qs(row.placed.country));
    } else if (!row.placed.grid.empty()) {
        text += QStringLiteral(", %1").arg(qs(row.placed.grid));
    }
    if (row.placed.measured) {
        text += QStringLiteral(", %1 degrees, %2 km")
                    .arg(row.placed.bearing)
                    .arg(ui::toQt(Convertions::distanceTexts(row.placed.km).km));
    }
    if (!row.spot.prop.empty()) text += QStringLiteral(", %1").arg(qs(row.spot.prop));
    if (row.newSquare) text += QStringLiteral(", new square");
    return text + QStringLiteral(", spotted by %1").arg(qs(row.spot.spotter));
}

}  // namespace

SpotsWindow* SpotsWindow::instance() { return Open::get(); }

SpotsWindow* SpotsWindow::open() {
    if (SpotsWindow* window = instance()) {
        window->show();
        window->raise();
        return window;
    }
    auto* window = new SpotsWindow;
    Open::set(window);
    window->Event_Open();
    window->show();
    return window;
}

SpotsWindow::SpotsWindow()
    : cluster(new spots::ClusterLink(this)),
      model(new ui::SpotsModel(this)),
      filter(new ui::SpotsFilter(model, this)) {
    ui::keepPlace(this, std::string(preference_keys::kSpotsPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SpotsWindow"));
    setWindowTitle(QStringLiteral("Spots"));
    resize(820, 560);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Host = ui::editRow(form, "Host", QStringLiteral("&Node (host name or address)"));
    Port = new QSpinBox(this);
    Port->setRange(1, 65535);
    Port->setValue(spots::kDefaultPort);
    ui::name(Port, "Port", QStringLiteral("Node's telnet port"));
    form->addRow(QStringLiteral("&Port"), Port);
    MyCall = ui::editRow(form, "MyCall", QStringLiteral("&My call (to log in with)"));
    ConnectButton = new QPushButton(QStringLiteral("&Connect"), this);
    ui::name(ConnectButton, "ConnectButton", QStringLiteral("Connect to the node"));
    form->addRow(QString(), ConnectButton);
    Status = ui::statusLabel(this, "Status", QStringLiteral("Cluster status"));
    layout->addWidget(Status);

    auto* filters = new QHBoxLayout;
    BandFilter = new QComboBox(this);
    BandFilter->addItem(QStringLiteral("Any band"), QString());
    for (std::string_view band : bands::bandNames()) BandFilter->addItem(qs(band), qs(band));
    ui::name(BandFilter, "BandFilter", QStringLiteral("Band"));
    ModeFilter = new QComboBox(this);
    ModeFilter->addItem(QStringLiteral("Any mode"), QString());
    for (std::string_view mode : spots::modeNames()) ModeFilter->addItem(qs(mode), qs(mode));
    ui::name(ModeFilter, "ModeFilter", QStringLiteral("Mode"));
    MaxKm = kmBox(this, "MaxKm", QStringLiteral("Within this distance of me, 0 for any"),
                  QStringLiteral("any distance"));
    MaxSpotterKm =
        kmBox(this, "MaxSpotterKm", QStringLiteral("Spotter within this distance of me, 0 for any"),
              QStringLiteral("any spotter"));
    const struct {
        const char* caption;
        QWidget* field;
    } labelled[] = {{"&Band", BandFilter},
                    {"M&ode", ModeFilter},
                    {"&Within", MaxKm},
                    {"Spotter wit&hin", MaxSpotterKm}};
    for (const auto& item : labelled) {
        auto* label = new QLabel(QString::fromLatin1(item.caption), this);
        label->setBuddy(item.field);
        filters->addWidget(label);
        filters->addWidget(item.field);
    }
    filters->addStretch();
    layout->addLayout(filters);

    Spots = new QTableView(this);
    ui::name(Spots, "Spots", QStringLiteral("Spots, newest first"));
    Spots->setModel(filter);
    Spots->setSelectionBehavior(QAbstractItemView::SelectRows);
    Spots->setSelectionMode(QAbstractItemView::SingleSelection);
    Spots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    Spots->setTabKeyNavigation(false);
    Spots->verticalHeader()->hide();
    const int tableWidth = ui::sizeColumnsOnce(
        Spots, {"00:00", "10368100.0", "1.25cm", "DL0ABC/P", "centre of Finland", "359", "19999.9",
                "EME", "DL0ABC-#", "MSK144", "new square"});
    layout->addWidget(Spots, 1);
    // Wide enough to show every column where the screen has room (see ui/WindowPlace.h).
    const QMargins margins = layout->contentsMargins();
    resize(std::max(width(), tableWidth + margins.left() + margins.right()), height());

    NewestSpot = ui::statusLabel(this, "NewestSpot", QStringLiteral("Newest spot"));
    layout->addWidget(NewestSpot);
    TurnAntenna = new QPushButton(QStringLiteral("&Turn antenna"), this);
    ui::name(TurnAntenna, "TurnAntenna",
             QStringLiteral("Turn antenna to the selected spot's bearing"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(TurnAntenna);
    actions->addStretch();
    layout->addLayout(actions);

    connect(ConnectButton, &QPushButton::clicked, this, &SpotsWindow::ConnectButton_Action);
    connect(TurnAntenna, &QPushButton::clicked, this, &SpotsWindow::TurnAntenna_Action);
    // The antenna turns to a chosen spot: with none chosen there is nothing to turn to.
    TurnAntenna->setEnabled(false);
    connect(Spots->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TurnAntenna->setEnabled(Spots->selectionModel()->hasSelection()); });
    connect(Spots, &QTableView::activated, this, &SpotsWindow::Spots_Activated);
    connect(BandFilter, &QComboBox::currentIndexChanged, this,
            [this] { filter->setBand(BandFilter->currentData().toString()); });
    connect(ModeFilter, &QComboBox::currentIndexChanged, this,
            [this] { filter->setMode(ModeFilter->currentData().toString()); });
    connect(MaxKm, &QSpinBox::valueChanged, filter, &ui::SpotsFilter::setMaxKm);
    connect(MaxSpotterKm, &QSpinBox::valueChanged, filter, &ui::SpotsFilter::setMaxSpotterKm);
    // The map shows the spots the filters pass.
    connect(filter, &QSortFilterProxyModel::layoutChanged, this, &SpotsWindow::refreshMap);
    connect(filter, &QSortFilterProxyModel::rowsRemoved, this, &SpotsWindow::refreshMap);
    connect(filter, &QSortFilterProxyModel::rowsInserted, this, &SpotsWindow::refreshMap);
    connect(cluster, &spots::ClusterLink::spotsRead, this, &SpotsWindow::take);
    connect(cluster, &spots::ClusterLink::stateChanged, this, &SpotsWindow::showStatus);
    connect(cluster, &spots::ClusterLink::lineRefused, this, &SpotsWindow::showStatus);
    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, &SpotsWindow::readKnown);
    refresh->start(kKnownRefreshMs);
    if (Main* main = Main::instance()) {
        connect(main->MyLATdd, &QLineEdit::textChanged, this, &SpotsWindow::myStationMoved);
        connect(main->MyLONdd, &QLineEdit::textChanged, this, &SpotsWindow::myStationMoved);
    }
}

SpotsWindow::~SpotsWindow() { Open::forget(this); }

const ui::SpotRow* SpotsWindow::shownSpot(int row) const {
    if (row < 0 || row >= filter->rowCount()) return nullptr;
    return &model->row(filter->mapToSource(filter->index(row, 0)).row());
}

void SpotsWindow::Event_Open() {
    std::string countryFile(calls::kDebianCtyFile);
    if (plistDict* root = preferences()) {
        Host->setText(ui::toQt(root->GetString(kHostKey, "")));
        const int32_t port = root->GetInteger(kPortKey, spots::kDefaultPort);
        Port->setValue(port >= 1 && port <= 65535 ? port : spots::kDefaultPort);
        MyCall->setText(ui::toQt(root->GetString(kCallKey, "")));
        const std::string chosen = root->GetString(std::string(preference_keys::kCountryFile), "");
        if (!chosen.empty()) countryFile = chosen;
    }
    countries = calls::CountryFile::read(countryFile);
    cluster->setCountries(&countries);
    model->placer().setCountries(&countries);
    if (!countries.error().empty()) {
        note = ui::toQt(countries.error()) +
               QStringLiteral("; spots without a locator or stored grid are not placed");
    }
    readKnown();
    myStationMoved();
    showStatus();
    if (!Host->text().trimmed().isEmpty() && !MyCall->text().trimmed().isEmpty()) {
        ConnectButton_Action();
    }
}

void SpotsWindow::Event_Close() {
    plistDict* root = preferences();
    if (!root) return;
    root->SetString(kHostKey, ui::toStd(Host->text().trimmed()));
    root->SetInteger(kPortKey, Port->value());
    root->SetString(kCallKey, ui::toStd(MyCall->text().trimmed()));
    plist_code::plistFile->Save();
}

void SpotsWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    cluster->close();
    event->accept();
}

void SpotsWindow::ConnectButton_Action() {
    if (cluster->state() != spots::ClusterLink::State::Closed) {
        cluster->close();
        setStatus(QStringLiteral("Disconnected"));
        return;
    }
    const QString error =
        cluster->open({Host->text(), static_cast<uint16_t>(Port->value()), MyCall->text()});
    if (!error.isEmpty()) {
        setStatus(error.at(0).toUpper() + error.mid(1));
        return;
    }
    note.clear();
    showStatus();
}

void SpotsWindow::take(const std::vector<spots::Spot>& batch) {
    model->add(batch);
    showStatus();
    // The newest spot of the burst that passes the filters is said; the others are in view.
    const int count = static_cast<int>(std::min(batch.size(), ui::SpotsModel::kMaxRows));
    int passed = 0;
    const ui::SpotRow* newest = nullptr;
    for (int row = 0; row < count; ++row) {
        if (!filter->accepts(model->row(row))) continue;
        if (!newest) newest = &model->row(row);
        ++passed;
    }
    if (!newest) return;
    QString text = spokenSpot(*newest);
    if (passed > 1) text += QStringLiteral(" (and %1 more)").arg(passed - 1);
    ui::announceStatus(NewestSpot, text);
}

void SpotsWindow::refreshMap() {
    if (mapRefreshPending || !MapWindow::instance()) return;
    // The map's spots layer is redrawn once for a burst of spots, not for each.
    mapRefreshPending = true;
    QTimer::singleShot(500, this, [this] {
        mapRefreshPending = false;
        if (MapWindow* map = MapWindow::instance()) map->Canvas->update();
    });
}

void SpotsWindow::Spots_Activated() {
    const ui::SpotRow* row = shownSpot(Spots->currentIndex().row());
    Main* main = Main::open();
    if (!row || !main) return;
    if (row->placed.from == spots::GridFrom::None) {
        setStatus(QStringLiteral("Nothing tells where %1 is").arg(qs(row->spot.call)));
        return;
    }
    std::string grid = row->placed.grid, lon, lat;
    if (grid.empty()) {
        // A country's centre: the calculator takes its position and the grid around it.
        grid = Convertions::gridOfPosition(row->placed.lat, row->placed.lon);
        lat = exchange::coordinateText(row->placed.lat);
        lon = exchange::coordinateText(row->placed.lon);
    } else {
        exchange::gridCentreTexts(grid, lon, lat);
    }
    StationsList::handToCalculator(*main, qs(row->spot.call), ui::toQt(grid), ui::toQt(lon),
                                   ui::toQt(lat));
}

void SpotsWindow::TurnAntenna_Action() {
    const ui::SpotRow* row = shownSpot(Spots->currentIndex().row());
    if (!row || !row->placed.measured) {
        setStatus(QStringLiteral("Choose a spot with a bearing first"));
        return;
    }
    RotatorWindow* rotator = RotatorWindow::instance();
    if (!rotator || rotator->session().state() != station::RotatorSession::State::Connected) {
        setStatus(QStringLiteral("Connect the rotator in the Rotator window first"));
        return;
    }
    rotator->session().turnTo(row->placed.bearing);
    setStatus(
        QStringLiteral("Turning to %1 for %2").arg(row->placed.bearing).arg(qs(row->spot.call)));
}

void SpotsWindow::myStationMoved() {
    Main* main = Main::instance();
    if (!main || main->MyLATdd->text().isEmpty() || main->MyLONdd->text().isEmpty()) return;
    model->setMyPosition(ui::valueOf(main->MyLATdd), ui::valueOf(main->MyLONdd));
}

void SpotsWindow::readKnown() {
    std::unordered_map<std::string, std::string> stored;
    QSet<QString> squares;
    for (const exchange::Row& row : ui::exchange_ui::currentRows(exchange::ListKind::Stations)) {
        if (row.size() < 2) continue;
        const QString call = ui::toQt(row[0]).toUpper();
        stored.emplace(ui::toStd(call), row[1]);
        if (exchange::isGrid(row[1])) squares.insert(ui::toQt(row[1]).left(4).toUpper());
    }
    if (const ScoreLogWindow* scored = ScoreLogWindow::instance()) {
        for (const contest::Log& log : scored->logs()) {
            for (const contest::Contact& contact : log.contacts) {
                if (contact.grid.size() >= 4) squares.insert(ui::toQt(contact.grid.str()).left(4));
            }
        }
    }
    model->setStored(std::move(stored));
    model->setKnownSquares(std::move(squares));
}

void SpotsWindow::showStatus() {
    const bool connected = cluster->state() != spots::ClusterLink::State::Closed;
    ConnectButton->setText(connected ? QStringLiteral("Dis&connect") : QStringLiteral("&Connect"));
    ConnectButton->setAccessibleName(connected ? QStringLiteral("Disconnect from the node")
                                               : QStringLiteral("Connect to the node"));
    QString text = cluster->stateText();
    if (cluster->spotCount() > 0) text += QStringLiteral("; %1 spots").arg(cluster->spotCount());
    if (cluster->badLines() > 0) {
        QStringList reasons;
        const auto& counts = cluster->badReasons();
        for (auto reason = counts.begin(); reason != counts.end(); ++reason) {
            reasons << QStringLiteral("%1 %2").arg(reason.value()).arg(reason.key());
        }
        text += QStringLiteral("; %1 bad lines skipped (%2)")
                    .arg(cluster->badLines())
                    .arg(reasons.join(QStringLiteral(", ")));
    }
    if (!note.isEmpty()) text += QStringLiteral(". ") + note;
    Status->setText(text);
}

void SpotsWindow::setStatus(const QString& text) {
    // An action's result is said after the link's state, which stays in view.
    note = text;
    showStatus();
    ui::announceStatus(Status, Status->text());
}
