// loxalon-cli rotate TO [--from MY] [--model N] [--port P] [--wait S]: turns the rotator to
// the bearing from my station to TO and waits until it gets there, stops short (stalls) or S
// seconds have passed (0: does not wait). Positions are grids or "lat,lon"; my station, model
// and port default to the program's saved ones.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>

#include "cli/Commands.h"
#include "cli/DeviceOpen.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "station/Rotator.h"
#include "station/StationSettings.h"
#include "station/TurnWatch.h"

namespace {

// A rotator on the network that is slow to accept still gets this long to connect.
constexpr int kLeastConnectSeconds = 5;
// Closer than a metre is the same place: Distance leaves a rounding residue below that.
constexpr double kSamePlaceKm = 0.001;

constexpr const char* kUsageText =
    "usage: loxalon-cli rotate TO [--from MY] [--model N] [--port P] [--wait S]\n"
    "       TO and MY: a grid square (FN42, FN42ll) or lat,lon in decimal degrees\n";

}  // namespace

namespace cli {

int runRotate(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
              std::ostream& err) {
    std::string problem;
    const auto options =
        cli::parseOptions(args, {"--from", "--model", "--port", "--wait"}, problem);
    if (!options || options->words.size() != 1) {
        err << "rotate: " << (options ? "give one place to turn to" : problem) << '\n'
            << kUsageText;
        return 2;
    }
    const auto preferences = cli::openPreferences();
    station::RotatorConnection connection;
    if (preferences) connection = station::readRotatorSettings(*preferences->root).connection;

    std::string why;
    const auto target = cli::parsePoint(options->words.front(), why);
    if (!target) {
        err << "rotate: \"" << options->words.front()
            << "\" is neither a grid square nor lat,lon\n";
        return 1;
    }
    std::optional<cli::Point> mine;
    if (auto from = options->named.find("--from"); from != options->named.end()) {
        mine = cli::parsePoint(from->second, why);
        if (!mine) {
            err << "rotate: \"" << from->second << "\" is neither a grid square nor lat,lon\n";
            return 1;
        }
    } else if (preferences) {
        mine = cli::savedMyStation(*preferences->root);
    }
    if (!mine) {
        err << "rotate: no station of mine is saved; give it with --from\n";
        return 1;
    }
    if (auto model = options->named.find("--model"); model != options->named.end()) {
        const auto number = cli::wholeNumber(model->second, 1, 1 << 30);
        if (!number) {
            err << "rotate: --model must be a Hamlib model number, not \"" << model->second
                << "\"\n";
            return 2;
        }
        connection.model = static_cast<int32_t>(*number);
    }
    if (auto port = options->named.find("--port"); port != options->named.end()) {
        connection.port = port->second;
    }
    double waitSeconds = 120;
    if (auto wait = options->named.find("--wait"); wait != options->named.end()) {
        const auto value = cli::seconds(wait->second);
        if (!value) {
            err << "rotate: --wait must be seconds from 0 to 86400, not \"" << wait->second
                << "\"\n";
            return 2;
        }
        waitSeconds = *value;
    }

    // Where my station stands there is no direction to turn to (Heading would answer 0).
    if (Convertions::Distance(mine->lat, mine->lon, target->lat, target->lon) < kSamePlaceKm) {
        err << "rotate: " << target->grid
            << " is where my station stands; there is no bearing to turn to\n";
        return 1;
    }
    const int bearing = Convertions::Heading(mine->lat, mine->lon, target->lat, target->lon);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline =
        started + std::chrono::milliseconds(static_cast<long long>(waitSeconds * 1000));
    // Even a command that does not wait for the turn gives the connect a moment.
    const auto connectBy = std::max(deadline, started + std::chrono::seconds(kLeastConnectSeconds));
    const auto rotator = std::make_shared<station::Rotator>();
    const auto opened = cli::openBefore<station::Rotator>(
        rotator, [connection](station::Rotator& r) { return r.open(connection); }, connectBy);
    if (!opened) {
        err << "rotate: the rotator at " << connection.port << " did not answer within "
            << std::chrono::duration_cast<std::chrono::seconds>(connectBy - started).count()
            << " s\n";
        return 1;
    }
    if (const station::Failure& failure = *opened) {
        err << "rotate: " << *failure << '\n';
        return 1;
    }
    if (station::Failure failure = rotator->turnTo(bearing)) {
        err << "rotate: " << *failure << '\n';
        return 1;
    }
    // Said at once, not when the turn is over: a script or a person may be waiting on it.
    out << "turning to " << bearing << std::endl;
    if (waitSeconds == 0) return 0;

    const auto sinceStart = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
            .count();
    };
    station::TurnWatch watch;
    watch.start(bearing, sinceStart());
    for (;;) {
        double azimuth = 0;
        double elevation = 0;
        if (station::Failure failure = rotator->position(azimuth, elevation)) {
            err << "rotate: " << *failure << '\n';
            return 1;
        }
        const std::string at = number_text::Format(station::compassAzimuth(azimuth), "##0.0");
        switch (watch.offer(azimuth, sinceStart())) {
            case station::TurnWatch::State::Arrived:
                out << "at " << at << '\n';
                return 0;
            case station::TurnWatch::State::Stalled:
                err << "rotate: the rotator stopped at " << at << ", not at " << bearing
                    << "; its position no longer changes\n";
                return 1;
            default:
                break;
        }
        if (Clock::now() >= deadline) {
            rotator->stop();
            err << "rotate: the rotator is at " << at << ", not at " << bearing << ", after "
                << waitSeconds << " s; stopped\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

}  // namespace cli
