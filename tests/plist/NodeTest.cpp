// The node: containers, cursor, type checks, error recording and paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlistTestSupport.h"
#include "plist/Platform.h"

namespace {

// A root attached to a file object, as every node of a real tree is.
struct NodeTest : ::testing::Test {
    // As in the editing tests, root is bound after file, so errors raised through root are
    // recorded in file.
    plist file;
    plistDict& root = *file.root;
};

// Exposes the protected checks to the tests.
struct CheckedNode : plistDict {
    // Taking the member pointer through the derived class is what gives access to the protected
    // CheckType. It is then applied to a plain plistDict. The tests show 2 for a missing key, 1
    // for a matching type compared ignoring case, and 0 with a Type Mismatch error otherwise.
    static int32_t checkType(plistDict& node, const std::string& key, const std::string& type) {
        return (node.*&CheckedNode::CheckType)(key, type);
    }
    // Per the tests, true for a scalar and false with "Illegal Type: <key> is a <type>" for a
    // container.
    static bool typeOK(plistDict& node, const std::string& key) {
        return (node.*&CheckedNode::TypeOK)(key);
    }
    using plistDict::MakeTwo;
    using plistDict::StripAll;
};

TEST_F(NodeTest, NewNodeIsEmptyDictionaryAtEnd) {
    // A node built without a file object starts empty, with indexOf -1, as a dictionary, and with
    // the cursor at its end.
    plistDict node;
    EXPECT_EQ(node.count(), 0);
    EXPECT_EQ(node.indexOf, -1);
    EXPECT_FALSE(node.isArray);
    EXPECT_EQ(node.CurrentKey(), "");
    EXPECT_TRUE(node.eof);
}

TEST_F(NodeTest, ChildAddsOnceAndMatchesKeysIgnoringCase) {
    // child adds a dictionary the first time. Later calls in any letter case return the same node,
    // which keeps the name as first given and points back to its parent.
    plistDict* first = root.child("A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root.child("a"), first);
    EXPECT_EQ(root.count(), 1);
    EXPECT_EQ(root.GetType("a"), "dict");
    EXPECT_EQ(first->name, "A");
    EXPECT_EQ(first->parent, &root);
}

TEST_F(NodeTest, ExistingKeysRefuseNewContainers) {
    root.AddChild("x");
    // A repeated AddChild is refused with "Child exists: …" and adds nothing.
    root.AddChild("x");
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.errorMessage, "Child exists: x already exists");
    EXPECT_EQ(root.count(), 1);

    // AddArray reports the refusal by returning false. The check ignores case, so "X" clashes with
    // "x".
    EXPECT_FALSE(root.AddArray("X"));
    EXPECT_EQ(file.errorMessage, "Array exists: X already exists");

    root.SetString("Lon", "-71.1");
    // child also refuses a key that holds a scalar: it returns null and leaves the scalar
    // untouched.
    EXPECT_EQ(root.child("Lon"), nullptr);
    EXPECT_EQ(file.errorMessage, "Child exists: Lon already exists");
    EXPECT_EQ(root.GetString("Lon"), "-71.1");

    EXPECT_TRUE(root.AddArray("list"));
    // A successful AddArray leaves error false, even after the earlier refusals.
    EXPECT_FALSE(file.error);
    EXPECT_TRUE(root.child("list")->isArray);
}

TEST_F(NodeTest, ArrayOperationsOnDictionaryRecordNotAnArray) {
    plistDict* prefs = root.child("prefs");
    // Appends on a dictionary are refused with "<name> is not an array" and store nothing.
    prefs->AppendDict();
    EXPECT_EQ(file.errorMessage, "prefs is not an array");
    prefs->AppendString("a");
    EXPECT_EQ(file.errorMessage, "prefs is not an array");
    EXPECT_EQ(prefs->count(), 0);
}

TEST_F(NodeTest, AppendedContainersAreNumberedAndFoundByIndex) {
    root.AddArray("rows");
    plistDict& rows = *root.child("rows");
    rows.AppendArray();
    rows.AppendDict();
    rows.AppendArray();
    // indexOf holds the last appended position, which is 2 after three appends.
    EXPECT_EQ(rows.indexOf, 2);
    EXPECT_EQ(rows.types.keyAt(0), "0");
    EXPECT_EQ(rows.types.keyAt(2), "2");
    ASSERT_NE(rows.index(1), nullptr);
    EXPECT_FALSE(rows.index(1)->isArray);
    EXPECT_EQ(rows.index(1)->name, "");  // an appended dictionary keeps no name
    EXPECT_EQ(rows.index(2)->name, "2");
    EXPECT_EQ(rows.index(3), nullptr);
    rows.AppendString("scalar");
    // index finds only container children. A scalar at position 3 yields null, just as a position
    // past the end does.
    EXPECT_EQ(rows.index(3), nullptr);  // scalars are not nodes
}

TEST_F(NodeTest, CheckTypeAndTypeOK) {
    root.SetString("k", "v");
    root.AddChild("d");
    // The missing-key case returns 2 without setting an error. Of these cases, only the mismatch
    // at 306 records one.
    EXPECT_EQ(CheckedNode::checkType(root, "missing", "string"), 2);
    EXPECT_EQ(CheckedNode::checkType(root, "k", "STRING"), 1);
    EXPECT_FALSE(file.error);
    EXPECT_EQ(CheckedNode::checkType(root, "k", "integer"), 0);
    EXPECT_EQ(file.errorMessage, "Type Mismatch: k is a string");
    EXPECT_TRUE(CheckedNode::typeOK(root, "k"));
    EXPECT_FALSE(CheckedNode::typeOK(root, "d"));
    EXPECT_EQ(file.errorMessage, "Illegal Type: d is a dict");
}

TEST_F(NodeTest, CursorWalksInFirstInsertionOrder) {
    for (const char* key : {"b", "a", "c"}) root.SetString(key, key);
    // Setting an existing key in another case updates the value in place, so the walk stays b, a,
    // c.
    root.SetString("B", "again");  // keeps its place
    std::vector<std::string> seen;
    root.MoveFirst();
    while (!root.eof) {
        seen.push_back(root.CurrentKey());
        root.MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a", "c"}));
    // After the walk reaches eof, currentIndex reads 0.
    EXPECT_EQ(root.currentIndex, 0);
    root.MoveLast();
    EXPECT_EQ(root.CurrentKey(), "c");
    EXPECT_TRUE(root.eof);  // MoveLast leaves eof as the walk left it
}

TEST_F(NodeTest, LargeNodesKeepOrderAndLookupThroughRemovals) {
    root.AddArray("rows");
    plistDict& rows = *root.child("rows");
    for (int i = 0; i < 1000; ++i) rows.AppendString(std::string("v").append(std::to_string(i)));
    // Removing by key does not renumber, so the 500 odd keys "1" to "999" remain in order and
    // lookup still works.
    for (int i = 0; i < 1000; i += 2) rows.Remove(std::to_string(i));
    EXPECT_EQ(rows.count(), 500);
    EXPECT_EQ(rows.types.keyAt(0), "1");
    EXPECT_EQ(rows.types.keyAt(499), "999");
    EXPECT_FALSE(rows.Exists("998"));
    EXPECT_EQ(rows.GetString("777"), "v777");
}

TEST_F(NodeTest, KeysAreFoundWhateverShapeTheNodeTakes) {
    // Position-like keys first, then others, then position-like keys out of order, in a
    // node small enough to scan and one large enough to index.
    for (int size : {4, 40}) {
        // With size 4 the keys are 0..3, Name, 8,7,6,5 and then 07. "07" is a key distinct from
        // "7", and "4" is never added. With size 40 the same pattern runs 0..39, 80 down to 41,
        // then 07.
        plistDict node;
        std::vector<std::string> keys;
        for (int i = 0; i < size; ++i) keys.push_back(std::to_string(i));
        keys.push_back("Name");
        for (int i = size * 2; i > size; --i) keys.push_back(std::to_string(i));
        keys.push_back("07");
        for (const std::string& key : keys) node.SetString(key, "v" + key);
        ASSERT_EQ(node.count(), static_cast<int32_t>(keys.size()));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(node.types.keyAt(static_cast<int32_t>(i)), keys[i]);
            EXPECT_EQ(node.GetString(keys[i]), "v" + keys[i]) << keys[i];
        }
        EXPECT_EQ(node.GetString("NAME"), "vName");
        EXPECT_FALSE(node.Exists(std::to_string(size)));
        // Removing "1" by key leaves "2" findable under its own key.
        node.Remove("1");
        EXPECT_FALSE(node.Exists("1"));
        EXPECT_EQ(node.GetString("2"), "v2");
        EXPECT_EQ(node.count(), static_cast<int32_t>(keys.size()) - 1);
    }
}

TEST_F(NodeTest, SetErrorShowsMessageOnlyWithDebug) {
    std::vector<std::string> shown;
    // Installs a message-box hook that records shown text. The hooks are reset with an empty set
    // at the end so later tests are unaffected.
    plist_platform::set({.messageBox = [&](const std::string& text) { shown.push_back(text); }});
    // SetError records the flag and message on the file but shows nothing until debug is on.
    root.SetError(true, "x");
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.errorMessage, "x");
    EXPECT_TRUE(shown.empty());
    file.debug = true;
    root.SetError(true, "x");
    // Clearing the error shows no box, so only the single "x" is shown.
    root.SetError(false, "");
    EXPECT_EQ(shown, std::vector<std::string>{"x"});
    EXPECT_FALSE(file.error);

    plistDict loose;  // no file object: nothing recorded, nothing shown, even with debug on
    loose.AddChild("a");
    loose.AddChild("a");
    EXPECT_EQ(shown, std::vector<std::string>{"x"});
    EXPECT_FALSE(file.error);
    EXPECT_EQ(loose.count(), 1);
    plist_platform::set({});
}

TEST_F(NodeTest, AbsolutePathRunsFromRoot) {
    // Key text such as dots and a minus sign is used in paths as it stands.
    root.child("StoredLocations.-2147483648")->AddArray("elements");
    plistDict* elements = root.child("StoredLocations.-2147483648")->child("elements");
    EXPECT_EQ(elements->AbsolutePath(), ":root:StoredLocations.-2147483648:elements");
    EXPECT_EQ(root.AbsolutePath(), ":root");
    elements->AppendDict();
    // An appended dictionary has an empty name, so its segment is empty and the path contains
    // "::".
    EXPECT_EQ(elements->index(0)->child("k")->AbsolutePath(),
              ":root:StoredLocations.-2147483648:elements::k");
    // The path starts at an ancestor named "root" in any letter case.
    EXPECT_EQ(root.child("a")->child("Root")->child("b")->AbsolutePath(), ":root:b");
}

// MakeTwo pads to two digits. StripAll removes leading tab, carriage-return and other control
// characters but keeps everything from the first space on, trailing tabs included.
TEST(NodeHelpers, MakeTwoAndStripAll) {
    EXPECT_EQ(CheckedNode::MakeTwo(0), "00");
    EXPECT_EQ(CheckedNode::MakeTwo(9), "09");
    EXPECT_EQ(CheckedNode::MakeTwo(10), "10");
    EXPECT_EQ(CheckedNode::StripAll("\t\r\x01 <a> \t"), " <a> \t");
    EXPECT_EQ(CheckedNode::StripAll("\t\t"), "");
}

}  // namespace
