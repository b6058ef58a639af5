#include "ui/sky/SkyWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "exchange/Grid.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"
#include "ui/station/Announce.h"
#include "ui/station/DialFeed.h"
#include "ui/station/RotatorWindow.h"
#include "ui/station/StationForm.h"

namespace {

using Open = ui::OpenWindow<SkyWindow>;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The EME bands, MHz.
constexpr std::array<int, 9> kBands = {50, 144, 432, 1296, 2304, 3400, 5760, 10368, 24048};
constexpr int kDefaultBand = 1296;
// The least time between two turns while following the Moon.
constexpr seconds kTurnInterval(5);
constexpr hours kWindowSpan(48);

SkyWindow::Clock& clockSlot() {
    static SkyWindow::Clock clock;
    return clock;
}

std::optional<sky::Station> stationOf(const QLineEdit* lat, const QLineEdit* lon) {
    const auto la = exchange::parseDecimal(ui::toStd(lat->text().trimmed()));
    const auto lo = exchange::parseDecimal(ui::toStd(lon->text().trimmed()));
    if (!la || !lo || std::abs(*la) > 90 || std::abs(*lo) > 180) return std::nullopt;
    return sky::Station{*la, *lo};
}

// The widest text of a figure's cell: a rise or set time with its azimuth.
const QString kWidestFigure = QStringLiteral("0000-00-00 00:00:00 UTC, azimuth 000.0");
constexpr int kCellPadding = 16;  // pixels of a cell's margins beside its text

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString timeText(sky::Instant t) {
    return ui::toQt(sky::isoUtc(t)).replace(QLatin1Char('T'), QLatin1Char(' ')).chopped(1) +
           QStringLiteral(" UTC");
}

QString eventText(const std::optional<sky::Event>& event) {
    if (!event) return QStringLiteral("none within 48 h");
    return timeText(event->time) + QStringLiteral(", azimuth ") + fixed(event->azimuth, 1);
}

QString azEl(const sky::Position& p) {
    return fixed(p.azimuth, 0) + QLatin1Char('/') + fixed(p.elevation, 0);
}

QTableWidget* table(QWidget* parent, const char* objectName, const QString& accessibleName,
                    int rows, const QStringList& columns) {
    auto* t = new QTableWidget(rows, static_cast<int>(columns.size()), parent);
    ui::name(t, objectName, accessibleName);
    t->setHorizontalHeaderLabels(columns);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < t->columnCount(); ++column)
            t->setItem(row, column, new QTableWidgetItem);
    return t;
}

QDoubleSpinBox* degreesBox(QFormLayout* form, const char* objectName, const QString& caption,
                           double low, double high) {
    auto* box = new QDoubleSpinBox(form->parentWidget());
    ui::name(box, objectName, QString(caption).remove(QLatin1Char('&')));
    box->setRange(low, high);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral("°"));
    form->addRow(caption, box);
    return box;
}

}  // namespace

SkyWindow* SkyWindow::instance() { return Open::get(); }

SkyWindow* SkyWindow::open() {
    if (SkyWindow* window = instance()) {
        window->show();
        window->raise();
        return window;
    }
    auto* window = new SkyWindow;
    Open::set(window);
    window->Event_Open();
    window->show();
    return window;
}

void SkyWindow::setClock(Clock clock) { clockSlot() = std::move(clock); }

sky::Instant SkyWindow::now() {
    if (clockSlot()) return clockSlot()();
    return std::chrono::floor<seconds>(std::chrono::system_clock::now());
}

SkyWindow::SkyWindow() : tick(new QTimer(this)) {
    ui::keepPlace(this, std::string(preference_keys::kSkyPlace));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SkyWindow"));
    setWindowTitle(QStringLiteral("Sun & Moon"));
    auto* layout = new QVBoxLayout(this);

    UtcClock = ui::statusLabel(this, "UtcClock", QStringLiteral("UTC time of the figures"));
    layout->addWidget(UtcClock);
    Figures = table(this, "Figures", QStringLiteral("Sun and Moon at both stations"), RowCount,
                    {QStringLiteral("My station"), QStringLiteral("Far station")});
    Figures->setVerticalHeaderLabels(
        {QStringLiteral("Sun azimuth"), QStringLiteral("Sun elevation"), QStringLiteral("Sunrise"),
         QStringLiteral("Sunset"), QStringLiteral("Civil dawn"), QStringLiteral("Civil dusk"),
         QStringLiteral("Moon azimuth"), QStringLiteral("Moon elevation"),
         QStringLiteral("Moonrise"), QStringLiteral("Moonset"), QStringLiteral("Moon distance"),
         QStringLiteral("Moon declination"), QStringLiteral("Moon hour angle")});
    layout->addWidget(Figures, 3);

    auto* eme = new QFormLayout;
    layout->addLayout(eme);
    Band = new QComboBox(this);
    ui::name(Band, "Band", QStringLiteral("EME band"));
    for (int mhz : kBands)
        Band->addItem(mhz >= 24000 ? QStringLiteral("24 GHz") : QStringLiteral("%1 MHz").arg(mhz),
                      mhz);
    eme->addRow(QStringLiteral("EME &band"), Band);
    SelfDoppler = ui::readOnlyRow(eme, "SelfDoppler", QStringLiteral("Doppler of my echo (Hz)"));
    DxDoppler = ui::readOnlyRow(eme, "DxDoppler",
                                QStringLiteral("Doppler of the far station's signal (Hz)"));
    EchoDelay = ui::readOnlyRow(eme, "EchoDelay", QStringLiteral("Echo delay (s)"));
    PathLoss = ui::readOnlyRow(eme, "PathLoss", QStringLiteral("Path loss over perigee (dB)"));
    MinElevation =
        degreesBox(eme, "MinElevation", QStringLiteral("&Lowest Moon elevation"), -5, 60);

    MoonWindows = table(this, "MoonWindows", QStringLiteral("Times both stations see the Moon"), 0,
                        {QStringLiteral("Start"), QStringLiteral("End"),
                         QStringLiteral("Moon at my station,\nazimuth/elevation"),
                         QStringLiteral("Moon at the far station,\nazimuth/elevation")});
    // The times take what they need; the azimuths, which wrap, share the rest, under
    // headings on two lines so that they show whole too.
    for (const int column : {0, 1}) {
        MoonWindows->horizontalHeader()->setSectionResizeMode(column,
                                                              QHeaderView::ResizeToContents);
    }
    MoonWindows->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(MoonWindows, 2);

    auto* trackForm = new QFormLayout;
    layout->addLayout(trackForm);
    TrackStep = degreesBox(trackForm, "TrackStep", QStringLiteral("Follow in &steps of"), 0.5, 20);
    auto* buttons = new QHBoxLayout;
    PointAtMoon = new QPushButton(QStringLiteral("Point at the &Moon"), this);
    ui::name(PointAtMoon, "PointAtMoon",
             QStringLiteral("Point the antenna at the Moon and follow it"));
    StopTracking = new QPushButton(QStringLiteral("S&top following"), this);
    ui::name(StopTracking, "StopTracking", QStringLiteral("Stop following the Moon"));
    buttons->addWidget(PointAtMoon);
    buttons->addWidget(StopTracking);
    layout->addLayout(buttons);
    Status = ui::statusLabel(this, "Status", QStringLiteral("Sun and Moon status"));
    layout->addWidget(Status);
    StopTracking->setEnabled(false);

    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    connect(PointAtMoon, &QPushButton::clicked, this, &SkyWindow::PointAtMoon_Action);
    connect(StopTracking, &QPushButton::clicked, this, &SkyWindow::StopTracking_Action);
    connect(Band, &QComboBox::currentIndexChanged, this, &SkyWindow::refresh);
    // Orca reads a combo box by its name alone when tabbed to: the name carries the choice.
    const auto nameBand = [this](const QString& band) {
        Band->setAccessibleName(QStringLiteral("EME band, ") + band);
    };
    connect(Band, &QComboBox::currentTextChanged, this, nameBand);
    nameBand(Band->currentText());
    connect(MinElevation, &QDoubleSpinBox::valueChanged, this, &SkyWindow::refresh);
    connect(tick, &QTimer::timeout, this, &SkyWindow::refresh);
    tick->start(1000);

    // Wide enough for a rise or set with its azimuth in each station's column, and tall
    // enough for every row of the figures. Where the screen beside the calculator is
    // narrower, a figure wraps onto a second line of its row rather than lose its end.
    Figures->setWordWrap(true);
    Figures->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const int cell = Figures->fontMetrics().horizontalAdvance(kWidestFigure) + kCellPadding;
    const QMargins margins = layout->contentsMargins();
    const int width = Figures->verticalHeader()->sizeHint().width() + 2 * cell +
                      2 * Figures->frameWidth() +
                      Figures->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() +
                      margins.right();
    const int figuresHeight = Figures->horizontalHeader()->sizeHint().height() +
                              RowCount * Figures->verticalHeader()->defaultSectionSize() +
                              2 * Figures->frameWidth();
    // The figures take three fifths of the height the two tables share.
    const int missing = std::max(0, figuresHeight - Figures->sizeHint().height());
    resize(std::max(width, sizeHint().width()), sizeHint().height() + missing * 5 / 3);
}

SkyWindow::~SkyWindow() { Open::forget(this); }

void SkyWindow::Event_Open() {
    int band = kDefaultBand;
    double minElevation = 0, step = 2;
    if (plist_code::plistFile) {
        plistDict& root = *plist_code::plistFile->root;
        band = root.GetInteger("SunMoonBand", kDefaultBand);
        minElevation = root.GetReal("SunMoonMinElevation", 0);
        step = root.GetReal("SunMoonTrackStep", 2);
        const int width = root.GetInteger("SunMoonWidth", 0);
        if (width > 0) {
            setGeometry(root.GetInteger("SunMoonLeft", 0), root.GetInteger("SunMoonTop", 0), width,
                        root.GetInteger("SunMoonHeight", 0));
        }
    }
    const int index = Band->findData(band);
    Band->setCurrentIndex(index < 0 ? Band->findData(kDefaultBand) : index);
    MinElevation->setValue(minElevation);
    TrackStep->setValue(step);
    refresh();
}

void SkyWindow::Event_Close() {
    if (!plist_code::plistFile) return;
    plistDict& root = *plist_code::plistFile->root;
    root.SetInteger("SunMoonBand", Band->currentData().toInt());
    root.SetReal("SunMoonMinElevation", MinElevation->value());
    root.SetReal("SunMoonTrackStep", TrackStep->value());
    root.SetInteger("SunMoonLeft", x());
    root.SetInteger("SunMoonTop", y());
    root.SetInteger("SunMoonWidth", width());
    root.SetInteger("SunMoonHeight", height());
    plist_code::plistFile->Save();
}

void SkyWindow::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    tick->stop();
    following = false;
    ui::DialFeed::instance().setMoonAzimuth(std::nullopt);
    event->accept();
}

void SkyWindow::refresh() {
    const sky::Instant t = now();
    UtcClock->setText(timeText(t));
    Main* main = Main::instance();
    const std::optional<sky::Station> my =
        main ? stationOf(main->MyLATdd, main->MyLONdd) : std::nullopt;
    const std::optional<sky::Station> far =
        main ? stationOf(main->FarLATdd, main->FarLONdd) : std::nullopt;
    Figures->setHorizontalHeaderLabels(
        {QStringLiteral("My station ") + (my ? main->MyGRID->text() : QString()),
         QStringLiteral("Far station ") + (far ? main->FarGRID->text() : QString())});
    if (!my) {
        for (int row = 0; row < RowCount; ++row)
            for (int column = 0; column < 2; ++column) Figures->item(row, column)->setText({});
        for (QLineEdit* field : {SelfDoppler, DxDoppler, EchoDelay, PathLoss}) field->clear();
        MoonWindows->setRowCount(0);
        eventsMy.reset();
        if (following) StopTracking_Action();
        setStatus(QStringLiteral("Enter my station in the calculator to see its sky"));
        return;
    }
    const sky::Figures f = sky::figures(*my, far.value_or(*my), t, Band->currentData().toDouble());
    const auto fill = [this](int column, const sky::StationSky& s) {
        const auto set = [&](int row, const QString& text) {
            Figures->item(row, column)->setText(text);
        };
        set(SunAzimuth, fixed(s.sun.azimuth, 1));
        set(SunElevation, fixed(s.sun.elevation, 1) + QStringLiteral(" (apparent ") +
                              fixed(s.sun.apparentElevation, 1) + QLatin1Char(')'));
        set(MoonAzimuth, fixed(s.moon.azimuth, 1));
        set(MoonElevation, fixed(s.moon.elevation, 1) + QStringLiteral(" (apparent ") +
                               fixed(s.moon.apparentElevation, 1) + QLatin1Char(')'));
        set(MoonDistance, fixed(s.moon.rangeKm, 0) + QStringLiteral(" km"));
        set(MoonDeclination, fixed(s.moon.declination, 2));
        set(MoonHourAngle, fixed(s.moon.hourAngle, 2));
    };
    fill(0, f.my);
    if (far) {
        fill(1, f.dx);
    } else {
        for (int row = 0; row < RowCount; ++row) Figures->item(row, 1)->setText({});
    }
    SelfDoppler->setText(fixed(f.eme.selfDopplerHz, 0));
    DxDoppler->setText(far ? fixed(f.eme.dxDopplerHz, 0) : QString());
    EchoDelay->setText(fixed(f.eme.echoDelayS, 3));
    PathLoss->setText(fixed(f.eme.pathLossDb, 2));

    // Rise, set and the windows change only when an event passes or a station moves: found
    // again then, not every second.
    const auto same = [](const std::optional<sky::Station>& a,
                         const std::optional<sky::Station>& b) {
        return a.has_value() == b.has_value() && (!a || (a->lat == b->lat && a->lon == b->lon));
    };
    if (!same(my, eventsMy) || !same(far, eventsFar) || t >= eventsValidUntil) {
        eventsValidUntil = t + hours(1);
        showEvents(0, *my);
        if (far) {
            showEvents(1, *far);
        } else {
            for (int row : {SunRise, SunSet, CivilDawn, CivilDusk, MoonRise, MoonSet})
                Figures->item(row, 1)->setText({});
        }
        windowsValidUntil = {};
    }
    if (far && (t >= windowsValidUntil || !same(my, eventsMy) || !same(far, eventsFar) ||
                MinElevation->value() != windowsMinElevation)) {
        showWindows(*my, *far);
    } else if (!far) {
        MoonWindows->setRowCount(0);
    }
    eventsMy = my;
    eventsFar = far;
    if (following) follow(f.my.moon);
    // Following may have ended just now, when the rotator went away.
    ui::DialFeed::instance().setMoonAzimuth(following ? std::optional(f.my.moon.azimuth)
                                                      : std::nullopt);
}

void SkyWindow::showEvents(int column, const sky::Station& station) {
    const sky::Instant t = now();
    const sky::RiseSet sun = sky::riseSet(sky::Body::Sun, station, t);
    const sky::RiseSet moon = sky::riseSet(sky::Body::Moon, station, t);
    const sky::RiseSet civil = sky::civilTwilight(station, t);
    Figures->item(SunRise, column)->setText(eventText(sun.rise));
    Figures->item(SunSet, column)->setText(eventText(sun.set));
    Figures->item(CivilDawn, column)->setText(eventText(civil.rise));
    Figures->item(CivilDusk, column)->setText(eventText(civil.set));
    Figures->item(MoonRise, column)->setText(eventText(moon.rise));
    Figures->item(MoonSet, column)->setText(eventText(moon.set));
    for (const auto& event : {sun.rise, sun.set, civil.rise, civil.set, moon.rise, moon.set})
        if (event) eventsValidUntil = std::min(eventsValidUntil, event->time + seconds(1));
}

void SkyWindow::showWindows(const sky::Station& my, const sky::Station& far) {
    const sky::Instant t = now();
    windowsMinElevation = MinElevation->value();
    const auto windows = sky::mutualWindows(my, far, t, kWindowSpan, windowsMinElevation);
    windowsValidUntil = t + minutes(10);
    MoonWindows->setRowCount(static_cast<int>(windows.size()));
    for (int row = 0; row < MoonWindows->rowCount(); ++row) {
        const sky::MutualWindow& w = windows[static_cast<std::size_t>(row)];
        // Each cell says which of the three moments each pair of figures is.
        const auto moments = [](const sky::Position& start, const sky::Position& middle,
                                const sky::Position& end) {
            return QStringLiteral("start %1, middle %2, end %3")
                .arg(azEl(start), azEl(middle), azEl(end));
        };
        const QString texts[] = {timeText(w.start), timeText(w.end),
                                 moments(w.atStart.my, w.atMiddle.my, w.atEnd.my),
                                 moments(w.atStart.dx, w.atMiddle.dx, w.atEnd.dx)};
        for (int column = 0; column < 4; ++column)
            MoonWindows->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

void SkyWindow::PointAtMoon_Action() {
    RotatorWindow* rotator = RotatorWindow::instance();
    if (!rotator || rotator->session().state() != station::RotatorSession::State::Connected) {
        setStatus(QStringLiteral("Connect the rotator first (Station menu, Rotator...)"));
        return;
    }
    following = true;
    lastTurn.reset();
    PointAtMoon->setEnabled(false);
    StopTracking->setEnabled(true);
    refresh();
}

void SkyWindow::StopTracking_Action() {
    following = false;
    ui::DialFeed::instance().setMoonAzimuth(std::nullopt);
    PointAtMoon->setEnabled(true);
    StopTracking->setEnabled(false);
    setStatus(QStringLiteral("Stopped following the Moon"));
}

void SkyWindow::follow(const sky::Position& moon) {
    RotatorWindow* rotator = RotatorWindow::instance();
    if (!rotator || rotator->session().state() != station::RotatorSession::State::Connected) {
        StopTracking_Action();
        setStatus(QStringLiteral("Stopped following the Moon: the rotator is not connected"));
        return;
    }
    // Below the horizon the antenna waits at the Moon's azimuth, level.
    const double elevation = std::max(0.0, moon.elevation);
    const sky::Instant t = now();
    if (lastTurn) {
        const double moved = std::max(std::abs(std::remainder(moon.azimuth - lastAzimuth, 360.0)),
                                      std::abs(elevation - lastElevation));
        if (t - *lastTurn < kTurnInterval || moved < TrackStep->value()) return;
    }
    rotator->session().turnTo(moon.azimuth, elevation);
    lastTurn = t;
    lastAzimuth = moon.azimuth;
    lastElevation = elevation;
    setStatus(QStringLiteral("Following the Moon: azimuth %1, elevation %2")
                  .arg(fixed(moon.azimuth, 1), fixed(elevation, 1)));
}

void SkyWindow::setStatus(const QString& text) {
    if (text != Status->text()) ui::announceStatus(Status, text);
}
