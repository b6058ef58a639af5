#include "plist/preferences/plist_code.h"

#include <system_error>
#include <utility>

namespace plist_code {

namespace {

Platform& platform() {
    static Platform installed;
    return installed;
}

std::filesystem::path preferencesFolder() {
    if (!platform().preferencesFolder) return {};
    auto folder = platform().preferencesFolder();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    return folder;
}

bool holdsDefaultFile(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / kDefaultFileName, ec);
}

}  // namespace

std::filesystem::path ResourcesFolder() {
    std::filesystem::path beside;
    if (platform().applicationFolder) beside = platform().applicationFolder();
    if (holdsDefaultFile(beside)) return beside;
    auto installed = (beside / kInstalledDataFolder).lexically_normal();
    return holdsDefaultFile(installed) ? installed : beside;
}

std::unique_ptr<plist> plistFile;

void SetPlatform(Platform installed) { platform() = std::move(installed); }

std::filesystem::path PreferencesFilePath() {
    const auto folder = preferencesFolder();
    return folder.empty() ? folder : folder / kPreferencesFileName;
}

bool Open_plistfile() {
    const auto file = PreferencesFilePath();
    if (file.empty()) {
        plistFile.reset();
        if (platform().showCaution)
            platform().showCaution(std::string(kNoPreferencesFolderMessage));
        return false;
    }
    plistFile = std::make_unique<plist>(file, ResourcesFolder() / kDefaultFileName);
    return true;
}

std::unique_ptr<plist> OpenSecondFile() {
    const auto file = PreferencesFilePath();
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return nullptr;
    return std::make_unique<plist>(file);
}

}  // namespace plist_code
