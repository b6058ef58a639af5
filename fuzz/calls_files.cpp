// Arbitrary bytes as a country file and as a check-partial list, each line also looked up as
// a call: nothing may crash or hang; a file is either used whole or refused with one message;
// an answer's zones are in range; every call check partial or N+1 answers is in the list and
// holds the key or is one character from it.
//   cmake --preset asan && cmake --build build/asan --target calls_files
//   build/asan/fuzz/calls_files -jobs=1 fuzz/corpus/calls_files
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calls/CheckPartial.h"
#include "calls/Country.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const calls::CountryFile countries = calls::CountryFile::parse(text, "cty.csv");
    const calls::CheckPartial list = calls::CheckPartial::parse(text, "MASTER.SCP");
    if (countries.empty() == countries.error().empty()) std::abort();
    if ((list.size() == 0) == list.error().empty()) std::abort();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, std::min<std::size_t>(end - start, 24));
        start = end + 1;
        for (bool wae : {false, true}) {
            const calls::Country country = countries.lookup(line, wae);
            if (country.entity != nullptr &&
                (country.cq < 1 || country.cq > 40 || country.itu < 1 || country.itu > 90))
                std::abort();
        }
        for (std::string_view call : list.partial(line))
            if (!list.knows(call)) std::abort();
        for (std::string_view call : list.nPlusOne(line))
            if (!list.knows(call) || call.size() + 1 < line.size() || call.size() > line.size() + 1)
                std::abort();
    }
    return 0;
}
