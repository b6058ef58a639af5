#include "ModeS.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace modes {

namespace {

// The number of longitude zones at a latitude, as the CPR tables give it.
int zones(double lat) {
    if (lat == 0) return 59;
    if (std::abs(lat) == 87) return 2;
    if (std::abs(lat) > 87) return 1;
    const double pi = std::numbers::pi;
    const double a = 1 - std::cos(pi / 30);
    const double b = std::pow(std::cos(pi / 180 * std::abs(lat)), 2);
    return static_cast<int>(std::floor(2 * pi / std::acos(1 - a / b)));
}

// A frame of DF 17, capability 5, with its 56-bit message (me) and parity.
std::string frame(uint32_t icao, uint64_t me) {
    uint8_t bytes[14] = {0x8D, static_cast<uint8_t>(icao >> 16), static_cast<uint8_t>(icao >> 8),
                         static_cast<uint8_t>(icao)};
    for (int i = 0; i < 7; ++i) bytes[4 + i] = static_cast<uint8_t>(me >> (48 - 8 * i));
    const uint32_t crc = parity(bytes);
    bytes[11] = static_cast<uint8_t>(crc >> 16);
    bytes[12] = static_cast<uint8_t>(crc >> 8);
    bytes[13] = static_cast<uint8_t>(crc);
    std::string text = "*";
    char hex[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text + ";";
}

}  // namespace

uint32_t parity(const uint8_t (&frame)[14]) {
    uint32_t crc = 0;
    for (int i = 0; i < 11; ++i) {
        crc ^= static_cast<uint32_t>(frame[i]) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x1FFF409;
        }
    }
    return crc & 0xFFFFFF;
}

void cpr(double lat, double lon, bool odd, uint32_t& latCpr, uint32_t& lonCpr) {
    const int i = odd ? 1 : 0;
    const double scale = 131072.0;
    const double dLat = 360.0 / (60 - i);
    const auto mod = [](double x, double y) { return x - y * std::floor(x / y); };
    const double yz = std::floor(scale * mod(lat, dLat) / dLat + 0.5);
    const double rLat = dLat * (yz / scale + std::floor(lat / dLat));
    const int n = zones(rLat) - i;
    const double dLon = 360.0 / (n > 0 ? n : 1);
    const double xz = std::floor(scale * mod(lon, dLon) / dLon + 0.5);
    latCpr = static_cast<uint32_t>(yz) & 0x1FFFF;
    lonCpr = static_cast<uint32_t>(xz) & 0x1FFFF;
}

std::string position(uint32_t icao, double lat, double lon, double altitudeFt, bool odd) {
    const auto n = static_cast<uint32_t>(std::lround((altitudeFt + 1000) / 25));
    const uint32_t altitude = ((n & 0x7F0) << 1) | 0x10 | (n & 0xF);
    uint32_t latCpr = 0;
    uint32_t lonCpr = 0;
    cpr(lat, lon, odd, latCpr, lonCpr);
    const uint64_t me = (uint64_t{11} << 51) | (uint64_t{altitude} << 36) |
                        (uint64_t{odd ? 1u : 0u} << 34) | (uint64_t{latCpr} << 17) | lonCpr;
    return frame(icao, me);
}

std::string velocity(uint32_t icao, double speedKt, double trackDeg, double climbFtPerMin) {
    const double theta = trackDeg * std::numbers::pi / 180;
    const long east = std::lround(speedKt * std::sin(theta));
    const long north = std::lround(speedKt * std::cos(theta));
    const long climb = std::lround(std::abs(climbFtPerMin) / 64);
    const uint64_t me =
        (uint64_t{19} << 51) | (uint64_t{1} << 48) | (uint64_t{east < 0 ? 1u : 0u} << 42) |
        (static_cast<uint64_t>(std::labs(east) + 1) << 32) | (uint64_t{north < 0 ? 1u : 0u} << 31) |
        (static_cast<uint64_t>(std::labs(north) + 1) << 21) | (uint64_t{1} << 20) |
        (uint64_t{climbFtPerMin < 0 ? 1u : 0u} << 19) | (static_cast<uint64_t>(climb + 1) << 10);
    return frame(icao, me);
}

std::string identification(uint32_t icao, const std::string& call) {
    static const std::string kCharacters =
        "#ABCDEFGHIJKLMNOPQRSTUVWXYZ##### ###############0123456789######";
    uint64_t me = uint64_t{4} << 51;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = i < call.size() ? call[i] : ' ';
        const std::size_t code = kCharacters.find(c, 1);
        me |= static_cast<uint64_t>(code == std::string::npos ? 32 : code) << (42 - 6 * i);
    }
    return frame(icao, me);
}

}  // namespace modes
