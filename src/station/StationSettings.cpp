#include "station/StationSettings.h"

#include "plist/plistDict.h"

namespace station {

namespace {

std::string key(std::string_view name) { return std::string(name); }

int32_t readInRange(plistDict& root, std::string_view name, int32_t fallback, int32_t low,
                    int32_t high) {
    const int32_t value = root.GetInteger(key(name), fallback);
    return value < low || value > high ? fallback : value;
}

}  // namespace

GpsSettings readGpsSettings(plistDict& root) {
    const GpsSettings defaults;
    GpsSettings settings;
    settings.host = root.GetString(key(keys::kGpsdHost), defaults.host);
    if (settings.host.empty()) settings.host = defaults.host;
    settings.port = readInRange(root, keys::kGpsdPort, defaults.port, 1, 65535);
    settings.followMetres =
        readInRange(root, keys::kGpsFollowMetres, defaults.followMetres, 0, 1000000);
    return settings;
}

RotatorSettings readRotatorSettings(plistDict& root) {
    const RotatorConnection defaults;
    RotatorSettings result;
    RotatorConnection& settings = result.connection;
    settings.model = readInRange(root, keys::kRotatorModel, defaults.model, 1, 1 << 30);
    settings.port = root.GetString(key(keys::kRotatorPort), defaults.port);
    settings.serialSpeed =
        readInRange(root, keys::kRotatorSerialSpeed, defaults.serialSpeed, 0, 10000000);
    settings.dataBits = readInRange(root, keys::kRotatorDataBits, defaults.dataBits, 0, 8);
    settings.stopBits = readInRange(root, keys::kRotatorStopBits, defaults.stopBits, 0, 2);
    settings.parity = root.GetString(key(keys::kRotatorParity), defaults.parity);
    settings.handshake = root.GetString(key(keys::kRotatorHandshake), defaults.handshake);
    result.turnAfterCalculation = root.GetBoolean(key(keys::kRotatorTurnAfterCalculation),
                                                  RotatorSettings{}.turnAfterCalculation);
    return result;
}

void writeGpsSettings(plistDict& root, const GpsSettings& settings) {
    root.SetString(key(keys::kGpsdHost), settings.host);
    root.SetInteger(key(keys::kGpsdPort), settings.port);
    root.SetInteger(key(keys::kGpsFollowMetres), settings.followMetres);
}

void writeRotatorSettings(plistDict& root, const RotatorSettings& rotator) {
    const RotatorConnection& settings = rotator.connection;
    root.SetInteger(key(keys::kRotatorModel), settings.model);
    root.SetString(key(keys::kRotatorPort), settings.port);
    root.SetInteger(key(keys::kRotatorSerialSpeed), settings.serialSpeed);
    root.SetInteger(key(keys::kRotatorDataBits), settings.dataBits);
    root.SetInteger(key(keys::kRotatorStopBits), settings.stopBits);
    root.SetString(key(keys::kRotatorParity), settings.parity);
    root.SetString(key(keys::kRotatorHandshake), settings.handshake);
    root.SetBoolean(key(keys::kRotatorTurnAfterCalculation), rotator.turnAfterCalculation);
}

}  // namespace station
