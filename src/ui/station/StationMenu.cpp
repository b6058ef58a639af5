#include "ui/station/StationMenu.h"

#include <QString>

#include "ui/planes/PlanesWindow.h"
#include "ui/sky/SkyWindow.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/wsjtx/WsjtxWindow.h"

namespace ui {

bool openStationWindow(const QString& itemName) {
    if (itemName == QLatin1String("StationGps")) {
        GpsWindow::open()->activateWindow();
        return true;
    }
    if (itemName == QLatin1String("StationRotator")) {
        RotatorWindow::open()->activateWindow();
        return true;
    }
    if (itemName == QLatin1String("StationWsjtx")) {
        WsjtxWindow::open()->activateWindow();
        return true;
    }
    if (itemName == QLatin1String("StationPlanes")) {
        PlanesWindow::open()->activateWindow();
        return true;
    }
    if (itemName == QLatin1String("StationSunMoon")) {
        SkyWindow::open()->activateWindow();
        return true;
    }
    if (itemName == QLatin1String("StationSpots")) {
        SpotsWindow::open()->activateWindow();
        return true;
    }
    return false;
}

}  // namespace ui
