// loxalon-cli path FROM TO [--json] | path - [--json]: bearings and distances between two
// points, in the texts of the calculator window.
#include <cmath>
#include <string>
#include <utility>

#include "cli/Commands.h"
#include "cli/Support.h"
#include "exchange/Readers.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace cli {

namespace {

constexpr double kEarthRadiusKm = 6371;

struct PathTexts {
    std::string bearing, returnBearing, km, mi, nmi, longBearing, longKm, contestKm;
};

PathTexts pathTexts(const Point& from, const Point& to) {
    PathTexts texts;
    const int32_t bearing = Convertions::Heading(from.lat, from.lon, to.lat, to.lon);
    const double km = Convertions::Distance(from.lat, from.lon, to.lat, to.lon);
    texts.bearing = number_text::Str(bearing);
    texts.returnBearing =
        number_text::Str(Convertions::Heading(to.lat, to.lon, from.lat, from.lon));
    Convertions::DistanceTexts distance = Convertions::distanceTexts(km);
    texts.km = std::move(distance.km);
    texts.mi = std::move(distance.statuteMiles);
    texts.nmi = std::move(distance.nauticalMiles);
    texts.longBearing = number_text::Str((bearing + 180) % 360);
    texts.longKm = Convertions::distanceTexts(2 * M_PI * kEarthRadiusKm - km).km;
    // Contest rule: the great-circle angle at 111.2 km per degree, cut to whole km, plus 1.
    texts.contestKm = number_text::Str(
        Convertions::commencedKm(Convertions::contestKm(from.lat, from.lon, to.lat, to.lon)));
    return texts;
}

void writeText(std::ostream& out, const Point& from, const Point& to, const PathTexts& t) {
    out << "From: " << from.grid << "\nTo: " << to.grid << "\nBearing: " << t.bearing
        << "\nReturn bearing: " << t.returnBearing << "\nDistance: " << t.km << " km  " << t.mi
        << " mi  " << t.nmi << " nmi\nLong path bearing: " << t.longBearing
        << "\nLong path distance: " << t.longKm << " km\nContest distance: " << t.contestKm
        << " km\n";
}

void writeJson(std::ostream& out, const Point& from, const Point& to, const PathTexts& t) {
    // Texts are quoted as shown: ".0" is the program's text for zero and no JSON number.
    out << "{\"from\":\"" << from.grid << "\",\"to\":\"" << to.grid
        << "\",\"bearing\":" << t.bearing << ",\"returnBearing\":" << t.returnBearing
        << ",\"km\":\"" << t.km << "\",\"mi\":\"" << t.mi << "\",\"nmi\":\"" << t.nmi
        << "\",\"longPathBearing\":" << t.longBearing << ",\"longPathKm\":\"" << t.longKm
        << "\",\"contestKm\":" << t.contestKm << "}\n";
}

void writeTabs(std::ostream& out, const PathTexts& t) {
    out << t.bearing << '\t' << t.returnBearing << '\t' << t.km << '\t' << t.mi << '\t' << t.nmi
        << '\t' << t.longBearing << '\t' << t.longKm << '\t' << t.contestKm << '\n';
}

// A JSON string's content: quotes, backslashes and control characters escaped.
std::string jsonText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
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
                out << "{\"line\":" << number << ",\"error\":\"" << jsonText(why) << "\"}\n";
            else
                out << '\n';
            status = kBadInput;
            continue;
        }
        if (json)
            writeJson(out, *from, *to, pathTexts(*from, *to));
        else
            writeTabs(out, pathTexts(*from, *to));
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
        writeJson(out, *from, *to, pathTexts(*from, *to));
    else
        writeText(out, *from, *to, pathTexts(*from, *to));
    return kOk;
}

}  // namespace cli
