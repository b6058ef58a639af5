// What the commands share: reading a point given as a grid or as "lat,lon", the usage
// message, and the user's preferences file.
#pragma once

#include <QCoreApplication>
#include <QJsonValue>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class plistDict;

namespace cli {

// A point as the calculator takes it: a grid of 4 to 10 characters (its centre, the program's
// own texts for 4 and 6) or decimal degrees "lat,lon".
struct Point {
    std::string grid;  // the grid as the program writes it
    double lat = 0;
    double lon = 0;
    // The point contest distances are measured from (Convertions::contestPoint).
    double contestLat = 0;
    double contestLon = 0;
};

// The point, or nothing with why set ("not a grid or lat,lon: ...").
std::optional<Point> parsePoint(std::string_view text, std::string& why);

// My station as the program saved it (its decimal-degree fields in the preferences file);
// nothing when none is saved.
std::optional<Point> savedMyStation(plistDict& root);

// The path of a country file or check-partial list to read: given (an option's value) when
// not null, else the path saved under key in the preferences (root may be null), else Debian's.
std::string callsDataFile(const std::string* given, plistDict* root, std::string_view key,
                          std::string_view debianPath);

// A decimal number in range, or nothing.
std::optional<double> parseDegrees(std::string_view text, double limit);

// The two arguments LAT and LON of a command in decimal degrees; kOk, or the status after
// a message on err.
int parseLatLon(const std::vector<std::string>& args, std::string_view command, std::ostream& err,
                double& lat, double& lon);

// One JSON value (an object or an array) on a line of its own, compact, through Qt's writer:
// every --json output goes through here, so texts are escaped once and numbers are JSON's.
void writeJsonLine(std::ostream& out, const QJsonValue& value);

// The application object that a command waiting on sockets runs Qt's event loop with: a new
// one when the process has none (it ends with the pointer), else nothing (the caller's stays).
std::unique_ptr<QCoreApplication> coreApplication();

// A figure for JSON rounded to decimals places; null for NaN or an infinity (no such figure).
QJsonValue jsonNumber(double value, int decimals);

// A text for JSON; null for an empty one.
QJsonValue jsonTextOrNull(std::string_view text);

// "loxalon-cli: <message>" and a pointer to --help on err; answers kUsage.
int usage(std::ostream& err, std::string_view message);

// Points the preferences library at the user's files: $XDG_CONFIG_HOME, else ~/.config (made
// when missing, as the application does), and the default file beside the executable.
// Messages go to err.
void installPreferencesPlatform(std::ostream& err);

}  // namespace cli
