// Arbitrary bytes behind "bplist" through the binary path: the reading into the store's tree
// and the encoder of the write-back. Nothing may crash or hang, whatever was read must encode
// into a file that reads again, and the tree must come back from the first write-back exactly
// as it was read, every byte of every text included. Only what the way through libplist cannot
// say may change: texts that are not UTF-8 (the form stores them as Unicode) and dates beyond
// its 32-bit seconds; a second pass must then change nothing more.
//   cmake --preset fuzz && cmake --build --preset fuzz --target plist_binary
//   build/fuzz/fuzz/plist_binary -jobs=1 fuzz/corpus/plist_binary
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "PlistTestSupport.h"
#include "Representable.h"
#include "plist/BinaryPlist.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

namespace {

// The tree of a binary file; nothing when the bytes are no property list.
std::unique_ptr<plist> readBinary(std::string_view bytes) {
    auto file = std::make_unique<plist>();
    if (!binary_plist::readInto(bytes, *file->root)) return nullptr;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (!binary_plist::isBinary(input)) input.insert(0, "bplist");

    const auto first = readBinary(input);
    if (!first) return 0;

    // Trees are compared as read, as dates pass libplist's 32-bit seconds on every read.
    const auto second = readBinary(binary_plist::fromTree(*first->root));
    if (!second) fail("the written binary file does not read");
    const std::string firstShape = plist_test::shape(*first->root);
    const std::string secondShape = plist_test::shape(*second->root);
    if (fuzzing::textsAreUtf8(*first->root) && fuzzing::datesInSpan(*first->root)) {
        if (firstShape != secondShape)
            fail("the write-back changed the tree\n--- read\n" + firstShape + "--- written\n" +
                 secondShape);
        return 0;
    }
    const auto third = readBinary(binary_plist::fromTree(*second->root));
    if (!third) fail("the binary file written a second time does not read");
    const std::string thirdShape = plist_test::shape(*third->root);
    if (secondShape != thirdShape)
        fail("a second write-back changed the file\n--- first\n" + secondShape + "--- second\n" +
             thirdShape);

    return 0;
}
