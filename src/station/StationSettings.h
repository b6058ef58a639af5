// Where the GPS and the rotator are reached, kept in the preferences file beside the
// calculator's own keys. Reads go through the typed getters that store the default of a
// missing key, so a file is completed by use, as for every other key of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class plistDict;

namespace station {

namespace keys {
inline constexpr std::string_view kGpsdHost = "GpsdHost";                // string
inline constexpr std::string_view kGpsdPort = "GpsdPort";                // integer
inline constexpr std::string_view kGpsFollowMetres = "GpsFollowMetres";  // integer
inline constexpr std::string_view kRotatorModel = "RotatorModel";        // integer, Hamlib model
inline constexpr std::string_view kRotatorPort = "RotatorPort";          // string
inline constexpr std::string_view kRotatorSerialSpeed = "RotatorSerialSpeed";  // integer
inline constexpr std::string_view kRotatorDataBits = "RotatorDataBits";        // integer
inline constexpr std::string_view kRotatorStopBits = "RotatorStopBits";        // integer
inline constexpr std::string_view kRotatorParity = "RotatorParity";            // string
inline constexpr std::string_view kRotatorHandshake = "RotatorHandshake";      // string
inline constexpr std::string_view kRotatorTurnAfterCalculation =
    "RotatorTurnAfterCalculation";  // boolean
}  // namespace keys

struct GpsSettings {
    std::string host = "localhost";
    int32_t port = 2947;        // gpsd's own port
    int32_t followMetres = 50;  // a followed position moves my station only beyond this
};

// How a rotator is reached through Hamlib.
struct RotatorConnection {
    int32_t model = 2;                    // Hamlib's model number; 2 is a rotctld on the network
    std::string port = "localhost:4533";  // serial device, or host:port of a rotctld
    // Serial line of a serial model. 0 (or an empty text) leaves the model's own value.
    int32_t serialSpeed = 0;
    int32_t dataBits = 0;
    int32_t stopBits = 0;
    std::string parity;     // "None", "Odd", "Even", "Mark", "Space"
    std::string handshake;  // "None", "XONXOFF", "Hardware"
};

struct RotatorSettings {
    RotatorConnection connection;
    bool turnAfterCalculation = false;  // turn to each new bearing the calculator shows
};

// Reads the settings from root. A missing key is stored with its default; a port outside
// 1..65535 and a negative distance or serial value read as their defaults.
GpsSettings readGpsSettings(plistDict& root);
RotatorSettings readRotatorSettings(plistDict& root);

void writeGpsSettings(plistDict& root, const GpsSettings& settings);
void writeRotatorSettings(plistDict& root, const RotatorSettings& settings);

}  // namespace station
