#include "views/OutlineInvalidation.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kOn = PT_ONCURVE;

// Scale 0.5 with the logical origin at client pixel (100, 300).
CViewMapping Map()
{
    CViewMapping m;
    m.originX = 100;
    m.originY = 300;
    m.scale = 0.5;
    return m;
}

QRect Span(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

} // namespace

TEST(OutlineInvalidationTest, PointsAndPiecesAreCoveredWithTheirMargins)
{
    CGlyphEditState record;
    auto &pts = record.m_charData.m_aPoints;
    const CViewMapping m = Map();
    const COutlineInvalidation none(m, record, false, 7, 15);
    EXPECT_TRUE(none.LastPiece().isEmpty());
    EXPECT_TRUE(none.LastSegment().isEmpty());
    EXPECT_TRUE(none.Point(0).isEmpty());

    // One point: the last piece and the last segment are that point alone.
    pts = {{40, 20, kOn | PT_FIRST}};
    const QRect one = Span(116, 286, 124, 294);     // (120, 290) with 4 pixels each way
    EXPECT_EQ(none.Point(0), one);
    EXPECT_EQ(none.LastPiece(), one);
    EXPECT_EQ(none.LastSegment(), one);
    // Point numbers widen the right edge by four characters and the bottom by a line.
    EXPECT_EQ(COutlineInvalidation(m, record, true, 7, 15).Point(0), Span(116, 286, 124 + 28, 294 + 15));

    // The piece a new point changes reaches back to the nearest on-curve point.
    pts = {{0, 0, kOn | PT_FIRST}, {200, 0, kOn}, {200, 200, 0}, {0, 200, 0}, {-40, 100, 0}};
    const COutlineInvalidation inv(m, record, false, 7, 15);
    EXPECT_EQ(inv.LastPiece(), Span(100 - 20 - 4, 200 - 4, 200 + 4, 300 + 4));
    EXPECT_EQ(inv.LastSegment(), Span(80 - 4, 200 - 4, 200 + 4, 250 + 4));
    pts[4].flags |= kOn;    // an on-curve point right before the last
    pts[3].flags |= kOn;
    EXPECT_EQ(inv.LastPiece(), Span(80 - 4, 200 - 4, 100 + 4, 250 + 4));
    EXPECT_EQ(inv.UnitRect(200, 0, 0, 200), Span(96, 196, 204, 304));
}

TEST(OutlineInvalidationTest, SelectionBoxAndSelectedPoints)
{
    CGlyphEditState record;
    record.m_rcSelBox = {0, 0, 200, 100};
    record.m_ptXformCenter = {100, 50};
    record.m_charData.m_aPoints = {{0, 0, kOn | PT_FIRST | PT_SELECTED}, {200, 0, kOn}, {200, 100, kOn | PT_SELECTED | PT_LAST}};
    const COutlineInvalidation inv(Map(), record, false, 7, 15);
    const std::vector<QRect> box = inv.SelectionBox();
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0], Span(100 - 23, 250 - 23, 200 + 23, 300 + 23));
    EXPECT_EQ(box[1], QRect(150 - 16, 275 - 16, 32, 32));
    const std::vector<QRect> marks = inv.SelectedPoints();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], QRect(96, 296, 8, 8));
    EXPECT_EQ(marks[1], QRect(196, 246, 8, 8));
}
