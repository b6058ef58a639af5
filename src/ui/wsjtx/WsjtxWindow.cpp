#include "ui/wsjtx/WsjtxWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "exchange/Grid.h"
#include "exchange/Merge.h"
#include "exchange/Readers.h"
#include "geo/Bands.h"
#include "geo/Convertions.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/exchange/ListAccess.h"
#include "ui/main/Main.h"
#include "ui/map/MapWindow.h"
#include "ui/station/Announce.h"
#include "ui/station/DialFeed.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/station/StationForm.h"
#include "ui/stations/StationsList.h"
#include "ui/wsjtx/HeardModel.h"
#include "wsjtx/DecodeText.h"

namespace {

using Open = ui::OpenWindow<WsjtxWindow>;

// Preference keys of this window, beside the specified ones.
const std::string kPortKey = "WsjtxPort";                // integer, 1..65535
const std::string kMulticastKey = "WsjtxMulticast";      // string, a group or ""
const std::string kInterfaceKey = "WsjtxInterface";      // string, an interface name or ""
const std::string kMergeLoggedKey = "WsjtxMergeLogged";  // boolean
const std::string kHighlightKey = "WsjtxHighlight";      // boolean

const wsjtx::Colour kNewCallBackground{true, 255, 221, 85, 255};

QCheckBox* checkBox(QWidget* parent, const char* objectName, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    ui::name(box, objectName, QString(caption).remove(QLatin1Char('&')));
    return box;
}

plistDict* preferences() {
    return plist_code::plistFile ? plist_code::plistFile->root.get() : nullptr;
}

}  // namespace

WsjtxWindow* WsjtxWindow::instance() { return Open::get(); }

WsjtxWindow* WsjtxWindow::open() {
    if (WsjtxWindow* window = instance()) {
        window->show();
        window->raise();
        return window;
    }
    auto* window = new WsjtxWindow;
    Open::set(window);
    window->Event_Open();
    window->show();
    return window;
}

WsjtxWindow::WsjtxWindow()
    : link(new wsjtx::Listener(this)),
      model(new ui::HeardModel(this)),
      filter(new ui::HeardFilter(model, this)) {
    ui::keepPlace(this, std::string(preference_keys::kWsjtxPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WsjtxWindow"));
    setWindowTitle(QStringLiteral("WSJT-X"));
    resize(760, 560);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Port = new QSpinBox(this);
    Port->setRange(1, 65535);
    Port->setValue(wsjtx::kDefaultPort);
    ui::name(Port, "Port", QStringLiteral("UDP port"));
    form->addRow(QStringLiteral("UDP &port"), Port);
    Multicast = ui::editRow(form, "Multicast", QStringLiteral("&Multicast group (empty: none)"));
    Interface = ui::editRow(form, "Interface", QStringLiteral("&Interface"));
    ListenButton = new QPushButton(QStringLiteral("&Listen"), this);
    ui::name(ListenButton, "ListenButton", QStringLiteral("Listen with these settings"));
    form->addRow(QString(), ListenButton);
    Status = ui::statusLabel(this, "Status", QStringLiteral("WSJT-X status"));
    layout->addWidget(Status);

    Instances = new QListWidget(this);
    ui::name(Instances, "Instances", QStringLiteral("WSJT-X instances heard"));
    Instances->setMaximumHeight(72);
    layout->addWidget(Instances);

    auto* filters = new QHBoxLayout;
    OnlyWithGrid = checkBox(this, "OnlyWithGrid", QStringLiteral("Only with a &grid"));
    OnlyCq = checkBox(this, "OnlyCq", QStringLiteral("Only &CQ"));
    NotStored = checkBox(this, "NotStored", QStringLiteral("&Not stored yet"));
    MaxKm = new QSpinBox(this);
    MaxKm->setRange(0, 20040);
    MaxKm->setSuffix(QStringLiteral(" km"));
    MaxKm->setSpecialValueText(QStringLiteral("any distance"));
    ui::name(MaxKm, "MaxKm", QStringLiteral("Maximum distance in km, 0 for any"));
    auto* maxLabel = new QLabel(QStringLiteral("Ma&x. distance"), this);
    maxLabel->setBuddy(MaxKm);
    for (QWidget* widget : {static_cast<QWidget*>(OnlyWithGrid), static_cast<QWidget*>(OnlyCq),
                            static_cast<QWidget*>(NotStored), static_cast<QWidget*>(maxLabel),
                            static_cast<QWidget*>(MaxKm)}) {
        filters->addWidget(widget);
    }
    filters->addStretch();
    layout->addLayout(filters);

    Heard = new QTableView(this);
    ui::name(Heard, "Heard", QStringLiteral("Heard stations"));
    Heard->setModel(filter);
    Heard->setSortingEnabled(true);
    Heard->sortByColumn(LastHeard, Qt::DescendingOrder);
    Heard->setSelectionBehavior(QAbstractItemView::SelectRows);
    Heard->setSelectionMode(QAbstractItemView::SingleSelection);
    Heard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    Heard->setTabKeyNavigation(false);
    Heard->verticalHeader()->hide();
    const int tableWidth = ui::sizeColumnsOnce(
        Heard, {"DL0ABC/P", "JO43hv", "00:00:00", "-24", "MSK144", "1.25cm", "359 (country)",
                "19999.9 (country)", "19999", "other grid", "Bosnia-Herzegovina"});
    layout->addWidget(Heard, 1);
    // Wide enough to show every column where the screen has room (see ui/WindowPlace.h).
    const QMargins margins = layout->contentsMargins();
    resize(std::max(width(), tableWidth + margins.left() + margins.right()), height());

    auto* actions = new QGridLayout;
    TurnAntenna = new QPushButton(QStringLiteral("&Turn antenna"), this);
    ui::name(TurnAntenna, "TurnAntenna",
             QStringLiteral("Turn antenna to the selected station's bearing"));
    FollowDx = checkBox(this, "FollowDx", QStringLiteral("&Follow WSJT-X's DX call"));
    MergeLogged = checkBox(this, "MergeLogged", QStringLiteral("Store &logged stations"));
    SendMyGrid = checkBox(this, "SendMyGrid", QStringLiteral("&Send my grid to WSJT-X"));
    Highlight = checkBox(this, "Highlight", QStringLiteral("&Highlight new calls in WSJT-X"));
    actions->addWidget(TurnAntenna, 0, 0);
    actions->addWidget(FollowDx, 0, 1);
    actions->addWidget(MergeLogged, 0, 2);
    actions->addWidget(SendMyGrid, 1, 1);
    actions->addWidget(Highlight, 1, 2);
    layout->addLayout(actions);

    connect(ListenButton, &QPushButton::clicked, this, &WsjtxWindow::ListenButton_Action);
    connect(TurnAntenna, &QPushButton::clicked, this, &WsjtxWindow::TurnAntenna_Action);
    // The antenna turns to a chosen station: with none chosen there is nothing to turn to.
    TurnAntenna->setEnabled(false);
    connect(Heard->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TurnAntenna->setEnabled(Heard->selectionModel()->hasSelection()); });
    connect(Heard, &QTableView::activated, this, &WsjtxWindow::Heard_Activated);
    connect(OnlyWithGrid, &QCheckBox::toggled, filter, &ui::HeardFilter::setOnlyWithGrid);
    connect(OnlyCq, &QCheckBox::toggled, filter, &ui::HeardFilter::setOnlyCq);
    connect(NotStored, &QCheckBox::toggled, filter, &ui::HeardFilter::setNotStored);
    connect(MaxKm, &QSpinBox::valueChanged, filter, &ui::HeardFilter::setMaxKm);
    connect(link, &wsjtx::Listener::messageRead, this, &WsjtxWindow::take);
    connect(link, &wsjtx::Listener::instancesChanged, this, &WsjtxWindow::showInstances);
    connect(link, &wsjtx::Listener::datagramDropped, this, &WsjtxWindow::showStatus);
    // Stations age off the rotator dial even while nothing new is heard.
    auto* ageing = new QTimer(this);
    connect(ageing, &QTimer::timeout, this, &WsjtxWindow::publishHeard);
    ageing->start(60 * 1000);
    heardClock.start();
    if (Main* main = Main::instance()) {
        connect(main->MyLATdd, &QLineEdit::textChanged, this, &WsjtxWindow::myStationMoved);
        connect(main->MyLONdd, &QLineEdit::textChanged, this, &WsjtxWindow::myStationMoved);
        connect(main->MyGRID, &QLineEdit::textChanged, this, &WsjtxWindow::myGridChanged);
    }
}

WsjtxWindow::~WsjtxWindow() { Open::forget(this); }

const wsjtx::HeardList& WsjtxWindow::heardStations() const { return model->list(); }

const wsjtx::HeardStation* WsjtxWindow::shownStation(int row) const {
    if (row < 0 || row >= filter->rowCount()) return nullptr;
    const int source = filter->mapToSource(filter->index(row, 0)).row();
    return &model->list().rows()[static_cast<std::size_t>(source)];
}

void WsjtxWindow::Event_Open() {
    if (plistDict* root = preferences()) {
        const int32_t port = root->GetInteger(kPortKey, wsjtx::kDefaultPort);
        Port->setValue(port >= 1 && port <= 65535 ? port : wsjtx::kDefaultPort);
        Multicast->setText(ui::toQt(root->GetString(kMulticastKey, "")));
        Interface->setText(ui::toQt(root->GetString(kInterfaceKey, "")));
        MergeLogged->setChecked(root->GetBoolean(kMergeLoggedKey, false));
        Highlight->setChecked(root->GetBoolean(kHighlightKey, false));
    }
    readStoredStations();
    myStationMoved();
    ListenButton_Action();
}

void WsjtxWindow::Event_Close() {
    plistDict* root = preferences();
    if (!root) return;
    root->SetInteger(kPortKey, Port->value());
    root->SetString(kMulticastKey, ui::toStd(Multicast->text().trimmed()));
    root->SetString(kInterfaceKey, ui::toStd(Interface->text().trimmed()));
    root->SetBoolean(kMergeLoggedKey, MergeLogged->isChecked());
    root->SetBoolean(kHighlightKey, Highlight->isChecked());
    plist_code::plistFile->Save();
}

void WsjtxWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    link->close();
    ui::DialFeed::instance().setHeard({});
    event->accept();
}

void WsjtxWindow::ListenButton_Action() {
    wsjtx::ListenOptions options;
    options.port = static_cast<uint16_t>(Port->value());
    const QString group = Multicast->text().trimmed();
    if (!group.isEmpty()) {
        options.group = QHostAddress(group);
        if (options.group.isNull()) {
            link->close();
            listening.clear();
            showListenButton();
            setStatus(QStringLiteral("%1 is not a group address").arg(group));
            return;
        }
        options.interfaceName = Interface->text().trimmed();
    }
    const QString error = link->listen(options);
    listening =
        error.isEmpty()
            ? (group.isEmpty()
                   ? QStringLiteral("Listening on port %1").arg(link->port())
                   : QStringLiteral("Listening to %1 on port %2").arg(group).arg(link->port()))
            : QString();
    showListenButton();
    if (!error.isEmpty()) {
        setStatus(error);
        return;
    }
    note.clear();
    showStatus();
}

void WsjtxWindow::showListenButton() {
    // The window listens from the moment it opens: the button then takes new settings.
    const bool on = link->isListening();
    ListenButton->setText(on ? QStringLiteral("Restart &listening") : QStringLiteral("&Listen"));
    ListenButton->setAccessibleName(on ? QStringLiteral("Listen again with these settings")
                                       : QStringLiteral("Listen with these settings"));
}

void WsjtxWindow::take(const wsjtx::Message& message) {
    if (const auto* decode = std::get_if<wsjtx::Decode>(&message.payload)) {
        takeDecode(message, *decode);
    } else if (const auto* spot = std::get_if<wsjtx::WsprDecode>(&message.payload)) {
        // A WSPR spot names its call and grid in fields of their own.
        wsjtx::DecodedStation station;
        station.call = spot->call.trimmed().toUpper();
        if (wsjtx::isMessageGrid(spot->grid)) {
            station.grid = ui::toQt(exchange::storedGrid(ui::toStd(spot->grid)));
        }
        noteHeard(model->merge(station, spot->msSinceMidnight, spot->snr, QStringLiteral("WSPR"),
                               QString::fromLatin1(bands::bandName(spot->frequencyHz))));
    } else if (const auto* status = std::get_if<wsjtx::Status>(&message.payload)) {
        followDx(*status);
    } else if (const auto* logged = std::get_if<wsjtx::QsoLogged>(&message.payload)) {
        if (MergeLogged->isChecked()) mergeLogged(logged->dxCall, logged->dxGrid);
    } else if (const auto* adif = std::get_if<wsjtx::LoggedAdif>(&message.payload)) {
        if (!MergeLogged->isChecked()) return;
        for (const exchange::Station& station :
             exchange::readAdif(ui::toStd(adif->adif)).stations) {
            mergeLogged(ui::toQt(station.call), ui::toQt(station.grid));
        }
    }
}

void WsjtxWindow::takeDecode(const wsjtx::Message& message, const wsjtx::Decode& decode) {
    const wsjtx::DecodedStation station = wsjtx::parseDecodeText(decode.message);
    const QString band =
        QString::fromLatin1(bands::bandName(link->instances().value(message.id).dialHz));
    const qsizetype row = model->merge(station, decode.msSinceMidnight, decode.snr,
                                       wsjtx::modeName(decode.mode), band);
    noteHeard(row);
    if (row >= 0 && !mapRefreshPending && MapWindow::instance()) {
        // The map's heard layer is redrawn once for a burst of decodes, not for each.
        mapRefreshPending = true;
        QTimer::singleShot(500, this, [this] {
            mapRefreshPending = false;
            if (MapWindow* map = MapWindow::instance()) map->Canvas->update();
        });
    }
    if (row < 0 || !Highlight->isChecked()) return;
    const wsjtx::HeardStation& heard = model->list().rows()[static_cast<std::size_t>(row)];
    if (heard.stored == wsjtx::Stored::New && !highlighted.contains(heard.call)) {
        highlighted.insert(heard.call);
        link->sendHighlight(heard.call, kNewCallBackground, {});
    }
}

void WsjtxWindow::followDx(const wsjtx::Status& status) {
    if (!FollowDx->isChecked() || status.dxCall.isEmpty() || !wsjtx::isMessageGrid(status.dxGrid)) {
        return;
    }
    const std::string grid = exchange::storedGrid(ui::toStd(status.dxGrid));
    const QString followed = status.dxCall + QLatin1Char(' ') + ui::toQt(grid);
    Main* main = Main::instance();
    if (!main || followed == lastFollowed) return;
    lastFollowed = followed;
    std::string lon, lat;
    exchange::gridCentreTexts(grid, lon, lat);
    StationsList::handToCalculator(*main, status.dxCall.toUpper(), ui::toQt(grid), ui::toQt(lon),
                                   ui::toQt(lat));
}

void WsjtxWindow::Heard_Activated() {
    const wsjtx::HeardStation* station = shownStation(Heard->currentIndex().row());
    Main* main = Main::open();
    if (!station || !main) return;
    if (!station->hasGrid()) {
        setStatus(QStringLiteral("%1 sent no grid").arg(station->call));
        return;
    }
    std::string lon, lat;
    exchange::gridCentreTexts(ui::toStd(station->grid), lon, lat);
    StationsList::handToCalculator(*main, station->call, station->grid, ui::toQt(lon),
                                   ui::toQt(lat));
}

void WsjtxWindow::TurnAntenna_Action() {
    const wsjtx::HeardStation* station = shownStation(Heard->currentIndex().row());
    if (!station || !station->hasGrid() || !model->list().hasMyPosition()) {
        setStatus(QStringLiteral("Choose a station with a grid first"));
        return;
    }
    RotatorWindow* rotator = RotatorWindow::instance();
    if (!rotator || rotator->session().state() != station::RotatorSession::State::Connected) {
        setStatus(QStringLiteral("Connect the rotator in the Rotator window first"));
        return;
    }
    rotator->session().turnTo(station->bearing);
    setStatus(QStringLiteral("Turning to %1 for %2").arg(station->bearing).arg(station->call));
}

void WsjtxWindow::mergeLogged(const QString& call, const QString& grid) {
    const std::string gridText = ui::toStd(grid.trimmed());
    if (call.trimmed().isEmpty() || !exchange::isGrid(gridText)) return;
    exchange::Station station;
    station.call = ui::toStd(call.trimmed().toUpper());
    station.grid = exchange::storedGrid(gridText);
    exchange::gridCentreTexts(station.grid, station.lon, station.lat);
    std::vector<exchange::Row> rows = ui::exchange_ui::currentRows(exchange::ListKind::Stations);
    const exchange::MergeCounts counts =
        exchange::merge(rows, {station}, exchange::Existing::Update, exchange::ListKind::Stations);
    if (counts.added + counts.updated == 0) return;
    if (!ui::exchange_ui::replaceRows(exchange::ListKind::Stations, rows)) {
        setStatus(QStringLiteral("Could not save %1 to the stored stations").arg(call));
        return;
    }
    readStoredStations();
    setStatus(QStringLiteral("%1 %2 %3 in the stored stations")
                  .arg(ui::toQt(station.call), ui::toQt(station.grid),
                       counts.added > 0 ? QStringLiteral("added") : QStringLiteral("updated")));
}

void WsjtxWindow::readStoredStations() {
    QHash<QString, QString> stored;
    for (const exchange::Row& row : ui::exchange_ui::currentRows(exchange::ListKind::Stations)) {
        if (row.size() < 2) continue;
        const QString call = ui::toQt(row[0]).toUpper();
        if (!stored.contains(call)) stored.insert(call, ui::toQt(row[1]));
    }
    model->setStored(std::move(stored));
}

void WsjtxWindow::myStationMoved() {
    Main* main = Main::instance();
    if (!main || main->MyLATdd->text().isEmpty() || main->MyLONdd->text().isEmpty()) return;
    const double lat = ui::valueOf(main->MyLATdd);
    const double lon = ui::valueOf(main->MyLONdd);
    // Contest distances count from my grid's contest point, as the scoring does.
    double contestLat = lat, contestLon = lon;
    Convertions::contestPoint(ui::toStd(main->MyGRID->text()), contestLat, contestLon);
    model->setMyPosition(lat, lon, contestLat, contestLon);
    publishHeard();
}

void WsjtxWindow::noteHeard(qsizetype row) {
    if (row < 0) return;
    heardAt.insert(model->list().rows()[static_cast<std::size_t>(row)].call, heardClock.elapsed());
    if (dialRefreshPending) return;
    // The dial is given a burst of decodes at once, not each of them.
    dialRefreshPending = true;
    QTimer::singleShot(500, this, [this] {
        dialRefreshPending = false;
        publishHeard();
    });
}

void WsjtxWindow::publishHeard() {
    std::vector<RotatorDial::Mark> marks;
    const wsjtx::HeardList& list = model->list();
    const qint64 oldest = heardClock.elapsed() - qint64{ui::DialFeed::kHeardMinutes} * 60 * 1000;
    for (const wsjtx::HeardStation& row : list.rows()) {
        const auto at = heardAt.constFind(row.call);
        if (!list.hasMyPosition() || !row.hasGrid() || at == heardAt.cend() || *at < oldest)
            continue;
        marks.push_back({.call = row.call,
                         .bearing = static_cast<double>(row.bearing),
                         .distanceKm = row.km,
                         .heard = true});
    }
    ui::DialFeed::instance().setHeard(std::move(marks));
}

void WsjtxWindow::myGridChanged(const QString& grid) {
    // Rovers: only a grid the GPS put there, and each one once.
    const GpsWindow* gps = GpsWindow::instance();
    if (!SendMyGrid->isChecked() || !gps || !gps->Follow->isChecked() || grid.size() != 6 ||
        !wsjtx::isMessageGrid(grid) || grid == lastSentGrid) {
        return;
    }
    if (link->sendLocation(grid) > 0) lastSentGrid = grid;
}

void WsjtxWindow::showInstances() {
    Instances->clear();
    for (const wsjtx::Instance& instance : link->instances()) {
        const QString band = QString::fromLatin1(bands::bandName(instance.dialHz));
        Instances->addItem(QStringLiteral("%1  %2  %3 MHz  %4")
                               .arg(instance.id, instance.mode)
                               .arg(static_cast<double>(instance.dialHz) / 1e6, 0, 'f', 6)
                               .arg(band));
    }
}

void WsjtxWindow::showStatus() {
    QString text = listening;
    if (link->droppedTotal() > 0) {
        QStringList reasons;
        for (int reason = 0; reason < wsjtx::kDropReasons; ++reason) {
            const auto why = static_cast<wsjtx::DropReason>(reason);
            if (link->dropped(why) > 0) {
                reasons << QStringLiteral("%1 %2")
                               .arg(link->dropped(why))
                               .arg(QString::fromLatin1(wsjtx::dropReasonText(why)));
            }
        }
        text += QStringLiteral("; %1 datagrams dropped (%2)")
                    .arg(link->droppedTotal())
                    .arg(reasons.join(QStringLiteral(", ")));
    }
    if (!note.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(". ")) + note;
    Status->setText(text);
}

void WsjtxWindow::setStatus(const QString& text) {
    // An action's result is said after the listening state, which stays in view.
    note = text;
    showStatus();
    ui::announceStatus(Status, Status->text());
}
