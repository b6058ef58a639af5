// Arbitrary bytes behind "bplist" through the binary path: the conversion to the store's text,
// the store's reading of it, and the encoder of the write-back. Nothing may crash or hang,
// whatever was read must encode into a file that converts again, and a second pass must change
// nothing more (for UTF-8 texts). The first pass may change what the form cannot say: texts
// that are not UTF-8, element names it does not know, dates libplist cannot hand over.
//   cmake --preset fuzz && cmake --build --preset fuzz --target plist_binary
//   build/fuzz/fuzz/plist_binary -jobs=1 fuzz/corpus/plist_binary
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlistTestSupport.h"
#include "Representable.h"
#include "plist/BinaryPlist.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (!BinaryPlist::isBinary(input)) input.insert(0, "bplist");

    const auto text = BinaryPlist::toXmlText(input);
    if (!text) return 0;
    auto first = plistTest::readText(*text);
    if (first->error) fail("converted text is not a property list");

    const auto written = BinaryPlist::toXmlText(BinaryPlist::fromTree(*first->root));
    if (!written) fail("the written binary file does not convert");
    auto second = plistTest::readText(*written);
    if (second->error) fail("text of the written file is not a property list");
    const auto again = BinaryPlist::toXmlText(BinaryPlist::fromTree(*second->root));
    if (fuzzing::textsAreUtf8(*first->root) && again != written)
        fail("a second write-back changed the file\n--- first\n" + *written + "--- second\n" +
             again.value_or("(nothing)"));

    return 0;
}
