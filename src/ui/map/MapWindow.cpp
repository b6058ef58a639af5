#include "ui/map/MapWindow.h"

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/SafeSave.h"
#include "plist/preferences/plist_code.h"
#include "ui/Accessibility.h"
#include "ui/ListBox.h"
#include "ui/ListWindow.h"
#include "ui/MenuBar1.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/WindowPlace.h"
#include "ui/exchange/ListAccess.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/sky/MapSky.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/StationsList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Open = ui::OpenWindow<MapWindow>;

// A stored row's position, when both coordinates are written and on the globe.
std::optional<map::GeoPoint> positionOf(const QLineEdit* lon, const QLineEdit* lat) {
    return map::positionOfTexts(ui::toStd(lon->text()), ui::toStd(lat->text()));
}

// A grid square of 4 or 6 characters (its centre, as the calculator takes it) or "lat,lon".
std::optional<map::GeoPoint> placeOf(const QString& text) {
    static const QRegularExpression grid(QStringLiteral("^[A-Ra-r]{2}[0-9]{2}([A-Xa-x]{2})?$"));
    const QString trimmed = text.trimmed();
    if (grid.match(trimmed).hasMatch()) {
        const std::string square = ui::toStd(trimmed);
        return map::positionOfTexts(Convertions::GRIDtoDD(square, "LON"),
                                    Convertions::GRIDtoDD(square, "LAT"));
    }
    const QStringList parts = trimmed.split(QLatin1Char(','));
    bool latOk = false, lonOk = false;
    if (parts.size() != 2) return std::nullopt;
    const double lat = parts[0].trimmed().toDouble(&latOk);
    const double lon = parts[1].trimmed().toDouble(&lonOk);
    if (!latOk || !lonOk || std::abs(lat) > 90 || std::abs(lon) > 180) return std::nullopt;
    return map::GeoPoint{lat, lon};
}

}  // namespace

MapWindow* MapWindow::instance() { return Open::get(); }

MapWindow* MapWindow::open() {
    return Open::open([] { return new MapWindow; }, ui::OpenOrder::EventOpenFirst);
}

void MapWindow::Event_Open() {
    setWindowTitle(QStringLiteral("Map"));
    if (plist_code::plistFile && plist_code::plistFile->root &&
        plist_code::plistFile->root->Exists(kCentreOnKey)) {
        CentreOn->setText(ui::toQt(plist_code::plistFile->root->GetString(kCentreOnKey)));
    }
    reloadStored();
    followCalculator();
    if (!CentreOn->text().isEmpty()) CentreOn_Action();
    Canvas->setFocus();
}

MapWindow::MapWindow() {
    ui::keepPlace(this, kWindowKey);
    setObjectName(QStringLiteral("MapWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Map"));
    resize(760, 720);
    setMinimumSize(360, 300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(6);
    layout->setMenuBar(new MenuBar1(this));
    Canvas = new ui::MapCanvas(this);
    layout->addWidget(Canvas, 1);

    auto* centreRow = new QHBoxLayout;
    centreRow->setContentsMargins(8, 0, 8, 0);
    CentreOn = new QLineEdit(this);
    CentreOn->setObjectName(QStringLiteral("CentreOn"));
    CentreOn->setAccessibleName(QStringLiteral("Centre on"));
    CentreOn->setAccessibleDescription(QStringLiteral(
        "A grid, LAT,LON or a stored call; Return moves the view there, keeping the zoom; M on "
        "the map or the My Station button goes back to my station"));
    CentreOn->setPlaceholderText(QStringLiteral("grid, lat,lon or call"));
    auto* centreLabel = new QLabel(QStringLiteral("&Centre on\u2026"), this);
    centreLabel->setBuddy(CentreOn);
    centreRow->addWidget(centreLabel);
    centreRow->addWidget(CentreOn, 1);
    layout->addLayout(centreRow);
    // The status line has a row of its own and wraps, so a narrow window shows all of it.
    PointerText = new QLabel(QStringLiteral("Move the pointer or the cross over the map"), this);
    PointerText->setObjectName(QStringLiteral("PointerText"));
    PointerText->setWordWrap(true);
    PointerText->setContentsMargins(8, 0, 8, 0);
    // The text itself is the accessible name, so a screen reader reads what the line says.
    PointerText->setAccessibleDescription(QStringLiteral("Pointer position"));
    PointerText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PointerText->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(PointerText);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    bar->addStretch(1);
    auto button = [this, bar](const char* name, const QString& text, const QString& tip) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAccessibleName(tip);
        made->setToolTip(tip);
        made->setFocusPolicy(Qt::StrongFocus);
        bar->addWidget(made);
        return made;
    };
    ZoomIn = button("ZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in"));
    ZoomOut = button("ZoomOut", QStringLiteral("\u2212"), QStringLiteral("Zoom out"));
    MyStation = button("MyStation", QStringLiteral("&My Station"),
                       QStringLiteral("Back to my station, keeping the zoom"));
    WholeWorld =
        button("WholeWorld", QStringLiteral("&Whole World"), QStringLiteral("Whole world"));
    Print = button("Print", QStringLiteral("&Print\u2026"), QStringLiteral("Print the map"));
    Export = button("Export", QStringLiteral("E&xport\u2026"),
                    QStringLiteral("Export the map to PNG, SVG or PDF"));
    layout->addLayout(bar);
    setTabOrder(Canvas, CentreOn);
    setTabOrder(CentreOn, PointerText);
    setTabOrder(PointerText, ZoomIn);
    setTabOrder(ZoomIn, ZoomOut);
    setTabOrder(ZoomOut, MyStation);
    setTabOrder(MyStation, WholeWorld);
    setTabOrder(WholeWorld, Print);
    setTabOrder(Print, Export);

    connect(ZoomIn, &QPushButton::clicked, Canvas, &ui::MapCanvas::zoomIn);
    connect(ZoomOut, &QPushButton::clicked, Canvas, &ui::MapCanvas::zoomOut);
    connect(MyStation, &QPushButton::clicked, Canvas, &ui::MapCanvas::showMyStation);
    connect(WholeWorld, &QPushButton::clicked, Canvas, &ui::MapCanvas::showWholeWorld);
    connect(Print, &QPushButton::clicked, this, &MapWindow::Print_Action);
    connect(CentreOn, &QLineEdit::returnPressed, this, &MapWindow::CentreOn_Action);
    connect(Canvas, &ui::MapCanvas::lookingAtMyStation, this, &MapWindow::forgetCentreOn);
    connect(Export, &QPushButton::clicked, this, &MapWindow::Export_Action);
    connect(Canvas, &ui::MapCanvas::pointerDescribed, PointerText, &QLabel::setText);
    connect(Canvas, &ui::MapCanvas::keyboardDescribed, this, [this](const QString& text) {
        PointerText->setText(text);
        ui::announce(this, text);
    });
    // Closes as the list windows do.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    connect(Canvas, &ui::MapCanvas::stationPicked, this, &MapWindow::pickStation);
    connect(Canvas, &ui::MapCanvas::turnAsked, this, &MapWindow::Canvas_TurnAsked);
    MenuBar1::addMenuHandler(this, QStringLiteral("WindowMap"), [this] {
        raise();
        activateWindow();
    });
    MenuBar1::addMenuHandler(this, QStringLiteral("MainWindowItem"), [] {
        if (Main* main = Main::instance()) {
            main->show();
            main->raise();
            main->activateWindow();
        }
    });
    watchCalculator();
    ui::showSkyOnMap(Canvas);
    // A list window that opens takes the focus: the map then reads the list from it and
    // follows its changes.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        once(listsPending_, &MapWindow::readListsOpenedMeanwhile);
        watchRotator();
    });
    watchRotator();
}

void MapWindow::once(bool& pending, void (MapWindow::*work)()) {
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, this, [this, &pending, work] {
        pending = false;
        (this->*work)();
    });
}

void MapWindow::readListsOpenedMeanwhile() {
    const StationsList* stations = StationsList::instance();
    const EditWindow* locations = EditWindow::instance();
    if ((stations != nullptr && stationsModel_ != &stations->StoredStations->rows()) ||
        (locations != nullptr && locationsModel_ != &locations->StoredLocations->rows())) {
        reloadStored();
    }
}

void MapWindow::CentreOn_Action() {
    const QString text = CentreOn->text().trimmed();
    if (text.isEmpty()) {
        Canvas->showMyStation();
        return;
    }
    std::optional<map::GeoPoint> place = placeOf(text);
    if (!place) {
        for (const auto& row : stationRows_) {
            if (QString::compare(ui::toQt(row[0]), text, Qt::CaseInsensitive) == 0) {
                place = map::positionOfTexts(row[2], row[3]);
                break;
            }
        }
    }
    if (!place) {
        say(text + QStringLiteral(" is neither a grid, LAT,LON nor a stored call with a position"));
        return;
    }
    centreOn_ = map::MapPlace{text.toUpper(), *place};
    storeCentreOn(text);
    Canvas->lookAt(Canvas->renderer().projection().forward(*place));
    say(QStringLiteral("Map centred on ") + text.toUpper());
}

void MapWindow::forgetCentreOn() {
    if (!centreOn_) return;
    centreOn_.reset();
    CentreOn->clear();
    storeCentreOn(QString());
}

void MapWindow::storeCentreOn(const QString& text) {
    if (plist_code::plistFile && plist_code::plistFile->root)
        plist_code::plistFile->root->SetString(kCentreOnKey, ui::toStd(text));
}

void MapWindow::watchRotator() {
    RotatorWindow* window = RotatorWindow::instance();
    if (window == nullptr || watchedRotator_ == &window->session()) return;
    station::RotatorSession* session = &window->session();
    watchedRotator_ = session;
    double width = kDefaultBeamWidth;
    if (plist_code::plistFile && plist_code::plistFile->root &&
        plist_code::plistFile->root->Exists(kBeamWidthKey)) {
        width = plist_code::plistFile->root->GetDouble(kBeamWidthKey);
    }
    connect(session, &station::RotatorSession::positionRead, this,
            [this, session, width](double azimuth, double) {
                Canvas->renderer().setBeam(map::Beam{azimuth, width, session->requested()});
                Canvas->update();
            });
    connect(session, &station::RotatorSession::turnChanged, this, [this, session] {
        map::MapRenderer& renderer = Canvas->renderer();
        if (!renderer.beam()) return;
        map::Beam beam = *renderer.beam();
        beam.requested = session->requested();
        renderer.setBeam(beam);
        Canvas->update();
    });
    connect(session, &QObject::destroyed, this, [this] {
        Canvas->renderer().setBeam(std::nullopt);
        Canvas->update();
    });
    connect(session, &station::RotatorSession::stateChanged, this,
            [this](station::RotatorSession::State state, const QString&) {
                if (state == station::RotatorSession::State::Connected) return;
                Canvas->renderer().setBeam(std::nullopt);
                Canvas->update();
            });
}

void MapWindow::Canvas_TurnAsked(map::GeoPoint point) {
    RotatorWindow* rotator = RotatorWindow::instance();
    if (rotator == nullptr ||
        rotator->session().state() != station::RotatorSession::State::Connected) {
        say(QStringLiteral("Connect the rotator in the Rotator window first"));
        return;
    }
    Main* main = Main::instance();
    const std::optional<map::GeoPoint> my =
        main ? positionOf(main->MyLONdd, main->MyLATdd) : std::nullopt;
    if (!my) {
        say(QStringLiteral("Enter my station in the calculator first"));
        return;
    }
    // From my station, wherever the map is centred; a click is good to a degree at best.
    const map::PlanePoint plane = map::AzimuthalEquidistant(*my).forward(point);
    const int bearing =
        static_cast<int>(std::lround(std::atan2(plane.x, plane.y) * 180 / map::kPi + 360)) % 360;
    const QString place = ui::toQt(Convertions::gridOfPosition(point.lat, point.lon));
    plistDict* root = plist_code::plistFile ? plist_code::plistFile->root.get() : nullptr;
    if (root == nullptr || !root->GetBoolean(kTurnOnClickKey, false)) {
        const QString question =
            QStringLiteral(
                "Turn the antenna to %1\u00b0, toward %2? Ctrl+click and Ctrl+Return on the map "
                "turn it without asking again.")
                .arg(bearing)
                .arg(place);
        if (ui::askChoice(question, {QStringLiteral("&Turn"), QStringLiteral("Cancel")}) != 0) {
            say(QStringLiteral("The antenna was not turned"));
            return;
        }
        if (root != nullptr) root->SetBoolean(kTurnOnClickKey, true);
    }
    rotator->session().turnTo(bearing);
    say(QStringLiteral("Turning the antenna to %1\u00b0, toward %2").arg(bearing).arg(place));
}

void MapWindow::watchCalculator() {
    Main* main = Main::instance();
    if (main == nullptr) return;
    // Several fields change in one calculation: redraw once, after the last.
    auto follow = [this] { once(followPending_, &MapWindow::followCalculator); };
    for (QLineEdit* field : {main->MyLATdd, main->MyLONdd, main->MyGRID, main->FarLATdd,
                             main->FarLONdd, main->FarGRID, main->StationCall}) {
        connect(field, &QLineEdit::textChanged, this, follow);
    }
}

void MapWindow::followCalculator() {
    Main* main = Main::instance();
    if (main == nullptr) return;
    readListsOpenedMeanwhile();
    map::MapRenderer& renderer = Canvas->renderer();
    const std::optional<map::GeoPoint> my = positionOf(main->MyLONdd, main->MyLATdd);
    const map::GeoPoint before = renderer.projection().centre();
    renderer.setMyStation(my.value_or(map::GeoPoint{}), main->MyGRID->text());
    const map::GeoPoint after = renderer.projection().centre();
    // The place centred on stays in the middle when my station moves under it.
    if (centreOn_ && (before.lat != after.lat || before.lon != after.lon))
        Canvas->lookAt(renderer.projection().forward(centreOn_->position));
    const std::optional<map::GeoPoint> far = positionOf(main->FarLONdd, main->FarLATdd);
    if (far) {
        const QString call = main->StationCall->text().trimmed();
        renderer.setFarStation(map::MapPlace{call.isEmpty() ? main->FarGRID->text() : call, *far});
    } else {
        renderer.setFarStation(std::nullopt);
    }
    Canvas->update();
}

void MapWindow::watchList(QAbstractItemModel* model, QPointer<QAbstractItemModel>& watched) {
    if (model == nullptr || watched == model) return;
    watched = model;
    auto reload = [this] { once(reloadPending_, &MapWindow::reloadStored); };
    connect(model, &QAbstractItemModel::rowsInserted, this, reload);
    connect(model, &QAbstractItemModel::rowsRemoved, this, reload);
    connect(model, &QAbstractItemModel::rowsMoved, this, reload);
    connect(model, &QAbstractItemModel::dataChanged, this, reload);
    connect(model, &QAbstractItemModel::modelReset, this, reload);
}

void MapWindow::reloadStored() {
    StationsList* stationsWindow = StationsList::instance();
    EditWindow* locationsWindow = EditWindow::instance();
    if (stationsWindow) watchList(&stationsWindow->StoredStations->rows(), stationsModel_);
    if (locationsWindow) watchList(&locationsWindow->StoredLocations->rows(), locationsModel_);

    auto rows = ui::exchange_ui::currentRows(::exchange::ListKind::Stations);
    std::vector<std::size_t> kept;
    Canvas->renderer().setStations(map::placesOfRows(rows, &kept));
    stationRows_.clear();
    for (const std::size_t i : kept) stationRows_.push_back(std::move(rows[i]));
    Canvas->renderer().setLocations(
        map::placesOfRows(ui::exchange_ui::currentRows(::exchange::ListKind::Locations)));
    Canvas->update();
}

void MapWindow::pickStation(int station) {
    Main* main = Main::instance();
    if (main == nullptr || station < 0 || station >= static_cast<int>(stationRows_.size())) return;
    const auto& row = stationRows_[static_cast<size_t>(station)];
    StationsList::handToCalculator(*main, ui::toQt(row[0]), ui::toQt(row[1]), ui::toQt(row[2]),
                                   ui::toQt(row[3]));
    followCalculator();
}

map::SheetText MapWindow::sheetText() const {
    const Main* main = Main::instance();
    const QSize size = Canvas->size();
    const double radius = Canvas->view().kmPerPixel * std::min(size.width(), size.height()) / 2;
    return {QString(),
            QString(),
            main != nullptr ? main->MyGRID->text() : QString(),
            radius >= map::kRimKm ? 0 : radius,
            QDate::currentDate(),
            Canvas->view().look};
}

void MapWindow::say(const QString& text) {
    PointerText->setText(text);
    ui::announce(this, text);
}

bool MapWindow::exportSheet(const QString& file, map::SheetFormat format, QSize pixels,
                            QPageSize::PageSizeId paper) {
    const QByteArray bytes =
        map::sheetBytes(Canvas->renderer(), format, pixels, paper, sheetText());
    const bool written =
        !bytes.isEmpty() &&
        safe_save::writeFile(
            file.toStdU16String(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    say(written ? QStringLiteral("Wrote ") + file : QStringLiteral("cannot write ") + file);
    return written;
}

void MapWindow::printSheet(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        say(QStringLiteral("Cannot print: the printer did not start"));
        return;
    }
    // Laid out at 96 units to the inch, as the exported sheets are, whatever the printer's
    // resolution.
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size() / scale;
    map::paintSheet(Canvas->renderer(), painter, page.toSize(), sheetText());
    painter.end();
    say(QStringLiteral("Sent the map to the printer"));
}

void MapWindow::Print_Action() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) printSheet(printer);
}

void MapWindow::Export_Action() {
    const QString png = QStringLiteral("PNG image (*.png)");
    const QString svg = QStringLiteral("SVG drawing (*.svg)");
    const QString pdf = QStringLiteral("PDF document (*.pdf)");
    QString chosen = png;
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export the map"), QString(),
                                                png + ";;" + svg + ";;" + pdf, &chosen);
    if (file.isEmpty()) return;
    // The chosen type decides when the name has no extension of its own.
    if (!map::sheetFormat(ui::toStd(file))) {
        file += chosen == svg   ? QStringLiteral(".svg")
                : chosen == pdf ? QStringLiteral(".pdf")
                                : QStringLiteral(".png");
    }
    const map::SheetFormat format = *map::sheetFormat(ui::toStd(file));
    bool ok = true;
    if (format == map::SheetFormat::Png) {
        const int side = QInputDialog::getInt(this, QStringLiteral("Export the map"),
                                              QStringLiteral("Size in pixels (64 to 8000):"), 2000,
                                              64, 8000, 100, &ok);
        if (ok) exportSheet(file, format, QSize(side, side), QPageSize::A4);
        return;
    }
    const QStringList papers = {"A4", "A3", "A2", "A1", "A0"};
    const QString paper = QInputDialog::getItem(this, QStringLiteral("Export the map"),
                                                QStringLiteral("Paper:"), papers, 0, false, &ok);
    if (ok) exportSheet(file, format, QSize(), *map::paperSize(ui::toStd(paper)));
}

bool MapWindow::event(QEvent* event) {
    // The lists may have changed in their windows, or those closed, since the map was in front.
    if (event->type() == QEvent::WindowActivate) reloadStored();
    return QWidget::event(event);
}

void MapWindow::closeEvent(QCloseEvent* event) {
    // The place is stored by keepPlace as the close began.
    if (plist_code::plistFile && plist_code::plistFile->root) {
        ui::ListWindow::storeListsBehind();
        plist_code::plistFile->Save();
    }
    Open::forget(this);
    event->accept();
}
