// The list control and its persistence adapter: row moves, batched restores, and a list that
// goes through the property-list tree and comes back the same.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "plist/plist.h"
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"

namespace {

QStringList firstCells(const ui::ListBoxModel& rows) {
    QStringList cells;
    for (int row = 0; row < rows.size(); ++row) cells << rows.cell(row, 0);
    return cells;
}

void fill(ui::ListBox& list, const QStringList& calls) {
    for (const QString& call : calls) {
        list.rows().appendRow({call, call + "-grid", "1.5", "-2.5", call + " notes"});
    }
}

struct MoveCase {
    int from;
    int to;
    int landed;
    QStringList order;
};

TEST(ListBox, MovesARowBeforeTheRowAtTheTarget) {
    const MoveCase cases[] = {
        {0, 2, 1, {"B", "A", "C", "D"}},                                     // down: lands before C
        {0, 4, 3, {"B", "C", "D", "A"}},                                     // to the end
        {3, 0, 0, {"D", "A", "B", "C"}},                                     // up to the top
        {2, 1, 1, {"A", "C", "B", "D"}},  {1, 1, -1, {"A", "B", "C", "D"}},  // onto itself
        {1, 2, -1, {"A", "B", "C", "D"}},                                    // just below itself
        {4, 0, -1, {"A", "B", "C", "D"}},                                    // no such row
        {0, 5, -1, {"A", "B", "C", "D"}},
    };
    for (const MoveCase& c : cases) {
        ui::ListBox list(5);
        fill(list, {"A", "B", "C", "D"});
        EXPECT_EQ(list.rows().moveRow(c.from, c.to), c.landed) << c.from << " -> " << c.to;
        EXPECT_EQ(firstCells(list.rows()), c.order) << c.from << " -> " << c.to;
        for (int row = 0; row < 4; ++row) {
            // The whole row travels, not just its first cell.
            EXPECT_EQ(list.rows().cell(row, 4), c.order[row] + " notes");
            EXPECT_TRUE(list.rows().firstCellStartsWith(row, c.order[row]));
        }
    }
}

TEST(ListBox, PrefixScanFollowsEditsOfTheFirstCell) {
    ui::ListBox list(5);
    fill(list, {"Q1AB", "LONGCALL/P9", "K1"});
    list.rows().setCell(0, 0, "W1AW");
    list.rows().removeRow(2);
    EXPECT_TRUE(list.rows().firstCellStartsWith(0, u"W1"));
    EXPECT_FALSE(list.rows().firstCellStartsWith(0, u"Q1"));
    EXPECT_TRUE(list.rows().firstCellStartsWith(1, u"LONGCALL/P"));
    EXPECT_FALSE(list.rows().firstCellStartsWith(1, u"LONGCALL/PX"));
    EXPECT_FALSE(list.rows().firstCellStartsWith(2, u""));  // no such row
}

TEST(ListBox, RestoreThroughTheAdapterReachesTheViewInOneInsertion) {
    ui::ListBox list(5);
    list.setObjectName("StoredStations");
    QSignalSpy inserted(&list.rows(), &QAbstractItemModel::rowsInserted);
    {
        ui::ListBoxAdapter box(list);
        for (int row = 0; row < 1000; ++row) {
            box.addRow("C" + std::to_string(row));
            box.setCell(row, 4, "note");
        }
        box.setListIndex(500);
        EXPECT_EQ(box.rowCount(), 1000);
        EXPECT_EQ(box.text(), "C500");
        EXPECT_EQ(list.rows().rowCount(), 0);  // the view has not seen the rows yet
    }
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(list.rows().rowCount(), 1000);
    EXPECT_EQ(list.listIndex(), 500);
    EXPECT_EQ(list.rows().cell(999, 4), "note");
}

TEST(ListBox, SurvivesTheTreeWithCellsOrderAndSelectedRow) {
    plist file;
    ui::ListBox stored(5);
    stored.setObjectName("StoredStations");
    fill(stored, {"Q1AB", "Q2XY", "Q1CD"});
    stored.rows().setCell(1, 2, QString::fromUtf8("café & <b>"));
    stored.rows().moveRow(2, 0);
    stored.setListIndex(2);  // Q2XY
    file.root->SetListbox(ui::ListBoxAdapter(stored));

    ui::ListBox restored(5);
    restored.setObjectName("StoredStations");
    {
        ui::ListBoxAdapter box(restored);
        file.root->GetListbox(box, true);
    }
    ASSERT_EQ(restored.rows().size(), 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(restored.rows().cell(row, column), stored.rows().cell(row, column));
        }
    }
    EXPECT_EQ(restored.listIndex(), 2);
}

}  // namespace
