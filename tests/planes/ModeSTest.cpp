// The test frames against frames real aircraft sent: the published position pair of 40621D
// (38,000 ft, about 52.257 N 3.919 E), KLM1023's identification and 485020's velocity.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ModeS.h"

namespace {

uint64_t messageBits(const std::string& frame) {
    return std::stoull(frame.substr(9, 14), nullptr, 16);
}

TEST(ModeSTest, EncodesThePublishedFrames) {
    // Each frame of the pair decodes to its own point (the odd one to the later, further
    // point); encoding those points gives the frames back bit for bit.
    const double evenLat = 6 * (8 + 93000 / 131072.0);
    const double evenLon = 10 * (51372 / 131072.0);
    const double oddLat = 360.0 / 59 * (8 + 74158 / 131072.0);
    const double oddLon = 360.0 / 35 * (50194 / 131072.0);
    EXPECT_NEAR(evenLat, 52.257, 0.001);
    EXPECT_NEAR(evenLon, 3.919, 0.001);
    EXPECT_EQ(modes::position(0x40621D, evenLat, evenLon, 38000, false),
              "*8D40621D58C382D690C8AC2863A7;");
    EXPECT_EQ(modes::position(0x40621D, oddLat, oddLon, 38000, true),
              "*8D40621D58C386435CC412692AD6;");

    EXPECT_EQ(modes::identification(0x4840D6, "KLM1023"), "*8D4840D6202CC371C32CE0576098;");

    // The velocity frame differs in bits we do not set (IFR capability, GNSS rate source,
    // the altitude difference); speeds, directions and the rate agree: 9 - 1 kt west,
    // 160 - 1 kt south, (14 - 1)·64 ft/min down.
    const std::string sent = modes::velocity(0x485020, 159.2, 182.88, -832);
    constexpr uint64_t kMotion = 0x7FFFFEFFC00;  // Dew Vew Dns Vns, Svr VR
    EXPECT_EQ(messageBits(sent) & kMotion, 0x99440994083817 & kMotion);
    EXPECT_EQ(sent.substr(0, 9), "*8D485020");
    uint8_t real[14];
    const std::string hex = "8D485020994409940838175B284F";
    for (int i = 0; i < 14; ++i)
        real[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    EXPECT_EQ(modes::parity(real), 0x5B284Fu);
}

}  // namespace
