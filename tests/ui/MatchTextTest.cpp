// The match area: where its lines break, and that a call is picked wherever it stands in a
// long list, after scrolling too.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "ui/stations/MatchText.h"

namespace {

struct Placed {
    qsizetype start;
    qsizetype end;  // one past the last character
};

// The words of text (runs between blanks) with their positions.
std::vector<Placed> words(const QString& text) {
    std::vector<Placed> found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = text.indexOf(u' ', i) < 0 ? text.size() : text.indexOf(u' ', i);
        if (end > i) found.push_back({i, end});
        i = end + 1;
    }
    return found;
}

class MatchTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        area.resize(521, 68);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    // Every character of [start, end) in view lies inside the viewport's width.
    void expectInsideWidth(qsizetype start, qsizetype end) {
        for (qsizetype i = start; i < end; ++i) {
            EXPECT_LE(area.cursorRect(i).right(), area.viewport()->width()) << "character " << i;
        }
    }
    ui::MatchText area;
};

TEST_F(MatchTextTest, BreaksBetweenCallsNeverInsideOne) {
    QString text;
    for (int i = 0; i < 500; ++i) text += QStringLiteral("K%1AB ").arg(i * 37 % 1000);
    area.setPlainText(text);
    EXPECT_EQ(area.toPlainText(), text);
    int lines = 0;
    int lastTop = -1;
    for (const Placed& word : words(text)) {
        EXPECT_EQ(area.cursorRect(word.start).top(), area.cursorRect(word.end - 1).top())
            << text.mid(word.start, word.end - word.start).toStdString();
        expectInsideWidth(word.start, word.end);
        lines += area.cursorRect(word.start).top() != lastTop;
        lastTop = area.cursorRect(word.start).top();
    }
    EXPECT_GT(lines, 20);
    EXPECT_EQ(area.verticalScrollBar()->maximum() + area.verticalScrollBar()->pageStep(), lines);
}

TEST_F(MatchTextTest, WordWiderThanALineBreaksAnywhere) {
    const QString text = QString(200, u'W') + QStringLiteral(" K1A ");
    area.setPlainText(text);
    expectInsideWidth(0, 200);
    EXPECT_LT(area.cursorRect(0).top(), area.cursorRect(199).top());
}

TEST_F(MatchTextTest, DoubleClickPicksTheCallUnderThePointerAfterScrolling) {
    QString text;
    for (int i = 0; i < 3000; ++i) text += QStringLiteral("Q%1XY ").arg(i);
    area.setPlainText(text);
    QSignalSpy changed(&area, &ui::MatchText::selectionChanged);
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(bar->maximum());
    const qsizetype last = text.lastIndexOf(QStringLiteral("Q2999XY"));
    const QRect onLast = area.cursorRect(last + 2);
    ASSERT_TRUE(area.viewport()->rect().contains(onLast.center()));
    QTest::mouseDClick(area.viewport(), Qt::LeftButton, {}, onLast.center());
    EXPECT_EQ(area.selectedText(), "Q2999XY");
    EXPECT_FALSE(changed.isEmpty());
    // The selected call is painted on the highlight (the top of its line lies above the
    // capital letters' glyphs), the call before it is not.
    const QImage shot = area.viewport()->grab().toImage();
    const QColor highlight = area.palette().color(
        area.hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    const QRect onFirst = area.cursorRect(last);
    const QRect before = area.cursorRect(last - 3);
    EXPECT_EQ(shot.pixelColor(onFirst.center().x(), onFirst.top() + 1), highlight);
    EXPECT_NE(shot.pixelColor(before.center().x(), before.top() + 1), highlight);
    area.clear();
    EXPECT_EQ(area.selectedText(), "");
    EXPECT_EQ(bar->maximum(), 0);
}

}  // namespace
