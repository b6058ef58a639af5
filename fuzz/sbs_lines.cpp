// Arbitrary bytes as a BaseStation stream from a receiver, cut into two pieces where the first
// byte says: nothing may crash or hang; the splitter gives the same lines wherever the stream
// is cut; every line taken is counted as read, and an aircraft's position is always both
// halves in range, and every scatter figure for it stays finite or NaN, never a trap.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "planes/Aircraft.h"
#include "planes/Scatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = data[0] % (bytes.size() + 1);

    std::vector<std::string> whole, pieces;
    planes::LineSplitter one, two;
    one.feed(bytes, [&](std::string_view line) { whole.emplace_back(line); });
    two.feed(bytes.substr(0, cut), [&](std::string_view line) { pieces.emplace_back(line); });
    two.feed(bytes.substr(cut), [&](std::string_view line) { pieces.emplace_back(line); });
    if (whole != pieces || one.waiting() != two.waiting()) std::abort();

    planes::AircraftTable table;
    for (const std::string& line : whole) table.takeSbsLine(line, 1.0);
    if (table.linesRead() != whole.size()) std::abort();
    const planes::Path path({47.5, 5.0}, {54.5, 5.0}, planes::bandPropagation(1296));
    for (const auto& [icao, plane] : table.aircraft()) {
        if (icao > 0xFFFFFF) std::abort();
        if (std::isfinite(plane.lat) != std::isfinite(plane.lon)) std::abort();
        if (plane.hasPosition() && (std::abs(plane.lat) > 90 || std::abs(plane.lon) > 180))
            std::abort();
        const planes::Scatter s = path.scatter(plane.flightAt(2.0));
        if (std::isinf(s.minutes) || std::isinf(s.pathKm)) std::abort();
    }
    return 0;
}
