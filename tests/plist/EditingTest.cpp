// Tree editing: removing, moving, copying and renaming entries.
#include <gtest/gtest.h>

#include <string>

#include "PlistTestSupport.h"

namespace {

using plist_test::shape;

// Fixture for the editing tests. Each test gets a fresh file object, and root refers to its root
// node, so errors raised through root are recorded in file.errorMessage.
struct EditingTest : ::testing::Test {
    plist file;
    // This reference must come after file: members are initialized in declaration order, and
    // file.root has to exist before it can be bound.
    plistDict& root = *file.root;

    // Adds an array under key, then fetches it with child, which returns the node just added. Each
    // item is appended as a string, so the items take the positional keys "0", "1", … in the order
    // given.
    plistDict& array(const std::string& key, std::initializer_list<const char*> items) {
        root.AddArray(key);
        plistDict& node = *root.child(key);
        for (const char* item : items) node.AppendString(item);
        return node;
    }
};

// Keys are compared ignoring case, so removing "A" drops "a". Removing a key that is not there
// changes nothing.
TEST_F(EditingTest, RemoveByKey) {
    root.SetString("a", "1");
    root.SetString("b", "2");
    root.SetString("c", "3");
    root.Remove("A");
    EXPECT_EQ(shape(root), "|b|string=2\n|c|string=3\n");
    root.Remove("missing");
    EXPECT_EQ(root.count(), 2);

    array("list", {"p", "q"});
    // After the array is removed, child("list") adds a new empty dictionary under that key. That
    // is why the count is 0 and the type is "dict", not "array".
    root.Remove("list");
    EXPECT_FALSE(root.Exists("list"));
    EXPECT_EQ(root.child("list")->count(), 0);
    EXPECT_EQ(root.GetType("list"), "dict");
}

TEST_F(EditingTest, RemoveByKeyInAnArrayLeavesAGap) {
    plistDict& list = array("list", {"a", "b", "c"});
    // Removing by string key does not renumber the array: "c" keeps the key "2", leaving a gap at
    // "1".
    list.Remove("1");
    EXPECT_EQ(shape(list), "|0|string=a\n|2|string=c\n");
}

TEST_F(EditingTest, RemoveByPositionRenumbersTheRest) {
    plistDict& list = array("list", {"a", "b", "c"});
    // Removing by integer position renumbers the later entries so the keys stay contiguous.
    // Removing 1 from a,b,c gives 0=a, 1=c.
    list.Remove(1);
    EXPECT_EQ(shape(list), "|0|string=a\n|1|string=c\n");

    // Any position outside 0..count-1, negative ones included, records this message and leaves the
    // array unchanged.
    list.Remove(5);
    EXPECT_EQ(file.errorMessage, "Subscript out of range");
    list.Remove(-1);
    EXPECT_EQ(file.errorMessage, "Subscript out of range");
    EXPECT_EQ(list.count(), 2);

    root.SetString("s", "x");
    // Removing by position from a dictionary is refused with "<name> is not an array"; here the
    // name is "root". The entry is kept.
    root.Remove(0);
    EXPECT_EQ(file.errorMessage, "root is not an array");
    EXPECT_TRUE(root.Exists("s"));
}

// Builds rows as [dict, array holding "kept", dict holding k=v] and drops position 0, so both
// container children shift down along with their keys.
TEST_F(EditingTest, RemoveByPositionMovesContainersDown) {
    root.AddArray("rows");
    plistDict& rows = *root.child("rows");
    rows.AppendDict();
    rows.AppendArray();
    rows.index(1)->AppendString("kept");
    rows.AppendDict();
    rows.index(2)->SetString("k", "v");
    rows.Remove(0);
    ASSERT_NE(rows.index(0), nullptr);
    EXPECT_TRUE(rows.index(0)->isArray);
    // The shifted array is renamed to its new position, "0".
    EXPECT_EQ(rows.index(0)->name, "0");
    EXPECT_EQ(rows.index(0)->GetString("0"), "kept");
    EXPECT_EQ(rows.index(1)->GetString("k"), "v");
    EXPECT_EQ(rows.index(1)->name, "");  // an appended dictionary stays nameless
    // Only two nodes remain, so position 2 yields null.
    EXPECT_EQ(rows.index(2), nullptr);
    EXPECT_EQ(rows.count(), 2);
}

TEST_F(EditingTest, CopyAndMoveScalars) {
    plist otherFile;
    plistDict& other = *otherFile.root;
    root.SetInteger("x", 7);
    // Copy leaves the source entry in place and stores it in the other tree with its type name
    // kept.
    root.Copy("x", &other);
    EXPECT_EQ(root.GetInteger("x"), 7);
    EXPECT_EQ(other.GetInteger("x"), 7);
    EXPECT_EQ(other.GetType("x"), "integer");

    root.Move("x", &other, false, "y");
    EXPECT_EQ(other.GetInteger("y"), 7);
    // The destination already holds an integer "x", so this move replaces a value of the same
    // type, and root loses "x".
    root.Move("x", &other);
    EXPECT_FALSE(root.Exists("x"));

    root.SetDouble("r", 2.5);
    root.SetDate("d", {2008, 3, 5, 14, 7, 9});
    root.SetData("b", "raw");
    root.SetBoolean("t", false);
    // Every scalar type copies with its type name and its value text. The date is written as
    // year-month-dayThh:mm:ssZ, and the copies follow x and y in insertion order.
    for (const char* key : {"r", "d", "b", "t"}) root.Copy(key, &other);
    EXPECT_EQ(shape(other),
              "|x|integer=7\n|y|integer=7\n|r|real=2.5\n"
              "|d|date=2008-03-05T14:07:09Z\n|b|data=raw\n|t|boolean=false\n");
}

TEST_F(EditingTest, CopyContainersIntoArraysAndDictionaries) {
    // child adds "d" as a dictionary on first use; "target" below is made the same way.
    root.child("d")->SetString("k", "v");
    array("l", {"p", "q"});
    plistDict& target = *root.child("target");
    root.AddArray("arr");
    plistDict& arr = *root.child("arr");

    // A dictionary copied into an array is appended under the next position, "0", not under its
    // own key.
    root.Copy("d", &arr);
    EXPECT_EQ(arr.count(), 1);
    EXPECT_EQ(shape(arr), "|0|dict\n{\n/0|k|string=v\n}\n");

    // An array copied into a dictionary keeps its key "l" and stays an array.
    root.Copy("l", &target);
    EXPECT_EQ(shape(target), "|l|array\n[\n/l|0|string=p\n/l|1|string=q\n}\n");

    root.child("d")->child("inner")->AddArray("deep");
    root.child("d")->child("inner")->child("deep")->AppendInteger(3);
    // Move carries nested containers at any depth, then removes the source key.
    root.Move("d", &target);
    EXPECT_FALSE(root.Exists("d"));
    EXPECT_EQ(target.child("d")->child("inner")->child("deep")->GetInteger("0"), 3);
}

TEST_F(EditingTest, ContainerCopiesMergeIntoExistingContainers) {
    root.child("src")->SetString("a", "1");
    plistDict& other = *root.child("other");
    other.child("src")->SetString("b", "2");
    // Copying a container onto a container with the same key merges the two: the existing entry b
    // stays first and the copied a follows.
    root.Copy("src", &other);
    EXPECT_EQ(shape(*other.child("src")), "|b|string=2\n|a|string=1\n");

    other.SetString("text", "scalar");
    root.child("box")->SetString("a", "1");
    // The named target key holds a scalar, so the container cannot land there and the move is
    // refused with "Destination is nil".
    root.Move("box", &other, true, "text");
    EXPECT_EQ(file.errorMessage, "Destination is nil");
    EXPECT_TRUE(root.Exists("box"));  // nothing was stored, so nothing is taken away
    EXPECT_EQ(other.GetString("text"), "scalar");
}

TEST_F(EditingTest, MoveErrors) {
    plist otherFile;
    root.SetString("x", "1");
    // A null destination is refused before the source is looked at.
    root.Copy("x", nullptr);
    EXPECT_EQ(file.errorMessage, "Destination is nil");
    root.Move("missing", otherFile.root.get());
    EXPECT_EQ(file.errorMessage, "Source does not exist.");

    otherFile.root->SetInteger("x", 5);
    // The destination holds "x" with another type. The mismatch is recorded on the destination's
    // file object, otherFile, not on file.
    root.Move("x", otherFile.root.get());
    EXPECT_EQ(otherFile.errorMessage, "Type Mismatch: x is a integer");
    EXPECT_TRUE(root.Exists("x"));  // refused by the destination: the source stays
    EXPECT_EQ(otherFile.root->GetInteger("x"), 5);

    root.child("d")->child("below");
    // Copying a container into one of its own descendants is refused before anything is stored, so
    // "below" stays empty.
    root.Copy("d", root.child("d")->child("below"));
    EXPECT_EQ(file.errorMessage, "Destination is inside the source");
    EXPECT_EQ(root.child("d")->child("below")->count(), 0);

    // Onto its own key: the merge would walk the container while it grows.
    array("arr", {"p", "q"});
    for (const char* target : {"arr", "ARR"}) {
        file.error = false;
        // A target name equal to the source key in any letter case, with the node itself as
        // destination, counts as inside the source.
        root.Move("arr", &root, false, target);
        EXPECT_EQ(file.errorMessage, "Destination is inside the source") << target;
    }
    // Without a new name the move targets the same key in the same node. It is refused the same
    // way and the array keeps p,q.
    root.Move("arr", &root);
    EXPECT_EQ(file.errorMessage, "Destination is inside the source");
    EXPECT_EQ(shape(*root.child("arr")), "|0|string=p\n|1|string=q\n");
}

TEST_F(EditingTest, Rename) {
    root.SetString("a", "1");
    root.SetString("b", "2");
    // Rename moves the entry to the end rather than keeping its place: renaming a gives b then c.
    root.Rename("a", "c");
    EXPECT_EQ(shape(root), "|b|string=2\n|c|string=1\n");

    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // A target key that exists in any letter case is refused. This includes the source's own key
    // in another case (c→C).
    const Case refused[] = {
        {"c", "B", "Key B already exists."},
        {"c", "C", "Key C already exists."},
    };
    for (const Case& c : refused) {
        root.Rename(c.from, c.to);
        EXPECT_EQ(file.errorMessage, c.message) << c.to;
    }
    root.Rename("missing", "new");
    EXPECT_EQ(file.errorMessage, "Source does not exist.");
    // Refused renames leave every key, value and position as it was.
    EXPECT_EQ(shape(root), "|b|string=2\n|c|string=1\n");

    root.child("box")->SetString("k", "v");
    // Renaming a container keeps its children under the new key.
    root.Rename("box", "crate");
    EXPECT_EQ(shape(*root.child("crate")), "|k|string=v\n");
    EXPECT_FALSE(root.Exists("box"));
}

}  // namespace
