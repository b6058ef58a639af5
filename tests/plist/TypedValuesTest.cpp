// Typed values: their text forms, the defaults that a read of a missing key stores, and every
// message the accessors record.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PlistTestSupport.h"

namespace {

// gtest builds a new fixture for each test, so every test starts with an empty file object, and
// root refers to its top dictionary.
struct TypedValuesTest : ::testing::Test {
    plist file;
    plistDict& root = *file.root;
};

// One expectation: a name for failure messages, an optional action that stores the value (left
// empty in tables that only describe results), the expected type name, and the exact stored text.
struct StoredText {
    const char* name;
    std::function<void(plistDict&)> store;
    const char* type;
    const char* text;
};

// Each setter stores a text form. Integers round to the nearest value (-3.6 gives "-4"), and zero
// is stored as empty text. Strings and data keep "<", ">" and "&" unescaped. Dates are written as
// year-month-dayThh:mm:ssZ without padding the year (812 stays "812"). A colour becomes a string
// of three two-digit uppercase hex bytes: 255, 8, 128 gives "FF0880".
TEST_F(TypedValuesTest, SettersStoreTheirTextForm) {
    const StoredText cases[] = {
        {"string as given", [](plistDict& n) { n.SetString("k", "a<b> &c"); }, "string", "a<b> &c"},
        {"data as given", [](plistDict& n) { n.SetData("k", "-71.1"); }, "data", "-71.1"},
        {"integer rounds", [](plistDict& n) { n.SetInteger("k", -3.6); }, "integer", "-4"},
        {"integer 42", [](plistDict& n) { n.SetInteger("k", 42); }, "integer", "42"},
        {"integer zero is empty", [](plistDict& n) { n.SetInteger("k", 0); }, "integer", ""},
        {"real", [](plistDict& n) { n.SetDouble("k", 1.5); }, "real", "1.5"},
        {"real via SetReal", [](plistDict& n) { n.SetReal("k", -0.1); }, "real", "-0.1"},
        {"boolean true", [](plistDict& n) { n.SetBoolean("k", true); }, "boolean", "true"},
        {"boolean false", [](plistDict& n) { n.SetBoolean("k", false); }, "boolean", "false"},
        {"date",
         [](plistDict& n) {
             n.SetDate("k", {2008, 3, 5, 14, 7, 9});
         },
         "date", "2008-03-05T14:07:09Z"},
        {"date of a short year",
         [](plistDict& n) {
             n.SetDate("k", {812, 12, 25, 0, 0, 0});
         },
         "date", "812-12-25T00:00:00Z"},
        {"colour",
         [](plistDict& n) {
             n.SetColor("k", {255, 8, 128});
         },
         "string", "FF0880"},
    };
    // Each case uses its own file object, so a type left by an earlier case cannot cause a
    // mismatch, and no case may set the error flag.
    for (const StoredText& c : cases) {
        plist fresh;
        c.store(*fresh.root);
        EXPECT_EQ(fresh.root->GetType("k"), c.type) << c.name;
        EXPECT_EQ(fresh.root->values.at("k"), c.text) << c.name;
        EXPECT_FALSE(fresh.error) << c.name;
    }
}

TEST_F(TypedValuesTest, TextsOfEveryLengthOverwriteEachOther) {
    // Short texts are kept in place and long ones apart: every length over every other one.
    const std::size_t lengths[] = {0, 1, 20, 21, 300};
    // All 25 pairs reuse the one key "k", so each first write also replaces whatever the previous
    // pair left there.
    for (std::size_t before : lengths) {
        for (std::size_t after : lengths) {
            const std::string first(before, 'a');
            const std::string second(after, 'b');
            root.SetString("k", first);
            root.SetString("k", second);
            EXPECT_EQ(root.GetString("k"), second) << before << " then " << after;
        }
    }
}

// Appending to an array names each element by its position as text, "0" through "6". indexOf ends
// at 6, the position of the last element appended. The colour 0, 15, 16 keeps its leading zeros as
// "000F10".
TEST_F(TypedValuesTest, AppendersNumberElementsAndStoreTheirTextForm) {
    root.AddArray("a");
    plistDict& array = *root.child("a");
    array.AppendDouble(1.5);
    array.AppendInteger(-7);
    array.AppendBoolean(false);
    array.AppendString("s");
    array.AppendData("d");
    array.AppendDate({2008, 3, 5, 14, 7, 9});
    array.AppendColor({0, 15, 16});
    const StoredText expected[] = {
        {"0", {}, "real", "1.5"},      {"1", {}, "integer", "-7"},
        {"2", {}, "boolean", "false"}, {"3", {}, "string", "s"},
        {"4", {}, "data", "d"},        {"5", {}, "date", "2008-03-05T14:07:09Z"},
        {"6", {}, "string", "000F10"},
    };
    for (const StoredText& e : expected) {
        EXPECT_EQ(array.GetType(e.name), e.type) << e.name;
        EXPECT_EQ(array.values.at(e.name), e.text) << e.name;
    }
    EXPECT_EQ(array.indexOf, 6);
}

// Reading a missing key stores the default under that key with the getter's type, and it returns
// that default. GetBoolean defaults to true. A missing data key is stored as a string until
// SetData turns it into data. GetColor stores "000000". GetDate with no default still returns a
// date and stores the key as a date. None of these reads sets the error flag.
TEST_F(TypedValuesTest, MissingKeysStoreTheirDefaults) {
    EXPECT_TRUE(root.GetBoolean("NearCalacFrom(0)"));
    EXPECT_EQ(root.GetType("NearCalacFrom(0)"), "boolean");
    EXPECT_FALSE(root.GetBoolean("off", false));
    EXPECT_EQ(root.values.at("off"), "false");

    EXPECT_EQ(root.GetData("Lon"), "");
    EXPECT_EQ(root.GetType("Lon"), "string");  // a missing data key is created as a string
    root.SetData("Lon", "-71.1");
    EXPECT_EQ(root.GetType("Lon"), "data");
    EXPECT_EQ(root.GetData("Lon"), "-71.1");

    EXPECT_EQ(root.GetString("s", "dflt"), "dflt");
    EXPECT_EQ(root.GetValue("v"), "");
    EXPECT_EQ(root.GetInteger("i", 12), 12);
    EXPECT_EQ(root.GetType("i"), "integer");
    EXPECT_EQ(root.GetInteger("zero"), 0);
    EXPECT_DOUBLE_EQ(root.GetDouble("d", 2.25), 2.25);
    EXPECT_EQ(root.GetType("d"), "real");
    EXPECT_DOUBLE_EQ(root.GetReal("r"), 0);
    EXPECT_EQ(root.GetColor("c"), PlistColor{});
    EXPECT_EQ(root.values.at("c"), "000000");
    EXPECT_EQ(root.GetDate("when", {2001, 2, 3, 4, 5, 6}), (PlistDate{2001, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(root.GetDate("now").has_value());
    EXPECT_EQ(root.GetType("now"), "date");
    EXPECT_FALSE(file.error);
}

// GetInteger of a real cuts toward zero (2.7 gives 2, -2.7 gives -2), unlike SetInteger, which
// rounds. Text with no number gives 0, and a leading number is read up to the first other
// character ("12.5xyz" gives 12.5). The boolean true reads as 0. An "&h" prefix is read as hex, so
// "&h10" gives 16. A value beyond 32 bits, such as 1e12, is clamped to INT32_MAX.
TEST_F(TypedValuesTest, NumbersConvertFromEveryScalarType) {
    root.SetDouble("real", 2.7);
    root.SetDouble("negative", -2.7);
    root.SetString("text", "abc");
    root.SetString("numeric", "12.5xyz");
    root.SetBoolean("flag", true);
    root.SetString("hex", "&h10");
    EXPECT_EQ(root.GetInteger("real"), 2);
    EXPECT_EQ(root.GetInteger("negative"), -2);
    EXPECT_EQ(root.GetInteger("text"), 0);
    EXPECT_DOUBLE_EQ(root.GetDouble("numeric"), 12.5);
    EXPECT_EQ(root.GetInteger("flag"), 0);
    EXPECT_EQ(root.GetInteger("hex"), 16);
    root.SetInteger("big", 1e12);
    EXPECT_EQ(root.GetInteger("big"), INT32_MAX);
}

// Reals are stored with enough digits to read back exactly equal, including 1e-300 and 0. Setting
// a real over a real is no mismatch.
TEST_F(TypedValuesTest, RealsRoundTripExactly) {
    for (double value : {0.1, -71.123456, 1e-300, 123456789.125, 0.0}) {
        root.SetDouble("r", value);
        EXPECT_EQ(root.GetDouble("r"), value) << value;
    }
    root.SetReal("r", 1.5);
    root.SetReal("r", 2.5);
    EXPECT_FALSE(file.error);
    EXPECT_DOUBLE_EQ(root.GetReal("r"), 2.5);
}

// Dates stored as strings are parsed by GetDate. A date alone means midnight. Single-digit months
// and days, and an hour on its own, are accepted. Time fields beyond their range are clamped:
// 99:75:61 gives 23:59:59. February 29 of 2000 is accepted.
TEST_F(TypedValuesTest, DatesAndColoursReadBack) {
    root.SetDate("d", {2008, 3, 5, 14, 7, 9});
    EXPECT_EQ(root.GetDate("d"), (PlistDate{2008, 3, 5, 14, 7, 9}));
    root.SetColor("c", {255, 8, 128});
    EXPECT_EQ(root.GetColor("c"), (PlistColor{255, 8, 128}));

    struct DateText {
        const char* text;
        PlistDate date;
    };
    const DateText readable[] = {
        {"2008-03-05", {2008, 3, 5, 0, 0, 0}},
        {"2008-03-05T14:07:09Z", {2008, 3, 5, 14, 7, 9}},
        {"2008-3-5T14", {2008, 3, 5, 14, 0, 0}},
        {"2000-02-29T23:59:59Z", {2000, 2, 29, 23, 59, 59}},
        {"2008-03-05T99:75:61Z", {2008, 3, 5, 23, 59, 59}},
    };
    for (const DateText& d : readable) {
        // Removing "t" before each write gives every SetString a new key.
        root.Remove("t");
        root.SetString("t", d.text);
        EXPECT_EQ(root.GetDate("t"), d.date) << d.text;
        EXPECT_FALSE(file.error) << d.text;
    }
}

// fromMonthDayYear reads month/day/year and refuses days a month lacks: 2/30, 4/31, and 2/29/1900,
// since 1900 is not a leap year. It also refuses months 0 and 13, years 0 and 10000, a missing
// year, letters and spaces. The leap day 2/29/2000 and 12/31/9999 are the accepted edges.
TEST_F(TypedValuesTest, OnlyRealCalendarDaysParse) {
    const char* rejected[] = {"2/30/2008", "2/29/1900", "13/1/2008", "0/1/2008", "4/31/2008",
                              "1/1/0",     "1/1/10000", "1/1",       "a/1/2008", "1/ 1/2008"};
    for (const char* text : rejected) EXPECT_FALSE(PlistDate::fromMonthDayYear(text)) << text;
    EXPECT_EQ(PlistDate::fromMonthDayYear("2/29/2000"), (PlistDate{2000, 2, 29, 0, 0, 0}));
    EXPECT_EQ(PlistDate::fromMonthDayYear("12/31/9999"), (PlistDate{9999, 12, 31, 0, 0, 0}));
}

// The exact messages are checked, including "a integer". A setter refuses a key of another type
// (data excepted). Scalar getters on the wrong scalar type return false, an empty colour or -1.
// Number and date getters on containers report "Illegal Type". GetValue and GetString on a
// container say the key does not exist. An impossible day still returns a date but sets the error
// flag. An append on a dictionary names the node "root".
TEST_F(TypedValuesTest, ErrorMessagesWordForWord) {
    root.SetInteger("n", 5);
    root.AddChild("StoredLocations.-2147483648");
    root.AddArray("list");
    root.SetDate("d", {2008, 3, 5, 0, 0, 0});
    root.SetString("bad", "2008-02-30");
    root.SetString("s", "x");

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"setter on another type", [&] { root.SetString("n", "x"); },
         "Type Mismatch: n is a integer"},
        {"colour on an integer", [&] { root.SetColor("n", {}); }, "Type Mismatch: n is a integer"},
        {"boolean of an integer", [&] { EXPECT_FALSE(root.GetBoolean("n")); },
         "Type Mismatch: n is a integer"},
        {"boolean of a container", [&] { EXPECT_FALSE(root.GetBoolean("list")); },
         "Type Mismatch: list is a array"},
        {"colour of an integer", [&] { EXPECT_EQ(root.GetColor("n"), PlistColor{}); },
         "Type Mismatch: n is a integer"},
        {"integer of a date", [&] { EXPECT_EQ(root.GetInteger("d"), -1); },
         "Type Mismatch: d is a date"},
        {"double of a date", [&] { EXPECT_EQ(root.GetDouble("d"), -1); },
         "Type Mismatch: d is a date"},
        {"integer of a container",
         [&] { EXPECT_EQ(root.GetInteger("StoredLocations.-2147483648"), 0); },
         "Illegal Type: StoredLocations.-2147483648 is a dict"},
        {"real of an array", [&] { EXPECT_EQ(root.GetReal("list"), 0); },
         "Illegal Type: list is a array"},
        {"date of a container", [&] { EXPECT_FALSE(root.GetDate("list")); },
         "Illegal Type: list is a array"},
        {"value of a container",
         [&] { EXPECT_EQ(root.GetValue("StoredLocations.-2147483648"), ""); },
         "Key StoredLocations.-2147483648 does not exist"},
        {"string of a container", [&] { EXPECT_EQ(root.GetString("list"), ""); },
         "Key list does not exist"},
        {"date of a bad day", [&] { EXPECT_TRUE(root.GetDate("bad")); },
         "Could not create date object from bad(2008-02-30)"},
        {"append on a dictionary", [&] { root.AppendString("a"); }, "root is not an array"},
    };
    for (const Case& c : cases) {
        // The flag and the message are cleared before each call, so each expectation checks only
        // the message that call produced.
        file.error = false;
        file.errorMessage.clear();
        c.call();
        EXPECT_TRUE(file.error) << c.name;
        EXPECT_EQ(file.errorMessage, c.message) << c.name;
    }
    EXPECT_EQ(root.GetInteger("n"), 5);  // the refused setters changed nothing
    EXPECT_EQ(root.GetType("n"), "integer");
    root.SetData("n", "x");  // data always stores
    EXPECT_EQ(root.GetType("n"), "data");
    EXPECT_EQ(root.GetData("n"), "x");
}

// Tag names are matched whatever their case. BOOLEAN is read as a boolean, DATE as a date, so
// GetDouble on it is a mismatch that returns -1, and String as a string whose text GetColor parses
// as FF, 80, 00.
TEST(TypedValuesReadTest, TypeNamesReadInAnyCaseAreTheirType) {
    auto file = plist_test::readText(plist_test::document(
        "<key>b</key><BOOLEAN>TRUE</BOOLEAN>\n<key>d</key><DATE>2008-03-05T14:07:09Z</DATE>\n"
        "<key>c</key><String>FF8000</String>\n"));
    plistDict& root = *file->root;
    EXPECT_TRUE(root.GetBoolean("b"));
    EXPECT_EQ(root.GetColor("c"), (PlistColor{255, 128, 0}));
    EXPECT_FALSE(file->error) << file->errorMessage;
    EXPECT_EQ(root.GetDouble("d"), -1);
    EXPECT_EQ(file->errorMessage, "Type Mismatch: d is a date");
    EXPECT_EQ(root.GetDate("d"), (PlistDate{2008, 3, 5, 14, 7, 9}));
    root.SetBoolean("b", false);  // the same type: stored, no mismatch
    EXPECT_FALSE(file->error) << file->errorMessage;
    EXPECT_FALSE(root.GetBoolean("b"));
}

// SetData over a key that holds a dictionary replaces the dictionary. The type becomes data, and
// child then returns null.
TEST_F(TypedValuesTest, DataOverAContainerReplacesIt) {
    root.child("box")->SetString("inner", "v");
    root.SetData("box", "flat");
    EXPECT_EQ(root.GetType("box"), "data");
    EXPECT_EQ(root.child("box"), nullptr);
}

}  // namespace
