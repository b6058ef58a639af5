#include "cli/Options.h"

#include <QStandardPaths>
#include <QString>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"

namespace cli {

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::set<std::string>& allowed, std::string& err) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            options.words.push_back(arg);
            continue;
        }
        if (allowed.count(arg) == 0) {
            err = "unknown option " + arg;
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            err = "option " + arg + " needs a value";
            return std::nullopt;
        }
        options.named[arg] = args[++i];
    }
    return options;
}

std::optional<long> wholeNumber(const std::string& text, long low, long high) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

namespace {

std::optional<double> decimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> seconds(const std::string& text) {
    const std::optional<double> value = decimal(text);
    if (!value || *value < 0 || *value > 86400) return std::nullopt;
    return value;
}

bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
    return std::erase(args, flag) > 0;
}

std::optional<Point> myStation(const std::string* from, const std::string& command,
                               std::ostream& err) {
    std::optional<Point> mine;
    if (from != nullptr) {
        std::string why;
        mine = parsePoint(*from, why);
        if (!mine) err << command << ": \"" << *from << "\" is neither a grid square nor lat,lon\n";
        return mine;
    }
    if (const auto preferences = openPreferences()) mine = savedMyStation(*preferences->root);
    if (!mine) err << command << ": no station of mine is saved; give it with --from\n";
    return mine;
}

std::unique_ptr<plist> openPreferences() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return nullptr;
    const std::filesystem::path file = std::filesystem::path(folder.toStdU16String()) /
                                       std::string(plist_code::kPreferencesFileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    std::unique_ptr<plist> preferences;
    readOnlyOpen(file, [&] {
        preferences = std::make_unique<plist>(file);
        return preferences->isBinary;
    });
    return preferences;
}

void readOnlyOpen(const std::filesystem::path& file, const std::function<bool()>& open) {
    std::filesystem::path copy = file;
    copy += " temp";
    std::error_code error;
    const bool copyBefore = std::filesystem::exists(copy, error);
    if (open() && !copyBefore) std::filesystem::remove(copy, error);
}

}  // namespace cli
