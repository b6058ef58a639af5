// Hand-off between the calculator and the two stored lists.
#include "ui/main/Main.h"

void Main::StationCall_TextChange() {}

void Main::StationCall_KeyUp(const QString& /*key*/) {}

void Main::SelectStation_Action() {}

void Main::AddStation_Action() {}

void Main::SelectLocation_Action() {}

void Main::AddLocation_Action() {}

void Main::_LocationItem_Action() {}

void Main::_WindowStationsList_Action() {}
