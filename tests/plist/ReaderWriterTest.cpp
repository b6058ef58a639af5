// Reading property-list text into a tree and writing it back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlistTestSupport.h"

namespace {

using plist_test::document;
using plist_test::readText;
using plist_test::shape;
using plist_test::writeText;

std::string fileText(const std::string& name) {
    // Opened in binary so line ends are compared byte for byte with what the writer produces.
    std::ifstream in(std::string(LOXALON_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LineReaderTest, AcceptsEveryLineEnd) {
    // \n, \r\n and \r each end a line. "\r\r\n" gives a bare \r line end after "d", then an empty
    // line.
    std::istringstream in("a\nb\r\nc\rd\r\r\ne");
    LineReader reader(in);
    std::vector<std::string> lines;
    for (std::string line; reader.readLine(line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    EXPECT_TRUE(reader.atEnd());
}

TEST(LineReaderTest, CrLfAcrossTheReadBufferIsOneLineEnd) {
    // The 65535 characters put the \r as the 65536th byte, so the \r\n pair straddles a read, as
    // the test name says. It must still count as one line end, with no empty line in between.
    const std::string first(65535, 'x');
    std::istringstream in(first + "\r\nnext\n");
    LineReader reader(in);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, first);
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(reader.readLine(line));
}

TEST(WriterTest, ExampleFileIsWrittenByteForByte) {
    plist file;
    plistDict& root = *file.root;
    root.SetData("Lon", "-71.123456");
    root.GetBoolean("NearCalacFrom(0)");
    plistDict& locations = *root.child("StoredLocations.-2147483648");
    locations.SetString("default", "");
    locations.AddArray("elements");
    plistDict& elements = *locations.child("elements");
    // One row array holding the four cells; its cells are read back by position in the next test.
    elements.AppendArray();
    for (const char* cell : {"Home", "FN42ab", "-71.125000", "42.062500"})
        elements.index(0)->AppendString(cell);
    // The whole text must match the stored example exactly, header and indentation included.
    EXPECT_EQ(writeText(file), fileText("preferences-example.plist"));
}

TEST(WriterTest, ExampleFileReadsAndWritesBackUnchanged) {
    const std::string text = fileText("preferences-example.plist");
    auto file = readText(text);
    EXPECT_FALSE(file->error);
    plistDict& root = *file->root;
    EXPECT_EQ(root.GetData("Lon"), "-71.123456");
    EXPECT_TRUE(root.GetBoolean("NearCalacFrom(0)"));
    // Row 0 is the appended array, and its cell "1" is the second string.
    plistDict* row = root.child("StoredLocations.-2147483648")->child("elements")->index(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetString("1"), "FN42ab");
    EXPECT_EQ(writeText(*file), text);
}

TEST(WriterTest, EntryLines) {
    struct Case {
        const char* name;
        std::function<void(plistDict&)> build;
        const char* body;
    };
    // Each case builds a fresh root and compares the full written text. < and > in values are
    // escaped but & is not. Keys are written unescaped. Data spans three lines. Empty containers
    // self-close. Each nesting level adds one tab.
    const Case cases[] = {
        {"brackets escaped", [](plistDict& n) { n.SetString("s", "a<b>c"); },
         "\t<key>s</key>\n\t<string>a&lt;b&gt;c</string>\n"},
        {"ampersand kept", [](plistDict& n) { n.SetString("s", "a&b"); },
         "\t<key>s</key>\n\t<string>a&b</string>\n"},
        {"empty string", [](plistDict& n) { n.SetString("s", ""); },
         "\t<key>s</key>\n\t<string></string>\n"},
        {"key not escaped", [](plistDict& n) { n.SetString("x<y", "v"); },
         "\t<key>x<y</key>\n\t<string>v</string>\n"},
        {"data on three lines", [](plistDict& n) { n.SetData("Lon", "-71.1"); },
         "\t<key>Lon</key>\n\t<data>\n\t-71.1\n\t</data>\n"},
        {"empty containers self-close",
         [](plistDict& n) {
             n.AddChild("d");
             n.AddArray("a");
         },
         "\t<key>d</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n"},
        {"two levels deep", [](plistDict& n) { n.child("a")->child("b")->SetInteger("i", 7); },
         "\t<key>a</key>\n\t<dict>\n\t\t<key>b</key>\n\t\t<dict>\n\t\t\t<key>i</key>\n"
         "\t\t\t<integer>7</integer>\n\t\t</dict>\n\t</dict>\n"},
    };
    for (const Case& c : cases) {
        // A new file per case, so entries and errors do not carry from one case to the next.
        plist file;
        c.build(*file.root);
        EXPECT_EQ(writeText(file), document(c.body)) << c.name;
    }
}

TEST(WriterTest, BooleansWriteTrueOnlyForTrueText) {
    // Boolean text equal to "true" in any case writes <true/>. Anything else, such as "yes",
    // writes <false/>.
    auto file = readText(document(
        "\t<key>a</key>\n\t<boolean>TRUE</boolean>\n\t<key>b</key>\n\t<boolean>yes</boolean>\n"));
    EXPECT_EQ(writeText(*file),
              document("\t<key>a</key>\n\t<true/>\n\t<key>b</key>\n\t<false/>\n"));
}

TEST(WriterTest, TypeNamesInAnyCaseAreWrittenAsTheirType) {
    auto file = readText(
        document("\t<key>a</key>\n\t<Boolean>true</Boolean>\n\t<key>d</key>\n\t<DATE>x</DATE>\n"
                 "\t<key>b</key>\n\t<DATA>\n\tAB\n\t</DATA>\n"));
    // The Boolean element name is normalized to <true/>. DATE and DATA keep their capitals as
    // read.
    EXPECT_EQ(writeText(*file),
              document("\t<key>a</key>\n\t<true/>\n\t<key>d</key>\n\t<DATE>x</DATE>\n"
                       "\t<key>b</key>\n\t<DATA>\n\tAB\n\t</DATA>\n"));
}

TEST(WriterTest, RepeatedContainerKeysKeepEveryEntryThroughASave) {
    // The two "x" dictionaries merge when read. The save keeps both entries, so reading again
    // still shows a and b.
    auto file = readText(document(
        "\t<key>x</key>\n\t<dict>\n\t\t<key>a</key>\n\t\t<string>1</string>\n\t</dict>\n"
        "\t<key>x</key>\n\t<dict>\n\t\t<key>b</key>\n\t\t<string>2</string>\n\t</dict>\n"));
    auto again = readText(writeText(*file));
    EXPECT_EQ(shape(*again->root), "|x|dict\n{\n/x|a|string=1\n/x|b|string=2\n}\n");
}

TEST(WriterTest, NewFileIsSixLines) {
    plist file;
    EXPECT_EQ(writeText(file), document(""));
}

TEST(ReaderTest, Cases) {
    struct Case {
        const char* name;
        const char* body;
        const char* shape;  // what plist_test::shape gives for the root
    };
    // In these cases, each line of a multi-line string comes back ending in \r, and data lines are
    // joined with no break. Only &lt; and &gt; are decoded, never &amp;. An unknown element keeps
    // its tag as the type. A repeated key keeps its first place and its last value.
    const Case cases[] = {
        {"data over three tab-indented lines", "\t<key>Lon</key>\n\t<data>\n\t-71.1\n\t</data>\n",
         "|Lon|data=-71.1\n"},
        {"data with an empty value line", "\t<key>Lon</key>\n\t<data>\n\t\t\n\t</data>\n",
         "|Lon|data=\n"},
        {"data lines joined without breaks", "<key>b</key>\n<data>\nAB\nCD\n</data>\n",
         "|b|data=ABCD\n"},
        {"string over two lines", "<key>s</key>\n<string>line1\nline2</string>\n",
         "|s|string=line1\rline2\r\n"},
        {"entities", "<key>e</key>\n<string>a &amp; b &lt;c&gt;</string>\n",
         "|e|string=a &amp; b <c>\n"},
        {"key and value on one line", "<key>x</key><integer>5</integer>\n", "|x|integer=5\n"},
        {"mixed array elements",
         "<key>a</key>\n<array>\n<string>a</string>\n<dict/>\n<true/>\n</array>\n",
         "|a|array\n[\n/a|0|string=a\n/a|1|dict\n{\n}\n/a|2|boolean=true\n}\n"},
        {"empty dictionary over two lines", "<key>d</key>\n<dict>\n</dict>\n", "|d|dict\n{\n}\n"},
        {"unknown element kept", "<key>f</key>\n<foo>bar</foo>\n", "|f|foo=bar\n"},
        {"keys keep their entities", "<key>a&lt;b</key>\n<string>v</string>\n",
         "|a&lt;b|string=v\n"},
        {"repeated key keeps its place and last value",
         "<key>a</key><string>1</string>\n<key>b</key><string>2</string>\n"
         "<key>A</key><string>3</string>\n",
         "|a|string=3\n|b|string=2\n"},
        {"lines without a tag are ignored", "junk\n<key>a</key>\n<string>v</string>\n",
         "|a|string=v\n"},
        {"container element names in any case", "<key>d</key>\n<DICT>\n</Dict>\n",
         "|d|dict\n{\n}\n"},
        {"stray closing tag in an array changes nothing",
         "<key>a</key>\n<array>\n<dict/>\n</dict>\n</array>\n",
         "|a|array\n[\n/a|0|dict\n{\n}\n}\n"},
        {"stray closing tag after a scalar opens nothing",
         "<key>a</key>\n<array>\n<string>s</string>\n</dict>\n<string>after</string>\n</array>\n"
         "<key>b</key><string>next</string>\n",
         "|a|array\n[\n/a|0|string=s\n/a|2|string=after\n}\n|b|string=next\n"},
        {"entity cut by a line end", "<key>b</key>\n<data>&l\nt;x</data>\n", "|b|data=<x\n"},
        {"type names in any case", "<key>d</key>\n<DATA>\nAB\nCD\n</DATA>\n", "|d|DATA=ABCD\n"},
        {"repeated container keys merge",
         "<key>x</key>\n<dict>\n<key>a</key><string>1</string>\n</dict>\n"
         "<key>X</key>\n<dict>\n<key>b</key><string>2</string>\n</dict>\n"
         "<key>l</key>\n<array>\n<string>p</string>\n</array>\n"
         "<key>l</key>\n<array/>\n<key>l</key>\n<array>\n<string>q</string>\n</array>\n",
         "|x|dict\n{\n/x|a|string=1\n/x|b|string=2\n}\n"
         "|l|array\n[\n/l|0|string=p\n/l|1|string=q\n}\n"},
    };
    // None of these bodies is treated as an error; any stray or unknown content is absorbed into
    // the tree.
    for (const Case& c : cases) {
        auto file = readText(document(c.body));
        EXPECT_FALSE(file->error) << c.name;
        EXPECT_EQ(shape(*file->root), c.shape) << c.name;
    }
}

TEST(ReaderTest, UnknownElementsAreWrittenBackUnchanged) {
    const std::string text = document("\t<key>f</key>\n\t<foo>bar</foo>\n");
    // An unknown element is written back with its own tag name and value.
    EXPECT_EQ(writeText(*readText(text)), text);
}

TEST(ReaderTest, SeveralUnknownElementsInArraysAreWrittenBackUnchanged) {
    const std::string text = document(
        "\t<key>a</key>\n\t<array>\n\t\t<foo>1</foo>\n\t\t<bar>2</bar>\n\t\t<foo>3</foo>\n"
        "\t</array>\n\t<key>g</key>\n\t<baz>x</baz>\n");
    // Unknown elements inside arrays keep their order and tags through a read and a write.
    EXPECT_EQ(writeText(*readText(text)), text);
}

TEST(ReaderTest, BodyCutShortKeepsWhatWasRead) {
    const std::string text = plist_test::standardHeaderText() +
                             "\t<key>a</key>\n\t<string>1</string>\n\t<key>d</key>\n\t<dict>\n"
                             "\t\t<key>s</key>\n\t\t<string>open";
    // Text that ends inside an open value is not an error. The entries read so far are kept.
    auto file = readText(text);
    EXPECT_FALSE(file->error);
    plistDict& root = *file->root;
    EXPECT_EQ(root.GetString("a"), "1");
    plistDict* d = root.child("d");
    EXPECT_EQ(d->GetType("s"), "string");
    EXPECT_FALSE(d->values.contains("s"));  // the open value never got its text
    // The writer emits the open string as empty and closes the dictionary that the input left
    // open.
    EXPECT_EQ(writeText(*file),
              document("\t<key>a</key>\n\t<string>1</string>\n\t<key>d</key>\n\t<dict>\n"
                       "\t\t<key>s</key>\n\t\t<string></string>\n\t</dict>\n"));
}

TEST(ReaderTest, HeaderScan) {
    struct Case {
        const char* name;
        const char* text;
        bool readable;
    };
    // Text is readable only if some line starts with <dict> in any case, with no indentation; a
    // leading <?xml?> line is skipped. Otherwise "Not a plist file" is recorded.
    const Case cases[] = {
        {"empty text", "", false},
        {"indented dict line", "<?xml?>\n  <dict>\n</dict>\n", false},
        {"dict line in capitals", "<?xml?>\n<DICT>\n<key>a</key><true/>\n</DICT>\n", true},
        {"dict line first", "<dict>\n<key>a</key><true/>\n</dict>\n", true},
    };
    for (const Case& c : cases) {
        auto file = readText(c.text);
        EXPECT_EQ(file->error, !c.readable) << c.name;
        EXPECT_EQ(file->errorMessage, c.readable ? "" : "Not a plist file") << c.name;
        if (c.readable) {
            EXPECT_TRUE(file->root->GetBoolean("a")) << c.name;
        } else {
            // Unreadable text leaves the root's name empty.
            EXPECT_EQ(file->root->name, "") << c.name;
        }
    }
}

TEST(ReaderTest, DeepNestingStopsAtTheDepthLimit) {
    const int depth = 100000;
    std::string text = plist_test::standardHeaderText();
    // Far more nested dictionaries than the reader accepts; each level is a "k" dictionary.
    for (int i = 0; i < depth; ++i) text += "<key>k</key>\n<dict>\n";
    text += "<key>deep</key><string>x</string>\n";
    for (int i = 0; i < depth; ++i) text += "</dict>\n";
    text += "<key>after</key><string>kept</string>\n</dict>\n</plist>\n";
    auto file = readText(text);
    plistDict* node = file->root.get();
    int levels = 0;
    // Descends through "k" dictionaries to count how many levels were kept.
    while (node->count() > 0 && node->GetType("k") == "dict") {
        node = node->child("k");
        ++levels;
    }
    EXPECT_EQ(levels, plistDict::kMaxDepth);
    // Closing tags past the limit are still matched, so "after" lands in root rather than in a
    // deep node.
    EXPECT_EQ(file->root->GetString("after"), "kept");
    // What was kept writes and reads back the same.
    auto again = readText(writeText(*file));
    EXPECT_EQ(shape(*again->root), shape(*file->root));
}

TEST(RoundTripTest, WrittenTreesReadBackEqual) {
    struct Case {
        const char* name;
        std::function<void(plistDict&)> build;
    };
    // Each case is written, read back and written again. The tree shape and the text must both
    // come out unchanged.
    const Case cases[] = {
        {"every scalar type",
         [](plistDict& n) {
             n.SetString("s", "text <with> & brackets");
             n.SetInteger("i", -42);
             n.SetDouble("r", 0.1);
             n.SetBoolean("t", true);
             n.SetBoolean("f", false);
             n.SetDate("d", {2008, 3, 5, 14, 7, 9});
             n.SetData("b", "-71.123456");
             // Colors are included among the scalar types that must survive the round trip.
             n.SetColor("c", {1, 2, 3});
             n.SetString("empty", "");
         }},
        {"nested containers in order",
         [](plistDict& n) {
             n.SetString("z", "first");
             plistDict& list = *n.child("list");
             list.SetString("default", "b");
             list.AddArray("elements");
             plistDict& rows = *list.child("elements");
             for (int r = 0; r < 3; ++r) {
                 rows.AppendArray();
                 for (int c = 0; c < 5; ++c)
                     rows.index(r)->AppendString(std::to_string(r) + ":" + std::to_string(c));
             }
             // An array of three five-cell rows, then a dictionary and a trailing string, checks
             // that positions survive mixed element kinds.
             rows.AppendDict();
             rows.index(3)->SetBoolean("x", true);
             rows.AppendString("tail");
             n.AddChild("empty");
             n.SetString("a", "last");
         }},
        {"key of odd characters", [](plistDict& n) { n.SetString("Ä é \"q\" &amp;", "ü"); }},
    };
    for (const Case& c : cases) {
        plist file;
        c.build(*file.root);
        const std::string text = writeText(file);
        auto back = readText(text);
        EXPECT_EQ(shape(*back->root), shape(*file.root)) << c.name;
        EXPECT_EQ(writeText(*back), text) << c.name;
    }
}

TEST(RoundTripTest, MultiLineValuesComeBackAsDocumented) {
    plist file;
    file.root->SetString("s", "line1\nline2");
    file.root->SetData("d", "AB\nCD");
    auto back = readText(writeText(file));
    // Each line of a multi-line string comes back ending in \r.
    EXPECT_EQ(back->root->GetString("s"), "line1\rline2\r");
    // Data lines are joined with no break between them.
    EXPECT_EQ(back->root->GetData("d"), "ABCD");
}

TEST(EscapingTest, BracketsToCodeAndBack) {
    // BracketsToCode escapes only < and >, leaving & as is.
    EXPECT_EQ(plistDict::BracketsToCode("a<b>c&d"), "a&lt;b&gt;c&d");
    // CodeToBrackets decodes only &lt; and &gt;. &amp; and a trailing "&lt" without a semicolon
    // are kept.
    EXPECT_EQ(plistDict::CodeToBrackets("a&lt;b&gt;c&amp;d&lt"), "a<b>c&amp;d&lt");
    // The round trip is not exact: an &lt; already in the input is decoded too, so "<&lt;>"
    // becomes "<<>".
    EXPECT_EQ(plistDict::CodeToBrackets(plistDict::BracketsToCode("<&lt;>")), "<<>");
}

}  // namespace
