// loxalon-cli gps [--host H] [--port P] [--wait S]: the first position gpsd reports, with its
// grid square and the kind of fix. Host and port default to the program's saved settings.
#include <chrono>
#include <ostream>

#include "cli/Commands.h"
#include "cli/StationOptions.h"
#include "plist/plist.h"
#include "station/GpsClient.h"
#include "station/StationSettings.h"

namespace cli {

int runGps(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
           std::ostream& err) {
    std::string problem;
    const auto options = cli::parseOptions(args, {"--host", "--port", "--wait"}, problem);
    if (!options || !options->words.empty()) {
        err << "gps: " << (options ? "unexpected argument " + options->words.front() : problem)
            << "\nusage: loxalon-cli gps [--host H] [--port P] [--wait S]\n";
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
        const auto number = cli::wholeNumber(port->second, 1, 65535);
        if (!number) {
            err << "gps: --port must be a number from 1 to 65535, not \"" << port->second << "\"\n";
            return 2;
        }
        settings.port = static_cast<int>(*number);
    }
    if (auto wait = options->named.find("--wait"); wait != options->named.end()) {
        const auto value = cli::seconds(wait->second);
        if (!value) {
            err << "gps: --wait must be seconds from 0 to 86400, not \"" << wait->second << "\"\n";
            return 2;
        }
        waitSeconds = *value;
    }

    station::GpsClient client;
    if (const std::string error = client.open(settings.host, settings.port); !error.empty()) {
        err << "gps: " << error << '\n';
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(waitSeconds * 1000));
    while (!client.fix().hasPosition()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            err << "gps: no fix from gpsd at " << settings.host << ':' << settings.port
                << " within " << waitSeconds << " s\n";
            return 1;
        }
        if (client.waiting(static_cast<int>(left.count())) && !client.read()) {
            err << "gps: gpsd at " << settings.host << ':' << settings.port
                << " closed the connection\n";
            return 1;
        }
    }
    const station::GpsFix& fix = client.fix();
    const station::PositionTexts texts = station::positionTexts(fix.latitude, fix.longitude);
    out << "position " << texts.latitudeDecimal << ' ' << texts.longitudeDecimal << " ("
        << texts.latitudeDms << ' ' << texts.longitudeDms << ")\n"
        << "grid " << texts.grid6 << " (" << texts.grid8 << ")\n"
        << "mode " << station::modeText(fix.mode) << '\n';
    return 0;
}

}  // namespace cli
