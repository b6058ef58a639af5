#include "ui/locations/EditWindow.h"

#include "plist/preferences/Keys.h"
#include "ui/Accessibility.h"
#include "ui/GridText.h"
#include "ui/ListBox.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/PositionInput.h"
#include "ui/Text.h"
#include "ui/Widgets.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Open = ui::OpenWindow<EditWindow>;

constexpr int kNameColumnWidth = 125;
constexpr int kOtherColumnWidth = 130;

}  // namespace

EditWindow* EditWindow::instance() { return Open::get(); }

EditWindow* EditWindow::open() {
    return Open::open([] { return new EditWindow; }, ui::OpenOrder::ShowFirst);
}

void EditWindow::forgetInstance() { Open::forget(this); }

EditWindow::EditWindow() : ListWindow(QStringLiteral("Stored Grid Square Locations"), 559, 415) {
    ui::keepPlace(this, std::string(preference_keys::kLocationsPlace));
    setObjectName(QStringLiteral("EditWindow"));
    StaticText1 =
        ui::namedLabel(area(), "StaticText1", {20, 17, 122, 20}, QStringLiteral("Location Name"));
    Location = ui::limitedField(area(), "Location", {21, 35, 122, 22}, 16);
    StaticText4 = ui::namedLabel(area(), "StaticText4", {146, 17, 128, 20},
                                 QStringLiteral("GRID (4 or 6 Digit)"));
    GRID = ui::plainField(area(), "GRID", {146, 35, 129, 22});
    StaticText2 = ui::namedLabel(area(), "StaticText2", {277, 17, 129, 20},
                                 QStringLiteral("LON (DDD.DDDDD)"));
    LON = ui::plainField(area(), "LON", {277, 35, 129, 22});
    StaticText3 =
        ui::namedLabel(area(), "StaticText3", {408, 17, 131, 20}, QStringLiteral("LAT (DD.DDDDD)"));
    LAT = ui::plainField(area(), "LAT", {408, 35, 131, 22});
    AddLocation =
        ui::boldButton(area(), "AddLocation", {26, 63, 110, 35}, QStringLiteral("Add Location"));
    CalcfronGrid =
        ui::boldButton(area(), "CalcfronGrid", {155, 63, 110, 35}, QStringLiteral("Calc LON/LAT"));
    CalcfronLATLON =
        ui::boldButton(area(), "CalcfronLATLON", {353, 63, 110, 35}, QStringLiteral("Calc Grid"));

    StoredLocations = new ui::ListBox(4, area());
    StoredLocations->setObjectName(QStringLiteral("StoredLocations"));
    StoredLocations->setGeometry(21, 105, 518, 231);
    StoredLocations->setFocusPolicy(Qt::ClickFocus);
    QHeaderView* header = StoredLocations->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(0, kNameColumnWidth);
    for (int column = 1; column < 4; ++column) header->resizeSection(column, kOtherColumnWidth);

    EditEntry =
        ui::boldButton(area(), "EditEntry", {21, 341, 125, 35}, QStringLiteral("Edit Entry"));
    SaveEntry =
        ui::boldButton(area(), "SaveEntry", {150, 341, 125, 35}, QStringLiteral("Save Entry"));
    SaveEntry->setFocusPolicy(Qt::TabFocus);
    DeleteEntry =
        ui::boldButton(area(), "DeleteEntry", {281, 341, 125, 35}, QStringLiteral("Delete Entry"));
    SelectEntry =
        ui::boldButton(area(), "SelectEntry", {412, 341, 125, 35}, QStringLiteral("Select Entry"));
    BevelButton1 =
        ui::boldButton(area(), "BevelButton1", {412, 383, 125, 22}, QStringLiteral("Cancel"));

    setTabOrder(Location, GRID);
    setTabOrder(GRID, LON);
    setTabOrder(LON, LAT);
    setTabOrder(LAT, SaveEntry);

    attach(Location, AddLocation, StoredLocations, {Location, GRID, LON, LAT});
    connect(StoredLocations, &ui::ListBox::cellClicked, this,
            [this](int row, int column) { StoredLocations_CellClick(row, column); });
    connect(StoredLocations, &ui::ListBox::focusLost, this,
            [this] { StoredLocations_LostFocus(); });
    connect(AddLocation, &QPushButton::clicked, this, [this] { AddLocation_Action(); });
    connect(EditEntry, &QPushButton::clicked, this, [this] { EditEntry_Action(); });
    connect(SaveEntry, &QPushButton::clicked, this, [this] { SaveEntry_Action(); });
    connect(DeleteEntry, &QPushButton::clicked, this, [this] { DeleteEntry_Action(); });
    connect(SelectEntry, &QPushButton::clicked, this, [this] { SelectEntry_Action(); });
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    AddMenuHandlers();
    ui::makeAccessible(this);
}

void EditWindow::Event_Open() {
    StoredLocations->rows().setHeading(0, QStringLiteral("Location Name"));
    StoredLocations->rows().setHeading(1, QStringLiteral("Grid Square"));
    StoredLocations->rows().setHeading(2, QStringLiteral("LON"));
    StoredLocations->rows().setHeading(3, QStringLiteral("LAT"));
    StoredLocations->setListIndex(-1);
    loadList();
}

bool EditWindow::StoredLocations_CellClick(int, int) {
    rowButtonsOn();
    return false;
}

void EditWindow::StoredLocations_LostFocus() { rowButtonsOff(); }

void EditWindow::AddLocation_Action() { addRowFromFields(false); }

void EditWindow::EditEntry_Action() { editCurrentRow(); }

void EditWindow::SaveEntry_Action() { saveCurrentRow(); }

void EditWindow::DeleteEntry_Action() { deleteCurrentRow(); }

void EditWindow::SelectEntry_Action() {
    const int row = StoredLocations->listIndex();
    Main* main = Main::instance();
    if (row < 0 || main == nullptr) return;
    const ui::ListBoxModel& rows = StoredLocations->rows();
    const ui::RowPosition position =
        ui::rowPosition(rows.cell(row, 1), rows.cell(row, 2), rows.cell(row, 3));
    if (!position.refusal.isEmpty()) {
        ui::showMessage(position.refusal);
        return;
    }
    main->MyLocation->setText(rows.cell(row, 0));
    main->MyGRID->setText(rows.cell(row, 1));
    main->MyLONdd->setText(position.lon);
    main->MyLATdd->setText(position.lat);
    ui::setLatitudeDms(main->MyLATdms, ui::valueOf(main->MyLATdd));
    ui::setLongitudeDms(main->MyLONdms, ui::valueOf(main->MyLONdd));
    // The results on screen were of the station this one replaces.
    if (main->farStationStands()) {
        main->showPath();
    } else {
        main->emptyResults();
    }
    main->activateWindow();
    main->focusFarEntry();
    close();
}

void EditWindow::BevelButton1_Action() {
    if (Main* main = Main::instance()) {
        main->activateWindow();
        main->focusFarEntry();
    }
    close();
}
