// Arbitrary bytes through the property-list reader and writer: nothing may crash or hang, and
// a tree that the text format can carry must read back from what was written unchanged.
//   cmake --preset fuzz && cmake --build --preset fuzz --target plist_reader
//   build/fuzz/fuzz/plist_reader -jobs=1 fuzz/corpus/plist_reader
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlistTestSupport.h"
#include "Representable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto first = plist_test::readText(input);
    const std::string written = plist_test::writeText(*first);
    auto second = plist_test::readText(written);
    if (first->error != second->error) {
        std::fprintf(stderr, "written text no longer reads as a property list\n");
        std::abort();
    }
    if (fuzzing::representable(*first->root)) {
        const std::string before = plist_test::shape(*first->root);
        const std::string after = plist_test::shape(*second->root);
        if (before != after) {
            std::fprintf(stderr,
                         "tree changed on the way through the text\n--- read\n%s\n"
                         "--- read back\n%s\n",
                         before.c_str(), after.c_str());
            std::abort();
        }
    }
    return 0;
}
