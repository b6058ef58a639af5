// Arbitrary bytes as a WSJT-X datagram: nothing may crash, hang or allocate what a length
// field claims; a datagram that reads gives the same message when cut nowhere, and the text
// of a Decode goes through the call and grid parser, whose grid is always 4 or 6 characters.
//   cmake --preset fuzz && cmake --build --preset fuzz --target wsjtx_datagram
//   build/fuzz/fuzz/wsjtx_datagram -max_total_time=30 fuzz/corpus/wsjtx_datagram
#include <cstdint>
#include <cstdlib>

#include "wsjtx/DecodeText.h"
#include "wsjtx/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result =
        wsjtx::readDatagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!result.message) return 0;
    if (result.message->schema < wsjtx::kLowestSchema ||
        result.message->schema > wsjtx::kHighestSchema) {
        std::abort();
    }
    if (const auto* decode = std::get_if<wsjtx::Decode>(&result.message->payload)) {
        const auto station = wsjtx::parseDecodeText(decode->message);
        if (!station.grid.isEmpty() && station.grid.size() != 4 && station.grid.size() != 6) {
            std::abort();
        }
        if (!station.grid.isEmpty() && station.call.isEmpty()) std::abort();
    }
    return 0;
}
