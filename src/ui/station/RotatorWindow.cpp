#include "ui/station/RotatorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "exchange/StoredList.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "station/Rotator.h"
#include "station/StationSettings.h"
#include "station/TurnWatch.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"
#include "ui/station/Announce.h"
#include "ui/station/DialFeed.h"
#include "ui/station/RotatorDial.h"
#include "ui/station/StationForm.h"

namespace {

using Open = ui::OpenWindow<RotatorWindow>;

constexpr int kSerialRole = Qt::UserRole + 1;  // whether a model is reached by a serial line

QComboBox* comboRow(QFormLayout* form, const char* objectName, const QString& caption) {
    auto* combo = new QComboBox(form->parentWidget());
    ui::name(combo, objectName, QString(caption).remove(QLatin1Char('&')));
    form->addRow(caption, combo);
    return combo;
}

// Choices of a serial setting; the first keeps the model's own value.
void fillNumbers(QComboBox* combo, std::initializer_list<int> values) {
    combo->addItem(QStringLiteral("model's own"), 0);
    for (int value : values) combo->addItem(QString::number(value), value);
}

void fillWords(QComboBox* combo, std::initializer_list<const char*> words) {
    combo->addItem(QStringLiteral("model's own"), QString());
    for (const char* word : words)
        combo->addItem(QString::fromLatin1(word), QString::fromLatin1(word));
}

void selectData(QComboBox* combo, const QVariant& value) {
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Azimuths as the user asked for them, whatever range the rotator counts in.
QString degrees(double value) {
    return ui::toQt(number_text::Format(station::compassAzimuth(value), "##0.0"));
}

}  // namespace

RotatorWindow* RotatorWindow::instance() { return Open::get(); }

RotatorWindow* RotatorWindow::open() {
    return Open::open([] { return new RotatorWindow; }, ui::OpenOrder::EventOpenFirst);
}

RotatorWindow::RotatorWindow() : rotator(new station::RotatorSession(this)) {
    ui::keepPlace(this, std::string(preference_keys::kRotatorPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("RotatorWindow"));
    setWindowTitle(QStringLiteral("Rotator"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    Model = comboRow(form, "Model", QStringLiteral("&Model"));
    for (const station::RotatorModel& model : station::rotatorModels()) {
        Model->addItem(QStringLiteral("%1 %2 (%3)")
                           .arg(ui::toQt(model.manufacturer), ui::toQt(model.name))
                           .arg(model.number),
                       model.number);
        Model->setItemData(Model->count() - 1, model.serial, kSerialRole);
    }
    PortPath = ui::editRow(form, "PortPath", QStringLiteral("&Port (device or host:port)"));
    SerialSpeed = comboRow(form, "SerialSpeed", QStringLiteral("Serial &speed"));
    fillNumbers(SerialSpeed, {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200});
    DataBits = comboRow(form, "DataBits", QStringLiteral("&Data bits"));
    fillNumbers(DataBits, {7, 8});
    StopBits = comboRow(form, "StopBits", QStringLiteral("S&top bits"));
    fillNumbers(StopBits, {1, 2});
    Parity = comboRow(form, "Parity", QStringLiteral("P&arity"));
    fillWords(Parity, {"None", "Odd", "Even", "Mark", "Space"});
    Handshake = comboRow(form, "Handshake", QStringLiteral("&Handshake"));
    fillWords(Handshake, {"None", "XONXOFF", "Hardware"});

    auto* connection = new QHBoxLayout;
    ConnectButton = new QPushButton(QStringLiteral("&Connect"), this);
    ui::name(ConnectButton, "ConnectButton", QStringLiteral("Connect to the rotator"));
    DisconnectButton = new QPushButton(QStringLiteral("D&isconnect"), this);
    ui::name(DisconnectButton, "DisconnectButton", QStringLiteral("Disconnect the rotator"));
    connection->addWidget(ConnectButton);
    connection->addWidget(DisconnectButton);
    layout->addLayout(connection);

    Status = ui::statusLabel(this, "Status", QStringLiteral("Rotator status"));
    layout->addWidget(Status);
    auto* readings = new QFormLayout;
    layout->addLayout(readings);
    Azimuth = ui::readOnlyRow(readings, "Azimuth", QStringLiteral("Azimuth"));
    Elevation = ui::readOnlyRow(readings, "Elevation", QStringLiteral("Elevation"));

    auto* commands = new QGridLayout;
    TurnToFar = new QPushButton(QStringLiteral("Turn to &far station"), this);
    ui::name(TurnToFar, "TurnToFar", QStringLiteral("Turn to far station"));
    TurnLongPath = new QPushButton(QStringLiteral("Turn &long path"), this);
    ui::name(TurnLongPath, "TurnLongPath", QStringLiteral("Turn long path, bearing plus 180"));
    StopButton = new QPushButton(QStringLiteral("St&op"), this);
    ui::name(StopButton, "StopButton", QStringLiteral("Stop the rotator"));
    TurnAfterCalculation = new QCheckBox(QStringLiteral("T&urn after each calculation"), this);
    ui::name(TurnAfterCalculation, "TurnAfterCalculation",
             QStringLiteral("Turn after each calculation"));
    Heading = new QSpinBox(this);
    ui::name(Heading, "Heading", QStringLiteral("Heading to turn to, degrees from north"));
    Heading->setRange(0, 359);
    Heading->setSuffix(QStringLiteral("\u00b0"));
    Heading->setWrapping(true);
    TurnToHeading = new QPushButton(QStringLiteral("Turn to &heading"), this);
    ui::name(TurnToHeading, "TurnToHeading", QStringLiteral("Turn to the heading typed"));
    commands->addWidget(TurnToFar, 0, 0);
    commands->addWidget(TurnLongPath, 0, 1);
    commands->addWidget(StopButton, 0, 2);
    commands->addWidget(Heading, 1, 0);
    commands->addWidget(TurnToHeading, 1, 1);
    commands->addWidget(TurnAfterCalculation, 2, 0, 1, 3);
    layout->addLayout(commands);
    Dial = new RotatorDial(this);
    layout->addWidget(Dial, 1);
    auto* rangeRow = new QFormLayout;
    StationRange = new QSpinBox(this);
    ui::name(StationRange, "StationRange", QStringLiteral("Show stored stations within, km"));
    StationRange->setRange(0, 20000);
    StationRange->setSingleStep(100);
    StationRange->setValue(1000);
    StationRange->setSuffix(QStringLiteral(" km"));
    rangeRow->addRow(QStringLiteral("Stored stations &within"), StationRange);
    layout->addLayout(rangeRow);

    connect(Model, &QComboBox::currentIndexChanged, this, &RotatorWindow::showSerialControls);
    connect(ConnectButton, &QPushButton::clicked, this, &RotatorWindow::ConnectButton_Action);
    connect(DisconnectButton, &QPushButton::clicked, this, &RotatorWindow::DisconnectButton_Action);
    connect(TurnToFar, &QPushButton::clicked, this, &RotatorWindow::TurnToFar_Action);
    connect(TurnLongPath, &QPushButton::clicked, this, &RotatorWindow::TurnLongPath_Action);
    connect(TurnToHeading, &QPushButton::clicked, this, &RotatorWindow::TurnToHeading_Action);
    // Return in the heading field turns as the button does.
    connect(Heading, &QSpinBox::editingFinished, this, [this] {
        if (Heading->hasFocus() && TurnToHeading->isEnabled()) TurnToHeading_Action();
    });
    connect(StopButton, &QPushButton::clicked, this, &RotatorWindow::StopButton_Action);
    connect(rotator, &station::RotatorSession::stateChanged, this, &RotatorWindow::showState);
    connect(rotator, &station::RotatorSession::failed, this, &RotatorWindow::setStatus);
    connect(rotator, &station::RotatorSession::positionRead, this, &RotatorWindow::showPosition);
    connect(rotator, &station::RotatorSession::turnChanged, this, &RotatorWindow::showTurn);
    connect(Dial, &RotatorDial::turnRequested, this, &RotatorWindow::Dial_TurnRequested);
    connect(StationRange, &QSpinBox::valueChanged, this, &RotatorWindow::showStoredStations);
    ui::DialFeed& feed = ui::DialFeed::instance();
    connect(&feed, &ui::DialFeed::heardChanged, this, &RotatorWindow::showMarks);
    const auto showMoon = [this] { Dial->setMoonAzimuth(ui::DialFeed::instance().moonAzimuth()); };
    connect(&feed, &ui::DialFeed::moonChanged, this, showMoon);
    showMoon();
    // Every calculation that reaches the far station writes its bearing, the stored
    // stations' choice included; an emptied bearing is no calculation.
    if (Main* main = Main::instance()) {
        const auto showFar = [this](const QString& bearing) {
            Dial->setFarBearing(bearing.isEmpty()
                                    ? std::nullopt
                                    : std::optional(number_text::Val(ui::toStd(bearing))));
        };
        showFar(main->MyBearing->text());
        connect(main->MyBearing, &QLineEdit::textChanged, this, showFar);
        // My station moves with every recalculation; the marks move with it.
        for (QLineEdit* mine : {main->MyLATdd, main->MyLONdd}) {
            connect(mine, &QLineEdit::textChanged, this, &RotatorWindow::showStoredStations);
        }
        connect(main->MyBearing, &QLineEdit::textChanged, this, [this](const QString& bearing) {
            if (TurnAfterCalculation->isChecked() && !bearing.isEmpty() &&
                rotator->state() == station::RotatorSession::State::Connected) {
                turnToBearing(false);
            }
        });
    }
    showState(station::RotatorSession::State::Disconnected, QString());
    ui::closeWithKeys(this);
}

RotatorWindow::~RotatorWindow() { Open::forget(this); }

void RotatorWindow::Event_Open() {
    station::RotatorSettings settings;
    if (plist_code::plistFile) {
        settings = station::readRotatorSettings(*plist_code::plistFile->root);
    }
    const station::RotatorConnection& line = settings.connection;
    selectData(Model, line.model);
    PortPath->setText(ui::toQt(line.port));
    selectData(SerialSpeed, line.serialSpeed);
    selectData(DataBits, line.dataBits);
    selectData(StopBits, line.stopBits);
    selectData(Parity, ui::toQt(line.parity));
    selectData(Handshake, ui::toQt(line.handshake));
    TurnAfterCalculation->setChecked(settings.turnAfterCalculation);
    showSerialControls();
    showStoredStations();
}

void RotatorWindow::Event_Close() {
    if (!plist_code::plistFile) return;
    station::writeRotatorSettings(*plist_code::plistFile->root,
                                  {.connection = connectionShown(),
                                   .turnAfterCalculation = TurnAfterCalculation->isChecked()});
    plist_code::plistFile->Save();
}

void RotatorWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    rotator->close();
    event->accept();
}

void RotatorWindow::ConnectButton_Action() { rotator->open(connectionShown()); }

station::RotatorConnection RotatorWindow::connectionShown() const {
    return {
        .model = Model->currentData().toInt(),
        .port = ui::toStd(PortPath->text().trimmed()),
        .serialSpeed = SerialSpeed->currentData().toInt(),
        .dataBits = DataBits->currentData().toInt(),
        .stopBits = StopBits->currentData().toInt(),
        .parity = ui::toStd(Parity->currentData().toString()),
        .handshake = ui::toStd(Handshake->currentData().toString()),
    };
}

void RotatorWindow::DisconnectButton_Action() { rotator->close(); }

void RotatorWindow::TurnToFar_Action() { turnToBearing(false); }

void RotatorWindow::TurnLongPath_Action() { turnToBearing(true); }

void RotatorWindow::TurnToHeading_Action() { rotator->turnTo(Heading->value()); }

void RotatorWindow::StopButton_Action() { rotator->stop(); }

void RotatorWindow::Dial_TurnRequested(double azimuth) {
    if (rotator->state() != station::RotatorSession::State::Connected) {
        setStatus(QStringLiteral("Connect the rotator first"));
        return;
    }
    if (!dialConfirmed) {
        const QString question =
            QStringLiteral(
                "Turn the antenna to %1? Clicks and Return on the dial turn it "
                "without asking again while this window is open.")
                .arg(degrees(azimuth));
        if (ui::askChoice(question, {QStringLiteral("&Turn"), QStringLiteral("Cancel")}) != 0)
            return;
        dialConfirmed = true;
    }
    rotator->turnTo(azimuth);
}

void RotatorWindow::showPosition(double azimuth, double elevation) {
    Azimuth->setText(degrees(azimuth));
    Elevation->setText(ui::toQt(number_text::Format(elevation, "-##0.0")));
    Dial->setAzimuth(azimuth);
    Dial->setElevation(rotator->hasElevation() ? std::optional(elevation) : std::nullopt);
}

void RotatorWindow::showTurn(station::TurnWatch::State state) {
    using Turn = station::TurnWatch::State;
    // Turns asked for elsewhere (WSJT-X, the Sun & Moon window, the map) show here too.
    Dial->setTurningTo(rotator->requested());
    // The last poll set Azimuth before the turn was judged from it.
    const QString at = Azimuth->text();
    if (state == Turn::Turning) lastTarget = *rotator->requested();
    const QString target = degrees(lastTarget);
    if (state == Turn::Turning) {
        setStatus(QStringLiteral("Turning to %1").arg(target));
    } else if (state == Turn::Arrived) {
        setStatus(QStringLiteral("Arrived at %1").arg(at));
    } else if (state == Turn::Stalled) {
        setStatus(QStringLiteral("Stalled at %1, short of %2: the position no longer changes")
                      .arg(at, target));
    } else if (state == Turn::Stopped) {
        setStatus(QStringLiteral("Stopped at %1, short of %2").arg(at, target));
    }
}

void RotatorWindow::turnToBearing(bool longPath) {
    Main* main = Main::instance();
    const QString bearing = main ? main->MyBearing->text() : QString();
    if (bearing.isEmpty()) {
        setStatus(QStringLiteral("No bearing to the far station: calculate it first"));
        return;
    }
    const double shortPath = number_text::Val(ui::toStd(bearing));
    rotator->turnTo(longPath ? station::longPath(shortPath) : shortPath);
}

void RotatorWindow::showState(station::RotatorSession::State state, const QString& reason) {
    using State = station::RotatorSession::State;
    const bool connected = state == State::Connected;
    ConnectButton->setEnabled(state == State::Disconnected);
    DisconnectButton->setEnabled(state != State::Disconnected);
    for (QPushButton* command : {TurnToFar, TurnLongPath, TurnToHeading, StopButton}) {
        command->setEnabled(connected);
    }
    if (!connected) {
        Azimuth->clear();
        Elevation->clear();
        Dial->setAzimuth(std::nullopt);
        Dial->setElevation(std::nullopt);
        Dial->setTurningTo(std::nullopt);
    }
    QString text = state == State::Connected    ? QStringLiteral("connected")
                   : state == State::Connecting ? QStringLiteral("connecting")
                                                : QStringLiteral("not connected");
    if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
    setStatus(text);
}

void RotatorWindow::showStoredStations() {
    storedMarks.clear();
    Main* main = Main::instance();
    if (main != nullptr && plist_code::plistFile && !main->MyLATdd->text().isEmpty() &&
        !main->MyLONdd->text().isEmpty()) {
        const double myLat = ui::valueOf(main->MyLATdd);
        const double myLon = ui::valueOf(main->MyLONdd);
        // Cells: call, grid, longitude, latitude, notes; a row without a position is left out.
        for (const exchange::Row& row :
             exchange::loadRows(*plist_code::plistFile->root, exchange::ListKind::Stations)) {
            if (row.size() < 4 || row[2].empty() || row[3].empty()) continue;
            const double lat = number_text::Val(row[3]);
            const double lon = number_text::Val(row[2]);
            const double km = Convertions::Distance(myLat, myLon, lat, lon);
            if (km > StationRange->value()) continue;
            storedMarks.push_back(
                {.call = ui::toQt(row[0]),
                 .bearing = static_cast<double>(Convertions::Heading(myLat, myLon, lat, lon)),
                 .distanceKm = km,
                 .heard = false});
        }
    }
    showMarks();
}

void RotatorWindow::showMarks() {
    std::vector<RotatorDial::Mark> marks = storedMarks;
    const std::vector<RotatorDial::Mark>& heard = ui::DialFeed::instance().heard();
    marks.insert(marks.end(), heard.begin(), heard.end());
    Dial->setMarks(std::move(marks), StationRange->value());
}

void RotatorWindow::showSerialControls() {
    const bool serial = Model->currentData(kSerialRole).toBool();
    for (QWidget* control : {static_cast<QWidget*>(SerialSpeed), static_cast<QWidget*>(DataBits),
                             static_cast<QWidget*>(StopBits), static_cast<QWidget*>(Parity),
                             static_cast<QWidget*>(Handshake)}) {
        control->setEnabled(serial);
    }
}

void RotatorWindow::setStatus(const QString& text) {
    if (text != Status->text()) ui::announceStatus(Status, text);
}
