// Arbitrary bytes as the lines a DX cluster node sends, each read as a spot with the packaged
// country file deciding the VHF pairs: nothing may crash or hang; a spot has a call, a spotter,
// a frequency in range and its band, locators of 4 or 6 characters, a time of day in range and
// a comment in valid UTF-8; a bad line says why and another line says nothing.
//   cmake --preset asan && cmake --build build/asan --target spots_line
//   build/asan/fuzz/spots_line -max_total_time=30 fuzz/corpus/spots_line
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calls/Country.h"
#include "exchange/Record.h"
#include "geo/Bands.h"
#include "spots/SpotLine.h"

namespace {

bool isLocatorText(const std::string& grid) {
    return grid.empty() || grid.size() == 4 || grid.size() == 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const calls::CountryFile countries =
        calls::CountryFile::read(std::string(calls::kDebianCtyFile));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const spots::LineResult result =
            spots::parseLine(text.substr(start, end - start), &countries);
        start = end + 1;
        if (result.kind == spots::LineKind::Bad && result.why.empty()) std::abort();
        if (result.kind != spots::LineKind::Bad && !result.why.empty()) std::abort();
        if (result.kind != spots::LineKind::Spot) continue;
        const spots::Spot& spot = result.spot;
        if (spot.call.empty() || spot.spotter.empty()) std::abort();
        if (spot.hz < 1000 || spot.hz > 300'000'000'000 || spot.band != bands::bandName(spot.hz))
            std::abort();
        if (!isLocatorText(spot.grid) || !isLocatorText(spot.spotterGrid)) std::abort();
        if (spot.minutes < 0 || spot.minutes >= 24 * 60) std::abort();
        if (!exchange::detail::isUtf8(spot.comment)) std::abort();
    }
    return 0;
}
