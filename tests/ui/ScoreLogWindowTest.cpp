// The "Score Log…" window on the real logs: opened from the File menu, its totals, the
// contacts table with the differences from the claims marked and explained, the rule chosen,
// the EDI file exported, and every control named and reached by keyboard.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include "UiTest.h"
#include "contest/Log.h"
#include "exchange/Grid.h"
#include "ui/contest/ScoreLogWindow.h"
#include "ui/exchange/FileMenu.h"
#include "ui/map/MapWindow.h"
#include "ui/map/WorkedSquaresLayer.h"

namespace {

using ui_test::UiTest;

const QString kData = QStringLiteral(LOXALON_SCORING_DATA);

class ScoreLogWindowTest : public UiTest {
  protected:
    ScoreLogWindow* openWith(const QStringList& files) {
        ScoreLogWindow* window = ScoreLogWindow::open();
        QStringList paths;
        for (const QString& file : files) paths << kData + QLatin1Char('/') + file;
        window->loadLogs(paths);
        return window;
    }

    // The row of the contacts model at that file line, or -1.
    static int rowOfLine(const ScoreLogWindow* window, int line) {
        const QStandardItemModel* model = window->contactsModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row, ScoreLogWindow::kLine)->text().toInt() == line) return row;
        return -1;
    }
};

TEST_F(ScoreLogWindowTest, OpensFromTheFileMenu) {
    QWidget host;
    auto* bar = new QMenuBar(&host);
    ui::exchange_ui::addFileMenu(bar);
    QAction* item = host.findChild<QAction*>(QStringLiteral("FileScoreLog"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_NE(ScoreLogWindow::instance(), nullptr);
    EXPECT_TRUE(ScoreLogWindow::instance()->isVisible());
}

TEST_F(ScoreLogWindowTest, TotalsAndContactsWithTheClaimsExplained) {
    ScoreLogWindow* window = openWith({QStringLiteral("E71W_144.edi")});
    EXPECT_EQ(window->Status->text(), QStringLiteral("70 QSOs, 23634 points, score 23634"));
    ASSERT_EQ(window->Bands->rowCount(), 2);  // 2m and the total
    EXPECT_EQ(window->Bands->item(0, 0)->text(), QStringLiteral("2m"));
    EXPECT_EQ(window->Bands->item(1, 0)->text(), QStringLiteral("Total"));
    EXPECT_EQ(window->contactsModel()->rowCount(), 71);
    EXPECT_GT(window->Claims->count(), 0);
    EXPECT_TRUE(window->Claims->item(0)->text().startsWith(QStringLiteral("E71W_144.edi: CQSOP")));

    const QStandardItemModel* model = window->contactsModel();
    const int rounded = rowOfLine(window, 41);
    ASSERT_GE(rounded, 0);
    EXPECT_EQ(model->item(rounded, ScoreLogWindow::kNote)->text(),
              QStringLiteral("QSOPoints 141, by the rule 142: rounded to the nearest km instead of "
                             "commenced"));
    EXPECT_NE(model->item(rounded, ScoreLogWindow::kCall)->background(), QBrush());
    // invalid_qso1's line 51 refused, its reason in the table.
    window->loadLogs({kData + QStringLiteral("/invalid_qso1.edi")});
    bool refusedShown = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, ScoreLogWindow::kNote)->text() ==
            QStringLiteral("bad locator KN14ZZ")) {
            refusedShown = model->item(row, ScoreLogWindow::kStatus)->text() == "refused";
        }
    }
    EXPECT_TRUE(refusedShown);

    // Sorted by distance, farthest first: numbers, not texts.
    window->Contacts->sortByColumn(ScoreLogWindow::kKm, Qt::DescendingOrder);
    const QAbstractItemModel* view = window->Contacts->model();
    EXPECT_EQ(view->index(0, ScoreLogWindow::kCall).data().toString(), QStringLiteral("OL4A"));
}

TEST_F(ScoreLogWindowTest, RuleChoiceRescoresAndEdiExports) {
    // A log of another station first: the second brings its own call, grid and rule.
    ScoreLogWindow* window = openWith({QStringLiteral("E71W_144.edi")});
    EXPECT_EQ(window->EdiCall->text(), "E71W");
    window->loadLogs({kData + QStringLiteral("/2020-arrl-june-vhf.cabrillo.txt")});
    EXPECT_EQ(window->Rule->currentText(), QStringLiteral("ARRL June VHF"));
    EXPECT_EQ(window->Status->text(),
              QStringLiteral("44 QSOs, 58 points x 13 multipliers, score 754"));
    EXPECT_EQ(window->EdiCall->text(), "W6REK/R");
    EXPECT_EQ(window->MyGrid->text(), "CM97");
    EXPECT_FALSE(window->Contacts->wordWrap());

    ASSERT_GT(window->EdiBand->count(), 0);
    window->EdiBand->setCurrentText(QStringLiteral("2m"));
    const QString path = config.path() + QStringLiteral("/rover.edi");
    ASSERT_TRUE(window->exportEdi(path));
    EXPECT_TRUE(window->Status->text().startsWith(QStringLiteral("Wrote 13 records to rover.edi")));
    const contest::Log back = contest::readLogFile(path.toStdU16String());
    EXPECT_EQ(back.myCall, "W6REK/R");
    EXPECT_EQ(back.myGrid, "CM97");
    EXPECT_EQ(back.contacts.size(), 13u);

    EXPECT_FALSE(window->exportEdi(config.path() + QStringLiteral("/missing/rover.edi")));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Could not write")));
}

// The squares that score, per band, on the map: filled over it where they are.
TEST_F(ScoreLogWindowTest, WorkedSquaresLayerOnTheMap) {
    ScoreLogWindow* window = openWith({QStringLiteral("E71W_144.edi")});
    ASSERT_EQ(ui::workedSquares().size(), 1u);
    EXPECT_EQ(ui::workedSquares()[0].band, "2m");
    EXPECT_EQ(ui::workedSquares()[0].squares.size(), 30u);  // the band's squares

    ui::MapCanvas canvas;
    canvas.resize(400, 400);
    canvas.renderer().setMyStation({43.8, 18.5}, QStringLiteral("JN93GT"));
    canvas.setView(map::MapView::around(600, canvas.size()));
    // KN04, worked: 2 degrees east and 1 north of JN93's corner, clear of my station's label.
    const exchange::Position kn04 = exchange::gridCentre("KN04");
    const QPoint inside =
        map::MapRenderer::toPixel(canvas.renderer().projection().forward({kn04.lat, kn04.lon}),
                                  canvas.size(), canvas.view())
            .toPoint();
    const QColor with = canvas.grab().toImage().pixelColor(inside);
    window->close();
    EXPECT_TRUE(ui::workedSquares().empty());
    const QColor without = canvas.grab().toImage().pixelColor(inside);
    EXPECT_NE(with, without);
}

TEST_F(ScoreLogWindowTest, EveryControlNamedAndReachedByKeyboard) {
    ScoreLogWindow* window = ScoreLogWindow::open();
    const QWidget* controls[] = {window->OpenLogs, window->Rule,    window->MyGrid,
                                 window->Bands,    window->Claims,  window->Contacts,
                                 window->EdiBand,  window->EdiCall, window->ExportEdi};
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->objectName().isEmpty());
        EXPECT_FALSE(control->accessibleName().isEmpty());
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
    }
}

// The packaged MASTER.SCP knows YT0B (line 40) and not 9A0V (line 42): only the second is
// marked, and the score stays what it was.
TEST_F(ScoreLogWindowTest, CallsNotInCheckPartialMarkedWithoutChangingTheScore) {
    ScoreLogWindow* window = openWith({QStringLiteral("E71W_144.edi")});
    EXPECT_EQ(window->Status->text(), QStringLiteral("70 QSOs, 23634 points, score 23634"));
    const QStandardItemModel* model = window->contactsModel();
    EXPECT_EQ(model->headerData(ScoreLogWindow::kCheckPartial, Qt::Horizontal).toString(),
              QStringLiteral("Check partial"));
    const int known = rowOfLine(window, 40);
    const int unknown = rowOfLine(window, 42);
    ASSERT_GE(known, 0);
    ASSERT_GE(unknown, 0);
    EXPECT_EQ(model->item(known, ScoreLogWindow::kCall)->text(), QStringLiteral("YT0B"));
    EXPECT_EQ(model->item(known, ScoreLogWindow::kCheckPartial)->text(), QString());
    EXPECT_EQ(model->item(unknown, ScoreLogWindow::kCall)->text(), QStringLiteral("9A0V"));
    EXPECT_EQ(model->item(unknown, ScoreLogWindow::kCheckPartial)->text(),
              QStringLiteral("not in check partial (possible busted call)"));
    EXPECT_EQ(model->item(unknown, ScoreLogWindow::kStatus)->text(), QStringLiteral("ok"));
}

}  // namespace
