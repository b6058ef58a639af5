// Arbitrary bytes through the property-list reader and writer: nothing may crash or hang, and
// a tree that the text format can carry must read back from what was written unchanged.
//   cmake --preset fuzz && cmake --build --preset fuzz --target plist_reader
//   build/fuzz/fuzz/plist_reader -jobs=1 fuzz/corpus/plist_reader
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlistTestSupport.h"
#include "geo/NumberText.h"

namespace {

bool hasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

bool contains(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (NumberText::equalsIgnoringCase(text.substr(i, part.size()), part)) return true;
    return false;
}

// Whether the writer's one-element-a-line text can carry the tree exactly. Keys are written
// unescaped and every line loses its leading control characters, so keys with brackets or
// control characters, values with line breaks, element names that look like tags, booleans
// with other texts and arrays whose keys are not their positions do not come back as they
// were; the format has no way to say them.
bool representable(plistDict& node) {
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string key = node.types.keyAt(i);
        const std::string type = node.types.at(key);
        if (node.isArray ? key != std::to_string(i)
                         : hasControl(key) || key.find_first_of("<>") != std::string::npos)
            return false;
        if (type == "dict" || type == "array") {
            if (!representable(*node.child(key))) return false;
            continue;
        }
        if (!node.values.contains(key)) return false;
        const std::string& value = node.values.at(key);
        if (type.empty() || hasControl(type) || type.find_first_of("<>/") != std::string::npos ||
            NumberText::equalsIgnoringCase(type, "key") || hasControl(value) ||
            contains(value, "</" + type))
            return false;
        if (type == "boolean" && value != "true" && value != "false") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto first = plistTest::readText(input);
    const std::string written = plistTest::writeText(*first);
    auto second = plistTest::readText(written);
    if (first->error != second->error) {
        std::fprintf(stderr, "written text no longer reads as a property list\n");
        std::abort();
    }
    if (representable(*first->root)) {
        const std::string before = plistTest::shape(*first->root);
        const std::string after = plistTest::shape(*second->root);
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
