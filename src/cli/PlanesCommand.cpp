// loxalon-cli planes --from MY --to DX [--host H] [--port P] [--json-dir DIR] [--band MHZ]
// [--k K] [--seconds S] [--json]: listens to a dump1090 receiver for S seconds, then prints the
// aircraft at, near or heading to the path, soonest first; and planes path --from MY --to DX
// [--band MHZ] [--k K] [--json]: the altitude an aircraft needs every 10 km along the path.
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/Commands.h"
#include "cli/DeviceOpen.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "planes/Receiver.h"
#include "planes/Scatter.h"
#include "plist/plist.h"
#include "plist/plistDict.h"

namespace {

constexpr const char* kUsageText =
    "usage: loxalon-cli planes [--from MY] --to DX [--host H] [--port P] [--json-dir DIR]\n"
    "                          [--band MHZ] [--k K] [--seconds S] [--json]\n"
    "       loxalon-cli planes path [--from MY] --to DX [--band MHZ] [--k K] [--json]\n"
    "       MY, DX: a grid square (FN42, FN42ll) or lat,lon in decimal degrees\n";
constexpr double kDefaultSeconds = 10;
constexpr double kProfileStepKm = 10;

std::string figure(double value, int decimals) {
    if (!std::isfinite(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

QJsonObject lookJson(const planes::Look& look) {
    return {{"az", cli::jsonNumber(look.azimuthDeg, 1)},
            {"el", cli::jsonNumber(look.elevationDeg, 2)},
            {"dopplerHz", cli::jsonNumber(look.dopplerHz, 0)}};
}

struct Row {
    planes::Aircraft plane;
    planes::Flight flight;
    planes::Scatter figures;
};

void writeRow(std::ostream& out, bool json, const Row& row) {
    char icao[8];
    std::snprintf(icao, sizeof icao, "%06X", row.plane.icao);
    const planes::Scatter& s = row.figures;
    if (!json) {
        out << icao << '\t' << (row.plane.call.empty() ? "-" : row.plane.call) << '\t'
            << figure(s.minutes, 1) << '\t' << figure(row.flight.altitudeM, 0) << '\t'
            << figure(s.neededM, 0) << '\t' << figure(s.marginM, 0) << '\t'
            << planes::ratingText(s.rating) << '\t' << figure(s.pathKm, 1) << '\t'
            << figure(s.my.azimuthDeg, 1) << '\t' << figure(s.my.elevationDeg, 2) << '\t'
            << figure(s.dx.azimuthDeg, 1) << '\t' << figure(s.dx.elevationDeg, 2) << '\n';
        return;
    }
    const std::string rating(planes::ratingText(s.rating));
    cli::writeJsonLine(out, QJsonObject{{"icao", icao},
                                        {"call", cli::jsonTextOrNull(row.plane.call)},
                                        {"lat", cli::jsonNumber(row.flight.lat, 5)},
                                        {"lon", cli::jsonNumber(row.flight.lon, 5)},
                                        {"altM", cli::jsonNumber(row.flight.altitudeM, 0)},
                                        {"speedKt", cli::jsonNumber(row.flight.speedKt, 0)},
                                        {"track", cli::jsonNumber(row.flight.trackDeg, 1)},
                                        {"pathKm", cli::jsonNumber(s.pathKm, 1)},
                                        {"minutes", cli::jsonNumber(s.minutes, 1)},
                                        {"neededM", cli::jsonNumber(s.neededM, 0)},
                                        {"marginM", cli::jsonNumber(s.marginM, 0)},
                                        {"my", lookJson(s.my)},
                                        {"dx", lookJson(s.dx)},
                                        {"rating", QString::fromStdString(rating)}});
}

int printProfile(std::ostream& out, bool json, const planes::Path& path) {
    for (const planes::ProfilePoint& point : planes::profile(path, kProfileStepKm)) {
        double lat = 0;
        double lon = 0;
        path.pointAt(point.alongKm, lat, lon);
        if (json) {
            cli::writeJsonLine(out, QJsonObject{{"km", cli::jsonNumber(point.alongKm, 1)},
                                                {"lat", cli::jsonNumber(lat, 5)},
                                                {"lon", cli::jsonNumber(lon, 5)},
                                                {"neededM", cli::jsonNumber(point.neededM, 0)}});
        } else {
            out << figure(point.alongKm, 1) << '\t' << figure(lat, 5) << '\t' << figure(lon, 5)
                << '\t' << figure(point.neededM, 0) << '\n';
        }
    }
    return cli::kOk;
}

}  // namespace

namespace cli {

int runPlanes(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
              std::ostream& err) {
    std::vector<std::string> rest = args;
    const bool json = cli::takeFlag(rest, "--json");
    std::string problem;
    const auto options = cli::parseOptions(
        rest, {"--from", "--to", "--host", "--port", "--json-dir", "--band", "--k", "--seconds"},
        problem);
    const bool pathOnly = options && options->words.size() == 1 && options->words[0] == "path";
    if (!options || (!options->words.empty() && !pathOnly)) {
        err << "planes: " << (options ? "unexpected " + options->words.front() : problem) << '\n'
            << kUsageText;
        return kUsage;
    }
    const auto named = [&](const char* name) { return options->value(name); };
    if (pathOnly) {
        for (const char* live : {"--host", "--port", "--json-dir", "--seconds"}) {
            if (named(live)) {
                err << "planes: path takes no " << live << '\n' << kUsageText;
                return kUsage;
            }
        }
    }

    const std::optional<cli::Point> mine = cli::myStation(named("--from"), "planes", err);
    if (!mine) return kBadInput;
    const auto* to = named("--to");
    if (to == nullptr) {
        err << "planes: --to is missing\n" << kUsageText;
        return kUsage;
    }
    std::string why;
    const auto far = cli::parsePoint(*to, why);
    if (!far) {
        err << "planes: \"" << *to << "\" is neither a grid square nor lat,lon\n";
        return kBadInput;
    }

    planes::Propagation band = planes::bandPropagation(1296);
    if (const auto* text = named("--band")) {
        const auto mhz = cli::parseDegrees(*text, 300000);
        if (!mhz || *mhz < 1) {
            err << "planes: --band must be a frequency in MHz from 1 to 300000, not \"" << *text
                << "\"\n";
            return kUsage;
        }
        band = planes::bandPropagation(*mhz);
    }
    if (const auto* text = named("--k")) {
        const auto k = cli::parseDegrees(*text, 10);
        if (!k || *k < 0.5) {
            err << "planes: --k must be an earth-radius factor from 0.5 to 10, not \"" << *text
                << "\"\n";
            return kUsage;
        }
        band.k = *k;
    }
    const planes::Path path({mine->lat, mine->lon}, {far->lat, far->lon}, band);
    if (pathOnly) return printProfile(out, json, path);

    QString host = "127.0.0.1";
    uint16_t port = planes::kDefaultSbsPort;
    if (const auto* text = named("--host")) host = QString::fromStdString(*text);
    if (const auto* text = named("--port")) {
        const auto number = cli::wholeNumber(*text, 1, 65535);
        if (!number) {
            err << "planes: --port must be a port number from 1 to 65535, not \"" << *text
                << "\"\n";
            return kUsage;
        }
        port = static_cast<uint16_t>(*number);
    }
    const auto* jsonDir = named("--json-dir");
    // A folder alone is the only source; a host or port given with it is a second one.
    const bool useSocket = jsonDir == nullptr || named("--host") || named("--port");
    double seconds = kDefaultSeconds;
    if (const auto* text = named("--seconds")) {
        const auto value = cli::seconds(*text);
        if (!value) {
            err << "planes: --seconds must be seconds from 0 to 86400, not \"" << *text << "\"\n";
            return kUsage;
        }
        seconds = *value;
    }

    const auto application = cli::coreApplication();
    planes::Receiver receiver;
    bool connected = false;
    QObject::connect(&receiver, &planes::Receiver::problem,
                     [&](const QString& text) { err << "planes: " << text.toStdString() << '\n'; });
    QObject::connect(&receiver, &planes::Receiver::stateChanged, [&](const QString& state) {
        using Link = planes::Receiver::Link;
        const Link link = receiver.link();
        connected = connected || link == Link::Connected;
        if (link == Link::Closed || link == Link::Failed || link == Link::Silent)
            err << "planes: " << state.toStdString() << '\n';
    });
    if (useSocket) receiver.connectTo(host, port);
    if (jsonDir != nullptr) receiver.watchJsonFolder(QString::fromStdString(*jsonDir));
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    if (receiver.problemCount() > static_cast<uint64_t>(planes::Receiver::kReportedProblems)) {
        err << "planes: " << receiver.problemCount() << " lines or records refused in all\n";
    }
    if (useSocket && !connected && jsonDir == nullptr) return kBadInput;

    const double now = receiver.now();
    std::vector<Row> rows;
    for (const auto& [icao, plane] : receiver.table().aircraft()) {
        Row row{plane, plane.flightAt(now), {}};
        row.figures = path.scatter(row.flight);
        if (row.figures.rating != planes::Rating::NoUse) rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return planes::sooner(a.figures, b.figures); });
    for (const Row& row : rows) writeRow(out, json, row);
    return kOk;
}

}  // namespace cli
