// One position report from the GPS and the texts the program shows for it: decimal degrees
// and DMS in the calculator's own notation, and the Maidenhead grid at 6 and 8 characters.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace station {

enum class GpsMode {
    NotConnected,  // no gpsd session
    Silent,        // connected, but the peer has not spoken as gpsd does (yet)
    NoFix,         // gpsd answers but the receiver has no position (mode 0 or 1)
    Fix2D,
    Fix3D,
};

// One satellite of gpsd's sky report.
struct Satellite {
    int prn = 0;           // as gpsd numbers it (NMEA 2.x to 4.0)
    double azimuth = 0;    // degrees from north, 0..359; NaN when unknown
    double elevation = 0;  // degrees, -90..90; NaN when unknown
    double snr = -1;       // signal to noise, dB-Hz; -1 when unknown
    bool used = false;     // used in the fix

    bool operator==(const Satellite&) const = default;
};

struct GpsFix {
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

    GpsMode mode = GpsMode::NotConnected;
    double latitude = 0;   // degrees, north positive; meaningful only with a 2D or 3D fix
    double longitude = 0;  // degrees, east positive
    int satellitesUsed = 0;
    // From the latest sky report: the satellites in view and the dilutions of precision
    // (NaN until gpsd reports them).
    std::vector<Satellite> satellites;
    double hdop = kUnknown;
    double vdop = kUnknown;
    double pdop = kUnknown;
    // The last fix gpsd reported lay off the globe (latitude beyond 90 degrees or longitude
    // beyond 180): it is taken as no fix, and this says why.
    bool impossiblePosition = false;

    bool hasPosition() const { return mode == GpsMode::Fix2D || mode == GpsMode::Fix3D; }
};

// "not connected", "waiting for gpsd", "no fix", "2D fix", "3D fix".
std::string modeText(GpsMode mode);

struct PositionTexts {
    std::string latitudeDecimal;   // "42.479167", as the decimal fields show it
    std::string longitudeDecimal;  // "-71.041667"
    std::string latitudeDms;       // "42:28:45.0:N"
    std::string longitudeDms;      // "071:02:30.0:W"
    std::string grid6;             // "FN42ll"
    std::string grid8;             // "FN42ll55"
};

// The texts of a position in the working domain (-90..90, -180..180).
PositionTexts positionTexts(double latitude, double longitude);

// The 8-character grid: the 6-character grid followed by the extended-square digits of
// longitude and latitude (each sub-square cut into 10 x 10).
std::string grid8(double latitude, double longitude);

}  // namespace station
