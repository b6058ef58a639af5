// loxalon-cli gps [--host H] [--port P] [--wait S] [--json]: the first position gpsd reports,
// with its grid square and the kind of fix; with --json one object that adds the dilutions of
// precision and the satellites in view. Host and port default to the program's saved
// settings; --wait bounds the whole command, connecting included.
#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <cmath>
#include <ostream>

#include "cli/Commands.h"
#include "cli/DeviceOpen.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "plist/plist.h"
#include "station/GpsClient.h"
#include "station/StationSettings.h"

namespace {

constexpr const char* kUsageText =
    "usage: loxalon-cli gps [--host H] [--port P] [--wait S] [--json]\n";

// gpsd's own mode numbers: 1 no fix, 2 2D, 3 3D (0 never reaches here).
int modeNumber(station::GpsMode mode) {
    switch (mode) {
        case station::GpsMode::Fix3D:
            return 3;
        case station::GpsMode::Fix2D:
            return 2;
        default:
            return 1;
    }
}

void writeJson(std::ostream& out, const station::GpsFix& fix) {
    const station::PositionTexts texts = station::positionTexts(fix.latitude, fix.longitude);
    QJsonArray satellites;
    for (const station::Satellite& satellite : fix.satellites) {
        satellites.append(
            QJsonObject{{"prn", satellite.prn},
                        {"az", cli::jsonNumber(satellite.azimuth, 0)},
                        {"el", cli::jsonNumber(satellite.elevation, 0)},
                        {"snr", cli::jsonNumber(satellite.snr < 0 ? NAN : satellite.snr, 0)},
                        {"used", satellite.used}});
    }
    cli::writeJsonLine(out, QJsonObject{{"mode", modeNumber(fix.mode)},
                                        {"lat", cli::jsonNumber(fix.latitude, 6)},
                                        {"lon", cli::jsonNumber(fix.longitude, 6)},
                                        {"grid", QString::fromStdString(texts.grid6)},
                                        {"grid8", QString::fromStdString(texts.grid8)},
                                        {"hdop", cli::jsonNumber(fix.hdop, 2)},
                                        {"vdop", cli::jsonNumber(fix.vdop, 2)},
                                        {"pdop", cli::jsonNumber(fix.pdop, 2)},
                                        {"satellites", satellites}});
}

}  // namespace

namespace cli {

int runGps(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
           std::ostream& err) {
    std::vector<std::string> rest;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else
            rest.push_back(arg);
    }
    std::string problem;
    const auto options = cli::parseOptions(rest, {"--host", "--port", "--wait"}, problem);
    if (!options || !options->words.empty()) {
        err << "gps: " << (options ? "unexpected argument " + options->words.front() : problem)
            << '\n'
            << kUsageText;
        return 2;
    }
    station::GpsSettings settings;
    if (auto preferences = cli::openPreferences()) {
        settings = station::readGpsSettings(*preferences->root);
    }
    double waitSeconds = 10;
    if (auto host = options->named.find("--host"); host != options->named.end()) {
        settings.host = host->second;
    }
    if (auto port = options->named.find("--port"); port != options->named.end()) {
        const auto value = cli::wholeNumber(port->second, 1, 65535);
        if (!value) {
            err << "gps: --port must be a number from 1 to 65535, not \"" << port->second << "\"\n";
            return 2;
        }
        settings.port = static_cast<int>(*value);
    }
    if (auto wait = options->named.find("--wait"); wait != options->named.end()) {
        const auto value = cli::seconds(wait->second);
        if (!value) {
            err << "gps: --wait must be seconds from 0 to 86400, not \"" << wait->second << "\"\n";
            return 2;
        }
        waitSeconds = *value;
    }
    const std::string where = settings.host + ':' + std::to_string(settings.port);

    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(waitSeconds * 1000));
    const auto client = std::make_shared<station::GpsClient>();
    const auto opened = cli::openBefore<station::GpsClient>(
        client,
        [settings](station::GpsClient& gps) { return gps.open(settings.host, settings.port); },
        deadline);
    if (!opened) {
        err << "gps: gpsd at " << where << " did not answer within " << waitSeconds << " s\n";
        return 1;
    }
    if (const station::Failure& failure = *opened) {
        err << "gps: " << *failure << '\n';
        return 1;
    }
    // JSON tells the satellites too, so it waits for a sky report as well (or the deadline).
    const auto complete = [&] {
        const station::GpsFix& fix = client->fix();
        return fix.hasPosition() && (!json || !fix.satellites.empty());
    };
    while (!complete()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (!client->waiting(static_cast<int>(left.count()))) continue;
        const bool heard = client->heard();
        if (client->read() == station::GpsClient::Read::Closed) {
            if (!heard) {
                err << "gps: not a gpsd at " << where << '\n';
            } else {
                err << "gps: gpsd at " << where << " closed the connection\n";
            }
            return 1;
        }
    }
    const station::GpsFix& fix = client->fix();
    if (!client->heard()) {
        err << "gps: not a gpsd at " << where << " (no greeting within " << waitSeconds << " s)\n";
        return 1;
    }
    if (!fix.hasPosition()) {
        err << "gps: no fix from gpsd at " << where << " within " << waitSeconds << " s"
            << (fix.impossiblePosition ? " (its last position lies off the globe)" : "") << '\n';
        return 1;
    }
    if (json) {
        writeJson(out, fix);
        return 0;
    }
    const station::PositionTexts texts = station::positionTexts(fix.latitude, fix.longitude);
    out << "position " << texts.latitudeDecimal << ' ' << texts.longitudeDecimal << " ("
        << texts.latitudeDms << ' ' << texts.longitudeDms << ")\n"
        << "grid " << texts.grid6 << " (" << texts.grid8 << ")\n"
        << "mode " << station::modeText(fix.mode) << '\n';
    return 0;
}

}  // namespace cli
