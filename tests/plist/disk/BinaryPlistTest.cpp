/*
 * Reads binary property lists made by other writers, writes them back, and checks how broken or
 * unusual binary input is handled. Most tests copy a fixture into the DiskTest folder, open it
 * with plist and compare values through the typed getters. Written results are checked by reading
 * them again and, in two tests, by python3 scripts whose exit status must be 0.
 * binary_plist::Writer builds small binary documents in memory: string, array and dict return
 * Refs, and later containers and finish are built from those Refs.
 */
#include "plist/BinaryPlist.h"

#include "DiskTest.h"
#include "PlistTestSupport.h"
#include "plist/plist.h"

namespace {

const std::filesystem::path kData = LOXALON_TEST_DATA;

class BinaryPlistTest : public DiskTest {
  protected:
    // A fixture copied into the test's folder as "P", where the file object may write.
    std::filesystem::path copyFixture(const std::string& name) {
        // The name "P" matters. Opening a file leaves a text copy named "P temp" beside it, and a
        // Save after a failed read keeps the old bytes as "P.unreadable"; the tests look for both
        // next to "P". overwrite_existing lets one test copy several fixtures in turn.
        const auto file = dir / "P";
        std::filesystem::copy_file(kData / "binary" / name, file,
                                   std::filesystem::copy_options::overwrite_existing);
        return file;
    }
};

// The same entries, written by two independent binary writers.
const char* const kWriters[] = {"plistlib.plist", "plistutil.plist"};

// Both fixtures must give the same values: non-ASCII text, markup characters, a string longer than
// fifteen characters, negative numbers, and a number beyond 32 bits, which is kept as the text
// "5000000000". They also hold a date, data, empty containers and a stored list box. After
// opening, "P temp" starts with "<?xml", so reading a binary file leaves an XML copy beside it.
TEST_F(BinaryPlistTest, FilesOfOtherWritersReadWithEveryValueType) {
    for (const char* writer : kWriters) {
        SCOPED_TRACE(writer);
        const auto file = copyFixture(writer);
        plist p(file);
        ASSERT_FALSE(p.error) << p.errorMessage;
        EXPECT_TRUE(p.isBinary);
        plistDict& root = *p.root;
        EXPECT_EQ(root.GetString("Call"), "W1AW");
        EXPECT_EQ(root.GetString("Place"), "Zürich ✓");
        EXPECT_EQ(root.GetString("Brackets"), "a<b>&c");
        EXPECT_EQ(root.GetString("Long"), "a string longer than fifteen characters");
        EXPECT_EQ(root.GetInteger("Count"), 42);
        EXPECT_EQ(root.GetInteger("Negative"), -7);
        EXPECT_EQ(root.values.at("Big"), "5000000000");
        EXPECT_EQ(root.GetDouble("Ratio"), 1.5);
        EXPECT_TRUE(root.GetBoolean("Yes"));
        EXPECT_FALSE(root.GetBoolean("No"));
        EXPECT_EQ(root.types.at("When"), "date");
        EXPECT_EQ(root.values.at("When"), "2008-03-05T14:07:09Z");
        EXPECT_EQ(root.types.at("Lon"), "data");
        EXPECT_EQ(root.GetData("Lon"), "-71.1");
        EXPECT_EQ(root.child("Empty")->count(), 0);
        EXPECT_TRUE(root.child("Nothing")->isArray);
        EXPECT_EQ(root.child("Many")->GetInteger("19"), 19);
        // A stored list box sits under its control key. index(1) is the second row, and "4" is
        // that row's fifth cell.
        plistDict* rows = root.child("StoredStations.-2147483648")->child("elements");
        ASSERT_EQ(rows->count(), 2);
        EXPECT_EQ(rows->index(1)->GetString("4"), "HQ");
        EXPECT_EQ(read(dir / "P temp").substr(0, 5), "<?xml");
        EXPECT_FALSE(p.error) << p.errorMessage;
    }
}

TEST_F(BinaryPlistTest, WriteBackReadsInLibplistAndPlistlib) {
    const auto file = copyFixture("plistlib.plist");
    constexpr int kRows = 20000;  // enough objects for four-byte references
    std::string before;
    {
        plist p(file);
        ASSERT_TRUE(p.root->AddArray("Rows"));
        plistDict* rows = p.root->child("Rows");
        // Each row holds five strings. Only the first differs from row to row, and the empty
        // string appears twice in every row.
        for (int i = 0; i < kRows; ++i) {
            rows->AppendArray();
            plistDict* row = rows->index(i);
            for (const std::string& cell :
                 {std::string("C").append(std::to_string(i)), std::string("FN42"), std::string(),
                  std::string(), std::string("n")}) {
                row->AppendString(cell);
            }
        }
        // Save(true) on a file that was read as binary writes binary again, as the "bplist00"
        // start below shows, and it removes "P temp". The text form taken after the save is what a
        // new read must reproduce.
        p.Save(true);
        ASSERT_FALSE(p.error) << p.errorMessage;
        before = plist_test::writeText(p);
    }
    EXPECT_EQ(read(file).substr(0, 8), "bplist00");
    EXPECT_FALSE(std::filesystem::exists(dir / "P temp"));

    plist again(file);
    ASSERT_FALSE(again.error) << again.errorMessage;
    EXPECT_EQ(plist_test::writeText(again), before);

    // The script path and the file path are single-quoted for the shell. The row count is passed
    // so the script can check every row. The test passes only if the script exits with 0.
    const std::string check = "python3 '" + (kData / "binary" / "check_written.py").string() +
                              "' '" + file.string() + "' " + std::to_string(kRows);
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// The "make" step writes values that have line feeds, leading control bytes and NULs. Each must
// come back byte for byte from the binary read. After one change and a Save, the "check" step
// confirms that the other values survived the write.
TEST_F(BinaryPlistTest, EveryDataAndStringValueSurvivesAWriteBackByteForByte) {
    const std::string script = "python3 '" + (kData / "binary" / "exact_values.py").string() + "' ";
    const auto file = dir / "P";
    ASSERT_EQ(std::system((script + "make '" + file.string() + "'").c_str()), 0);
    {
        plist p(file);
        ASSERT_FALSE(p.error) << p.errorMessage;
        EXPECT_EQ(p.root->GetData("LineFeed"), "a\nb");
        EXPECT_EQ(p.root->GetData("LeadingControls"), "\x01\x02xyz");
        EXPECT_EQ(p.root->GetString("Notes"), std::string("a\0b", 3));
        EXPECT_EQ(p.root->GetString("Nul"), std::string(1, '\0'));
        EXPECT_EQ(p.root->GetString("WideNul"), std::string("J\xc3\xb6rg\0\xe2\x9c\x93", 9));
        // XML has no way to write a NUL; the text form carries the byte itself, which the
        // program's own reader takes back unchanged.
        plist xmlCopy(dir / "P temp");
        ASSERT_FALSE(xmlCopy.error) << xmlCopy.errorMessage;
        for (const char* key : {"Notes", "Nul", "WideNul"})
            EXPECT_EQ(xmlCopy.root->GetString(key), p.root->GetString(key)) << key;
        // Changing one entry before Save means the check script sees a rewritten file, not the one
        // it made.
        p.root->SetString("Call", "K1ABC");
        p.Save(true);
        ASSERT_FALSE(p.error) << p.errorMessage;
    }
    EXPECT_EQ(std::system((script + "check '" + file.string() + "'").c_str()), 0);
}

// The top dictionary has two entries under the same key "x", each holding a dictionary. The reader
// merges them into one child "x" that keeps both "a" and "b", instead of letting the second
// replace the first.
TEST_F(BinaryPlistTest, RepeatedContainerKeysKeepEveryEntry) {
    binary_plist::Writer writer;
    const binary_plist::Writer::Ref firstKeys[] = {writer.string("a")};
    const binary_plist::Writer::Ref firstValues[] = {writer.string("1")};
    const binary_plist::Writer::Ref secondKeys[] = {writer.string("b")};
    const binary_plist::Writer::Ref secondValues[] = {writer.string("2")};
    const binary_plist::Writer::Ref keys[] = {writer.string("x"), writer.string("x")};
    const binary_plist::Writer::Ref values[] = {writer.dict(firstKeys, firstValues),
                                                writer.dict(secondKeys, secondValues)};
    plist p;
    ASSERT_TRUE(binary_plist::readInto(writer.finish(writer.dict(keys, values)), *p.root));
    EXPECT_EQ(p.root->child("x")->GetString("a"), "1");
    EXPECT_EQ(p.root->child("x")->GetString("b"), "2");
}

// The XML puts text that does not fit its type under integer and date tags, and under an unknown
// tag. It reads without error. fromTree then writes each of these as a binary string. Data with a
// 0xff byte and markup-like text stays data. An integer zero, stored by SetInteger as empty text,
// reads back as "0".
TEST_F(BinaryPlistTest, TextsThatDoNotFitTheirTypeSurviveAsStrings) {
    std::string xml;
    for (const auto& header : plist::StandardHeaders()) xml += header + "\n";
    xml +=
        "\t<key>Odd</key>\n\t<integer>abc</integer>\n"
        "\t<key>Soon</key>\n\t<date>soon</date>\n"
        "\t<key>Foo</key>\n\t<foo>bar</foo>\n"
        "</dict>\n</plist>\n";
    write(dir / "odd.plist", xml);
    plist source(dir / "odd.plist");
    ASSERT_FALSE(source.error) << source.errorMessage;
    source.root->SetData("Bytes", "\xff<tag>&amp;");
    source.root->SetInteger("Zero", 0);
    write(dir / "P", binary_plist::fromTree(*source.root));

    plist p(dir / "P");
    ASSERT_FALSE(p.error) << p.errorMessage;
    const struct {
        const char* key;
        const char* type;
        const char* value;
    } kExpected[] = {
        {"Odd", "string", "abc"}, {"Soon", "string", "soon"},
        {"Foo", "string", "bar"}, {"Bytes", "data", "\xff<tag>&amp;"},
        {"Zero", "integer", "0"},
    };
    for (const auto& expected : kExpected) {
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(p.root->types.at(expected.key), expected.type);
        EXPECT_EQ(p.root->values.at(expected.key), expected.value);
    }
}

// A top dictionary whose one entry is an array nested depth levels deep.
std::string nested(int depth) {
    // Level 1 is the empty innermost array, and each further level wraps the previous Ref. So
    // nested(n) puts n arrays, one inside the other, under "k".
    binary_plist::Writer writer;
    auto inner = writer.array({});
    for (int level = 1; level < depth; ++level) {
        const binary_plist::Writer::Ref items[] = {inner};
        inner = writer.array(items);
    }
    const binary_plist::Writer::Ref keys[] = {writer.string("k")};
    const binary_plist::Writer::Ref values[] = {inner};
    return writer.finish(writer.dict(keys, values));
}

// A top dictionary { "k": [item] } where the array is object 1 and item any object number.
std::string withArrayHolding(binary_plist::Writer::Ref item) {
    // The string "k" is made first, so the array made next gets object number 1. An item of 1
    // therefore makes the array contain itself.
    binary_plist::Writer writer;
    const binary_plist::Writer::Ref keys[] = {writer.string("k")};
    const binary_plist::Writer::Ref items[] = {item};
    const binary_plist::Writer::Ref values[] = {writer.array(items)};
    return writer.finish(writer.dict(keys, values));
}

// A top dictionary with one string under key.
std::string withKey(std::string_view key) {
    binary_plist::Writer writer;
    const binary_plist::Writer::Ref keys[] = {writer.string(key)};
    const binary_plist::Writer::Ref values[] = {writer.string("v")};
    return writer.finish(writer.dict(keys, values));
}

TEST_F(BinaryPlistTest, DamagedBinaryFileIsNotAPlistAndIsKeptAside) {
    {
        // A depth of 500 still reads, which marks the limit the damaged cases go beyond.
        plist deepest;
        ASSERT_TRUE(binary_plist::readInto(nested(500), *deepest.root));
    }
    const std::string whole = read(kData / "binary" / "plistlib.plist");
    // The damaged inputs: the header alone, a file cut 20 bytes short, the header followed by 0xff
    // bytes, deep nesting, a self-reference, a dangling reference, and a key containing a NUL.
    const std::string damaged[] = {
        "bplist00",
        whole.substr(0, whole.size() - 20),
        "bplist00" + std::string(64, '\xff'),
        nested(600),                           // deeper than the store reads
        nested(100000),                        // deep enough to overflow a recursive parser's stack
        withArrayHolding(1),                   // the array holds itself
        withArrayHolding(99),                  // a reference to no object
        withKey(std::string_view("a\0b", 3)),  // libplist asserts on keys with NUL
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(content.size());
        // The folder is emptied for each case, so a "P.unreadable" or "P temp" from the previous
        // case cannot satisfy this one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        write(dir / "P", content);
        plist p(dir / "P");
        // Every damaged input gives the same message and an empty root. Save(true) keeps the
        // original bytes in "P.unreadable" and writes a new binary "P" that opens without error.
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, "Not a plist file");
        EXPECT_EQ(p.root->count(), 0);
        p.root->SetBoolean("Fresh", true);
        p.Save(true);
        EXPECT_EQ(read(dir / "P.unreadable"), content);
        plist fresh(dir / "P");
        EXPECT_FALSE(fresh.error) << fresh.errorMessage;
        EXPECT_TRUE(fresh.isBinary);
        EXPECT_TRUE(fresh.root->GetBoolean("Fresh", false));
    }
}

}  // namespace
