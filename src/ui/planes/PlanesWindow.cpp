#include "ui/planes/PlanesWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "exchange/Grid.h"
#include "geo/Convertions.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"
#include "ui/map/MapWindow.h"
#include "ui/planes/PathSideView.h"
#include "ui/station/Announce.h"
#include "ui/station/RotatorWindow.h"
#include "ui/station/StationForm.h"

namespace {

using Open = ui::OpenWindow<PlanesWindow>;

// The bands aircraft scatter is worked on, MHz.
constexpr std::array<int, 10> kBands = {50, 70, 144, 432, 1296, 2304, 3400, 5760, 10368, 24048};
constexpr int kDefaultBand = 1296;
constexpr double kProfileStepKm = 10;

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// A figure rounded to step, with thousands separated: "10,700".
QString rounded(double value, double step) {
    return english().toString(static_cast<qlonglong>(std::llround(value / step) * step));
}

QString fixed(double value, int decimals) {
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

std::optional<planes::Site> siteOf(const QLineEdit* lat, const QLineEdit* lon) {
    const auto la = exchange::parseDecimal(ui::toStd(lat->text().trimmed()));
    const auto lo = exchange::parseDecimal(ui::toStd(lon->text().trimmed()));
    if (!la || !lo || std::abs(*la) > 90 || std::abs(*lo) > 180) return std::nullopt;
    return planes::Site{*la, *lo, 0, 0};
}

QDoubleSpinBox* realBox(QFormLayout* form, const char* objectName, const QString& caption,
                        double low, double high, int decimals, const QString& suffix = {}) {
    auto* box = new QDoubleSpinBox(form->parentWidget());
    ui::name(box, objectName, QString(caption).remove(QLatin1Char('&')));
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    form->addRow(caption, box);
    return box;
}

QSpinBox* wholeBox(QFormLayout* form, const char* objectName, const QString& caption, int low,
                   int high, const QString& suffix = {}) {
    auto* box = new QSpinBox(form->parentWidget());
    ui::name(box, objectName, QString(caption).remove(QLatin1Char('&')));
    box->setRange(low, high);
    box->setSuffix(suffix);
    form->addRow(caption, box);
    return box;
}

}  // namespace

PlanesWindow* PlanesWindow::instance() { return Open::get(); }

PlanesWindow* PlanesWindow::open() {
    if (PlanesWindow* window = instance()) {
        window->show();
        window->raise();
        return window;
    }
    auto* window = new PlanesWindow;
    Open::set(window);
    window->Event_Open();
    window->show();
    return window;
}

QString PlanesWindow::rowText(const QString& call, const planes::Scatter& figures,
                              double altitudeM) {
    QString when;
    if (!std::isfinite(figures.minutes)) {
        when = QStringLiteral("not heading to the path");
    } else if (figures.minutes < 0.5) {
        when = QStringLiteral("at the path now");
    } else {
        const long minutes = std::lround(figures.minutes);
        when = QStringLiteral("%1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
    }
    const QString margin =
        figures.marginM >= 0
            ? QStringLiteral("%1 m above the path").arg(rounded(figures.marginM, 100))
            : QStringLiteral("%1 m too low").arg(rounded(-figures.marginM, 100));
    return QStringLiteral("%1, %2, %3 m, %4, %5")
        .arg(call, when, rounded(altitudeM, 100), margin,
             QString::fromUtf8(planes::ratingText(figures.rating).data()));
}

PlanesWindow::PlanesWindow() : link(new planes::Receiver(this)), tick(new QTimer(this)) {
    ui::keepPlace(this, std::string(preference_keys::kPlanesPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PlanesWindow"));
    setWindowTitle(QStringLiteral("Aircraft Scatter"));
    auto* layout = new QVBoxLayout(this);

    auto* source = new QFormLayout;
    layout->addLayout(source);
    Host = ui::editRow(source, "Host", QStringLiteral("dump1090 &host"));
    Port = wholeBox(source, "Port", QStringLiteral("BaseStation &port"), 1, 65535);
    JsonFolder = ui::editRow(source, "JsonFolder", QStringLiteral("aircraft.json &folder"));
    ConnectButton = new QPushButton(QStringLiteral("&Connect"), this);
    ui::name(ConnectButton, "ConnectButton", QStringLiteral("Connect to the receiver"));
    source->addRow(QString(), ConnectButton);

    auto* path = new QFormLayout;
    layout->addLayout(path);
    Band = new QComboBox(this);
    ui::name(Band, "Band", QStringLiteral("Band"));
    for (int mhz : kBands)
        Band->addItem(mhz >= 24000 ? QStringLiteral("24 GHz") : QStringLiteral("%1 MHz").arg(mhz),
                      mhz);
    path->addRow(QStringLiteral("&Band"), Band);
    KFactor = realBox(path, "KFactor", QStringLiteral("&k factor"), 0.5, 10, 2);
    Fresnel = realBox(path, "Fresnel", QStringLiteral("F&resnel clearance"), 0, 1, 2);
    MyHeight = wholeBox(path, "MyHeight", QStringLiteral("My antenna hei&ght"), 0, 9000,
                        QStringLiteral(" m"));
    MyHorizon =
        realBox(path, "MyHorizon", QStringLiteral("My hori&zon"), -5, 45, 1, QStringLiteral("°"));
    FarHeight = wholeBox(path, "FarHeight", QStringLiteral("Far antenna h&eight"), 0, 9000,
                         QStringLiteral(" m"));
    FarHorizon =
        realBox(path, "FarHorizon", QStringLiteral("Far horizo&n"), -5, 45, 1, QStringLiteral("°"));

    Aircraft = new QTableWidget(0, 10, this);
    ui::name(Aircraft, "Aircraft", QStringLiteral("Aircraft for the path, soonest first"));
    Aircraft->setHorizontalHeaderLabels(
        {QStringLiteral("Aircraft"), QStringLiteral("Minutes"), QStringLiteral("Altitude m"),
         QStringLiteral("Needed m"), QStringLiteral("Margin m"), QStringLiteral("Rating"),
         QStringLiteral("km from path"), QStringLiteral("My az/el"), QStringLiteral("Far az/el"),
         QStringLiteral("Doppler Hz")});
    Aircraft->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Aircraft->setSelectionBehavior(QAbstractItemView::SelectRows);
    Aircraft->setSelectionMode(QAbstractItemView::SingleSelection);
    Aircraft->setTabKeyNavigation(false);
    Aircraft->verticalHeader()->hide();
    Aircraft->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(Aircraft, 3);

    SideView = new ui::PathSideView(this);
    ui::name(SideView, "SideView", QStringLiteral("Side view of the path"));
    layout->addWidget(SideView, 2);

    TurnAntenna = new QPushButton(QStringLiteral("&Turn the antenna to the aircraft"), this);
    ui::name(TurnAntenna, "TurnAntenna", QStringLiteral("Turn the antenna to the chosen aircraft"));
    layout->addWidget(TurnAntenna);
    Status = ui::statusLabel(this, "Status", QStringLiteral("Aircraft scatter status"));
    layout->addWidget(Status);

    ui::closeWithKeys(this);
    connect(ConnectButton, &QPushButton::clicked, this, &PlanesWindow::ConnectButton_Action);
    connect(TurnAntenna, &QPushButton::clicked, this, &PlanesWindow::TurnAntenna_Action);
    connect(Band, &QComboBox::currentIndexChanged, this, &PlanesWindow::bandChosen);
    // Orca reads a combo box by its name alone when tabbed to: the name carries the choice.
    connect(Band, &QComboBox::currentTextChanged, this, [this](const QString& band) {
        Band->setAccessibleName(QStringLiteral("Band, ") + band);
    });
    for (QDoubleSpinBox* box : {KFactor, Fresnel, MyHorizon, FarHorizon})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PlanesWindow::refresh);
    for (QSpinBox* box : {MyHeight, FarHeight})
        connect(box, &QSpinBox::valueChanged, this, &PlanesWindow::refresh);
    connect(link, &planes::Receiver::stateChanged, this, [this](const QString& state) {
        receiverState = state;
        setStatus(state);
    });
    // A line or record refused is said with where it was, after the link's state.
    connect(link, &planes::Receiver::problem, this, [this](const QString& problem) {
        setStatus(receiverState.isEmpty() ? problem
                                          : receiverState + QStringLiteral("; ") + problem);
    });
    connect(tick, &QTimer::timeout, this, &PlanesWindow::refresh);
    tick->start(1000);
    resize(760, 620);
}

PlanesWindow::~PlanesWindow() { Open::forget(this); }

void PlanesWindow::Event_Open() {
    std::string host = "127.0.0.1";
    std::string folder;
    int port = planes::kDefaultSbsPort;
    int band = kDefaultBand;
    if (plist_code::plistFile) {
        plistDict& root = *plist_code::plistFile->root;
        host = root.GetString("PlanesHost", host);
        port = root.GetInteger("PlanesPort", port);
        folder = root.GetString("PlanesJsonFolder", folder);
        band = root.GetInteger("PlanesBand", band);
        MyHeight->setValue(root.GetInteger("PlanesMyHeight", 0));
        MyHorizon->setValue(root.GetReal("PlanesMyHorizon", 0));
        FarHeight->setValue(root.GetInteger("PlanesFarHeight", 0));
        FarHorizon->setValue(root.GetReal("PlanesFarHorizon", 0));
    }
    Host->setText(ui::toQt(host));
    Port->setValue(port);
    JsonFolder->setText(ui::toQt(folder));
    const int index = Band->findData(band);
    Band->setCurrentIndex(index < 0 ? Band->findData(kDefaultBand) : index);
    bandChosen();
}

void PlanesWindow::Event_Close() {
    if (!plist_code::plistFile) return;
    plistDict& root = *plist_code::plistFile->root;
    root.SetString("PlanesHost", ui::toStd(Host->text().trimmed()));
    root.SetInteger("PlanesPort", Port->value());
    root.SetString("PlanesJsonFolder", ui::toStd(JsonFolder->text().trimmed()));
    root.SetInteger("PlanesBand", Band->currentData().toInt());
    root.SetInteger("PlanesMyHeight", MyHeight->value());
    root.SetReal("PlanesMyHorizon", MyHorizon->value());
    root.SetInteger("PlanesFarHeight", FarHeight->value());
    root.SetReal("PlanesFarHorizon", FarHorizon->value());
    plist_code::plistFile->Save();
}

void PlanesWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    tick->stop();
    link->close();
    event->accept();
}

void PlanesWindow::bandChosen() {
    const planes::Propagation band = planes::bandPropagation(Band->currentData().toDouble());
    const QSignalBlocker quietK(KFactor);
    const QSignalBlocker quietFresnel(Fresnel);
    KFactor->setValue(band.k);
    Fresnel->setValue(band.fresnel);
    refresh();
}

void PlanesWindow::ConnectButton_Action() {
    const QString host = Host->text().trimmed();
    const QString folder = JsonFolder->text().trimmed();
    if (host.isEmpty() && folder.isEmpty()) {
        setStatus(QStringLiteral("Give the receiver's host or its aircraft.json folder"));
        return;
    }
    link->close();
    link->watchJsonFolder(folder);
    if (!host.isEmpty()) link->connectTo(host, static_cast<uint16_t>(Port->value()));
    if (host.isEmpty()) setStatus(QStringLiteral("reading %1/aircraft.json").arg(folder));
}

void PlanesWindow::refresh() {
    noteTrails(link->now());
    Main* main = Main::instance();
    std::optional<planes::Site> my = main ? siteOf(main->MyLATdd, main->MyLONdd) : std::nullopt;
    std::optional<planes::Site> far = main ? siteOf(main->FarLATdd, main->FarLONdd) : std::nullopt;
    // The chosen aircraft stays chosen wherever the new order puts it, and one that has left
    // the list leaves nothing chosen (never its neighbour).
    constexpr int64_t kNone = -1;
    int64_t chosen = kNone;  // an ICAO address, or kNone
    if (Aircraft->currentRow() >= 0 && Aircraft->currentRow() < static_cast<int>(shown.size()))
        chosen = shown[static_cast<std::size_t>(Aircraft->currentRow())].icao;
    shown.clear();
    if (!my || !far) {
        Aircraft->setRowCount(0);
        SideView->setPath({}, {});
        setStatus(QStringLiteral("Enter my station and the far station in the calculator"));
        return;
    }
    my->heightM = MyHeight->value();
    my->horizonDeg = MyHorizon->value();
    far->heightM = FarHeight->value();
    far->horizonDeg = FarHorizon->value();
    const planes::Path path(*my, *far,
                            {Band->currentData().toDouble(), KFactor->value(), Fresnel->value()});
    const double now = link->now();
    for (const auto& [icao, plane] : link->table().aircraft()) {
        Shown row{icao, ui::toQt(plane.call), plane.flightAt(now), {}};
        if (row.call.isEmpty())
            row.call = QStringLiteral("%1").arg(icao, 6, 16, QLatin1Char('0')).toUpper();
        row.figures = path.scatter(row.flight);
        if (row.figures.rating != planes::Rating::NoUse) shown.push_back(std::move(row));
    }
    std::sort(shown.begin(), shown.end(),
              [](const Shown& a, const Shown& b) { return planes::sooner(a.figures, b.figures); });

    Aircraft->setRowCount(static_cast<int>(shown.size()));
    std::vector<ui::PathSideView::Mark> marks;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& row = shown[i];
        const planes::Scatter& s = row.figures;
        const QString cells[] = {
            row.call,
            fixed(s.minutes, 1),
            fixed(row.flight.altitudeM, 0),
            fixed(s.neededM, 0),
            fixed(s.marginM, 0),
            QString::fromUtf8(planes::ratingText(s.rating).data()),
            fixed(s.pathKm, 1),
            fixed(s.my.azimuthDeg, 0) + QLatin1Char('/') + fixed(s.my.elevationDeg, 1),
            fixed(s.dx.azimuthDeg, 0) + QLatin1Char('/') + fixed(s.dx.elevationDeg, 1),
            fixed(s.my.dopplerHz + s.dx.dopplerHz, 0),
        };
        // Whichever cell the reader lands on, it hears the whole row.
        const QString spoken = rowText(row.call, s, row.flight.altitudeM);
        for (int column = 0; column < Aircraft->columnCount(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(Qt::AccessibleTextRole, spoken);
            Aircraft->setItem(static_cast<int>(i), column, item);
        }
        if (chosen == row.icao) {
            Aircraft->setCurrentCell(static_cast<int>(i), 0);
            chosen = kNone;
        }
        marks.push_back({row.call, s.alongKm, row.flight.altitudeM, s.rating});
    }
    if (chosen != kNone) Aircraft->setCurrentCell(-1, -1);
    SideView->setPath(planes::profile(path, kProfileStepKm), marks);
    if (!mapRefreshPending && MapWindow::instance()) {
        // One repaint of the map for the whole refresh, after it.
        mapRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            mapRefreshPending = false;
            if (MapWindow* map = MapWindow::instance()) map->Canvas->update();
        });
    }
}

void PlanesWindow::noteTrails(double now) {
    const auto& table = link->table().aircraft();
    for (auto entry = trail.begin(); entry != trail.end();) {
        entry = table.count(entry.key()) == 0 ? trail.erase(entry) : std::next(entry);
    }
    for (const auto& [icao, plane] : table) {
        const planes::Flight flight = plane.flightAt(now);
        if (!std::isfinite(flight.lat)) continue;
        std::vector<Point>& points = trail[icao];
        if (!points.empty() &&
            Convertions::Distance(points.back().lat, points.back().lon, flight.lat, flight.lon) < 1)
            continue;
        points.push_back({flight.lat, flight.lon});
        if (points.size() > kMaxTrail) points.erase(points.begin());
    }
}

void PlanesWindow::TurnAntenna_Action() {
    const int row = Aircraft->currentRow();
    if (row < 0 || row >= static_cast<int>(shown.size())) {
        setStatus(QStringLiteral("Choose an aircraft first"));
        return;
    }
    RotatorWindow* rotator = RotatorWindow::instance();
    if (!rotator || rotator->session().state() != station::RotatorSession::State::Connected) {
        setStatus(QStringLiteral("Connect the rotator in the Rotator window first"));
        return;
    }
    const Shown& aircraft = shown[static_cast<std::size_t>(row)];
    const double azimuth = aircraft.figures.my.azimuthDeg;
    const double elevation = std::max(0.0, aircraft.figures.my.elevationDeg);
    if (rotator->session().hasElevation()) {
        rotator->session().turnTo(azimuth, elevation);
        setStatus(QStringLiteral("Turning to %1, elevation %2, for %3")
                      .arg(fixed(azimuth, 0), fixed(elevation, 1), aircraft.call));
    } else {
        rotator->session().turnTo(azimuth);
        setStatus(QStringLiteral("Turning to %1 for %2").arg(fixed(azimuth, 0), aircraft.call));
    }
}

void PlanesWindow::setStatus(const QString& text) {
    if (Status->text() != text) ui::announceStatus(Status, text);
}
