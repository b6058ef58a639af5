#include "plist/preferences/plist_code.h"

#include <system_error>
#include <utility>

namespace plist_code {

namespace {

Platform& platform() {
    static Platform installed;
    return installed;
}

bool& readOnlyFiles() {
    static bool readOnly = false;
    return readOnly;
}

std::filesystem::path preferencesFolder() {
    if (!platform().preferencesFolder) return {};
    auto folder = platform().preferencesFolder();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    return folder;
}

}  // namespace

std::filesystem::path ShippedPath(const std::filesystem::path& executableFolder,
                                  std::string_view name) {
    std::error_code ec;
    auto beside = executableFolder / name;
    if (std::filesystem::exists(beside, ec)) return beside;
    auto installed = (executableFolder / kInstalledDataFolder / name).lexically_normal();
    return std::filesystem::exists(installed, ec) ? installed : beside;
}

std::unique_ptr<plist> plistFile;

void SetPlatform(Platform installed) { platform() = std::move(installed); }

void SetReadOnly(bool readOnly) { readOnlyFiles() = readOnly; }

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
    std::filesystem::path applicationFolder;
    if (platform().applicationFolder) applicationFolder = platform().applicationFolder();
    plistFile = std::make_unique<plist>(file, ShippedPath(applicationFolder, kDefaultFileName));
    plistFile->readOnly = readOnlyFiles();
    return true;
}

std::unique_ptr<plist> OpenSecondFile() {
    const auto file = PreferencesFilePath();
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return nullptr;
    auto second = std::make_unique<plist>(file);
    second->readOnly = readOnlyFiles();
    return second;
}

}  // namespace plist_code
