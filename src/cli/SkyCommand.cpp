// loxalon-cli sky MY [DX] and moon-windows MY DX: the Sun and the Moon at both ends of a path,
// the EME figures, and the times both stations see the Moon.
#include <QJsonArray>
#include <QJsonObject>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/Support.h"
#include "sky/Sky.h"

namespace cli {

namespace {

using std::chrono::hours;

// "%.4f" of value, or "null" for a figure that does not exist (NaN).
std::string number(double value, const char* format = "%.4f") {
    if (std::isnan(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

QJsonValue jsonTime(const std::optional<sky::Event>& event) {
    return event ? QJsonValue(QString::fromStdString(sky::isoUtc(event->time)))
                 : QJsonValue(QJsonValue::Null);
}

std::string eventText(const std::optional<sky::Event>& event) {
    return event ? sky::isoUtc(event->time) + " (azimuth " + number(event->azimuth, "%.1f") + ")"
                 : "none within 48 h";
}

// Reads --at TIME into at; kOk, or the status after a message.
int readTime(const std::string& command, const std::string& text, sky::Instant& at,
             std::ostream& err) {
    const auto t = sky::parseIsoUtc(text);
    if (!t) {
        err << "loxalon-cli: " << command
            << ": --at is not an ISO 8601 UTC time (YYYY-MM-DDTHH:MM[:SS]Z): " << text << '\n';
        return kBadInput;
    }
    if (!sky::coversDate(*t)) {
        err << "loxalon-cli: " << command << ": --at lies outside 1900-2100: " << text << '\n';
        return kBadInput;
    }
    at = *t;
    return kOk;
}

std::optional<double> readNumber(const std::string& text, double low, double high) {
    const auto value = parseDegrees(text, 1e9);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

sky::Instant now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

struct StationReport {
    Point point;
    sky::StationSky sky;
    sky::RiseSet sun, moon;
};

StationReport report(const Point& point, const sky::StationSky& now, sky::Instant at) {
    const sky::Station station{point.lat, point.lon};
    return {point, now, sky::riseSet(sky::Body::Sun, station, at),
            sky::riseSet(sky::Body::Moon, station, at)};
}

QJsonObject bodyJson(const sky::Position& p, const sky::RiseSet& events, bool moon) {
    QJsonObject body{{"az", jsonNumber(p.azimuth, 4)},
                     {"el", jsonNumber(p.elevation, 4)},
                     {"elApparent", jsonNumber(p.apparentElevation, 4)},
                     {"rise", jsonTime(events.rise)},
                     {"set", jsonTime(events.set)}};
    if (moon) {
        body.insert("distanceKm", jsonNumber(p.rangeKm, 1));
        body.insert("declination", jsonNumber(p.declination, 4));
    }
    return body;
}

QJsonObject stationJson(const StationReport& r) {
    return {{"grid", QString::fromStdString(r.point.grid)},
            {"sun", bodyJson(r.sky.sun, r.sun, false)},
            {"moon", bodyJson(r.sky.moon, r.moon, true)}};
}

void writeBodyText(std::ostream& out, const char* name, const sky::Position& p,
                   const sky::RiseSet& events) {
    out << "  " << name << ": azimuth " << number(p.azimuth, "%.1f") << ", elevation "
        << number(p.elevation, "%.1f") << " (apparent " << number(p.apparentElevation, "%.1f")
        << ")\n    rise " << eventText(events.rise) << "\n    set  " << eventText(events.set)
        << '\n';
}

void writeStationText(std::ostream& out, const char* title, const StationReport& r,
                      sky::Instant at) {
    out << title << ": " << r.point.grid << '\n';
    writeBodyText(out, "Sun", r.sky.sun, r.sun);
    const sky::RiseSet civil = sky::civilTwilight({r.point.lat, r.point.lon}, at);
    out << "    civil dawn " << eventText(civil.rise) << "\n    civil dusk " << eventText(civil.set)
        << '\n';
    writeBodyText(out, "Moon", r.sky.moon, r.moon);
    out << "    distance " << number(r.sky.moon.rangeKm, "%.0f") << " km, declination "
        << number(r.sky.moon.declination, "%.2f") << ", hour angle "
        << number(r.sky.moon.hourAngle, "%.2f") << ", illuminated "
        << number(100 * sky::moonIlluminatedFraction(at), "%.0f") << " %\n";
}

}  // namespace

int runSky(const std::vector<std::string>& args, std::istream&, std::ostream& out,
           std::ostream& err) {
    bool json = false;
    sky::Instant at = now();
    double freqMHz = 1296;
    std::vector<std::string> places;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--json") {
            json = true;
        } else if (arg == "--at" || arg == "--freq") {
            if (!hasValue) return usage(err, "sky: " + arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--at") {
                if (const int status = readTime("sky", value, at, err)) return status;
            } else if (const auto mhz = readNumber(value, 1e-3, 1e6)) {
                freqMHz = *mhz;
            } else {
                err << "loxalon-cli: sky: --freq is not a frequency in MHz: " << value << '\n';
                return kBadInput;
            }
        } else if (arg.size() > 1 && arg.starts_with("--")) {
            return usage(err, "sky: unknown option " + arg);
        } else {
            places.push_back(arg);
        }
    }
    if (places.empty() || places.size() > 2) return usage(err, "sky needs MY and at most one DX");
    std::string why;
    const auto my = parsePoint(places[0], why);
    const auto dx = my && places.size() == 2 ? parsePoint(places[1], why) : std::nullopt;
    if (!my || (places.size() == 2 && !dx)) {
        err << "loxalon-cli: sky: " << why << '\n';
        return kBadInput;
    }
    const sky::Station myStation{my->lat, my->lon};
    const sky::Station dxStation = dx ? sky::Station{dx->lat, dx->lon} : myStation;
    const sky::Figures now = sky::figures(myStation, dxStation, at, freqMHz);
    const StationReport mine = report(*my, now.my, at);
    const std::optional<StationReport> far =
        dx ? std::optional(report(*dx, now.dx, at)) : std::nullopt;
    const double dxDoppler = dx ? now.eme.dxDopplerHz : NAN;
    if (json) {
        writeJsonLine(
            out,
            QJsonObject{{"at", QString::fromStdString(sky::isoUtc(at))},
                        {"my", stationJson(mine)},
                        {"dx", far ? QJsonValue(stationJson(*far)) : QJsonValue(QJsonValue::Null)},
                        {"eme", QJsonObject{{"freqMHz", freqMHz},
                                            {"selfDopplerHz", jsonNumber(now.eme.selfDopplerHz, 1)},
                                            {"dxDopplerHz", jsonNumber(dxDoppler, 1)},
                                            {"echoDelayS", jsonNumber(now.eme.echoDelayS, 6)},
                                            {"pathLossDb", jsonNumber(now.eme.pathLossDb, 2)}}}});
        return kOk;
    }
    out << "At: " << sky::isoUtc(at) << '\n';
    writeStationText(out, "My station", mine, at);
    if (far) writeStationText(out, "Far station", *far, at);
    out << "EME at " << number(freqMHz, "%g") << " MHz: echo Doppler "
        << number(now.eme.selfDopplerHz, "%+.0f") << " Hz";
    if (dx) out << ", far station's signal " << number(dxDoppler, "%+.0f") << " Hz";
    out << ", echo delay " << number(now.eme.echoDelayS, "%.3f") << " s, path loss "
        << number(now.eme.pathLossDb, "%+.2f") << " dB over perigee\n";
    return kOk;
}

int runMoonWindows(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                   std::ostream& err) {
    bool json = false;
    sky::Instant at = now();
    int spanHours = 48;
    double minElevation = 0;
    std::vector<std::string> places;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--at" || arg == "--hours" || arg == "--min-el") {
            if (i + 1 == args.size()) return usage(err, "moon-windows: " + arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--at") {
                if (const int status = readTime("moon-windows", value, at, err)) return status;
            } else if (arg == "--hours") {
                const auto h = readNumber(value, 24, 72);
                if (!h || *h != std::floor(*h)) {
                    err << "loxalon-cli: moon-windows: --hours is not a whole number from 24 to "
                           "72: "
                        << value << '\n';
                    return kBadInput;
                }
                spanHours = static_cast<int>(*h);
            } else if (const auto el = readNumber(value, -90, 90)) {
                minElevation = *el;
            } else {
                err << "loxalon-cli: moon-windows: --min-el is not degrees from -90 to 90: "
                    << value << '\n';
                return kBadInput;
            }
        } else if (arg.size() > 1 && arg.starts_with("--")) {
            return usage(err, "moon-windows: unknown option " + arg);
        } else {
            places.push_back(arg);
        }
    }
    if (places.size() != 2) return usage(err, "moon-windows needs MY and DX");
    std::string why;
    const auto my = parsePoint(places[0], why);
    const auto dx = my ? parsePoint(places[1], why) : std::nullopt;
    if (!my || !dx) {
        err << "loxalon-cli: moon-windows: " << why << '\n';
        return kBadInput;
    }
    const auto windows = sky::mutualWindows({my->lat, my->lon}, {dx->lat, dx->lon}, at,
                                            hours(spanHours), minElevation);
    if (json) {
        QJsonArray list;
        for (const sky::MutualWindow& w : windows) {
            list.append(QJsonObject{{"start", QString::fromStdString(sky::isoUtcMinute(w.start))},
                                    {"end", QString::fromStdString(sky::isoUtcMinute(w.end))}});
        }
        writeJsonLine(out, list);
        return kOk;
    }
    out << "Moon at " << number(minElevation, "%g") << " degrees or higher at both " << my->grid
        << " and " << dx->grid << ", " << spanHours << " h from " << sky::isoUtcMinute(at) << ":\n";
    if (windows.empty()) out << "  none\n";
    const auto both = [](const sky::MoonAtBoth& m) {
        return number(m.my.azimuth, "%.0f") + "/" + number(m.my.elevation, "%.0f") + " and " +
               number(m.dx.azimuth, "%.0f") + "/" + number(m.dx.elevation, "%.0f");
    };
    for (const sky::MutualWindow& w : windows) {
        out << "  " << sky::isoUtcMinute(w.start) << " to " << sky::isoUtcMinute(w.end)
            << "  azimuth/elevation: start " << both(w.atStart) << ", middle " << both(w.atMiddle)
            << ", end " << both(w.atEnd) << '\n';
    }
    return kOk;
}

}  // namespace cli
