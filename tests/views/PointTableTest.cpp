/*
 * Checks the point table in two layers: CPointTable, which maps rows, parses typed values and
 * moves the edited cell, and CGridView, the widget that puts a text editor on top of it. The table
 * works directly on the record it is given, so a commit changes the record's points and adds an
 * undo snapshot. BeginCellEdit chooses the cell, EndCellEdit commits text to it, and Navigate
 * commits first and then moves. The first shown row is brought back into range by UpdateScrollBar,
 * which the tests call after changing the row or the point count.
 */
#include "views/GridView.h"
#include "views/PointTable.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Point i is (10 * i, -i), so a value read from the wrong row or column shows up at once: row 3
// holds 30 and -3.
CGlyphEditState RecordOf(int points)
{
    CGlyphEditState r;
    for (int i = 0; i < points; ++i)
        r.m_charData.m_aPoints.push_back({int16_t(i * 10), int16_t(-i), uint16_t(PT_ONCURVE | (i == 0 ? PT_FIRST : 0))});
    // back() on an empty vector is undefined, hence the test for zero points.
    if (points > 0)
        r.m_charData.m_aPoints.back().flags |= PT_LAST;
    // Stores the untouched points as the first snapshot, the state that Undo returns to after one
    // edit.
    r.PushUndo(r.m_charData);
    return r;
}

struct TableFixture : ::testing::Test {
    // Declared before the table that points to it, so it is destroyed after the table.
    CGlyphEditState record = RecordOf(30);
    CPointTable table;
    int changes = 0;
    void SetUp() override
    {
        table.SetRecord(&record);
        table.SetFontMetrics(7, 15);     // rows of 18 pixels
        table.SetClientHeight(18 * 11);  // 10 rows below the header
        table.onPointChanged = [this] { ++changes; };
    }
};

TEST_F(TableFixture, ListsExactlyTheRecordsPoints)
{
    EXPECT_EQ(table.m_nRowsPerPage, 10);
    const CPointTable::ScrollBar bar = table.UpdateScrollBar();
    // The maximum is the last index, n - 1, with a page of 10. The highest first row is therefore
    // 30 - 10 = 20.
    EXPECT_EQ(bar.maximum, 29);
    EXPECT_EQ(bar.page, 10);
    // Rows map to points from the first shown row; nothing past the last point.
    EXPECT_EQ(table.RowAt({5, 5}), -1);       // the header
    EXPECT_EQ(table.RowAt({5, 18}), 0);
    table.m_nFirstRow = 25;
    table.UpdateScrollBar();
    EXPECT_EQ(table.m_nFirstRow, 20);         // clamped to n - P
    // y = 181 lies in the tenth row below the header, and 20 + 9 = 29.
    EXPECT_EQ(table.RowAt({5, 18 * 10 + 1}), 29);
    record.m_charData.m_aPoints.resize(3);
    table.UpdateScrollBar();
    EXPECT_EQ(table.m_nFirstRow, 0);
    // Three points fit on one page, so the first row returns to 0. y = 72 falls in the fourth row,
    // which has no point.
    EXPECT_EQ(table.RowAt({5, 18 * 4}), -1);
}

TEST_F(TableFixture, NumberColumnWidensWithThePointCount)
{
    // The width is the digits of the count plus two characters: 999 needs 5, or 35 pixels at 7
    // each, and 1000 needs 6.
    for (const auto &[count, chars] : {std::pair{999, 5}, {1000, 6}, {9999, 6}, {10000, 7}}) {
        record.m_charData.m_aPoints.resize(size_t(count));
        EXPECT_EQ(table.NumberWidth(), chars * 7) << count;
    }
}

TEST_F(TableFixture, TypedValueCommitsWithAnUndoSnapshot)
{
    EXPECT_EQ(table.BeginCellEdit(3, false), QStringLiteral("-3"));
    const size_t undoBefore = record.m_aUndo.size();
    // Retyping the current value must add neither a snapshot nor a notification; the counts below
    // rely on it.
    EXPECT_EQ(table.EndCellEdit(QStringLiteral("-3")), CPointTable::CommitResult::Nothing);
    EXPECT_EQ(table.EndCellEdit(QStringLiteral("+120")), CPointTable::CommitResult::Changed);
    EXPECT_EQ(record.m_charData.m_aPoints[3].y, 120);
    EXPECT_TRUE(record.m_charData.m_bChanged);
    ASSERT_EQ(record.m_aUndo.size(), undoBefore + 1);
    // The snapshot is taken after the change, so the newest entry already holds 120 and Undo goes
    // back to the one before it.
    EXPECT_EQ(record.m_aUndo.back().m_aPoints[3].y, 120);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(record.Undo());
    EXPECT_EQ(record.m_charData.m_aPoints[3].y, -3);
    // "+" or "-" alone read as 0, as atoi does.
    EXPECT_EQ(table.EndCellEdit(QStringLiteral("-")), CPointTable::CommitResult::Changed);
    EXPECT_EQ(record.m_charData.m_aPoints[3].y, 0);
}

TEST_F(TableFixture, OutOfRangeValuesAreRefused)
{
    table.BeginCellEdit(2, true);
    // Coordinates are 16-bit. A value outside -32768..32767 is refused whole, neither clamped nor
    // wrapped, and the point keeps its 20.
    for (const char *text : {"99999", "32768", "-32769"}) {
        EXPECT_EQ(table.EndCellEdit(QString::fromLatin1(text)), CPointTable::CommitResult::Refused) << text;
        EXPECT_EQ(record.m_charData.m_aPoints[2].x, 20) << text;
    }
    EXPECT_EQ(table.EndCellEdit(QStringLiteral("32767")), CPointTable::CommitResult::Changed);
    EXPECT_EQ(table.EndCellEdit(QStringLiteral("-32768")), CPointTable::CommitResult::Changed);
    EXPECT_EQ(record.m_charData.m_aPoints[2].x, -32768);
    // Only the two accepted values notify; the three refused ones do not.
    EXPECT_EQ(changes, 2);
}

TEST_F(TableFixture, NavigationKeysMoveTheEditedCell)
{
    CPointTable::CommitResult result;
    table.BeginCellEdit(0, true);
    EXPECT_EQ(table.Navigate(TableKey::Tab, QStringLiteral("0"), result), 0);
    EXPECT_FALSE(table.m_bEditX);
    // Tab from y returns to x in the same row and does not go on to the next one.
    EXPECT_EQ(table.Navigate(TableKey::Tab, QStringLiteral("0"), result), 0);
    EXPECT_TRUE(table.m_bEditX);
    EXPECT_EQ(table.Navigate(TableKey::Down, QStringLiteral("5"), result), 1);
    EXPECT_EQ(result, CPointTable::CommitResult::Changed);
    EXPECT_EQ(record.m_charData.m_aPoints[0].x, 5);
    EXPECT_TRUE(record.m_charData.m_aPoints[1].IsSelected());
    EXPECT_EQ(table.Navigate(TableKey::PageDown, QStringLiteral("10"), result), 11);
    // Row 1 plus a page of 10 is row 11; to show it as the last of 10 rows, the first must be 11 -
    // 9 = 2.
    EXPECT_EQ(table.m_nFirstRow, 2);           // kept visible
    EXPECT_EQ(table.Navigate(TableKey::End, QStringLiteral("110"), result), 29);
    EXPECT_EQ(table.Navigate(TableKey::Down, QStringLiteral("7"), result), 29);   // stays at the end
    EXPECT_EQ(record.m_charData.m_aPoints[29].x, 7);                                // but commits
    EXPECT_EQ(table.Navigate(TableKey::Home, QStringLiteral("7"), result), 0);
    EXPECT_EQ(table.m_nFirstRow, 0);
    // At the first row Up stays put, as Down does at the last.
    EXPECT_EQ(table.Navigate(TableKey::Up, QStringLiteral("5"), result), 0);
}

TEST_F(TableFixture, SelectingARowDeselectsTheRestAndHidesTheBox)
{
    // Two points start selected, so replacing the selection can be told apart from adding to it.
    record.m_charData.m_aPoints[4].flags |= PT_SELECTED;
    record.m_charData.m_aPoints[7].flags |= PT_SELECTED;
    record.m_bBoxShown = true;
    table.SelectRow(6);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(record.m_charData.m_aPoints[size_t(i)].IsSelected(), i == 6) << i;
    EXPECT_FALSE(record.m_bBoxShown);
}

TEST(GridViewTest, CellEditorFiltersCharactersAndCommitsOnEnter)
{
    CGlyphEditState record = RecordOf(5);
    CGridView view;
    view.resize(200, 300);
    view.SetRecord(&record);
    view.SetShown(true);
    view.show();
    int changed = 0;
    QObject::connect(&view, &CGridView::pointChanged, [&] { ++changed; });
    view.BeginCellEdit(1, true);
    CGridCellEdit *edit = view.CellEdit();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("a-1b2x"));
    // Letters are dropped one key at a time and the rest keeps its order.
    EXPECT_EQ(edit->text(), QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(record.m_charData.m_aPoints[1].x, -12);
    EXPECT_EQ(changed, 1);
    // Return commits and moves down a row in the same column, so the editor now shows x of point
    // 2, which is 20.
    EXPECT_EQ(view.Table().m_nEditRow, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(view.Table().m_bEditX);
    EXPECT_EQ(edit->text(), QStringLiteral("-2"));

    // The table paints nothing while its pane is closed.
    QImage image(view.size(), QImage::Format_RGB32);
    // The image is never filled here, so the white pixel expected below has to come from
    // PaintTable itself.
    view.SetShown(false);
    view.PaintTable(image);
    EXPECT_EQ(image.pixel(3, 3), 0xFFFFFFFFu);
    view.SetShown(true);
    view.PaintTable(image);
    EXPECT_NE(image.pixel(3, 3), 0xFFFFFFFFu);
}

} // namespace
