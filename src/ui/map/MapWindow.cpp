#include "ui/map/MapWindow.h"

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/preferences/plist_code.h"
#include "ui/Accessibility.h"
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"
#include "ui/ListWindow.h"
#include "ui/MenuBar1.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/exchange/ListAccess.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Open = ui::OpenWindow<MapWindow>;

// A stored row's position, when both coordinates are written and on the globe.
std::optional<map::GeoPoint> positionOf(const std::string& lon, const std::string& lat) {
    if (QString::fromStdString(lon).trimmed().isEmpty() ||
        QString::fromStdString(lat).trimmed().isEmpty()) {
        return std::nullopt;
    }
    const map::GeoPoint point{NumberText::Val(lat), NumberText::Val(lon)};
    if (!(std::abs(point.lat) <= 90 && std::abs(point.lon) <= 180)) return std::nullopt;
    return point;
}

std::optional<map::GeoPoint> positionOf(const QLineEdit* lon, const QLineEdit* lat) {
    return positionOf(ui::toStd(lon->text()), ui::toStd(lat->text()));
}

}  // namespace

MapWindow* MapWindow::instance() { return Open::get(); }

MapWindow* MapWindow::open() {
    if (MapWindow* window = instance()) {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* window = new MapWindow;
    Open::set(window);
    if (plist_code::plistFile && plist_code::plistFile->root) {
        ui::WindowAdapter adapter(*window);
        plist_code::plistFile->root->GetWindow(kWindowKey, adapter);
    }
    window->setWindowTitle(QStringLiteral("Map"));
    window->show();
    window->followCalculator();
    window->reloadStored();
    window->Canvas->setFocus();
    return window;
}

MapWindow::MapWindow() {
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
    WholeWorld =
        button("WholeWorld", QStringLiteral("&Whole World"), QStringLiteral("Whole world"));
    layout->addLayout(bar);
    setTabOrder(Canvas, PointerText);
    setTabOrder(PointerText, ZoomIn);
    setTabOrder(ZoomIn, ZoomOut);
    setTabOrder(ZoomOut, WholeWorld);

    connect(ZoomIn, &QPushButton::clicked, Canvas, &ui::MapCanvas::zoomIn);
    connect(ZoomOut, &QPushButton::clicked, Canvas, &ui::MapCanvas::zoomOut);
    connect(WholeWorld, &QPushButton::clicked, Canvas, &ui::MapCanvas::showWholeWorld);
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
    // A list window that opens takes the focus: the map then reads the list from it and
    // follows its changes.
    connect(qApp, &QApplication::focusChanged, this,
            [this] { once(listsPending_, &MapWindow::readListsOpenedMeanwhile); });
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
    renderer.setMyStation(my.value_or(map::GeoPoint{}), main->MyGRID->text());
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

    stationRows_.clear();
    std::vector<map::MapPlace> stations;
    for (auto& row : ui::exchange_ui::currentRows(::exchange::ListKind::Stations)) {
        if (const auto position = positionOf(row[2], row[3])) {
            stations.push_back({ui::toQt(row[0]), *position});
            stationRows_.push_back(std::move(row));
        }
    }
    Canvas->renderer().setStations(std::move(stations));

    std::vector<map::MapPlace> locations;
    for (const auto& row : ui::exchange_ui::currentRows(::exchange::ListKind::Locations)) {
        if (const auto position = positionOf(row[2], row[3]))
            locations.push_back({ui::toQt(row[0]), *position});
    }
    Canvas->renderer().setLocations(std::move(locations));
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

bool MapWindow::event(QEvent* event) {
    // The lists may have changed in their windows, or those closed, since the map was in front.
    if (event->type() == QEvent::WindowActivate) reloadStored();
    return QWidget::event(event);
}

void MapWindow::closeEvent(QCloseEvent* event) {
    if (plist_code::plistFile && plist_code::plistFile->root) {
        ui::WindowAdapter adapter(*this);
        plist_code::plistFile->root->SetWindow(kWindowKey, adapter);
        ui::ListWindow::storeListsBehind();
        plist_code::plistFile->Save();
    }
    Open::forget(this);
    event->accept();
}
