// Mode S extended squitters (DF 17) as the tests send them to dump1090's raw input: the
// frames of one aircraft (airborne position as an even/odd CPR pair, barometric altitude,
// airborne velocity, identification) in AVR text, "*<28 hex digits>;", with their CRC.
#pragma once

#include <cstdint>
#include <string>

namespace modes {

// The 24-bit parity of the first 88 bits of a 112-bit frame (polynomial 0xFFF409).
uint32_t parity(const uint8_t (&frame)[14]);

// The CPR encoding of a position for the even (odd = false) or odd frame: 17 bits each.
void cpr(double lat, double lon, bool odd, uint32_t& latCpr, uint32_t& lonCpr);

// Airborne position (type code 11) at altitudeFt (25 ft steps, -1000 to 50175 ft).
std::string position(uint32_t icao, double lat, double lon, double altitudeFt, bool odd);
// Airborne velocity over the ground (type 19, subtype 1): ground speed, true track, vertical
// rate in ft/min (64 ft/min steps).
std::string velocity(uint32_t icao, double speedKt, double trackDeg, double climbFtPerMin);
// Identification (type code 4): up to 8 characters of A-Z, 0-9 and space.
std::string identification(uint32_t icao, const std::string& call);

}  // namespace modes
