// Puts a position into the calculator as my station.
#pragma once

namespace ui {

// Writes latitude and longitude (degrees) into my station's decimal fields with the decimal
// mode selected and runs "Recalculate Data"; when the far station stands complete in its
// input mode, "Calculate" runs too, so the bearings and the distance follow. keepFocus
// puts the keyboard focus and the selection back where they were (for updates that happen
// by themselves while the user types). Nothing happens without a calculator window.
void makeMyStation(double latitude, double longitude, bool keepFocus);

}  // namespace ui
