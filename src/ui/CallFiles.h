// The country file and the check-partial list the windows share (calls/Country.h,
// calls/CheckPartial.h): read once, when a window first asks, from the paths the preferences
// name (CountryFile, CheckPartialFile; a user's newer download) or else Debian's
// hamradio-files. A file that cannot be used leaves its part empty and says why in error().
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "calls/CheckPartial.h"
#include "calls/Country.h"

namespace ui {

struct CallFiles {
    calls::CountryFile countries;
    calls::CheckPartial list;
};

const CallFiles& callFiles();

// Reads the files again on the next callFiles(), after the preference keys changed.
void reloadCallFiles();

// What the windows say of the files: their releases, or why one is not used, one line each.
QString callFilesVersions();

// My station as the calculator shows it now (its decimal-degree fields); nothing when the
// calculator is closed or its fields hold no position.
struct Position {
    double lat = 0, lon = 0;  // degrees, north and east positive
};
std::optional<Position> myPosition();

// The way from my station to the centre of a call's country, never to the station itself.
struct CentrePath {
    int32_t bearing = 0;  // degrees 0..359
    double km = 0;
};
// Nothing when the call has no country or my station is unknown.
std::optional<CentrePath> centrePath(const calls::Country& country,
                                     const std::optional<Position>& my);

// "Italy (I), EU, CQ 15, ITU 28", or "no country" for a call without one.
QString countryText(const calls::Country& country);

// "168° 451.4 km to the country's centre": marked, so that it is never taken for the
// station's own bearing.
QString centreText(const CentrePath& path);

}  // namespace ui
