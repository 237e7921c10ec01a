/*
 * Exercises the edits a dragged metric line makes to a CCharData: dropping the origin line shifts
 * the points and alters the advance width, while moving a line clamps the new value before storing
 * it. A guide case checks the offset at which a slanted guide passes through the pointer. In the
 * limits test one CCharData runs through all the moves, so their order matters.
 */
#include "views/MetricLines.h"

#include <gtest/gtest.h>

TEST(MetricLines, OriginDropShiftsEveryPoint)
{
    struct Case { int x; int shift; uint16_t advance; };
    // A drop at 700 lies beyond the width of 600 and counts as 600: the points shift by -600 and
    // the width becomes 0.
    const Case cases[] = {{50, -50, 550}, {700, -600, 0}, {-20, 20, 620}};
    for (const Case &c : cases) {
        CCharData data;
        data.m_nAdvanceWidth = 600;
        data.m_aPoints = {{100, 0, 0x0101}, {-32760, 5, 0x0201}};
        EXPECT_EQ(DropOriginLine(data, c.x, true), c.advance) << c.x;
        EXPECT_EQ(data.m_aPoints[0].x, 100 + c.shift);
        EXPECT_EQ(data.m_aPoints[1].x, std::max(-32768, -32760 + c.shift));   // saturates
        EXPECT_EQ(data.m_nVertCenter, c.advance / 2);
    }
}

TEST(MetricLines, DragsKeepTheirLimits)
{
    CCharData data;
    data.m_nAdvanceWidth = 600;
    data.m_nTopLine = 800;
    data.m_nBottomLine = 200;
    int16_t origin = 0;
    EXPECT_EQ(MoveMetricLine(data, MetricLine::Centre, 300, 0, true, origin), uint16_t(600));
    EXPECT_EQ(MoveMetricLine(data, MetricLine::Centre, -5, 0, true, origin), uint16_t(0));
    EXPECT_EQ(data.m_nVertCenter, -5);
    EXPECT_EQ(MoveMetricLine(data, MetricLine::Centre, 40, 0, false, origin), std::nullopt);
    EXPECT_EQ(MoveMetricLine(data, MetricLine::Advance, -30, 0, true, origin), uint16_t(0));
    EXPECT_EQ(MoveMetricLine(data, MetricLine::Advance, 70000, 0, false, origin), uint16_t(65535));
    MoveMetricLine(data, MetricLine::Origin, 70000, 0, false, origin);
    EXPECT_EQ(origin, 32767);
    // Top and bottom have opposite signs: a stored bottom of 200 lies at y -200, where the drag to
    // -500 stops.
    MoveMetricLine(data, MetricLine::Top, 0, -500, false, origin);
    EXPECT_EQ(data.m_nTopLine, -200);   // not below the bottom line
    MoveMetricLine(data, MetricLine::Bottom, 0, 100, false, origin);
    EXPECT_EQ(data.m_nBottomLine, 200);  // not above the top line
    MoveMetricLine(data, MetricLine::Bottom, 0, -300, false, origin);
    EXPECT_EQ(data.m_nBottomLine, 300);
}

TEST(MetricLines, GuideKeepsItsAngleThroughThePointer)
{
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 0), true, 120, 999), 120);
    // At 45 degrees the guide rises as fast as x, so the offset is 300 - 100.
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 45), false, 100, 300), 200);
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 30), true, 100, 300), 273);   // 100 + 300 tan 30
}
