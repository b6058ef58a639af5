// loxalon-cli spots --host H [--port P] --call MYCALL [--from MY] [--band B] [--max-km KM]
// [--seconds S] [--count N] [--json] [--cty FILE]: logs in to a DX cluster node and prints one
// line per spot that passes the filters, with where the spotted station is and its bearing and
// distance from my station and from the spotter.
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <ostream>
#include <unordered_map>

#include "calls/Country.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "exchange/Readers.h"
#include "exchange/StoredList.h"
#include "geo/Bands.h"
#include "geo/Convertions.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "spots/ClusterLink.h"
#include "spots/Place.h"

namespace {

constexpr const char* kUsageText =
    "usage: loxalon-cli spots --host H [--port P] --call MYCALL [--from MY] [--band B]\n"
    "                         [--max-km KM] [--seconds S] [--count N] [--json] [--cty FILE]\n"
    "       MY: a grid square (FN42, FN42ll) or lat,lon in decimal degrees\n"
    "       B: a band name (6m, 2m, 70cm, 23cm, ...)\n";

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string timeText(int32_t minutes) {
    if (minutes < 0) return {};
    const auto digits = [](int32_t value) {
        return std::string{static_cast<char>('0' + value / 10 % 10),
                           static_cast<char>('0' + value % 10)};
    };
    return digits(minutes / 60) + ':' + digits(minutes % 60);
}

// kHz as spots write them: one decimal, more only where the frequency has them.
std::string khzText(uint64_t hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(hz / 1000),
                  static_cast<unsigned long long>(hz % 1000));
    std::string shown = text;
    while (shown.back() == '0' && shown[shown.size() - 2] != '.') shown.pop_back();
    return shown;
}

// The spot's locator column: the locator, or the country whose centre stands for it.
std::string placeText(const spots::Placed& placed) {
    if (placed.from == spots::GridFrom::Country) return "(" + placed.country + ")";
    return placed.grid;
}

void writeLine(std::ostream& out, bool json, const spots::Spot& spot, const spots::Placed& placed) {
    if (!json) {
        out << timeText(spot.minutes) << '\t' << khzText(spot.hz) << '\t' << spot.band << '\t'
            << spot.call << '\t' << placeText(placed) << '\t';
        if (placed.measured) {
            out << placed.bearing << '\t' << Convertions::distanceTexts(placed.km).km;
        } else {
            out << '\t';
        }
        out << '\t' << spot.spotter << '\t' << spot.spotterGrid << '\t';
        if (placed.fromSpotter) out << Convertions::distanceTexts(placed.spotterKm).km;
        out << '\t' << spot.mode << '\t' << spot.prop << '\t' << exchange::shownText(spot.comment)
            << '\n';
        return;
    }
    cli::writeJsonLine(
        out,
        QJsonObject{
            {"time", cli::jsonTextOrNull(timeText(spot.minutes))},
            {"freqKhz", cli::jsonNumber(spot.khz(), 3)},
            {"band", cli::jsonTextOrNull(spot.band)},
            {"call", qs(spot.call)},
            {"grid", cli::jsonTextOrNull(placed.grid)},
            {"gridFrom", cli::jsonTextOrNull(spots::gridFromName(placed.from))},
            {"bearing", placed.measured ? QJsonValue(placed.bearing) : QJsonValue()},
            {"km", placed.measured ? cli::jsonNumber(placed.km, 1) : QJsonValue()},
            {"spotter", qs(spot.spotter)},
            {"spotterGrid", cli::jsonTextOrNull(spot.spotterGrid)},
            {"spotterKm", placed.fromSpotter ? cli::jsonNumber(placed.spotterKm, 1) : QJsonValue()},
            {"mode", cli::jsonTextOrNull(spot.mode)},
            {"prop", cli::jsonTextOrNull(spot.prop)},
            {"comment", qs(spot.comment)},
        });
}

}  // namespace

namespace cli {

int runSpots(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
             std::ostream& err) {
    std::vector<std::string> rest;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else {
            rest.push_back(arg);
        }
    }
    std::string problem;
    const auto options = parseOptions(rest,
                                      {"--host", "--port", "--call", "--from", "--band", "--max-km",
                                       "--seconds", "--count", "--cty"},
                                      problem);
    if (!options || !options->words.empty()) {
        err << "spots: " << (options ? "unexpected " + options->words.front() : problem) << '\n'
            << kUsageText;
        return kUsage;
    }
    const auto named = [&](const char* name) { return options->value(name); };

    spots::LinkOptions link;
    const std::string* host = named("--host");
    const std::string* call = named("--call");
    if (!host || !call) {
        err << "spots: --host and --call are needed\n" << kUsageText;
        return kUsage;
    }
    link.host = QString::fromStdString(*host);
    link.call = QString::fromStdString(*call);
    if (!spots::isLoginCall(link.call)) {
        err << "spots: --call must be a call of 3 to 20 letters, digits, / and -, not \""
            << exchange::shownText(*call) << "\"\n";
        return kUsage;
    }
    if (const auto* port = named("--port")) {
        const auto number = wholeNumber(*port, 1, 65535);
        if (!number) {
            err << "spots: --port must be a port number from 1 to 65535, not \""
                << exchange::shownText(*port) << "\"\n";
            return kUsage;
        }
        link.port = static_cast<uint16_t>(*number);
    }
    std::string band;
    if (const auto* text = named("--band")) {
        if (!bands::isBandName(*text)) {
            err << "spots: --band must be a band name such as 6m, 2m or 70cm, not \""
                << exchange::shownText(*text) << "\"\n";
            return kUsage;
        }
        band = *text;
        for (char& c : band) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    double maxKm = -1;  // no limit
    if (const auto* text = named("--max-km")) {
        const auto number = wholeNumber(*text, 1, 20040);
        if (!number) {
            err << "spots: --max-km must be whole km from 1 to 20040, not \""
                << exchange::shownText(*text) << "\"\n";
            return kUsage;
        }
        maxKm = static_cast<double>(*number);
    }
    long count = 0;  // 0: no limit
    if (const auto* text = named("--count")) {
        const auto number = wholeNumber(*text, 1, 1L << 30);
        if (!number) {
            err << "spots: --count must be a whole number of spots, not \""
                << exchange::shownText(*text) << "\"\n";
            return kUsage;
        }
        count = *number;
    }
    double seconds = -1;  // no limit
    if (const auto* text = named("--seconds")) {
        const auto value = cli::seconds(*text);
        if (!value) {
            err << "spots: --seconds must be seconds from 0 to 86400, not \""
                << exchange::shownText(*text) << "\"\n";
            return kUsage;
        }
        seconds = *value;
    }

    const std::unique_ptr<plist> preferences = openPreferences();
    plistDict* root = preferences ? preferences->root.get() : nullptr;
    std::optional<Point> mine;
    if (const auto* from = named("--from")) {
        std::string why;
        mine = parsePoint(*from, why);
        if (!mine) {
            err << "spots: \"" << exchange::shownText(*from)
                << "\" is neither a grid square nor lat,lon\n";
            return kBadInput;
        }
    } else if (root) {
        mine = savedMyStation(*root);
    }
    if (!mine) {
        err << "spots: no station of mine is saved; give it with --from\n";
        return kBadInput;
    }

    const calls::CountryFile countries = calls::CountryFile::read(
        callsDataFile(named("--cty"), root, preference_keys::kCountryFile, calls::kDebianCtyFile));
    if (!countries.error().empty()) {
        err << "spots: " << exchange::shownText(countries.error())
            << "; spots without a locator or stored grid are not placed\n";
    }
    spots::Placer placer;
    placer.setMyPosition(mine->lat, mine->lon);
    placer.setCountries(&countries);
    if (root) {
        std::unordered_map<std::string, std::string> stored;
        for (const exchange::Row& row : exchange::readRows(*root, exchange::ListKind::Stations)) {
            if (row.size() < 2) continue;
            std::string key = row[0];
            for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            stored.emplace(std::move(key), row[1]);
        }
        placer.setStored(std::move(stored));
    }

    const auto application = cli::coreApplication();
    spots::ClusterLink cluster;
    cluster.setCountries(&countries);
    QEventLoop loop;
    long printed = 0;
    QObject::connect(&cluster, &spots::ClusterLink::spotsRead,
                     [&](const std::vector<spots::Spot>& batch) {
                         for (const spots::Spot& spot : batch) {
                             if (count > 0 && printed >= count) return;
                             if (!band.empty() && spot.band != band) continue;
                             const spots::Placed placed = placer.place(spot);
                             if (maxKm >= 0 && (!placed.measured || placed.km > maxKm)) continue;
                             writeLine(out, json, spot, placed);
                             out.flush();
                             if (count > 0 && ++printed >= count) loop.quit();
                         }
                     });
    QObject::connect(&cluster, &spots::ClusterLink::lineRefused,
                     [&](const QString& why, const QString& start) {
                         err << "spots: line skipped (" << why.toStdString()
                             << "): " << start.toStdString() << '\n';
                     });
    QObject::connect(&cluster, &spots::ClusterLink::stateChanged, [&] {
        if (cluster.state() == spots::ClusterLink::State::Waiting) {
            err << "spots: " << cluster.stateText().toStdString() << '\n';
        }
    });
    if (const QString error = cluster.open(link); !error.isEmpty()) {
        err << "spots: " << error.toStdString() << '\n';
        return kBadInput;
    }
    if (seconds >= 0) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    }
    loop.exec();
    cluster.close();
    if (cluster.badLines() > 0) {
        err << "spots: " << cluster.badLines() << " bad lines skipped:";
        const auto& reasons = cluster.badReasons();
        for (auto reason = reasons.begin(); reason != reasons.end(); ++reason) {
            err << (reason == reasons.begin() ? " " : ", ") << reason.value() << ' '
                << reason.key().toStdString();
        }
        err << '\n';
    }
    return kOk;
}

}  // namespace cli
