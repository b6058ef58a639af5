// loxalon-cli map: the map window's map, drawn to a PNG file without a display.
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "exchange/StoredList.h"
#include "map/render/MapRenderer.h"
#include "map/render/MapSheet.h"
#include "plist/SafeSave.h"
#include "plist/plist.h"

#include <QDate>
#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

namespace {

constexpr const char* kUsageText =
    "usage: loxalon-cli map --center GRID|LAT,LON --out FILE.png|.svg|.pdf [--to GRID|LAT,LON]\n"
    "                       [--radius KM] [--size PX|WIDTHxHEIGHT] [--paper A4] [--title TEXT]\n"
    "                       [--call CALL] [--data GSHHG-FOLDER]\n"
    "  GRID: 4 to 10 characters (FN42, FN42ll); LAT,LON: decimal degrees, north and east\n"
    "  positive (42.48,-71.04). --radius: kilometres from the centre to the nearer edge,\n"
    "  10 to 20100 (default: the whole world). --size: 64 to 8192 pixels (default 800), for\n"
    "  PNG. --paper: A4 to A0 (default A4), for SVG and PDF. From 600 pixels or on paper the map\n"
    "  has a title block (--title, my --call and grid, centre, radius, date) and a legend.\n";

struct Place {
    map::GeoPoint position;
    std::string grid;
};

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A grid square (its centre, as the calculator takes it) or "lat,lon"; the label is the grid as
// typed, or the position's grid.
std::optional<Place> place(const std::string& text) {
    std::string why;
    const std::optional<cli::Point> point = cli::parsePoint(text, why);
    if (!point) return std::nullopt;
    return Place{{point->lat, point->lon}, point->grid};
}

std::optional<QSize> imageSize(const std::string& text) {
    const size_t x = text.find('x');
    const auto width = number(std::string_view(text).substr(0, x));
    const auto height =
        x == std::string::npos ? width : number(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    auto fits = [](double v) { return v >= 64 && v <= 8192 && v == std::floor(v); };
    if (!fits(*width) || !fits(*height)) return std::nullopt;
    return QSize(static_cast<int>(*width), static_cast<int>(*height));
}

// Qt's own warning that it chose a runtime folder when the session names none: a command run
// from cron or ssh has none, needs none, and its user can do nothing about it.
QtMessageHandler qtHandler = nullptr;

void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (qtHandler != nullptr) qtHandler(type, context, message);
}

// Painting text needs a Gui application; without a display it runs on the offscreen platform.
std::unique_ptr<QGuiApplication> guiApplication() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    static int argc = 1;
    static char name[] = "loxalon-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

namespace cli {

int runMap(const std::vector<std::string>& args, std::istream&, std::ostream& out,
           std::ostream& err) {
    std::optional<std::string> center, to, radius, size, file, data, paper, title, call;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        std::optional<std::string>* slot = option == "--center"   ? &center
                                           : option == "--to"     ? &to
                                           : option == "--radius" ? &radius
                                           : option == "--size"   ? &size
                                           : option == "--out"    ? &file
                                           : option == "--data"   ? &data
                                           : option == "--paper"  ? &paper
                                           : option == "--title"  ? &title
                                           : option == "--call"   ? &call
                                                                  : nullptr;
        if (slot == nullptr || i + 1 >= args.size()) {
            err << (slot == nullptr ? "map: unknown option " + option
                                    : "map: " + option + " needs a value")
                << '\n'
                << kUsageText;
            return 2;
        }
        *slot = args[++i];
    }
    if (!center || !file) {
        err << "map: --center and --out are needed\n" << kUsageText;
        return 2;
    }
    const auto my = place(*center);
    if (!my) {
        err << "map: --center " << *center << " is neither a grid square nor LAT,LON\n";
        return 1;
    }
    std::optional<Place> far;
    if (to && !(far = place(*to))) {
        err << "map: --to " << *to << " is neither a grid square nor LAT,LON\n";
        return 1;
    }
    std::optional<double> radiusKm;
    if (radius && !((radiusKm = number(*radius)) && *radiusKm >= 10 && *radiusKm <= 20100)) {
        err << "map: --radius " << *radius << " is not a distance of 10 to 20100 km\n";
        return 1;
    }
    const std::optional<QSize> pixels = size ? imageSize(*size) : QSize(800, 800);
    if (!pixels) {
        err << "map: --size " << *size << " is not 64 to 8192 pixels (800 or 1024x768)\n";
        return 1;
    }
    const std::filesystem::path target(*file);
    // Any other name is a PNG, as before SVG and PDF were written.
    const map::SheetFormat format = map::sheetFormat(target).value_or(map::SheetFormat::Png);
    const bool onPaper = format != map::SheetFormat::Png;
    if (onPaper && size) {
        err << "map: --size is for PNG; SVG and PDF take --paper\n";
        return 1;
    }
    if (!onPaper && paper) {
        err << "map: --paper is for SVG and PDF; PNG takes --size\n";
        return 1;
    }
    const std::optional<QPageSize::PageSizeId> sheet = map::paperSize(paper.value_or("A4"));
    if (!sheet) {
        err << "map: --paper " << *paper << " is not A4, A3, A2, A1 or A0\n";
        return 1;
    }
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        err << "map: " << folder.string() << " is not a folder\n";
        return 1;
    }

    const auto app = guiApplication();
    map::MapRenderer renderer(data ? std::filesystem::path(*data) : map::kGshhgFolder);
    renderer.setMyStation(my->position, QString::fromStdString(my->grid));
    if (far) {
        const QString label = QString::fromStdString(far->grid);
        renderer.setFarStation(map::MapPlace{label, far->position});
    }
    // The stored stations and locations, as the window draws them.
    if (const auto preferences = cli::openPreferences()) {
        renderer.setStations(map::placesOfRows(
            exchange::readRows(*preferences->root, exchange::ListKind::Stations)));
        renderer.setLocations(map::placesOfRows(
            exchange::readRows(*preferences->root, exchange::ListKind::Locations)));
    }
    const map::SheetText text{QString::fromStdString(title.value_or("")),
                              QString::fromStdString(call.value_or("")),
                              QString::fromStdString(my->grid),
                              radiusKm.value_or(0),
                              QDate::currentDate(),
                              {}};
    const QByteArray bytes = map::sheetBytes(renderer, format, *pixels, *sheet, text);
    if (bytes.isEmpty() ||
        !safe_save::writeFile(
            target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        err << "map: cannot write " << target.string() << '\n';
        return 1;
    }
    if (!renderer.coastlinesInstalled()) {
        // A folder of the user's own is named with the reader's reason; the package's folder
        // missing means the package is.
        if (data) {
            err << "map: cannot read the coastlines: " << renderer.coastlinesError()
                << "; drawn without them\n";
        } else {
            err << "map: coastlines are not installed (package gmt-gshhg-low); drawn without "
                   "them\n";
        }
    }
    if (onPaper) {
        out << target.string() << ": " << paper.value_or("A4") << '\n';
    } else {
        out << target.string() << ": " << pixels->width() << 'x' << pixels->height() << '\n';
    }
    return 0;
}

}  // namespace cli
