// Search over the tree's values and the debug dump.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PlistTestSupport.h"
#include "plist/Platform.h"

namespace {

using plist_test::readText;

struct SearchTest : ::testing::Test {
    plist file;
    plistDict& root = *file.root;

    // Keys reported by Find(text) and then FindNext(text) until it answers false.
    std::vector<std::string> allMatches(const std::string& text) {
        // Each hit appends the key that Find or FindNext left in foundKey, so the vector keeps
        // match order. A search that never matches gives an empty vector, because the loop stops
        // at the first false.
        std::vector<std::string> keys;
        for (bool found = file.Find(text); found; found = file.FindNext(text))
            keys.push_back(file.foundKey);
        return keys;
    }
};

// Matching ignores case, so "ELL" finds "hello" and "yellow". Once the last match is past, every
// further FindNext answers false and leaves foundKey at the last hit "b".
TEST_F(SearchTest, FindsValuesInWalkOrderIgnoringCase) {
    root.SetString("a", "hello");
    root.SetString("b", "yellow");
    ASSERT_TRUE(file.Find("ELL"));
    EXPECT_EQ(file.foundKey, "a");
    EXPECT_EQ(file.foundValue, "hello");
    EXPECT_EQ(file.foundType, "string");
    // foundDict points at the dictionary that holds the hit. Here that is the root itself, because
    // "a" is a top-level entry.
    EXPECT_EQ(file.foundDict, &root);
    ASSERT_TRUE(file.FindNext("ell"));
    EXPECT_EQ(file.foundKey, "b");
    EXPECT_FALSE(file.FindNext("ell"));
    EXPECT_EQ(file.foundKey, "b");
    EXPECT_FALSE(file.FindNext("ell"));
}

// Entries are walked in order and a child dictionary is searched at the position of its key. So
// the hits come as "x1", then "x2" inside "d", then "x3", rather than the root's values first and
// nested ones after.
TEST_F(SearchTest, NestedMatchesComeAtTheirPlace) {
    root.SetString("a", "x1");
    root.child("d")->SetString("k", "x2");
    root.SetString("z", "x3");
    ASSERT_TRUE(file.Find("x"));
    ASSERT_TRUE(file.FindNext("x"));
    EXPECT_EQ(file.foundKey, "k");
    EXPECT_EQ(file.foundDict, root.child("d"));
    // The holding dictionary's current key is left on the hit, so a caller can reach that entry
    // through foundDict.
    EXPECT_EQ(file.foundDict->CurrentKey(), "k");
    ASSERT_TRUE(file.FindNext("x"));
    EXPECT_EQ(file.foundKey, "z");
}

// Only values are compared: the key "hello" does not match "ell", and a miss leaves foundDict
// null. Array elements report their position as key. The integer 7 at position 1 does not match,
// so the hits are "0" and "2".
TEST_F(SearchTest, KeysAreNotSearchedAndArraysGoByPosition) {
    root.SetString("hello", "x");
    EXPECT_FALSE(file.Find("ell"));
    EXPECT_EQ(file.foundDict, nullptr);
    root.AddArray("list");
    root.child("list")->AppendString("bell");
    root.child("list")->AppendInteger(7);
    root.child("list")->AppendString("shell");
    EXPECT_EQ(allMatches("ell"), (std::vector<std::string>{"0", "2"}));
}

// Changing the text from "abc" to "ell" restarts the walk from the top, so "a" is found although
// it lies before "c". Setting "a" again after it was found makes it a match once more in the same
// search, before the search ends.
TEST_F(SearchTest, AnotherTextStartsOverAndNewValuesAreFoundAgain) {
    root.SetString("a", "hello");
    root.SetString("b", "yellow");
    root.SetString("c", "abc");
    ASSERT_TRUE(file.Find("abc"));
    ASSERT_TRUE(file.FindNext("ell"));
    EXPECT_EQ(file.foundKey, "a");
    ASSERT_TRUE(file.FindNext("ell"));
    EXPECT_EQ(file.foundKey, "b");
    root.SetString("a", "hello");
    ASSERT_TRUE(file.FindNext("ell"));
    EXPECT_EQ(file.foundKey, "a");
    EXPECT_FALSE(file.FindNext("ell"));
}

// An empty dictionary and an empty array add no hits, and searching them does not create entries:
// both counts stay 0.
TEST_F(SearchTest, EmptyContainersStayEmpty) {
    root.AddChild("empty");
    root.AddArray("none");
    root.SetString("v", "value");
    EXPECT_EQ(allMatches("val"), std::vector<std::string>{"v"});
    EXPECT_EQ(root.child("empty")->count(), 0);
    EXPECT_EQ(root.child("none")->count(), 0);
}

// The reader leaves the searched maps empty. ClearSearch then gives every scalar below the given
// dictionary a false mark, going down into child dictionaries. A key that holds a container, such
// as "d", gets no mark.
TEST_F(SearchTest, ClearSearchMarksEveryScalarBelow) {
    auto read = readText(plist_test::document(
        "<key>a</key><string>1</string>\n<key>d</key>\n<dict>\n<key>b</key><true/>\n</dict>\n"));
    plistDict& top = *read->root;
    EXPECT_FALSE(top.searched.contains("a"));  // the reader sets no marks
    read->ClearSearch(top);
    EXPECT_TRUE(top.searched.contains("a"));
    EXPECT_FALSE(top.searched.at("a"));
    EXPECT_TRUE(top.child("d")->searched.contains("b"));
    EXPECT_FALSE(top.searched.contains("d"));  // containers carry no mark
    EXPECT_TRUE(top.eof);
}

// The platform clipboard hooks read and write the fixture's string, so Dump output can be
// inspected. TearDown resets the platform, because the lambdas capture this and must not outlive
// the fixture.
struct DumpTest : ::testing::Test {
    std::string clipboard;
    void SetUp() override {
        plist_platform::set({.clipboard = {[this] { return clipboard; },
                                           [this](const std::string& t) { clipboard = t; }}});
    }
    void TearDown() override { plist_platform::set({}); }
    // Each standard header line ends with "\r", the same line end that Dump writes.
    static std::string headers() {
        std::string text;
        for (const std::string& line : plist::StandardHeaders()) text += line + "\r";
        return text;
    }
};

// A whole-file Dump replaces the clipboard. "old" is gone, and only the headers and the closing
// tags of the empty root remain.
TEST_F(DumpTest, EmptyRoot) {
    plist file;
    clipboard = "old";
    file.Dump();
    EXPECT_EQ(clipboard, headers() + "</dict>\r</plist>\r");
}

// In the dump, each top-level entry's key is followed by a mark: <nosearch/> for "list", which
// came from the reader, and <search/> for each entry set afterwards. Array elements get no key or
// mark. "<" is escaped only in strings. Data is written bare on its own line, so "a&b" stays as it
// is. Empty containers collapse to <dict/> or <array/>, and each level of nesting adds a tab.
TEST_F(DumpTest, EntriesWithTheirSearchMarks) {
    auto file =
        readText(plist_test::document("<key>list</key>\n<array>\n<string>x</string>\n"
                                      "</array>\n"));
    plistDict& root = *file->root;
    root.SetString("name", "A<B");
    root.AddChild("d");
    root.AddArray("a");
    root.SetData("raw", "a&b");
    root.SetBoolean("flag", true);
    file->Dump();
    EXPECT_EQ(clipboard, headers() +
                             "\t<key>list</key>\r\t<nosearch/>\r\t<array>\r\t\t<string>x</string>\r"
                             "\t</array>\r"
                             "\t<key>name</key>\r\t<search/>\r\t<string>A&lt;B</string>\r"
                             "\t<key>d</key>\r\t<search/>\r\t<dict/>\r"
                             "\t<key>a</key>\r\t<search/>\r\t<array/>\r"
                             "\t<key>raw</key>\r\t<search/>\r\t<data>\r\ta&b\r\t</data>\r"
                             "\t<key>flag</key>\r\t<search/>\r\t<true/>\r"
                             "</dict>\r</plist>\r");
}

// A node's Dump(n) appends to what the clipboard already holds and puts n tabs before each line.
// It escapes both "<" and ">" in strings, and it writes no key lines for array elements.
TEST_F(DumpTest, NodeDumpAppends) {
    plist file;
    file.root->AddArray("a");
    plistDict& a = *file.root->child("a");
    a.AppendBoolean(false);
    a.AppendString("a<b>c");
    clipboard = "x\r";
    a.Dump(0);
    a.Dump(2);
    EXPECT_EQ(clipboard,
              "x\r<false/>\r<string>a&lt;b&gt;c</string>\r\t\t<false/>\r"
              "\t\t<string>a&lt;b&gt;c</string>\r");
}

}  // namespace
