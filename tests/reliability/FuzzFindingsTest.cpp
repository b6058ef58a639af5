// Files the fuzz targets found mishandled, each kept as a case: read through the file object,
// saved with clean-up as the program quits, read again.
#include <fstream>
#include <iterator>
#include <string>

#include "DiskTest.h"
#include "plist/plist.h"

using namespace std::string_literals;

namespace {

struct Finding {
    const char* name;
    std::string bytes;
    bool unreadable;          // read as "Not a plist file" and kept aside
    std::string keyReadBack;  // the one key the saved file holds, "" for no check
};

// An input kept in a fuzz target's corpus, where every bounded fuzz run replays it too.
std::string corpus(const char* path) {
    std::ifstream in(std::string(LOXALON_FUZZ_CORPUS "/") + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A binary property list of one dictionary whose single key is an ASCII string object that
// holds the byte 0xE9, which is no ASCII and, alone, no UTF-8.
const std::string kHighByteKey = "bplist00\xD1\x01\x02\x51\xE9\x09\x08\x0B\x0D"s +
                                 std::string(6, '\0') + "\x01\x01"s + std::string(7, '\0') +
                                 "\x03"s + std::string(8, '\0') + std::string(7, '\0') + "\x0E"s;

const Finding kFindings[] = {
    // Read as text, the damaged binary passed for a property list and the write-back replaced
    // the file with the binary form of what its bytes happened to say.
    {"damaged binary file holding a <dict> line",
     "bplist00\xD7\x01\x02\n<dict>\n<key>cut</key>\n<dict>\n<key>a</key>\n<true/>\n</dict>\n"
     "</plist>\n"s,
     true, ""},
    // Text that is not UTF-8 cannot be said in the binary form: the write-back stores the
    // replacement character for the bad byte and the file still reads.
    {"binary key that is not UTF-8", kHighByteKey, false, "\xEF\xBF\xBD"},
    // Two such keys become one; the file still reads.
    {"binary keys that differ only in bytes that are not UTF-8",
     corpus("plist_binary/keys-differing-in-bad-bytes.bplist"), false, "\xEF\xBF\xBD"},
    // libplist gives dates in 32-bit seconds from 2001; one before 1932 still reads and saves.
    {"binary date before 1932", corpus("plist_file/date-before-1933.bplist"), false, ""},
    // A binary string with a line break spills into a line the reader takes for an element of
    // a kind the binary form does not know; it is written back as a string and still reads.
    {"binary string whose line break spills into an element",
     corpus("plist_binary/unknown-element-in-spilled-string.bplist"), false, ""},
    // The reader looked for a closing tag before the start of a line holding a lone opening
    // tag, reading outside the text (found under AddressSanitizer).
    {"line with a lone opening tag", corpus("plist_file/lone-opening-tag.plist"), false, ""},
};

using FuzzFindingsTest = DiskTest;

TEST_F(FuzzFindingsTest, FilesThatOnceFailedReadSaveAndReadAgain) {
    for (const auto& finding : kFindings) {
        SCOPED_TRACE(finding.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        const auto file = dir / "Tarv Loxalon.plist";
        write(file, finding.bytes);
        plist first(file);
        EXPECT_EQ(first.errorMessage, finding.unreadable ? "Not a plist file" : "");
        first.Save(true);
        EXPECT_NE(first.errorMessage, "Could not open file for saving");
        if (finding.unreadable) {
            EXPECT_EQ(read(dir / "Tarv Loxalon.plist.unreadable"), finding.bytes);
        }
        plist second(file);
        EXPECT_FALSE(second.error) << second.errorMessage;
        if (finding.unreadable) {
            EXPECT_EQ(second.root->count(), 0);
        }
        if (!finding.keyReadBack.empty()) {
            ASSERT_EQ(second.root->count(), 1);
            EXPECT_EQ(second.root->types.keyAt(0), finding.keyReadBack);
        }
    }
}

}  // namespace
