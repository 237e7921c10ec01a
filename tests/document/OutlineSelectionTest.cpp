/*
 * Checks the transforms and selection queries that COutlineSelection runs on a glyph edit record,
 * and the free function ConstrainTo45. A case builds a record from literal points, makes a
 * COutlineSelection on it, calls one or more operations and reads points, centre or box back from
 * that same record, which the selection object changes in place. Expected coordinates are worked
 * out by hand, so the rounding, truncating and clamping of the operations are part of what is
 * fixed here.
 */
#include "document/OutlineSelection.h"

#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

namespace {

// The centre is set directly and not derived from the points, so a case can put it anywhere, even
// outside the selection.
CGlyphEditState RecordWith(std::vector<COutlinePoint> points, CGlyphEditState::Point centre = {0, 0})
{
    CGlyphEditState record;
    record.m_charData.m_aPoints = std::move(points);
    record.m_ptXformCenter = centre;
    return record;
}

COutlinePoint Sel(int16_t x, int16_t y) { return {x, y, PT_ONCURVE | PT_SELECTED}; }

std::pair<int, int> XY(const COutlinePoint &pt) { return {pt.x, pt.y}; }

} // namespace

TEST(OutlineSelection, RotateRoundsHalfAwayFromZero)
{
    struct Case { int16_t x, y; double degrees; int ex, ey; };
    // Positive angles turn counter-clockwise about the centre (0, 0). Half a unit is added away
    // from zero before truncating: -0.707 becomes -1.207 and then -1. This also absorbs the tiny
    // error of cos 90 degrees, which is not exactly 0 in floating point.
    const Case cases[] = {
        {10, 0, 90, 0, 10},
        {1, 0, 45, 1, 1},         // 0.707 biased to 1.207
        {10, 0, -90, 0, -10},
        {-1, 0, 45, -1, -1},
        {10, 0, 180, -10, 0},
    };
    for (const Case &c : cases) {
        CGlyphEditState record = RecordWith({Sel(c.x, c.y), Pt(5, 5)});
        COutlineSelection(record).RotateSelection(c.degrees);
        EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(c.ex, c.ey)) << c.degrees;
        EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(5, 5)) << "unselected stays";
    }
}

TEST(OutlineSelection, SlantsMoveAwayFromTheCentreOnly)
{
    // tan 30 degrees is 0.577: 100 units away move 57 (truncated).
    CGlyphEditState record = RecordWith({Sel(110, 0), Sel(-90, 0), Sel(10, 50)}, {10, 0});
    COutlineSelection(record).SlantSelectionV(30);
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(110, 57));    // right goes up
    EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(-90, -57));   // left goes down
    EXPECT_EQ(XY(record.m_charData.m_aPoints[2]), std::make_pair(10, 50));     // above the centre

    CGlyphEditState level = RecordWith({Sel(0, 110), Sel(0, -90), Sel(70, 10)}, {0, 10});
    // The horizontal slant subtracts: 110 lies 100 above the centre's y of 10, so x goes from 0 to
    // -57, and -90 lies 100 below it, so x goes to 57.
    COutlineSelection(level).SlantSelectionH(30);
    EXPECT_EQ(XY(level.m_charData.m_aPoints[0]), std::make_pair(-57, 110));    // above goes left
    EXPECT_EQ(XY(level.m_charData.m_aPoints[1]), std::make_pair(57, -90));
    EXPECT_EQ(XY(level.m_charData.m_aPoints[2]), std::make_pair(70, 10));      // level stays
}

TEST(OutlineSelection, SlantDragsReadTheSnapshot)
{
    CGlyphEditState record = RecordWith({Sel(100, 10), Sel(-50, 0)}, {0, 0});
    // A copy taken before the drag. Each drag step below computes from it and not from the
    // record's current points, so steps do not add up as the pointer moves.
    const CCharData snapshot = record.m_charData;
    COutlineSelection selection(record);
    selection.SlantSelectionVByDrag(snapshot, 200, 0, 200, 100);   // slope 100/200
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(100, 60));
    EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(-50, -25));
    // The pointer straight above the centre puts every point back.
    selection.SlantSelectionVByDrag(snapshot, 200, 0, 0, 300);
    EXPECT_EQ(record.m_charData.m_aPoints, snapshot.m_aPoints);
    selection.SlantSelectionHByDrag(snapshot, 0, 100, 50, 100);     // slope 50/100
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(105, 10));
    // The pointer's y of 0 equals the centre's, so the slope 50/0 has no value and the point keeps
    // its x.
    EXPECT_EQ(selection.SlantPointHByDrag(0, 100, 50, 0, 3, 7).x, 3) << "level with the centre";
    // A rotation drag a quarter turn about the centre.
    selection.RotateSelectionByDrag(snapshot, 10, 0, 0, 10);
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(-10, 100));
    EXPECT_EQ(selection.RotatePointByDrag(10, 0, 0, 10, 20, 0).y, 20);
}

TEST(OutlineSelection, ScaleTruncatesAndMovesTheCentre)
{
    CGlyphEditState record = RecordWith({Sel(300, 0), Sel(101, 40)}, {100, 20});
    // The arguments are the fixed point, then numerator and denominator for x and for y. For the
    // first point x is 100 + 200 * 50 / 100 = 200 and y is 20 - 20 * 200 / 100 = -20.
    COutlineSelection(record).ScaleSelection(100, 20, 50, 100, 200, 100);
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(200, -20));
    EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(100, 60));   // 100.5 truncated
    EXPECT_EQ(record.m_ptXformCenter.x, 100);
    EXPECT_EQ(record.m_ptXformCenter.y, 20);

    // A zero denominator is refused rather than divided by.
    COutlineSelection(record).ScaleSelection(0, 0, 1, 0, 1, 1);
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(200, -20));
}

TEST(OutlineSelection, GeometryPastTheRangeSaturates)
{
    CGlyphEditState record = RecordWith({Sel(32000, -32000), Sel(-100, 100)}, {0, 0});
    COutlineSelection selection(record);
    selection.OffsetSelection(1000, -1000);
    // 32000 + 1000 = 33000 is past the 16-bit range and stops at 32767 instead of wrapping to a
    // negative value.
    EXPECT_EQ(XY(record.m_charData.m_aPoints[0]), std::make_pair(32767, -32768));
    EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(900, -900));
    selection.ScaleSelection(0, 0, 1000, 1, 1000, 1);
    EXPECT_EQ(XY(record.m_charData.m_aPoints[1]), std::make_pair(32767, -32768));
    // (The record's assignment copies the character only, so each case gets its own.)
    CGlyphEditState far = RecordWith({Sel(30000, 30000)}, {-30000, -30000});
    // The offset from the centre is (60000, 60000), itself too large for 16 bits. A quarter turn
    // makes it (-60000, 60000), which with the centre added gives (-90000, 30000); only x has to
    // be clamped.
    COutlineSelection(far).RotateSelection(90);
    EXPECT_EQ(XY(far.m_charData.m_aPoints[0]), std::make_pair(-32768, 30000));
    CGlyphEditState steep = RecordWith({Sel(30000, 0)}, {0, 0});
    COutlineSelection(steep).SlantSelectionV(80);
    EXPECT_EQ(steep.m_charData.m_aPoints[0].y, 32767);
    EXPECT_EQ(ConstrainTo45(32000, 0, 32767, 700).y, 767);
    EXPECT_EQ(ConstrainTo45(32000, 0, 32767, 800).x, 32767);
}

TEST(OutlineSelection, ConstrainTo45)
{
    struct Case { int bx, by, ex, ey; };
    // Near an axis the smaller offset drops to 0, as (10, 3) gives (10, 0). Near a diagonal the
    // shorter side grows to the longer one and keeps its sign, as (9, -10) gives (10, -10).
    const Case cases[] = {
        {10, 3, 10, 0}, {10, 8, 10, 10}, {-3, -10, 0, -10}, {0, 7, 0, 7},
        {-10, 8, -10, 10}, {-10, -9, -10, -10}, {9, -10, 10, -10}, {-10, 1, -10, 0},
        {2, 10, 0, 10},
    };
    for (const Case &c : cases) {
        const auto p = ConstrainTo45(0, 0, c.bx, c.by);
        EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.ex, c.ey)) << c.bx << "," << c.by;
    }
    const auto p = ConstrainTo45(100, 100, 110, 108);
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(110, 110));
}

TEST(OutlineSelection, SelectionBoxNeedsExtentOnBothAxes)
{
    CGlyphEditState record = RecordWith({Sel(5, 0), Sel(5, 9), Pt(100, 100)});
    record.m_rcSelBox = {1, 2, 3, 4};
    COutlineSelection selection(record);
    // Both selected points have x 5, so the box would have no width; the unselected (100, 100)
    // does not count.
    EXPECT_FALSE(selection.RecalcSelectionBox());
    EXPECT_EQ(record.m_rcSelBox.x2, 3) << "the stored box stays";
    record.m_charData.m_aPoints[1].x = -7;
    ASSERT_TRUE(selection.RecalcSelectionBox());
    EXPECT_EQ(record.m_rcSelBox.x1, -7);
    EXPECT_EQ(record.m_rcSelBox.y1, 0);
    EXPECT_EQ(record.m_rcSelBox.x2, 5);
    EXPECT_EQ(record.m_rcSelBox.y2, 9);
    selection.CenterTransform();
    EXPECT_EQ(record.m_ptXformCenter.x, -1);   // -2 / 2 truncates toward zero
    EXPECT_EQ(record.m_ptXformCenter.y, 4);

    // The anchors run row by row from the top left, y pointing up: 0 is the top left corner, 4 the
    // middle, 8 the bottom right.
    const auto a = selection.GetNineAnchors();
    EXPECT_EQ(std::make_pair(a[0].x, a[0].y), std::make_pair(-7, 9));
    EXPECT_EQ(std::make_pair(a[4].x, a[4].y), std::make_pair(-1, 4));
    EXPECT_EQ(std::make_pair(a[8].x, a[8].y), std::make_pair(5, 0));
    EXPECT_EQ(std::make_pair(a[3].x, a[3].y), std::make_pair(-7, 4));
}

TEST(OutlineSelection, TransformBoxNeedsWholeContoursUnlessPartSelection)
{
    const auto square = ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true);
    auto other = ClosedContour({{200, 0}, {200, 50}, {250, 0}});
    other[1].flags |= PT_SELECTED;
    CGlyphEditState record = RecordWith(Join(square, other));
    COutlineSelection selection(record);
    EXPECT_FALSE(selection.IsWholeContourSelection());
    EXPECT_FALSE(selection.CanShowTransformBox(false));
    EXPECT_TRUE(selection.CanShowTransformBox(true));
    record.m_charData.m_aPoints[5].flags &= ~PT_SELECTED;
    EXPECT_TRUE(selection.IsWholeContourSelection());
    selection.RefreshSelectionBox(true, false);
    EXPECT_TRUE(record.m_bBoxShown);
    EXPECT_EQ(record.m_ptXformCenter.x, 50);

    // Three points on one line get no box with part selection either.
    record = RecordWith({Sel(0, 0), Sel(0, 10), Sel(0, 20)});
    EXPECT_FALSE(COutlineSelection(record).CanShowTransformBox(true));
    CGlyphEditState empty;
    EXPECT_FALSE(COutlineSelection(empty).IsWholeContourSelection());
}

TEST(OutlineSelection, JoinAndCutNeedTwoPoints)
{
    auto points = Join(ClosedContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), ClosedContour({{20, 0}, {20, 9}, {30, 0}}));
    // Indices 0 to 3 are the square and 4 to 6 the triangle. Each call builds a new record from
    // points, so no selection carries over to the next call.
    auto check = [&](std::vector<int> selected, bool join, bool cut) {
        CGlyphEditState record = RecordWith(points);
        for (int i : selected)
            record.m_charData.m_aPoints[i].flags |= PT_SELECTED;
        COutlineSelection s(record);
        EXPECT_EQ(s.CanJoinContours(), join) << ::testing::PrintToString(selected);
        EXPECT_EQ(s.CanCutContour(), cut) << ::testing::PrintToString(selected);
    };
    check({0, 4}, true, false);
    check({0, 2}, false, true);
    check({1, 2}, false, false);     // neighbours
    check({0, 3}, false, true);
    check({0, 2, 4}, false, false);
    check({0}, false, false);
}
