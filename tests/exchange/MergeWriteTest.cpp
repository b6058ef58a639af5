// Merging imported stations into a stored list, and what the writers give back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/Merge.h"
#include "exchange/Readers.h"
#include "exchange/StoredList.h"
#include "exchange/Writers.h"
#include "plist/plist.h"

namespace {

using exchange::Existing;
using exchange::ListKind;
using exchange::MergeCounts;
using exchange::Row;
using exchange::Station;

const Station kK1abcNew{"K1ABC", "FN31pr", "-72.708337", "41.729164", "new notes"};

TEST(Merge, RulesForCallsAlreadyStored) {
    const std::vector<Row> stored = {
        {"k1abc", "FN42ll", "-71.041670", "42.479165", ""},
        {"W2DEF", "FN20", "-74.041670", "40.479165", "kept notes"},
    };
    struct Case {
        const char* name;
        std::vector<Station> imported;
        Existing existing;
        std::vector<Row> rows;
        MergeCounts counts;
    };
    const Case cases[] = {
        {"update takes grid and position, fills empty notes",
         {kK1abcNew},
         Existing::Update,
         {{"k1abc", "FN31pr", "-72.708337", "41.729164", "new notes"}, stored[1]},
         {0, 1, 0}},
        {"update never overwrites notes",
         {{"w2def", "FN21", "-74.041670", "41.479165", "other"}},
         Existing::Update,
         {stored[0], {"W2DEF", "FN21", "-74.041670", "41.479165", "kept notes"}},
         {0, 1, 0}},
        {"update with the same data changes nothing",
         {{"W2DEF", "FN20", "-74.041670", "40.479165", ""}},
         Existing::Update,
         stored,
         {0, 0, 1}},
        {"keep leaves the stored row", {kK1abcNew}, Existing::Keep, stored, {0, 0, 1}},
        {"add puts a second row",
         {kK1abcNew},
         Existing::Add,
         {stored[0], stored[1], {"K1ABC", "FN31pr", "-72.708337", "41.729164", "new notes"}},
         {1, 0, 0}},
        {"add skips a grid the call already has",
         {{"K1ABC", "fn42LL", "-71.041670", "42.479165", ""}},
         Existing::Add,
         stored,
         {0, 0, 1}},
        {"a new call is added whatever the choice",
         {{"G4XYZ", "IO91", "-.041670", "51.479165", ""}},
         Existing::Keep,
         {stored[0], stored[1], {"G4XYZ", "IO91", "-.041670", "51.479165", ""}},
         {1, 0, 0}},
        {"the last record of a call wins, in the first one's place",
         {{"G4XYZ", "IO91", "a", "b", ""},
          {"N1N", "FN43", "c", "d", ""},
          {"g4xyz", "IO92", "e", "f", "last"}},
         Existing::Add,
         {stored[0], stored[1], {"g4xyz", "IO92", "e", "f", "last"}, {"N1N", "FN43", "c", "d", ""}},
         {2, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows = stored;
        EXPECT_EQ(exchange::merge(rows, c.imported, c.existing, ListKind::Stations), c.counts);
        EXPECT_EQ(rows, c.rows);
    }
}

// The preview is what the import will do, for each choice.
TEST(Merge, PreviewCountsWhatTheImportWillDo) {
    const std::vector<Row> stored = {{"K1ABC", "FN42ll", "-71.041670", "42.479165", ""},
                                     {"W2DEF", "FN20", "-74.041670", "40.479165", ""}};
    const std::vector<Station> imported = {{"K1ABC", "FN42LL", "", "", "", false},
                                           {"W2DEF", "FN21", "", "", "", false},
                                           {"G4XYZ", "IO91", "", "", "", false},
                                           {"G4XYZ", "IO92", "", "", "", false}};
    for (const Existing existing : {Existing::Update, Existing::Keep, Existing::Add}) {
        std::vector<Row> rows = stored;
        const MergeCounts counts = exchange::merge(rows, imported, existing, ListKind::Stations);
        EXPECT_EQ(exchange::preview(stored, imported, existing, ListKind::Stations), counts);
        EXPECT_EQ(counts.repeated, 1u);
    }
}

TEST(Merge, LocationsTakeFourColumns) {
    std::vector<Row> rows;
    exchange::merge(rows, {kK1abcNew}, Existing::Update, ListKind::Locations);
    EXPECT_EQ(rows, (std::vector<Row>{{"K1ABC", "FN31pr", "-72.708337", "41.729164"}}));
}

TEST(Writers, ExportThenImportGivesTheSameList) {
    // Imported rows, a hand-typed precise position and notes that need quoting.
    std::vector<Row> rows;
    exchange::merge(rows,
                    exchange::readFile(std::string(LOXALON_EXCHANGE_DATA) + "/mixed.adi").stations,
                    Existing::Add, ListKind::Stations);
    // Notes that look like ADIF must not make the CSV read as ADIF.
    rows.push_back({"PA0ABC", "JO22nc", "5.123456", "52.098765", "Piet, \"PA\" <club> <EOR>"});
    // What a list holds and a log would lose: a call twice ("add a second row"), a position a
    // few metres from its grid's centre, a short decimal text, blanks around notes, a row
    // without a grid.
    rows.push_back({"YU1AA", "KN04fl", "20.458333", "44.479165", "first"});
    rows.push_back({"YU1AA", "KN04gl", "20.541670", "44.479165", "second"});
    rows.push_back({"VE3AB", "FN03ds", "-79.5", "43.75", "  indented "});
    rows.push_back({"N0GRID", "", "", "", "typed, not yet placed"});
    for (const bool adif : {true, false}) {
        SCOPED_TRACE(adif ? "ADIF" : "CSV");
        const std::string text =
            adif ? exchange::writeAdif(rows) : exchange::writeCsv(rows, ListKind::Stations);
        const exchange::ReadResult back = exchange::read(text);
        EXPECT_TRUE(back.problems.empty()) << back.problems[0].reason;
        std::vector<Row> again;
        exchange::merge(again, back.stations, Existing::Add, ListKind::Stations);
        EXPECT_EQ(again, rows);
    }
    // LAT and LON only where the position says more than the grid.
    const std::string adif = exchange::writeAdif(rows);
    EXPECT_NE(adif.find("<LAT:11>N052 05.926 <LON:11>E005 07.407 "), std::string::npos);
    EXPECT_NE(adif.find("<CALL:4>DL1A <GRIDSQUARE:6>JO62qm <APP_LOXALON_LAT"), std::string::npos);
}

// An update may change a stored station, never blur it: a grid that holds the stored
// position adds nothing to it.
TEST(Merge, UpdateNeverMakesAStoredRowLessExact) {
    const Row stored = {"W1AW", "FN31pr", "-72.7275", "41.7142", "Hiram"};
    struct Case {
        const char* name;
        Station incoming;
        bool updated;
    };
    const Case cases[] = {
        {"centre of a 4-character grid around it",
         {"W1AW", "FN31", "-73.041670", "41.479165", ""},
         false},
        {"centre of the same 6-character grid",
         {"W1AW", "FN31pr", "-72.708338", "41.729164", ""},
         false},
        {"an exact position of its own", {"W1AW", "FN31pr", "-72.72", "41.72", ""}, true},
        {"another grid", {"W1AW", "FN42", "-71.041670", "42.479165", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows = {stored};
        const MergeCounts counts =
            exchange::merge(rows, {c.incoming}, Existing::Update, ListKind::Stations);
        EXPECT_EQ(exchange::preview({stored}, {c.incoming}, Existing::Update, ListKind::Stations),
                  counts);
        EXPECT_EQ(counts.updated, c.updated ? 1u : 0u);
        EXPECT_EQ(counts.kept, c.updated ? 0u : 1u);
        EXPECT_EQ(rows[0][1], c.updated ? c.incoming.grid : "FN31pr");
        EXPECT_EQ(rows[0][2], c.updated ? c.incoming.lon : "-72.7275");
    }
}

TEST(Writers, LocationsCsvHasItsOwnHeader) {
    const std::vector<Row> rows = {{"Home, QTH", "FN42ll", "-71.041670", "42.479165"}};
    const std::string csv = exchange::writeCsv(rows, ListKind::Locations);
    EXPECT_EQ(csv, "Name,Grid,Lon,Lat\r\n\"Home, QTH\",FN42ll,-71.041670,42.479165\r\n");
    std::vector<Row> back;
    exchange::merge(back, exchange::readCsv(csv).stations, Existing::Add, ListKind::Locations);
    EXPECT_EQ(back, (std::vector<Row>{{"Home, QTH", "FN42ll", "-71.041670", "42.479165"}}));
}

TEST(StoredList, RowsGoInAndOutOfThePreferencesTreeAsTheWindowKeepsThem) {
    plist file;
    std::vector<Row> rows = exchange::loadRows(*file.root, ListKind::Stations);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(file.root->Exists("StoredStations.-2147483648"));
    file.root->child("StoredStations.-2147483648")->SetString("default", "W2DEF");
    rows = {{"K1ABC", "FN42ll", "-71.041670", "42.479165", "a"}, {"W2DEF", "FN20", "", "", ""}};
    exchange::storeRows(*file.root, ListKind::Stations, rows);
    EXPECT_EQ(exchange::loadRows(*file.root, ListKind::Stations), rows);
    plistDict* list = file.root->child("StoredStations.-2147483648");
    EXPECT_EQ(list->GetString("default"), "W2DEF");
    EXPECT_EQ(list->child("elements")->index(1)->GetString("1"), "FN20");
}

// The windows that only show a list (the map, export) read it without adding what is missing.
TEST(StoredList, ReadingRowsChangesNothing) {
    plist file;
    EXPECT_TRUE(exchange::readRows(*file.root, ListKind::Stations).empty());
    EXPECT_FALSE(file.root->Exists("StoredStations.-2147483648"));
    const std::vector<Row> rows = {{"K1ABC", "FN42ll", "-71.041670", "42.479165", "a"},
                                   {"W2DEF", "FN20", "", "", ""}};
    exchange::storeRows(*file.root, ListKind::Stations, rows);
    // A short row (a hand-edited file) reads with empty cells, as the window reads it.
    plistDict* elements = file.root->child("StoredStations.-2147483648")->child("elements");
    elements->AppendArray();
    elements->index(2)->AppendString("N0CALL");
    const int32_t before = elements->count();
    const std::vector<Row> expected = {rows[0], rows[1], {"N0CALL", "", "", "", ""}};
    EXPECT_EQ(exchange::readRows(*file.root, ListKind::Stations), expected);
    EXPECT_EQ(elements->index(2)->count(), 1);
    EXPECT_EQ(elements->count(), before);
    EXPECT_EQ(exchange::loadRows(*file.root, ListKind::Stations), expected);
}

}  // namespace
