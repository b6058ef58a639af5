#include "ui/station/GpsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "station/GpsSession.h"
#include "station/StationSettings.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/station/Announce.h"
#include "ui/station/MyStation.h"
#include "ui/station/SkyView.h"
#include "ui/station/StationForm.h"

namespace {

using Open = ui::OpenWindow<GpsWindow>;

qint64 nowMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

}  // namespace

GpsWindow* GpsWindow::instance() { return Open::get(); }

GpsWindow* GpsWindow::open() {
    return Open::open([] { return new GpsWindow; }, ui::OpenOrder::EventOpenFirst);
}

GpsWindow::GpsWindow() : gps(new station::GpsSession(this)), ticker(new QTimer(this)) {
    ui::keepPlace(this, std::string(preference_keys::kGpsPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("GpsWindow"));
    setWindowTitle(QStringLiteral("GPS"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    Host = ui::editRow(form, "Host", QStringLiteral("gpsd &host"));
    Port = new QSpinBox(this);
    ui::name(Port, "Port", QStringLiteral("gpsd port"));
    Port->setRange(1, 65535);
    form->addRow(QStringLiteral("gpsd &port"), Port);
    ConnectButton = new QPushButton(QStringLiteral("&Connect"), this);
    ui::name(ConnectButton, "ConnectButton", QStringLiteral("Connect to gpsd"));
    form->addRow(QString(), ConnectButton);

    // A row of its own over the whole width, so that a long reason wraps instead of being cut.
    State = ui::statusLabel(this, "State", QStringLiteral("GPS state"));
    State->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    form->addRow(State);
    LatitudeDecimal = ui::readOnlyRow(form, "LatitudeDecimal", QStringLiteral("Latitude"));
    LongitudeDecimal = ui::readOnlyRow(form, "LongitudeDecimal", QStringLiteral("Longitude"));
    LatitudeDms = ui::readOnlyRow(form, "LatitudeDms", QStringLiteral("Latitude DMS"));
    LongitudeDms = ui::readOnlyRow(form, "LongitudeDms", QStringLiteral("Longitude DMS"));
    Grid = ui::readOnlyRow(form, "Grid", QStringLiteral("Grid square"));
    Grid8 = ui::readOnlyRow(form, "Grid8", QStringLiteral("Grid, 8 characters"));
    Satellites = ui::readOnlyRow(form, "Satellites", QStringLiteral("Satellites used"));
    Hdop = ui::readOnlyRow(form, "Hdop", QStringLiteral("HDOP"));
    Vdop = ui::readOnlyRow(form, "Vdop", QStringLiteral("VDOP"));
    Pdop = ui::readOnlyRow(form, "Pdop", QStringLiteral("PDOP"));
    FixAge = ui::readOnlyRow(form, "FixAge", QStringLiteral("Age of the fix"));

    UseAsMyStation = new QPushButton(QStringLiteral("&Use as my station"), this);
    ui::name(UseAsMyStation, "UseAsMyStation", QStringLiteral("Use as my station"));
    layout->addWidget(UseAsMyStation);

    auto* followRow = new QHBoxLayout;
    Follow = new QCheckBox(QStringLiteral("&Follow"), this);
    ui::name(Follow, "Follow", QStringLiteral("Follow: keep my station on the GPS"));
    FollowMetres = new QSpinBox(this);
    ui::name(FollowMetres, "FollowMetres", QStringLiteral("Follow when moved more than, metres"));
    FollowMetres->setRange(0, 100000);
    FollowMetres->setSuffix(QStringLiteral(" m"));
    auto* beyond = new QLabel(QStringLiteral("when moved more &than"), this);
    beyond->setBuddy(FollowMetres);
    followRow->addWidget(Follow);
    followRow->addWidget(beyond);
    followRow->addWidget(FollowMetres);
    layout->addLayout(followRow);
    Crossing = ui::statusLabel(this, "Crossing", QStringLiteral("Grid square crossings"));
    layout->addWidget(Crossing);
    Sky = new SkyView(this);
    layout->addWidget(Sky, 1);

    connect(ConnectButton, &QPushButton::clicked, this, &GpsWindow::ConnectButton_Action);
    connect(UseAsMyStation, &QPushButton::clicked, this, &GpsWindow::UseAsMyStation_Action);
    connect(Follow, &QCheckBox::toggled, this, [this](bool on) {
        gate.reset();
        if (on && shown.hasPosition()) follow(gate.offer(shown.latitude, shown.longitude, nowMs()));
    });
    connect(FollowMetres, &QSpinBox::valueChanged, this,
            [this](int metres) { gate.setMinimumMetres(metres); });
    connect(gps, &station::GpsSession::reported, this, &GpsWindow::showReport);
    connect(gps, &station::GpsSession::connectionChanged, this,
            [this](bool connected, const QString& reason) {
                showConnectButton();
                if (!connected) {
                    // The session tries again by itself until it is stopped: say so.
                    setState(QStringLiteral("not connected") +
                             (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                             (gps->running() ? QStringLiteral(" Trying again.") : QString()));
                }
            });
    ticker->setInterval(1000);
    connect(ticker, &QTimer::timeout, this, [this] {
        showAge();
        if (Follow->isChecked() && shown.hasPosition() && gate.pending()) {
            follow(gate.retry(nowMs()));
        }
    });
    showReport(station::GpsFix{});
    ui::closeWithKeys(this);
}

GpsWindow::~GpsWindow() { Open::forget(this); }

void GpsWindow::Event_Open() {
    station::GpsSettings settings;
    if (plist_code::plistFile) settings = station::readGpsSettings(*plist_code::plistFile->root);
    Host->setText(ui::toQt(settings.host));
    Port->setValue(settings.port);
    FollowMetres->setValue(settings.followMetres);
    gate.setMinimumMetres(settings.followMetres);
    ticker->start();
    ConnectButton_Action();
}

void GpsWindow::Event_Close() {
    if (!plist_code::plistFile) return;
    station::writeGpsSettings(*plist_code::plistFile->root,
                              {.host = ui::toStd(Host->text().trimmed()),
                               .port = Port->value(),
                               .followMetres = FollowMetres->value()});
    plist_code::plistFile->Save();
}

void GpsWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    gps->stop();
    event->accept();
}

void GpsWindow::ConnectButton_Action() {
    if (gps->running()) {
        gps->stop();
        setState(QStringLiteral("not connected"));
        showReport(station::GpsFix{});
        showConnectButton();
        return;
    }
    const QString host = Host->text().trimmed();
    setState(QStringLiteral("connecting to %1:%2").arg(host).arg(Port->value()));
    gps->start(ui::toStd(host), Port->value());
    showConnectButton();
}

void GpsWindow::showConnectButton() {
    // The same key connects, stops the attempts and disconnects: one button whose caption
    // tells which, in step with the state beside it.
    const bool running = gps->running();
    const bool connected = gps->connected();
    ConnectButton->setText(!running    ? QStringLiteral("&Connect")
                           : connected ? QStringLiteral("Dis&connect")
                                       : QStringLiteral("Stop &connecting"));
    ConnectButton->setAccessibleName(!running    ? QStringLiteral("Connect to gpsd")
                                     : connected ? QStringLiteral("Disconnect from gpsd")
                                                 : QStringLiteral("Stop connecting to gpsd"));
}

void GpsWindow::UseAsMyStation_Action() {
    if (!shown.hasPosition()) return;
    ui::makeMyStation(shown.latitude, shown.longitude, false);
}

void GpsWindow::showReport(const station::GpsFix& fix) {
    const bool lost = hadPosition && !fix.hasPosition() && fix.mode == station::GpsMode::NoFix;
    if (fix.mode != station::GpsMode::NotConnected || gps->connected()) {
        setState(ui::toQt(station::modeText(fix.mode)) +
                 (lost ? QStringLiteral(" (fix lost)") : QString()));
    }
    if (fix.mode != station::GpsMode::NotConnected) hadPosition = hadPosition || fix.hasPosition();
    shown = fix;
    UseAsMyStation->setEnabled(fix.hasPosition());
    const bool connected = fix.mode != station::GpsMode::NotConnected;
    Satellites->setText(connected ? QString::number(fix.satellitesUsed) : QString());
    const auto dop = [connected](double value) {
        return connected && std::isfinite(value) ? ui::toQt(number_text::Format(value, "0.0"))
                                                 : QString();
    };
    Hdop->setText(dop(fix.hdop));
    Vdop->setText(dop(fix.vdop));
    Pdop->setText(dop(fix.pdop));
    Sky->show(fix, nowMs());
    showAge();
    // A lost fix keeps the last position on show (its age tells how old it is); it never
    // moves my station.
    if (!fix.hasPosition()) return;
    const station::PositionTexts texts = station::positionTexts(fix.latitude, fix.longitude);
    LatitudeDecimal->setText(ui::toQt(texts.latitudeDecimal));
    LongitudeDecimal->setText(ui::toQt(texts.longitudeDecimal));
    LatitudeDms->setText(ui::toQt(texts.latitudeDms));
    LongitudeDms->setText(ui::toQt(texts.longitudeDms));
    Grid->setText(ui::toQt(texts.grid6));
    Grid8->setText(ui::toQt(texts.grid8));
    if (Follow->isChecked()) follow(gate.offer(fix.latitude, fix.longitude, nowMs()));
}

void GpsWindow::follow(const station::FollowGate::Step& step) {
    if (!step.take) return;
    ui::makeMyStation(step.latitude, step.longitude, true);
    if (!step.crossing.empty()) {
        ui::announceStatus(Crossing,
                           QStringLiteral("Grid square crossed: ") + ui::toQt(step.crossing));
    }
}

void GpsWindow::setState(const QString& text) {
    // Reports repeat several times a second; only a change is worth announcing.
    if (text != State->text()) ui::announceStatus(State, text);
}

void GpsWindow::showAge() {
    const qint64 age = gps->fixAgeMs();
    FixAge->setText(age < 0 ? QString() : QStringLiteral("%1 s").arg(age / 1000));
}
