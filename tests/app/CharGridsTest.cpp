// The geometry of the character list and of the gaiji code picker: rows, layout,
// scrolling and hit tests, as plain arithmetic.
#include "app/chartable/ChrTblGrid.h"
#include "app/codeselect/GaijiCodeGrid.h"
#include "document/CharData.h"

#include <gtest/gtest.h>

namespace {

TEST(ChrTblRows, TheRowsOfEachGrid)
{
    const CChrTblRows japanese(false, FONT_JAPANESE);
    ASSERT_EQ(japanese.Count(), 602);
    EXPECT_EQ(japanese.CodeKind(), CODE_SJIS);
    struct Case {
        int row;
        uint16_t start;
    };
    for (const Case &c : {Case{0, 0x20}, Case{13, 0xF0}, Case{14, 0x8140}, Case{25, 0x81F0}, Case{26, 0x8240},
                          Case{385, 0x9FF0}, Case{386, 0xE040}, Case{565, 0xEEF0}, Case{566, 0xFA40},
                          Case{601, 0xFCF0}})
        EXPECT_EQ(japanese.Start(c.row), c.start) << c.row;

    const CChrTblRows oneByte(false, FONT_SYMBOL);
    EXPECT_EQ(oneByte.Count(), 14);
    EXPECT_EQ(oneByte.Start(13), 0xF0);
    const CChrTblRows unicode(true, FONT_JAPANESE);
    EXPECT_EQ(unicode.Count(), 4096);
    EXPECT_EQ(unicode.Start(4095), 0xFFF0);
    EXPECT_EQ(unicode.CodeKind(), CODE_UNICODE);
}

TEST(ChrTblLayout, CellWidthByWidthType)
{
    EXPECT_EQ(ChrTblCellWidth(0, 33), 33);
    EXPECT_EQ(ChrTblCellWidth(1, 33), 49);
    EXPECT_EQ(ChrTblCellWidth(2, 33), 66);
}

CChrTblLayout Layout(int rows, int width, int height)
{
    CChrTblLayout layout;
    layout.cellWidth = 40;
    layout.rowHeight = 30;
    layout.rows = rows;
    layout.Fit(width, height);
    return layout;
}

TEST(ChrTblLayout, ColumnsScrollOnlyWhenTheyDoNotFit)
{
    // All 16 columns fit: no horizontal scrolling, always from column 0.
    CChrTblLayout wide = Layout(602, 50 + 16 * 40, 400);
    EXPECT_EQ(wide.visibleColumns, 0);
    EXPECT_FALSE(wide.ScrollColumns(ChrTblScroll::LineDown));
    wide.firstColumn = 5;
    wide.Fit(50 + 16 * 40, 400);
    EXPECT_EQ(wide.firstColumn, 0);

    // Four columns; scrolled to the last one, a wider window keeps it in view.
    CChrTblLayout narrow = Layout(602, 50 + 4 * 40 + 39, 400);
    EXPECT_EQ(narrow.visibleColumns, 4);
    EXPECT_TRUE(narrow.ScrollColumns(ChrTblScroll::Bottom));
    EXPECT_EQ(narrow.firstColumn, 12);
    narrow.Fit(50 + 6 * 40, 400);
    EXPECT_EQ(narrow.firstColumn, 10);
    EXPECT_EQ(narrow.firstColumn + narrow.visibleColumns, 16);
    // A window narrower than one column still shows one.
    EXPECT_EQ(Layout(602, 20, 400).visibleColumns, 1);
}

TEST(ChrTblLayout, RowsScrollInsideTheirRange)
{
    // Six rows in view of 602: the first row shown goes from 0 to 596.
    CChrTblLayout layout = Layout(602, 800, 44 + 6 * 30 + 29);
    ASSERT_EQ(layout.visibleRows, 6);
    EXPECT_EQ(layout.LastFirstRow(), 596);
    struct Step {
        ChrTblScroll action;
        int position;
        int firstRow;
        bool moved;
    };
    const Step steps[] = {
        {ChrTblScroll::LineUp, 0, 0, false},    {ChrTblScroll::PageDown, 0, 6, true},
        {ChrTblScroll::Thumb, 590, 590, true},  {ChrTblScroll::PageDown, 0, 596, true},
        {ChrTblScroll::LineDown, 0, 596, false}, {ChrTblScroll::Thumb, 9999, 596, false},
        {ChrTblScroll::Top, 0, 0, true},         {ChrTblScroll::Bottom, 0, 596, true},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(layout.ScrollRows(s.action, s.position), s.moved) << int(s.action);
        EXPECT_EQ(layout.firstRow, s.firstRow) << int(s.action);
    }
    // The wheel: a step down moves toward the end, a step up back.
    EXPECT_FALSE(layout.WheelRows(-1));
    EXPECT_TRUE(layout.WheelRows(2));
    EXPECT_EQ(layout.firstRow, 594);
}

TEST(ChrTblLayout, TheWheelDoesNothingWhenEveryRowFits)
{
    CChrTblLayout layout = Layout(14, 800, 44 + 14 * 30);
    EXPECT_EQ(layout.visibleRows, 0);
    EXPECT_FALSE(layout.WheelRows(-1));
    EXPECT_FALSE(layout.ScrollRows(ChrTblScroll::PageDown));
    EXPECT_EQ(layout.firstRow, 0);
}

TEST(ChrTblLayout, ScrollIntoViewMovesAsLittleAsNeeded)
{
    // Six rows and four columns in view of 602 rows and 16 columns.
    struct Case {
        int column, row;
        int firstColumn, firstRow;
        bool moved;
    };
    const Case cases[] = {
        {4, 22, 3, 20, false},  // already shown
        {7, 25, 4, 20, true},   // one past the last shown: the next one
        {2, 19, 2, 19, true},   // one before the first
        {15, 601, 12, 596, true},
        {0, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        CChrTblLayout layout = Layout(602, 50 + 4 * 40, 44 + 6 * 30);
        layout.ScrollRows(ChrTblScroll::Thumb, 20);
        layout.ScrollColumns(ChrTblScroll::Thumb, 3);
        EXPECT_EQ(layout.ScrollIntoView(c.column, c.row), c.moved) << c.column << "," << c.row;
        EXPECT_EQ(layout.firstColumn, c.firstColumn) << c.column << "," << c.row;
        EXPECT_EQ(layout.firstRow, c.firstRow) << c.column << "," << c.row;
    }
    CChrTblLayout all = Layout(14, 800, 44 + 14 * 30);
    EXPECT_FALSE(all.ScrollIntoView(15, 13));
}

TEST(ChrTblLayout, HitTest)
{
    CChrTblLayout layout = Layout(14, 50 + 16 * 40, 400);
    using Cell = std::optional<std::pair<int, int>>;
    EXPECT_EQ(layout.HitTest(49, 100), Cell());
    EXPECT_EQ(layout.HitTest(100, 43), Cell());
    EXPECT_EQ(layout.HitTest(50, 44), Cell({0, 0}));
    EXPECT_EQ(layout.HitTest(50 + 15 * 40 + 39, 44 + 13 * 30 + 29), Cell({15, 13}));
    EXPECT_EQ(layout.HitTest(50 + 16 * 40, 44), Cell());      // past the last column
    EXPECT_EQ(layout.HitTest(60, 44 + 14 * 30), Cell());      // past the last row

    CChrTblLayout scrolled = Layout(602, 50 + 4 * 40, 44 + 6 * 30);
    scrolled.ScrollRows(ChrTblScroll::Thumb, 14);
    scrolled.ScrollColumns(ChrTblScroll::Thumb, 3);
    EXPECT_EQ(scrolled.HitTest(50 + 40, 44), Cell({4, 14}));
}

TEST(GaijiCodeGrid, ShiftJisRows)
{
    const CGaijiCodeGrid grid(false, 1880);
    EXPECT_EQ(grid.Rows(), 120);
    EXPECT_EQ(grid.RowStart(0), 0xF040);
    EXPECT_EQ(grid.RowStart(12), 0xF140);
    EXPECT_EQ(grid.RowStart(119), 0xF9F0);
    EXPECT_EQ(grid.CellCode(3, 15), std::nullopt);       // F07F
    EXPECT_EQ(grid.CellCode(4, 0), 0xF080);
    EXPECT_EQ(grid.CellCode(119, 12), 0xF9FC);
    EXPECT_EQ(grid.CellCode(119, 13), std::nullopt);     // FD, FE, FF
    EXPECT_EQ(grid.CellCode(120, 0), std::nullopt);
    // F9FC opens with the last six rows in view; F040 at the top.
    EXPECT_EQ(grid.FirstRowFor(0xF9FC), 114);
    EXPECT_EQ(grid.FirstRowFor(0xF040), 0);
    EXPECT_EQ(grid.FirstRowFor(0xF155), 13);
    EXPECT_EQ(InitialGaijiCode(0x8140, false), 0xF9FC);
    EXPECT_EQ(InitialGaijiCode(0x8140, true), 0x8140);
}

TEST(GaijiCodeGrid, UnicodeRowsByGlyphCount)
{
    const CGaijiCodeGrid small(true, 1880);
    EXPECT_EQ(small.Rows(), 118);
    EXPECT_EQ(small.CellCode(117, 7), 0xE757);
    EXPECT_EQ(small.CellCode(117, 8), std::nullopt);
    EXPECT_EQ(small.FirstRowFor(0xE757), 112);
    const CGaijiCodeGrid large(true, 6400);
    EXPECT_EQ(large.Rows(), 400);
    EXPECT_EQ(large.CellCode(117, 8), 0xE758);
    EXPECT_EQ(large.CellCode(399, 15), 0xF8FF);
    EXPECT_EQ(large.ClampFirstRow(-3), 0);
    EXPECT_EQ(large.ClampFirstRow(399), 394);
}

TEST(GaijiCodeGrid, SwitchingTheCodeKind)
{
    EXPECT_EQ(SwitchGaijiCodeKind(0xF040, true), 0xE000);
    EXPECT_EQ(SwitchGaijiCodeKind(0xE000, false), 0xF040);
    EXPECT_EQ(SwitchGaijiCodeKind(0xE757, false), 0xF9FC);
    EXPECT_EQ(SwitchGaijiCodeKind(0xE758, false), 0xF9FC);    // no Shift-JIS code: the last one
}

} // namespace
