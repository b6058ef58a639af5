// Arbitrary bytes as a property-list file on disk, through the file object as the program
// uses it: read, saved with clean-up, read again. Whatever the bytes, the save must succeed,
// what was saved must read without error, a tree the text format can carry must come back
// unchanged, an unreadable file must be kept aside byte for byte, and nothing but the file
// (and the kept one) may be left in the folder. The folder is made under TMPDIR.
//   cmake --preset fuzz && cmake --build --preset fuzz --target plist_file
//   TMPDIR=/dev/shm build/fuzz/fuzz/plist_file -jobs=1 fuzz/corpus/plist_file
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PlistTestSupport.h"
#include "Representable.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

const fs::path& folder() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "plist_file-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) fail("no temporary folder");
        return fs::path(pattern);
    }();
    return made;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const fs::path file = dir / "Tarv Loxalon.plist";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << input;

    plist first(file);
    const bool unreadable = first.error;
    if (unreadable && first.errorMessage != "Not a plist file")
        fail("an existing file gave: " + first.errorMessage);
    const bool wasBinary = first.isBinary;
    first.Save(true);
    if (first.errorMessage == "Could not open file for saving") fail("the save failed");

    std::size_t expectedFiles = 1;
    if (unreadable) {
        ++expectedFiles;
        if (read(dir / "Tarv Loxalon.plist.unreadable") != input)
            fail("the unreadable file was not kept aside as it was");
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
    if (files != expectedFiles) fail("the save left other files behind");

    plist second(file);
    if (second.error) fail("the saved file does not read: " + second.errorMessage);
    if (second.isBinary != wasBinary) fail("the saved file changed its form");
    // The binary write-back's exactness is plist_binary's to check.
    if (!unreadable && !wasBinary && fuzzing::representable(*first.root)) {
        const std::string before = plist_test::shape(*first.root);
        const std::string after = plist_test::shape(*second.root);
        if (before != after)
            fail("tree changed on the way through the disk\n--- read\n" + before +
                 "--- read back\n" + after);
    }
    if (unreadable && second.root->count() != 0) fail("a fresh file is not empty");
    return 0;
}
