#include "cli/Support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/Commands.h"
#include "exchange/Grid.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"

namespace cli {

namespace {

std::string canonicalGrid(std::string_view grid) {
    std::string text = exchange::storedGrid(grid);
    if (grid.size() >= 8) text += grid.substr(6, 2);
    if (grid.size() == 10) text += number_text::Lowercase(grid.substr(8, 2));
    return text;
}

}  // namespace

std::optional<Point> savedMyStation(plistDict& root) {
    const std::string lat = root.GetData(std::string(preference_keys::kLat));
    const std::string lon = root.GetData(std::string(preference_keys::kLon));
    if (lat.empty() || lon.empty()) return std::nullopt;
    const double latitude = number_text::Val(lat);
    const double longitude = number_text::Val(lon);
    return Point{{}, latitude, longitude, latitude, longitude};
}

std::string callsDataFile(const std::string* given, plistDict* root, std::string_view key,
                          std::string_view debianPath) {
    if (given) return *given;
    const std::string saved = root ? root->GetData(std::string(key)) : std::string();
    return saved.empty() ? std::string(debianPath) : saved;
}

std::optional<double> parseDegrees(std::string_view text, double limit) {
    const auto value = exchange::parseDecimal(text);
    if (!value || *value < -limit || *value > limit) return std::nullopt;
    // "-0" is 0: a negative zero would turn the bearings of a point on the equator or the
    // prime meridian by half a turn.
    return *value + 0.0;
}

std::optional<Point> parsePoint(std::string_view text, std::string& why) {
    Point point;
    if (exchange::isGrid(text)) {
        std::string lon, lat;
        exchange::gridCentreTexts(text, lon, lat);
        point.grid = canonicalGrid(text);
        point.lat = number_text::Val(lat);
        point.lon = number_text::Val(lon);
        Convertions::contestPoint(text, point.contestLat, point.contestLon);
        return point;
    }
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        const auto lat = parseDegrees(text.substr(0, comma), 90);
        const auto lon = parseDegrees(text.substr(comma + 1), 180);
        if (lat && lon) {
            point.lat = point.contestLat = *lat;
            point.lon = point.contestLon = *lon;
            point.grid = Convertions::gridOfPosition(*lat, *lon);
            return point;
        }
    }
    why = "not a grid (4 to 10 characters) or lat,lon in decimal degrees: " + std::string(text);
    return std::nullopt;
}

int parseLatLon(const std::vector<std::string>& args, std::string_view command, std::ostream& err,
                double& lat, double& lon) {
    if (args.size() != 2)
        return usage(err, std::string(command) + " needs LAT and LON in decimal degrees");
    const auto latitude = parseDegrees(args[0], 90);
    const auto longitude = parseDegrees(args[1], 180);
    if (!latitude || !longitude) {
        err << "loxalon-cli: " << command << ": " << (latitude ? "LON" : "LAT")
            << " is not decimal degrees in range: " << (latitude ? args[1] : args[0]) << '\n';
        return kBadInput;
    }
    lat = *latitude;
    lon = *longitude;
    return kOk;
}

void writeJsonLine(std::ostream& out, const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    out << document.toJson(QJsonDocument::Compact).toStdString() << '\n';
}

std::unique_ptr<QCoreApplication> coreApplication() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    static int argc = 1;
    static char name[] = "loxalon-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

QJsonValue jsonNumber(double value, int decimals) {
    if (!std::isfinite(value)) return QJsonValue::Null;
    const double scale = std::pow(10.0, decimals);
    // + 0.0: a negative zero would print as "-0".
    return std::round(value * scale) / scale + 0.0;
}

QJsonValue jsonTextOrNull(std::string_view text) {
    if (text.empty()) return QJsonValue::Null;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int usage(std::ostream& err, std::string_view message) {
    err << "loxalon-cli: " << message << "\nTry 'loxalon-cli --help'.\n";
    return kUsage;
}

void installPreferencesPlatform(std::ostream& err) {
    plist_code::SetPlatform({
        .preferencesFolder =
            [] {
                std::filesystem::path folder;
                const char* config = std::getenv("XDG_CONFIG_HOME");
                const char* home = std::getenv("HOME");
                if (config != nullptr && *config == '/')
                    folder = config;
                else if (home != nullptr && *home != '\0')
                    folder = std::filesystem::path(home) / ".config";
                std::error_code ec;
                if (!folder.empty()) std::filesystem::create_directories(folder, ec);
                return folder;
            },
        .applicationFolder =
            [] {
                std::error_code ec;
                const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
                return ec ? std::filesystem::path() : self.parent_path();
            },
        .showCaution = [&err](const std::string& text) { err << "loxalon-cli: " << text << '\n'; },
    });
}

}  // namespace cli
