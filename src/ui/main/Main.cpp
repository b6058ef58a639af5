#include "ui/main/Main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <string>

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "geo/UTC_Time.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/AboutWindow.h"
#include "ui/Accessibility.h"
#include "ui/GridText.h"
#include "ui/ListWindow.h"
#include "ui/MenuBar1.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/PositionInput.h"
#include "ui/Text.h"
#include "ui/Widgets.h"
#include "ui/WindowPlace.h"
#include "ui/map/MapWindow.h"

namespace {

using Open = ui::OpenWindow<Main>;

constexpr int kWidth = 633;
constexpr int kHeight = 541;

const QColor kBackground(0x08, 0x47, 0x7a);
const QColor kMyTitle(0xa9, 0x03, 0x07);
const QColor kFarTitle(0x0b, 0x7d, 0x18);
const QColor kDistanceTitle(0x0a, 0x0c, 0x92);
const QColor kClock(0x80, 0x00, 0x00);

// A DMS group: degrees, minutes, seconds and hemisphere letter side by side.
std::array<QLineEdit*, 4> dmsFields(QWidget* parent, const char* name,
                                    const std::array<int, 4>& lefts, int top) {
    constexpr std::array<int, 4> kWidths = {30, 24, 36, 18};
    std::array<QLineEdit*, 4> group{};
    for (int i = 0; i < 4; ++i) {
        group[i] =
            ui::field(parent, QString::fromLatin1(name), QRect(lefts[i], top, kWidths[i], 22),
                      i == 3 ? ui::FieldKind::Hemisphere : ui::FieldKind::Coordinate);
    }
    return group;
}

std::array<QRadioButton*, 3> modeButtons(QWidget* parent, const char* name,
                                         const std::array<QRect, 3>& rects) {
    static const std::array<QString, 3> kCaptions = {
        QStringLiteral("Grid"), QStringLiteral("Dec Deg"), QStringLiteral("DMS")};
    auto* group = new QButtonGroup(parent);
    std::array<QRadioButton*, 3> radios{};
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(kCaptions[i], parent);
        radios[i]->setObjectName(QString::fromLatin1(name));
        radios[i]->setGeometry(rects[i]);
        radios[i]->setFont(ui::systemFont(12, false));
        radios[i]->setFocusPolicy(Qt::TabFocus);
        group->addButton(radios[i], i);
    }
    return radios;
}

bool anyEmpty(const std::array<QLineEdit*, 4>& longitude,
              const std::array<QLineEdit*, 4>& latitude) {
    for (const auto* group : {&longitude, &latitude}) {
        for (const QLineEdit* edit : *group) {
            if (edit->text().isEmpty()) return true;
        }
    }
    return false;
}

void selectWhole(QLineEdit* edit) { edit->setSelection(0, edit->text().size()); }

// One station's position fields and its input mode: the calculator converts both stations
// the same way.
struct StationPanel {
    const std::array<QRadioButton*, 3>& mode;
    QLineEdit* grid;
    QLineEdit* lon;
    QLineEdit* lat;
    const std::array<QLineEdit*, 4>& lonDms;
    const std::array<QLineEdit*, 4>& latDms;
};

StationPanel myStation(const Main& w) {
    return {w.NearCalcFrom, w.MyGRID, w.MyLONdd, w.MyLATdd, w.MyLONdms, w.MyLATdms};
}

StationPanel farStation(const Main& w) {
    return {w.FarCalcFrom, w.FarGRID, w.FarLONdd, w.FarLATdd, w.FarLONdms, w.FarLATdms};
}

// The field the station's input mode reads first; nullptr when no mode is selected.
QLineEdit* entryField(const StationPanel& station) {
    if (station.mode[0]->isChecked()) return station.grid;
    if (station.mode[1]->isChecked()) return station.lon;
    if (station.mode[2]->isChecked()) return station.lonDms[0];
    return nullptr;
}

void focusEntry(const StationPanel& station) {
    if (QLineEdit* entry = entryField(station)) entry->setFocus(Qt::OtherFocusReason);
}

// Fills the station's other two notations from the one its input mode selects. Missing input,
// or input that is no position, is asked for and changes nothing; false then.
bool convert(const StationPanel& station) {
    if (station.mode[0]->isChecked()) {
        if (!ui::isGridSquare(station.grid->text())) {
            ui::showMessage(ui::kGridRequest);
            return false;
        }
        station.lon->setText(
            ui::toQt(Convertions::GRIDtoDD(ui::toStd(station.grid->text()), "LON")));
        station.lat->setText(
            ui::toQt(Convertions::GRIDtoDD(ui::toStd(station.grid->text()), "LAT")));
        ui::setLongitudeDms(station.lonDms, ui::valueOf(station.lon));
        ui::setLatitudeDms(station.latDms, ui::valueOf(station.lat));
    }
    if (station.mode[1]->isChecked()) {
        if (!ui::decimalDegrees(station.lon->text(), ui::kLongitudeLimit) ||
            !ui::decimalDegrees(station.lat->text(), ui::kLatitudeLimit)) {
            ui::showMessage(ui::kDecimalRequest);
            return false;
        }
        ui::setLatitudeDms(station.latDms, ui::valueOf(station.lat));
        ui::setLongitudeDms(station.lonDms, ui::valueOf(station.lon));
        station.grid->setText(
            ui::toQt(Convertions::DDtoGRID(ui::valueOf(station.lat), ui::valueOf(station.lon))));
    }
    if (station.mode[2]->isChecked()) {
        const std::optional<QString> lat =
            anyEmpty(station.lonDms, station.latDms)
                ? std::nullopt
                : ui::dmsDegreesText(station.latDms, ui::kLatitudeLimit);
        const std::optional<QString> lon =
            lat ? ui::dmsDegreesText(station.lonDms, ui::kLongitudeLimit) : std::nullopt;
        if (!lon) {
            ui::showMessage(ui::kDmsRequest);
            return false;
        }
        station.lat->setText(*lat);
        station.lon->setText(*lon);
        station.grid->setText(
            ui::toQt(Convertions::DDtoGRID(ui::valueOf(station.lat), ui::valueOf(station.lon))));
    }
    return true;
}

bool allEmpty(const std::array<QLineEdit*, 4>& longitude,
              const std::array<QLineEdit*, 4>& latitude) {
    for (const auto* group : {&longitude, &latitude}) {
        for (const QLineEdit* edit : *group) {
            if (!edit->text().isEmpty()) return false;
        }
    }
    return true;
}

// Whether the notation the station's input mode selects is empty: there is nothing in it to
// complete the station from, and nothing that contradicts its decimal degrees.
bool selectedNotationEmpty(const StationPanel& station) {
    if (station.mode[0]->isChecked()) return station.grid->text().isEmpty();
    if (station.mode[1]->isChecked()) {
        return station.lon->text().isEmpty() && station.lat->text().isEmpty();
    }
    if (station.mode[2]->isChecked()) return allEmpty(station.lonDms, station.latDms);
    return true;
}

// A DMS group shows its degrees to a tenth of a second, and DMStoDD drops that tenth: a
// group and decimal degrees written from one another differ by less than a second.
constexpr double kDmsTolerance = 1.0 / 3600 + 1e-6;

bool dmsAgrees(const std::array<QLineEdit*, 4>& group, double limit, double degrees) {
    const std::optional<QString> text = ui::dmsDegreesText(group, limit);
    return text && std::abs(number_text::Val(ui::toStd(*text)) - degrees) <= kDmsTolerance;
}

// Whether the station's decimal degrees are a position and lie where its selected notation
// says: in its grid square, or within a second of its DMS. An empty notation contradicts
// nothing; decimal degrees are their own notation.
bool decimalsStand(const StationPanel& station) {
    const std::optional<double> lat = ui::decimalDegrees(station.lat->text(), ui::kLatitudeLimit);
    const std::optional<double> lon = ui::decimalDegrees(station.lon->text(), ui::kLongitudeLimit);
    if (!lat || !lon) return false;
    if (selectedNotationEmpty(station)) return true;
    if (station.mode[0]->isChecked()) {
        const QString grid = station.grid->text();
        return ui::isGridSquare(grid) &&
               ui::toQt(Convertions::DDtoGRID(*lat, *lon)).startsWith(grid, Qt::CaseInsensitive);
    }
    if (station.mode[2]->isChecked()) {
        return dmsAgrees(station.latDms, ui::kLatitudeLimit, *lat) &&
               dmsAgrees(station.lonDms, ui::kLongitudeLimit, *lon);
    }
    return true;
}

// What tells the two station panels apart: their names, captions, title colour and where each
// control stands. Everything else about them is built once, by stationPanel.
struct PanelPlan {
    QString title;
    QColor titleColour;
    QRect titleRect;
    QString nameCaption;
    QRect nameCaptionRect;
    const char* name;
    QRect nameRect;
    const char* select;
    QRect selectRect;
    const char* add;
    QRect addRect;
    QRect lonTitle, latTitle, lonUnits, latUnits;
    const char* lonDd;
    QRect lonDdRect;
    const char* latDd;
    QRect latDdRect;
    QRect lonDmsCaption, latDmsCaption;
    const char* lonDms;
    std::array<int, 4> lonDmsLefts;
    const char* latDms;
    std::array<int, 4> latDmsLefts;
    QRect modesCaption;
    const char* modes;
    std::array<QRect, 3> modeRects;
    QString gridCaption;
    QRect gridCaptionRect;
    const char* grid;
    QRect gridRect;
    QString bearingCaption;
    QRect bearingCaptionRect;
    const char* bearing;
    QRect bearingRect;
    const char* clear;
    QString clearCaption;
    QRect clearRect;
    const char* calculate;
    QString calculateCaption;
    QRect calculateRect;
};

const PanelPlan kMyPanel = {
    .title = QStringLiteral("My Station"),
    .titleColour = kMyTitle,
    .titleRect = {101, 16, 132, 21},
    .nameCaption = QStringLiteral("Location"),
    .nameCaptionRect = {40, 27, 100, 20},
    .name = "MyLocation",
    .nameRect = {40, 47, 121, 22},
    .select = "SelectLocation",
    .selectRect = {171, 47, 60, 20},
    .add = "AddLocation",
    .addRect = {237, 47, 60, 20},
    .lonTitle = {40, 73, 115, 23},
    .latTitle = {178, 73, 120, 23},
    .lonUnits = {40, 93, 120, 22},
    .latUnits = {178, 93, 120, 21},
    .lonDd = "MyLONdd",
    .lonDdRect = {40, 114, 120, 22},
    .latDd = "MyLATdd",
    .latDdRect = {177, 114, 120, 22},
    .lonDmsCaption = {40, 137, 120, 22},
    .latDmsCaption = {177, 139, 120, 21},
    .lonDms = "MyLONdms",
    .lonDmsLefts = {40, 73, 100, 139},
    .latDms = "MyLATdms",
    .latDmsLefts = {176, 213, 239, 277},
    .modesCaption = {119, 189, 100, 16},
    .modes = "NearCalcFrom",
    .modeRects = {QRect(38, 209, 68, 18), QRect(130, 209, 76, 18), QRect(237, 209, 49, 17)},
    .gridCaption = QStringLiteral("My Grid"),
    .gridCaptionRect = {119, 232, 100, 21},
    .grid = "MyGRID",
    .gridRect = {119, 253, 100, 22},
    .bearingCaption = QStringLiteral("Bearing to Far Station"),
    .bearingCaptionRect = {93, 276, 155, 19},
    .bearing = "MyBearing",
    .bearingRect = {119, 299, 100, 22},
    .clear = "ClearMyData",
    .clearCaption = QStringLiteral("Clear My Data"),
    .clearRect = {38, 333, 120, 33},
    .calculate = "ReCalcMyData",
    .calculateCaption = QStringLiteral("Recalculate Data"),
    .calculateRect = {167, 333, 120, 33},
};

const PanelPlan kFarPanel = {
    .title = QStringLiteral("Other Station"),
    .titleColour = kFarTitle,
    .titleRect = {402, 16, 128, 21},
    .nameCaption = QStringLiteral("Station"),
    .nameCaptionRect = {339, 27, 100, 20},
    .name = "StationCall",
    .nameRect = {339, 47, 121, 22},
    .select = "SelectStation",
    .selectRect = {470, 47, 60, 20},
    .add = "AddStation",
    .addRect = {539, 47, 60, 20},
    .lonTitle = {345, 73, 115, 23},
    .latTitle = {472, 73, 120, 23},
    .lonUnits = {345, 93, 120, 22},
    .latUnits = {472, 93, 120, 21},
    .lonDd = "FarLONdd",
    .lonDdRect = {344, 114, 120, 22},
    .latDd = "FarLATdd",
    .latDdRect = {472, 114, 120, 22},
    .lonDmsCaption = {344, 139, 120, 22},
    .latDmsCaption = {472, 139, 120, 21},
    .lonDms = "FarLONdms",
    .lonDmsLefts = {344, 377, 404, 443},
    .latDms = "FarLATdms",
    .latDmsLefts = {475, 508, 533, 573},
    .modesCaption = {421, 189, 100, 16},
    .modes = "FarCalcFrom",
    .modeRects = {QRect(344, 210, 68, 18), QRect(432, 209, 78, 18), QRect(540, 210, 49, 17)},
    .gridCaption = QStringLiteral("Far Station Grid"),
    .gridCaptionRect = {412, 232, 120, 21},
    .grid = "FarGRID",
    .gridRect = {421, 253, 100, 22},
    .bearingCaption = QStringLiteral("Bearing to My Station"),
    .bearingCaptionRect = {395, 276, 155, 19},
    .bearing = "FarBearing",
    .bearingRect = {421, 299, 100, 22},
    .clear = "ClearFarData",
    .clearCaption = QStringLiteral("Clear Data"),
    .clearRect = {344, 333, 120, 33},
    .calculate = "CalcButton",
    .calculateCaption = QStringLiteral("Calculate"),
    .calculateRect = {472, 333, 120, 33},
};

struct PanelFonts {
    QFont title, heading, small, dmsHeading, bevel;
};

struct PanelWidgets {
    QLineEdit* name;
    QPushButton* select;
    QPushButton* add;
    QLineEdit* lonDd;
    QLineEdit* latDd;
    std::array<QLineEdit*, 4> lonDms;
    std::array<QLineEdit*, 4> latDms;
    std::array<QRadioButton*, 3> modes;
    QLineEdit* grid;
    QLineEdit* bearing;  // read-only
    QPushButton* clear;
    QPushButton* calculate;
};

// One station panel's captions and controls on area, as plan places them.
PanelWidgets stationPanel(QWidget* area, const PanelPlan& plan, const PanelFonts& fonts) {
    constexpr auto kLeft = Qt::AlignLeft;
    constexpr auto kCoordinate = ui::FieldKind::Coordinate;
    PanelWidgets w{};
    ui::label(area, plan.titleRect, plan.title, fonts.title, plan.titleColour);
    ui::label(area, plan.nameCaptionRect, plan.nameCaption, fonts.small, Qt::black, kLeft);
    w.name = ui::field(area, QString::fromLatin1(plan.name), plan.nameRect, ui::FieldKind::Name);
    w.select = ui::button(area, plan.select, plan.selectRect, QStringLiteral("Select"), fonts.small,
                          Qt::NoFocus);
    w.add = ui::button(area, plan.add, plan.addRect, QStringLiteral("Add"), fonts.small,
                       Qt::StrongFocus);
    ui::label(area, plan.lonTitle, QStringLiteral("LON"), fonts.title, plan.titleColour);
    ui::label(area, plan.latTitle, QStringLiteral("LAT"), fonts.title, plan.titleColour);
    ui::label(area, plan.lonUnits, QStringLiteral("DDD.DDD"), fonts.heading);
    ui::label(area, plan.latUnits, QStringLiteral("DD.DDD"), fonts.heading);
    w.lonDd = ui::field(area, QString::fromLatin1(plan.lonDd), plan.lonDdRect, kCoordinate);
    w.latDd = ui::field(area, QString::fromLatin1(plan.latDd), plan.latDdRect, kCoordinate);
    ui::label(area, plan.lonDmsCaption, QStringLiteral("DDD:MM:SS E/W"), fonts.dmsHeading);
    ui::label(area, plan.latDmsCaption, QStringLiteral("DD:MM:SS N/S"), fonts.dmsHeading);
    w.lonDms = dmsFields(area, plan.lonDms, plan.lonDmsLefts, 161);
    w.latDms = dmsFields(area, plan.latDms, plan.latDmsLefts, 161);
    ui::label(area, plan.modesCaption, QStringLiteral("Calculate From"), fonts.small, Qt::black,
              kLeft);
    w.modes = modeButtons(area, plan.modes, plan.modeRects);
    ui::label(area, plan.gridCaptionRect, plan.gridCaption, fonts.heading);
    w.grid = ui::field(area, QString::fromLatin1(plan.grid), plan.gridRect, kCoordinate);
    ui::label(area, plan.bearingCaptionRect, plan.bearingCaption, fonts.heading);
    w.bearing = ui::field(area, QString::fromLatin1(plan.bearing), plan.bearingRect, kCoordinate);
    w.bearing->setReadOnly(true);
    w.bearing->setFocusPolicy(Qt::ClickFocus);
    w.clear =
        ui::button(area, plan.clear, plan.clearRect, plan.clearCaption, fonts.bevel, Qt::NoFocus);
    w.calculate = ui::button(area, plan.calculate, plan.calculateRect, plan.calculateCaption,
                             fonts.bevel, Qt::NoFocus);
    return w;
}
}  // namespace

Main* Main::instance() { return Open::get(); }

Main* Main::open() {
    return Open::open([] { return new Main; }, ui::OpenOrder::EventOpenFirst);
}

Main::Main() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Main"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(new MenuBar1(this));

    setWindowTitle(QStringLiteral("Tarv's Loxalon"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    createControls();
    connectHandlers();
    chainTabOrder();
    AddMenuHandlers();
    ui::makeAccessible(this);
}

Main::~Main() { Open::forget(this); }

void Main::createControls() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("CalculatorArea"));
    area->setFixedSize(kWidth, kHeight);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, kBackground);
    area->setPalette(palette);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(area);

    ImageWell1 = ui::panel(area, "ImageWell1", {20, 10, 290, 368});
    ImageWell2 = ui::panel(area, "ImageWell2", {323, 10, 290, 368});
    ImageWell3 = ui::panel(area, "ImageWell3", {323, 391, 290, 130});
    ImageWell7 = ui::panel(area, "ImageWell7", {344, 418, 248, 34}, true);
    ImageWell8 = ui::panel(area, "ImageWell8", {344, 450, 248, 34}, true);
    ImageWell9 = ui::panel(area, "ImageWell9", {344, 483, 248, 34}, true);
    ImageWell4 = ui::panel(area, "ImageWell4", {20, 391, 290, 130});
    ImageWell6 = ui::panel(area, "ImageWell6", {110, 404, 194, 54}, true);
    ImageWell5 = ui::panel(area, "ImageWell5", {110, 471, 194, 38}, true);

    const QFont title = ui::systemFont(18, true);
    const QFont heading = ui::systemFont(14, true);
    const QFont small = ui::systemFont(12, false);
    // Captions that stand side by side keep one size even when only one of them is too wide.
    const QFont dmsHeading = ui::fitting(
        heading, {QStringLiteral("DDD:MM:SS E/W"), QStringLiteral("DD:MM:SS N/S")}, 120);
    const QFont bevel =
        ui::fitting(ui::systemFont(14, false),
                    {QStringLiteral("Clear My Data"), QStringLiteral("Recalculate Data"),
                     QStringLiteral("Clear Data"), QStringLiteral("Calculate")},
                    120 - 8);
    constexpr auto kLeft = Qt::AlignLeft;
    const PanelFonts fonts{title, heading, small, dmsHeading, bevel};
    const PanelWidgets mine = stationPanel(area, kMyPanel, fonts);
    MyLocation = mine.name;
    SelectLocation = mine.select;
    AddLocation = mine.add;
    MyLONdd = mine.lonDd;
    MyLATdd = mine.latDd;
    MyLONdms = mine.lonDms;
    MyLATdms = mine.latDms;
    NearCalcFrom = mine.modes;
    MyGRID = mine.grid;
    MyBearing = mine.bearing;
    ClearMyData = mine.clear;
    ReCalcMyData = mine.calculate;

    const PanelWidgets far = stationPanel(area, kFarPanel, fonts);
    StationCall = far.name;
    SelectStation = far.select;
    AddStation = far.add;
    FarLONdd = far.lonDd;
    FarLATdd = far.latDd;
    FarLONdms = far.lonDms;
    FarLATdms = far.latDms;
    FarCalcFrom = far.modes;
    FarGRID = far.grid;
    FarBearing = far.bearing;
    ClearFarData = far.clear;
    CalcButton = far.calculate;

    // Distance.
    ui::label(area, {333, 396, 273, 20}, QStringLiteral("Station to Station Distance"), title,
              kDistanceTitle);
    DistanceKM =
        ui::field(area, QStringLiteral("DistanceKM"), {489, 425, 85, 20}, ui::FieldKind::Result);
    DistanceSM =
        ui::field(area, QStringLiteral("DistanceSM"), {489, 457, 85, 20}, ui::FieldKind::Result);
    DistanceNM =
        ui::field(area, QStringLiteral("DistanceNM"), {489, 490, 85, 20}, ui::FieldKind::Result);
    ui::label(area, {362, 426, 120, 18}, QStringLiteral("Kilometers"), heading, Qt::black, kLeft);
    ui::label(area, {362, 458, 120, 18}, QStringLiteral("Statute Miles"), heading, Qt::black,
              kLeft);
    ui::label(area, {362, 491, 120, 18}, QStringLiteral("Nautical Miles"), heading, Qt::black,
              kLeft);

    // Clock.
    ui::label(area, {28, 415, 80, 27}, QStringLiteral("UTC Time"), ui::systemFont(16, true),
              Qt::black, kLeft);
    Time_text = ui::label(area, {120, 414, 176, 35}, QString(), ui::monospaceFont(36), kClock);
    Time_text->setObjectName(QStringLiteral("Time_text"));
    ui::fitFont(Time_text, QStringLiteral("00:00:00"), 176);
    ui::label(area, {28, 475, 80, 29}, QStringLiteral("UTC Date"), ui::systemFont(16, true),
              Qt::black, kLeft);
    QFont dateFont = ui::systemFont(20, false);
    static const QString dateFamily =
        ui::familyOr(QStringLiteral("Manaco"), QFontDatabase::GeneralFont);
    dateFont.setFamily(dateFamily);
    Date_text = ui::label(area, {118, 480, 177, 20}, QString(), dateFont);
    Date_text->setObjectName(QStringLiteral("Date_text"));
    ui::fitFont(Date_text, QStringLiteral("00-MMM-0000"), 177);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);

    setValue(NearCalcFrom, 1, true);
    setValue(FarCalcFrom, 0, true);
}

void Main::connectHandlers() {
    for (QLineEdit* edit : {MyLONdd, MyLATdd, MyGRID, FarLONdd, FarLATdd, FarGRID, StationCall}) {
        edit->installEventFilter(this);
    }
    const auto connectDms = [this](const std::array<QLineEdit*, 4>& group,
                                   void (Main::*textChange)(int)) {
        for (int i = 0; i < 4; ++i) {
            group[i]->installEventFilter(this);
            connect(group[i], &QLineEdit::textChanged, this,
                    [this, textChange, i] { (this->*textChange)(i); });
        }
    };
    connectDms(MyLONdms, &Main::MyLONdms_TextChange);
    connectDms(MyLATdms, &Main::MyLATdms_TextChange);
    connectDms(FarLONdms, &Main::FarLONdms_TextChange);
    connectDms(FarLATdms, &Main::FarLATdms_TextChange);
    connect(MyGRID, &QLineEdit::textChanged, this, &Main::MyGRID_TextChange);
    connect(FarGRID, &QLineEdit::textChanged, this, &Main::FarGRID_TextChange);
    connect(StationCall, &QLineEdit::textChanged, this, &Main::StationCall_TextChange);
    for (int i = 0; i < 3; ++i) {
        connect(NearCalcFrom[i], &QRadioButton::clicked, this,
                [this, i] { NearCalcFrom_Action(i); });
        connect(FarCalcFrom[i], &QRadioButton::clicked, this, [this, i] { FarCalcFrom_Action(i); });
    }
    connect(ClearMyData, &QPushButton::clicked, this, &Main::ClearMyData_Action);
    connect(ClearFarData, &QPushButton::clicked, this, &Main::ClearFarData_Action);
    connect(ReCalcMyData, &QPushButton::clicked, this, &Main::ReCalcMyData_Action);
    connect(CalcButton, &QPushButton::clicked, this, &Main::CalcButton_Action);
    connect(SelectLocation, &QPushButton::clicked, this, &Main::SelectLocation_Action);
    connect(AddLocation, &QPushButton::clicked, this, &Main::AddLocation_Action);
    connect(SelectStation, &QPushButton::clicked, this, &Main::SelectStation_Action);
    connect(AddStation, &QPushButton::clicked, this, &Main::AddStation_Action);
    connect(Timer1, &QTimer::timeout, this, &Main::Timer1_Action);
}

void Main::chainTabOrder() {
    std::vector<QWidget*> order;
    const auto station = [&order](QLineEdit* lon, QLineEdit* lat,
                                  const std::array<QLineEdit*, 4>& lonDms,
                                  const std::array<QLineEdit*, 4>& latDms, QLineEdit* grid) {
        order.push_back(lon);
        order.push_back(lat);
        order.insert(order.end(), lonDms.begin(), lonDms.end());
        order.insert(order.end(), latDms.begin(), latDms.end());
        order.push_back(grid);
    };
    station(MyLONdd, MyLATdd, MyLONdms, MyLATdms, MyGRID);
    order.insert(order.end(), NearCalcFrom.begin(), NearCalcFrom.end());
    order.push_back(AddLocation);
    order.push_back(MyLocation);
    station(FarLONdd, FarLATdd, FarLONdms, FarLATdms, FarGRID);
    order.insert(order.end(), FarCalcFrom.begin(), FarCalcFrom.end());
    order.push_back(StationCall);
    order.push_back(AddStation);
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void Main::setValue(const std::array<QRadioButton*, 3>& group, int index, bool value) {
    QRadioButton* radio = group[index];
    if (value) {
        radio->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button.
    QButtonGroup* exclusive = radio->group();
    exclusive->setExclusive(false);
    radio->setChecked(false);
    exclusive->setExclusive(true);
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
    if (ui::isGotFocus(event)) {
        if (watched == MyLONdd) MyLONdd_GotFocus();
        if (watched == MyLATdd) MyLATdd_GotFocus();
        if (watched == MyGRID) MyGRID_GotFocus();
        if (watched == FarLONdd) FarLONdd_GotFocus();
        if (watched == FarLATdd) FarLATdd_GotFocus();
        if (watched == FarGRID) FarGRID_GotFocus();
        for (int i = 0; i < 4; ++i) {
            if (watched == MyLONdms[i]) MyLONdms_GotFocus(i);
            if (watched == MyLATdms[i]) MyLATdms_GotFocus(i);
            if (watched == FarLONdms[i]) FarLONdms_GotFocus(i);
            if (watched == FarLATdms[i]) FarLATdms_GotFocus(i);
        }
    } else if (watched == StationCall && keyUps_.isKeyUp(StationCall, event)) {
        StationCall_KeyUp(static_cast<QKeyEvent*>(event)->text());
    }
    return QWidget::eventFilter(watched, event);
}

void Main::closeEvent(QCloseEvent* event) {
    if (Open::get() == this) {
        Event_Close();
        Open::forget(this);
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------
// Calculations

void Main::CalcButton_Action() {
    DistanceKM->setText(QString());
    DistanceNM->setText(QString());
    DistanceSM->setText(QString());
    if (convert(farStation(*this))) calculatePath();
    focusFarEntry();
    // A grid or decimal entry is selected even when it kept the focus, ready for the next one.
    if (!FarCalcFrom[2]->isChecked()) {
        if (QLineEdit* entry = entryField(farStation(*this))) selectWhole(entry);
    }
}

void Main::ReCalcMyData_Action() {
    completeMyStation();
    focusFarEntry();
}

bool Main::completeMyStation() {
    // Neither the results nor the location name match a position about to change.
    DistanceKM->setText(QString());
    DistanceNM->setText(QString());
    DistanceSM->setText(QString());
    MyBearing->setText(QString());
    FarBearing->setText(QString());
    MyLocation->setText(QString());
    return convert(myStation(*this));
}

bool Main::calculatePath() {
    if (!decimalsStand(myStation(*this))) {
        if (selectedNotationEmpty(myStation(*this))) {
            emptyResults();
            ui::showMessage(ui::kMyStationRequest);
            return false;
        }
        if (!completeMyStation()) return false;
    }
    showPath();
    return true;
}

void Main::emptyResults() {
    for (QLineEdit* edit : {MyBearing, FarBearing, DistanceKM, DistanceSM, DistanceNM}) {
        edit->setText(QString());
    }
}

bool Main::farStationStands() const {
    return ui::decimalDegrees(FarLONdd->text(), ui::kLongitudeLimit) &&
           ui::decimalDegrees(FarLATdd->text(), ui::kLatitudeLimit);
}

void Main::showPath() {
    const double myLat = ui::valueOf(MyLATdd);
    const double myLon = ui::valueOf(MyLONdd);
    const double farLat = ui::valueOf(FarLATdd);
    const double farLon = ui::valueOf(FarLONdd);
    MyBearing->setText(
        ui::toQt(number_text::Str(Convertions::Heading(myLat, myLon, farLat, farLon))));
    FarBearing->setText(
        ui::toQt(number_text::Str(Convertions::Heading(farLat, farLon, myLat, myLon))));
    const double km = Convertions::Distance(myLat, myLon, farLat, farLon);
    const Convertions::DistanceTexts distance = Convertions::distanceTexts(km);
    DistanceKM->setText(ui::toQt(distance.km));
    DistanceSM->setText(ui::toQt(distance.statuteMiles));
    DistanceNM->setText(ui::toQt(distance.nauticalMiles));
}

void Main::focusFarEntry() { focusEntry(farStation(*this)); }

// ---------------------------------------------------------------------------------------
// Entry fields

void Main::MyLONdd_GotFocus() { selectWhole(MyLONdd); }
void Main::MyLATdd_GotFocus() { selectWhole(MyLATdd); }
void Main::MyGRID_GotFocus() { selectWhole(MyGRID); }
void Main::FarLONdd_GotFocus() { selectWhole(FarLONdd); }
void Main::FarLATdd_GotFocus() { selectWhole(FarLATdd); }
void Main::FarGRID_GotFocus() { selectWhole(FarGRID); }
void Main::MyLONdms_GotFocus(int index) { selectWhole(MyLONdms[index]); }
void Main::MyLATdms_GotFocus(int index) { selectWhole(MyLATdms[index]); }
void Main::FarLONdms_GotFocus(int index) { selectWhole(FarLONdms[index]); }
void Main::FarLATdms_GotFocus(int index) { selectWhole(FarLATdms[index]); }

void Main::MyLONdms_TextChange(int /*index*/) { ui::upperCase(MyLONdms[3]); }
void Main::MyLATdms_TextChange(int /*index*/) { ui::upperCase(MyLATdms[3]); }
void Main::FarLONdms_TextChange(int /*index*/) { ui::upperCase(FarLONdms[3]); }
void Main::FarLATdms_TextChange(int /*index*/) { ui::upperCase(FarLATdms[3]); }

void Main::MyGRID_TextChange() { ui::normaliseGrid(MyGRID); }
void Main::FarGRID_TextChange() { ui::normaliseGrid(FarGRID); }

void Main::NearCalcFrom_Action(int /*index*/) { focusEntry(myStation(*this)); }

void Main::FarCalcFrom_Action(int /*index*/) { focusFarEntry(); }

void Main::ClearMyData_Action() {
    MyLocation->setText(QString());
    MyLATdd->setText(QString());
    MyLONdd->setText(QString());
    for (QLineEdit* edit : MyLATdms) edit->setText(QString());
    for (QLineEdit* edit : MyLONdms) edit->setText(QString());
    for (QLineEdit* edit : {MyGRID, MyBearing, DistanceKM, DistanceSM, DistanceNM}) {
        edit->setText(QString());
    }
    NearCalcFrom_Action(0);
}

void Main::ClearFarData_Action() {
    StationCall->setText(QString());
    FarLATdd->setText(QString());
    FarLONdd->setText(QString());
    for (QLineEdit* edit : FarLATdms) edit->setText(QString());
    for (QLineEdit* edit : FarLONdms) edit->setText(QString());
    for (QLineEdit* edit : {FarGRID, FarBearing, MyBearing, DistanceKM, DistanceSM, DistanceNM}) {
        edit->setText(QString());
    }
    FarCalcFrom_Action(0);
}

// ---------------------------------------------------------------------------------------
// Life of the window

void Main::Event_Open() {
    Timer1->start();
    Time_text->setText(ui::toQt(UTC_Time::UTCtime()));
    Date_text->setText(ui::toQt(UTC_Time::UTCdate()));

    if (!plist_code::Open_plistfile()) {
        close();
        return;
    }
    plistDict& root = *plist_code::plistFile->root;
    MyLONdd->setText(ui::toQt(root.GetData(std::string(preference_keys::kLon))));
    MyLATdd->setText(ui::toQt(root.GetData(std::string(preference_keys::kLat))));
    MyGRID->setText(ui::toQt(root.GetData(std::string(preference_keys::kGrid))));
    MyLocation->setText(ui::toQt(root.GetData(std::string(preference_keys::kLastLocation))));
    for (int i = 0; i < 3; ++i) {
        setValue(NearCalcFrom, i, root.GetBoolean(std::string(preference_keys::kNearCalacFrom[i])));
    }
    for (int i = 0; i < 3; ++i) {
        setValue(FarCalcFrom, i, root.GetBoolean(std::string(preference_keys::kFarCalacFrom[i])));
    }

    ui::setLatitudeDms(MyLATdms, ui::valueOf(MyLATdd));
    ui::setLongitudeDms(MyLONdms, ui::valueOf(MyLONdd));
    FarGRID->setFocus(Qt::OtherFocusReason);
}

void Main::Event_Close() {
    if (plist_code::plistFile) {
        plistDict& root = *plist_code::plistFile->root;
        root.SetData(std::string(preference_keys::kLon), ui::toStd(MyLONdd->text()));
        root.SetData(std::string(preference_keys::kLat), ui::toStd(MyLATdd->text()));
        root.SetData(std::string(preference_keys::kGrid), ui::toStd(MyGRID->text()));
        root.SetData(std::string(preference_keys::kLastLocation), ui::toStd(MyLocation->text()));
        for (int i = 0; i < 3; ++i) {
            root.SetBoolean(std::string(preference_keys::kNearCalacFrom[i]),
                            NearCalcFrom[i]->isChecked());
        }
        for (int i = 0; i < 3; ++i) {
            root.SetBoolean(std::string(preference_keys::kFarCalacFrom[i]),
                            FarCalcFrom[i]->isChecked());
        }
        ui::ListWindow::storeListsBehind();
        ui::storePlaces();
        plist_code::plistFile->Save(true);
    }
    // Quitting closes the list windows too, whose close handlers store their lists.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void Main::Timer1_Action() {
    Time_text->setText(ui::toQt(UTC_Time::UTCtime()));
    Date_text->setText(ui::toQt(UTC_Time::UTCdate()));
}

// ---------------------------------------------------------------------------------------
// Menu commands

void Main::AddMenuHandlers() {
    MenuBar1::addMenuHandler(this, QStringLiteral("AboutAboutLoxalon"),
                             [this] { _AboutAboutLoxalon_Action(); });
    MenuBar1::addMenuHandler(this, QStringLiteral("AboutVisitTarvWebPage"),
                             [this] { _AboutVisitTarvWebPage_Action(); });
    MenuBar1::addMenuHandler(this, QStringLiteral("LocationItem"),
                             [this] { _LocationItem_Action(); });
    MenuBar1::addMenuHandler(this, QStringLiteral("WindowStationsList"),
                             [this] { _WindowStationsList_Action(); });
    MenuBar1::addMenuHandler(this, QStringLiteral("WindowMap"),
                             [] { ui::bringToFront(MapWindow::open()); });
}

void Main::_AboutAboutLoxalon_Action() { ui::bringToFront(AboutWindow::open()); }

void Main::_AboutVisitTarvWebPage_Action() { QDesktopServices::openUrl(AboutWindow::webPage()); }
