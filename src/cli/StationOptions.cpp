#include "cli/StationOptions.h"

#include <QStandardPaths>
#include <QString>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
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

bool isGrid(const std::string& text) {
    if (text.size() != 4 && text.size() != 6) return false;
    const auto in = [](char ch, char first, char last) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return upper >= first && upper <= last;
    };
    return in(text[0], 'A', 'R') && in(text[1], 'A', 'R') && in(text[2], '0', '9') &&
           in(text[3], '0', '9') &&
           (text.size() == 4 || (in(text[4], 'A', 'X') && in(text[5], 'A', 'X')));
}

}  // namespace

std::optional<double> seconds(const std::string& text) {
    const std::optional<double> value = decimal(text);
    if (!value || *value < 0 || *value > 86400) return std::nullopt;
    return value;
}

std::optional<Position> parsePosition(const std::string& text) {
    if (isGrid(text)) {
        return Position{NumberText::Val(Convertions::GRIDtoDD(text, "LAT")),
                        NumberText::Val(Convertions::GRIDtoDD(text, "LON"))};
    }
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<double> latitude = decimal(std::string_view(text).substr(0, comma));
    const std::optional<double> longitude = decimal(std::string_view(text).substr(comma + 1));
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
        return std::nullopt;
    }
    return Position{*latitude, *longitude};
}

std::unique_ptr<plist> openPreferences() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return nullptr;
    const std::filesystem::path file = std::filesystem::path(folder.toStdU16String()) /
                                       std::string(plist_code::kPreferencesFileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    return std::make_unique<plist>(file);
}

}  // namespace cli
