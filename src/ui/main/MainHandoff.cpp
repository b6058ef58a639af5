// Hand-off between the calculator and the two stored lists: typing a call here moves it into
// the stored-stations window and lists the matching calls there; the "Select" and "Add"
// buttons and the Window menu open the list windows, "Add" with this window's data copied in.
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"
#include "ui/Text.h"
#include "ui/Widgets.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

#include <QLineEdit>
#include <QPushButton>

void Main::StationCall_TextChange() { ui::upperCaseCall(StationCall); }

// The typed characters collect in the stations window's call field, where the next keys go;
// unlike a key there, an empty text is matched too (the engine lists every call for it).
void Main::StationCall_KeyUp(const QString&) {
    StationsList* stations = StationsList::open();
    stations->activateWindow();
    stations->Station->setFocus();
    stations->Station->setText(StationCall->text());
    StationCall->clear();
    stations->StoredStations->setListIndex(-1);
    stations->matchCalls();
}

void Main::SelectStation_Action() { StationsList::open(); }

void Main::AddStation_Action() {
    StationsList* stations = StationsList::open();
    stations->Station->setText(StationCall->text().trimmed());
    stations->GRID->setText(FarGRID->text().trimmed());
    stations->LON->setText(FarLONdd->text().trimmed());
    stations->LAT->setText(FarLATdd->text().trimmed());
    if (!StationCall->text().isEmpty()) {
        stations->activateWindow();
        stations->AddStation->setFocus();
    }
}

void Main::SelectLocation_Action() { EditWindow::open(); }

void Main::AddLocation_Action() {
    EditWindow* locations = EditWindow::open();
    locations->Location->setText(MyLocation->text().trimmed());
    locations->GRID->setText(MyGRID->text().trimmed());
    locations->LON->setText(MyLONdd->text().trimmed());
    locations->LAT->setText(MyLATdd->text().trimmed());
}

void Main::_LocationItem_Action() { ui::bringToFront(EditWindow::open()); }

void Main::_WindowStationsList_Action() { ui::bringToFront(StationsList::open()); }
