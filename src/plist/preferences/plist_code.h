// The application's preferences file: "Tarv Loxalon.plist" in the user's Preferences folder,
// opened once at start-up and held in plistFile until the application quits; when it does not
// exist yet, "Default_plist.plist" beside the application is read in its place (never written)
// and the first save creates the preferences file. The keys are in preferences/Keys.h.
// "Beside the application" is the executable's folder in the build tree and the program's data
// folder in an installed tree (ShippedPath).
//
// The library holds no Qt, so the application hands in at start, before Open_plistfile, where
// these places are and how to show the one message:
//   plist_code::SetPlatform({
//       .preferencesFolder = [] { return std::filesystem::path(QStandardPaths::writableLocation(
//                                     QStandardPaths::GenericConfigLocation).toStdString()); },
//       .applicationFolder = [] { return std::filesystem::path(
//                                     QCoreApplication::applicationDirPath().toStdString()); },
//       .showCaution = [](const std::string& text) {
//           ui::showMessage(QString::fromStdString(text), ui::MessageIcon::Caution); },
//   });
// Tests hand in temporary folders and a recorder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plist/plist.h"

namespace plist_code {

inline constexpr std::string_view kPreferencesFileName = "Tarv Loxalon.plist";
inline constexpr std::string_view kDefaultFileName = "Default_plist.plist";
// The installed data folder relative to the installed executable's folder.
inline constexpr std::string_view kInstalledDataFolder = LOXALON_INSTALLED_DATA_FOLDER;
inline constexpr std::string_view kNoPreferencesFolderMessage =
    "Preferance File Not Found, Exiting Application";

struct Platform {
    // The user's Preferences folder. An empty path, or one that is not an existing folder,
    // means the platform has none.
    std::function<std::filesystem::path()> preferencesFolder;
    // The folder of the application's executable, from which the default file is found
    // (ShippedPath). Unset or empty: the current folder.
    std::function<std::filesystem::path()> applicationFolder;
    // Shows text in a modal message box with the caution icon, one OK button and no title.
    std::function<void(const std::string& text)> showCaution;
};

// Sets the seams above; call once at start, before Open_plistfile.
void SetPlatform(Platform platform);

// Where a file or folder that ships with the application lies, for the executable in
// executableFolder: beside the executable when it is there (the build tree), else in the
// installed tree's data folder reached from it (kInstalledDataFolder: /usr/bin/../share/loxalon)
// when it is there, else beside the executable, where it then is missing. The default
// preferences file and the About window's "resources" folder are found this way.
std::filesystem::path ShippedPath(const std::filesystem::path& executableFolder,
                                  std::string_view name);

// The application's open preferences file; empty until Open_plistfile has opened it.
extern std::unique_ptr<plist> plistFile;

// Opens the preferences file (or the default file in its place) into plistFile and answers
// true. Without a Preferences folder it shows kNoPreferencesFolderMessage through showCaution,
// opens and writes nothing, leaves plistFile empty and answers false: the caller then closes
// the main window and ends the application. A missing or unreadable file is no failure here:
// its state is recorded on plistFile only, and the application starts with the defaults.
bool Open_plistfile();

// Opens the preferences file read-only from now on (plistFile and every second file): for a
// program that runs beside another one owning the file. Call before Open_plistfile.
void SetReadOnly(bool readOnly);

// Where the preferences file is (whether or not it exists); empty without a Preferences
// folder.
std::filesystem::path PreferencesFilePath();

// A second, short-lived file object on the preferences file as it is on disk at this moment,
// for a list window that stores its list at once; plistFile does not see what it saves.
// Empty when the preferences file does not exist yet (before the first save): the caller then
// stores through plistFile and saves that instead.
std::unique_ptr<plist> OpenSecondFile();

}  // namespace plist_code
