// The Station menu's items: "StationGps" opens the GPS window, "StationRotator" the rotator
// window, "StationWsjtx" the WSJT-X window, "StationSunMoon" the Sun & Moon window,
// "StationPlanes" the Aircraft Scatter window, "StationSpots" the Spots window, from whichever
// window the menu was chosen.
#pragma once

class QString;

namespace ui {

// Opens the window of a Station menu item; false for any other item name.
bool openStationWindow(const QString& itemName);

}  // namespace ui
