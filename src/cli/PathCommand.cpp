// loxalon-cli path FROM TO [--json] | path - [--json]: bearings and distances between two
// points, in the texts of the calculator window.
#include <QJsonObject>
#include <cmath>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Support.h"
#include "exchange/Readers.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace cli {

namespace {

constexpr double kEarthRadiusKm = 6371;

struct PathFigures {
    int32_t bearing = 0, returnBearing = 0, longBearing = 0, contestKm = 0;
    double km = 0, longKm = 0;
};

PathFigures pathFigures(const Point& from, const Point& to) {
    PathFigures f;
    f.bearing = Convertions::Heading(from.lat, from.lon, to.lat, to.lon);
    f.returnBearing = Convertions::Heading(to.lat, to.lon, from.lat, from.lon);
    f.km = Convertions::Distance(from.lat, from.lon, to.lat, to.lon);
    f.longBearing = (f.bearing + 180) % 360;
    f.longKm = 2 * M_PI * kEarthRadiusKm - f.km;
    f.contestKm = Convertions::commencedKm(
        Convertions::contestKm(from.contestLat, from.contestLon, to.contestLat, to.contestLon));
    return f;
}

// The figures in the calculator's texts, in the order of the tab-separated line.
std::vector<std::string> pathTexts(const PathFigures& f) {
    const Convertions::DistanceTexts distance = Convertions::distanceTexts(f.km);
    return {number_text::Str(f.bearing),
            number_text::Str(f.returnBearing),
            distance.km,
            distance.statuteMiles,
            distance.nauticalMiles,
            number_text::Str(f.longBearing),
            Convertions::distanceTexts(f.longKm).km,
            number_text::Str(f.contestKm)};
}

void writeText(std::ostream& out, const Point& from, const Point& to, const PathFigures& f) {
    const std::vector<std::string> t = pathTexts(f);
    out << "From: " << from.grid << "\nTo: " << to.grid << "\nBearing: " << t[0]
        << "\nReturn bearing: " << t[1] << "\nDistance: " << t[2] << " km  " << t[3] << " mi  "
        << t[4] << " nmi\nLong path bearing: " << t[5] << "\nLong path distance: " << t[6]
        << " km\nContest distance: " << t[7] << " km\n";
}

void writeJson(std::ostream& out, const Point& from, const Point& to, const PathFigures& f) {
    writeJsonLine(out, QJsonObject{
                           {"from", QString::fromStdString(from.grid)},
                           {"to", QString::fromStdString(to.grid)},
                           {"bearing", f.bearing},
                           {"returnBearing", f.returnBearing},
                           {"km", jsonNumber(f.km, 1)},
                           {"mi", jsonNumber(f.km * Convertions::kStatuteMilesPerKm, 1)},
                           {"nmi", jsonNumber(f.km * Convertions::kNauticalMilesPerKm, 1)},
                           {"longPathBearing", f.longBearing},
                           {"longPathKm", jsonNumber(f.longKm, 1)},
                           {"contestKm", f.contestKm},
                       });
}

void writeTabs(std::ostream& out, const PathFigures& f) {
    const std::vector<std::string> t = pathTexts(f);
    for (std::size_t i = 0; i < t.size(); ++i) out << (i ? "\t" : "") << t[i];
    out << '\n';
}

// One "FROM TO" pair per line; a line that is no pair gives an empty line (with --json an
// object with the line and the error), so the output lines stay beside their input lines,
// and a message naming the line.
int runPairs(std::istream& in, std::ostream& out, std::ostream& err, bool json) {
    int status = kOk;
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        const std::size_t gap = line.find_first_of(" \t", start);
        const std::size_t second = line.find_first_not_of(" \t", gap);
        const std::size_t end = line.find_first_of(" \t", second);
        std::string why;
        std::optional<Point> from, to;
        if (second != std::string::npos &&
            line.find_first_not_of(" \t", end) == std::string::npos) {
            from = parsePoint(std::string_view(line).substr(start, gap - start), why);
            if (from) to = parsePoint(std::string_view(line).substr(second, end - second), why);
        } else {
            why = "not a pair FROM TO";
        }
        if (!from || !to) {
            err << "-:" << number << ": " << exchange::shownText(why) << '\n';
            if (json)
                writeJsonLine(out, QJsonObject{{"line", static_cast<qint64>(number)},
                                               {"error", QString::fromStdString(why)}});
            else
                out << '\n';
            status = kBadInput;
            continue;
        }
        if (json)
            writeJson(out, *from, *to, pathFigures(*from, *to));
        else
            writeTabs(out, pathFigures(*from, *to));
    }
    return status;
}

}  // namespace

int runPath(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err) {
    bool json = false;
    std::vector<std::string> points;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg.size() > 1 && arg.starts_with("--"))
            return usage(err, "path: unknown option " + arg);
        else
            points.push_back(arg);
    }
    if (points.size() == 1 && points[0] == "-") return runPairs(in, out, err, json);
    if (points.size() != 2) return usage(err, "path needs FROM and TO, or - to read pairs");
    std::string why;
    const auto from = parsePoint(points[0], why);
    const auto to = from ? parsePoint(points[1], why) : std::nullopt;
    if (!from || !to) {
        err << "loxalon-cli: path: " << exchange::shownText(why) << '\n';
        return kBadInput;
    }
    if (json)
        writeJson(out, *from, *to, pathFigures(*from, *to));
    else
        writeText(out, *from, *to, pathFigures(*from, *to));
    return kOk;
}

}  // namespace cli
