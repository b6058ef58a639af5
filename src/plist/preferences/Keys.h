// The keys of the preferences file's root node, in one place. Every window reads and writes its
// state under these exact texts ("Calac" included), so a file written by one version of the
// program reads in the next. The two list keys are the control keys of the list boxes that
// store the lists (control name, ".", index of a control outside a control array).
#pragma once

#include <array>
#include <string_view>

namespace preference_keys {

// My station, as the main window's fields showed it; stored as data entries.
inline constexpr std::string_view kLon = "Lon";
inline constexpr std::string_view kLat = "Lat";
inline constexpr std::string_view kGrid = "Grid";
inline constexpr std::string_view kLastLocation = "LastLocation";
// My call as the EDI files of the contest log window carry it; a data entry.
inline constexpr std::string_view kContestCall = "ContestCall";

// The radio buttons of the two input-mode groups, by button index 0 (grid), 1 (decimal
// degrees), 2 (degrees-minutes-seconds); booleans.
inline constexpr std::array<std::string_view, 3> kNearCalacFrom = {
    "NearCalacFrom(0)", "NearCalacFrom(1)", "NearCalacFrom(2)"};
inline constexpr std::array<std::string_view, 3> kFarCalacFrom = {
    "FarCalacFrom(0)", "FarCalacFrom(1)", "FarCalacFrom(2)"};

// The list-box sub-trees of the stored locations and the stored stations.
inline constexpr std::string_view kStoredLocations = "StoredLocations.-2147483648";
inline constexpr std::string_view kStoredStations = "StoredStations.-2147483648";

// Where the companion windows were last left, each a window entry (plistDict::SetWindow). The
// map keeps its own "MapWindow"; the WSJT-X window's older "WsjtxWindow" text is no longer read.
inline constexpr std::string_view kLocationsPlace = "LocationsPlace";
inline constexpr std::string_view kStationsPlace = "StationsPlace";
inline constexpr std::string_view kAboutPlace = "AboutPlace";
inline constexpr std::string_view kImportPlace = "ImportPlace";
inline constexpr std::string_view kScoreLogPlace = "ScoreLogPlace";
inline constexpr std::string_view kRotatorPlace = "RotatorPlace";
inline constexpr std::string_view kGpsPlace = "GpsPlace";
inline constexpr std::string_view kWsjtxPlace = "WsjtxPlace";
inline constexpr std::string_view kSkyPlace = "SkyPlace";
inline constexpr std::string_view kPlanesPlace = "PlanesPlace";
inline constexpr std::string_view kSpotsPlace = "SpotsPlace";

// Newer copies of the country file (cty.csv) and the check-partial list (MASTER.SCP) that the
// user downloaded, as paths in string entries; missing or empty: Debian's hamradio-files.
inline constexpr std::string_view kCountryFile = "CountryFile";
inline constexpr std::string_view kCheckPartialFile = "CheckPartialFile";

}  // namespace preference_keys
