#include "ui/map/MapWindow.h"

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"
#include "ui/ListWindow.h"
#include "ui/MenuBar1.h"
#include "ui/OpenWindow.h"
#include "ui/Text.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

using Open = ui::OpenWindow<MapWindow>;

double valueOf(const QString& text) { return NumberText::Val(ui::toStd(text)); }

// A stored row's position, when both coordinates are written and on the globe.
std::optional<map::GeoPoint> positionOf(const QString& lon, const QString& lat) {
    if (lon.trimmed().isEmpty() || lat.trimmed().isEmpty()) return std::nullopt;
    const map::GeoPoint point{valueOf(lat), valueOf(lon)};
    if (!(std::abs(point.lat) <= 90 && std::abs(point.lon) <= 180)) return std::nullopt;
    return point;
}

// The rows of a stored list as its open window holds them, else as the preferences file
// does: name or call, grid, longitude and latitude texts.
std::vector<std::array<QString, 4>> storedRows(const ui::ListBox* open, std::string_view key) {
    std::vector<std::array<QString, 4>> rows;
    if (open != nullptr) {
        const ui::ListBoxModel& model = open->rows();
        rows.reserve(static_cast<size_t>(model.size()));
        for (int row = 0; row < model.size(); ++row) {
            rows.push_back(
                {model.cell(row, 0), model.cell(row, 1), model.cell(row, 2), model.cell(row, 3)});
        }
        return rows;
    }
    if (!plist_code::plistFile || !plist_code::plistFile->root) return rows;
    plistDict& root = *plist_code::plistFile->root;
    // Only read what is there: the tree's getters store what they miss.
    if (!root.Exists(std::string(key))) return rows;
    plistDict* list = root.child(std::string(key));
    if (list == nullptr || !list->Exists("elements")) return rows;
    plistDict* elements = list->child("elements");
    if (elements == nullptr) return rows;
    const int32_t count = elements->count();
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        plistDict* row = elements->index(i);
        if (row == nullptr || !row->Exists("3")) continue;
        std::array<QString, 4> cells;
        for (int column = 0; column < 4; ++column) {
            cells[static_cast<size_t>(column)] = ui::toQt(row->GetString(std::to_string(column)));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace

namespace ui {

namespace {

// Assistive technology sees the canvas as a picture, not as an empty pane.
class CanvasAccessible : public QAccessibleWidget {
  public:
    explicit CanvasAccessible(QWidget* canvas) : QAccessibleWidget(canvas, QAccessible::Graphic) {}
};

QAccessibleInterface* canvasAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(MapCanvas::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new CanvasAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Canvas"));
    setAccessibleName(QStringLiteral("Map"));
    setAccessibleDescription(QStringLiteral(
        "Azimuthal map centred on my station. Plus and minus zoom, arrow keys look around, "
        "Home shows the whole world, Return picks the stored station nearest the middle."));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(240, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCanvas::setView(const map::MapView& view) {
    view_ = view;
    view_.kmPerPixel =
        std::clamp(view_.kmPerPixel, map::MapView::kMinKmPerPixel, map::MapView::kMaxKmPerPixel);
    view_.look.x = std::clamp(view_.look.x, -map::kRimKm, map::kRimKm);
    view_.look.y = std::clamp(view_.look.y, -map::kRimKm, map::kRimKm);
    fitted_ = true;
    update();
}

void MapCanvas::zoom(double factor, QPointF pixel) {
    const map::PlanePoint fixed = map::MapRenderer::toPlane(pixel, size(), view_);
    map::MapView next = view_;
    next.kmPerPixel = std::clamp(view_.kmPerPixel / factor, map::MapView::kMinKmPerPixel,
                                 map::MapView::kMaxKmPerPixel);
    // Keep the plane point under the pointer where it is.
    const map::PlanePoint moved = map::MapRenderer::toPlane(pixel, size(), next);
    next.look.x += fixed.x - moved.x;
    next.look.y += fixed.y - moved.y;
    setView(next);
}

void MapCanvas::zoomIn() { zoom(1.5, rect().center()); }
void MapCanvas::zoomOut() { zoom(1 / 1.5, rect().center()); }
void MapCanvas::showWholeWorld() { setView(map::MapView::wholeWorld(size())); }

void MapCanvas::pan(double right, double down) {
    map::MapView next = view_;
    next.look.x += right * width() * view_.kmPerPixel;
    next.look.y -= down * height() * view_.kmPerPixel;
    setView(next);
}

QString MapCanvas::describe(QPointF pixel) const {
    map::GeoPoint point;
    if (!renderer_.projection().inverse(map::MapRenderer::toPlane(pixel, size(), view_), point)) {
        return QStringLiteral("Beyond the antipode");
    }
    const map::GeoPoint my = renderer_.projection().centre();
    const int heading = Convertions::Heading(my.lat, my.lon, point.lat, point.lon);
    const double km = Convertions::Distance(my.lat, my.lon, point.lat, point.lon);
    return toQt(Convertions::DDtoGRID(point.lat, point.lon)) + QStringLiteral("    ") +
           QString::number(heading) + QChar(0xb0) + QStringLiteral("    ") +
           toQt(Convertions::distanceTexts(km).km) + QStringLiteral(" km    ") +
           QString::number(point.lat, 'f', 4) + QStringLiteral(", ") +
           QString::number(point.lon, 'f', 4);
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer_.render(painter, size(), view_);
    if (hasFocus()) {
        // The middle of the view, which Return picks from.
        const QPointF mid = rect().center();
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.drawLine(mid + QPointF(-8, 0), mid + QPointF(8, 0));
        painter.drawLine(mid + QPointF(0, -8), mid + QPointF(0, 8));
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void MapCanvas::resizeEvent(QResizeEvent*) {
    if (!fitted_) view_ = map::MapView::wholeWorld(size());
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) zoom(std::pow(1.25, notches), event->position());
    event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPointF delta = event->position() - dragFrom_;
        dragFrom_ = event->position();
        pan(-delta.x() / std::max(1, width()), -delta.y() / std::max(1, height()));
    }
    Q_EMIT pointerDescribed(describe(event->position()));
}

void MapCanvas::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    unsetCursor();
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const int station = renderer_.stationAt(event->position(), size(), view_, 8);
    if (station >= 0) Q_EMIT stationPicked(station);
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            break;
        case Qt::Key_Minus:
            zoomOut();
            break;
        case Qt::Key_Left:
            pan(-0.125, 0);
            break;
        case Qt::Key_Right:
            pan(0.125, 0);
            break;
        case Qt::Key_Up:
            pan(0, -0.125);
            break;
        case Qt::Key_Down:
            pan(0, 0.125);
            break;
        case Qt::Key_Home:
            showWholeWorld();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int station = renderer_.stationAt(rect().center(), size(), view_, 24);
            if (station >= 0) Q_EMIT stationPicked(station);
            break;
        }
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    Q_EMIT pointerDescribed(describe(rect().center()));
}

}  // namespace ui

MapWindow* MapWindow::instance() { return Open::get(); }

MapWindow* MapWindow::open() {
    return Open::open([] { return new MapWindow; }, ui::OpenOrder::EventOpenFirst);
}

void MapWindow::Event_Open() {
    if (plist_code::plistFile && plist_code::plistFile->root) {
        ui::WindowAdapter adapter(*this);
        plist_code::plistFile->root->GetWindow(kWindowKey, adapter);
    }
    setWindowTitle(QStringLiteral("Map"));
    followCalculator();
    reloadStored();
    Canvas->setFocus();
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

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    PointerText = new QLabel(this);
    PointerText->setObjectName(QStringLiteral("PointerText"));
    PointerText->setAccessibleName(QStringLiteral("Pointer position"));
    PointerText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PointerText->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(PointerText, 1);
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
    const std::optional<map::GeoPoint> my =
        positionOf(main->MyLONdd->text(), main->MyLATdd->text());
    renderer.setMyStation(my.value_or(map::GeoPoint{}), main->MyGRID->text());
    const std::optional<map::GeoPoint> far =
        positionOf(main->FarLONdd->text(), main->FarLATdd->text());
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

    stationRows_ = storedRows(stationsWindow ? stationsWindow->StoredStations : nullptr,
                              PreferenceKeys::kStoredStations);
    std::vector<map::MapPlace> stations;
    std::vector<std::array<QString, 4>> kept;
    stations.reserve(stationRows_.size());
    kept.reserve(stationRows_.size());
    for (auto& row : stationRows_) {
        if (const auto position = positionOf(row[2], row[3])) {
            stations.push_back({row[0], *position});
            kept.push_back(std::move(row));
        }
    }
    stationRows_ = std::move(kept);
    Canvas->renderer().setStations(std::move(stations));

    std::vector<map::MapPlace> locations;
    for (const auto& row : storedRows(locationsWindow ? locationsWindow->StoredLocations : nullptr,
                                      PreferenceKeys::kStoredLocations)) {
        if (const auto position = positionOf(row[2], row[3]))
            locations.push_back({row[0], *position});
    }
    Canvas->renderer().setLocations(std::move(locations));
    Canvas->update();
}

void MapWindow::pickStation(int station) {
    Main* main = Main::instance();
    if (main == nullptr || station < 0 || station >= static_cast<int>(stationRows_.size())) return;
    const auto& row = stationRows_[static_cast<size_t>(station)];
    StationsList::handToCalculator(*main, row[0], row[1], row[2], row[3]);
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
