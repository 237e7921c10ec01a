/*
 * Exercises the tool choice commands and the contour commands (join, cut, mirror, centre, align)
 * on an outline held by a recording site. Each test fills the site's character data, sends
 * commands and reads the result back from the same data. Command objects are made afresh for each
 * call, so whatever must last between two commands has to live in the site. Rebuilt outlines are
 * compared by the old index of each point, and flags are compared as exact values where contour
 * ends matter.
 */
#include "document/ToolCommands.h"
#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

namespace {

class ToolCommandsTest : public ::testing::Test {
protected:
    CRecordingPointSite site;
    CCharData &Data() { return site.record.m_charData; }
    std::vector<COutlinePoint> &Points() { return Data().m_aPoints; }
    CToolCommands Tools() { return CToolCommands(site); }
    CContourCommands Contours() { return CContourCommands(site); }

    // Indices of the points by position, to compare a rebuilt outline with the old one.
    std::vector<int> Order(const std::vector<COutlinePoint> &old)
    {
        // Points are matched by position alone and the first match wins, so the old outline needs
        // distinct positions. A point that was duplicated shows up as the same index twice, and
        // one with an unknown position is left out.
        std::vector<int> order;
        for (const COutlinePoint &p : Points())
            for (int i = 0; i < int(old.size()); ++i)
                if (old[i].x == p.x && old[i].y == p.y) {
                    order.push_back(i);
                    break;
                }
        return order;
    }
    void Select(std::initializer_list<int> indices)
    {
        // Adds to the selection; points selected earlier stay selected until a test clears them.
        for (int i : indices)
            Points()[i].flags |= PT_SELECTED;
    }
};

// Signed area (shoelace, y up): positive counter-clockwise.
long Area(const std::vector<COutlinePoint> &points, int s, int e)
{
    // The sum is not halved, so the result is twice the area. The trapezoid (0,0), (0,100),
    // (100,100), (200,0) gives -30000: clockwise, with an area of 15000.
    long a = 0;
    for (int i = s; i <= e; ++i) {
        // The last point pairs with the first, which closes the contour.
        const COutlinePoint &p = points[i], &q = points[i == e ? s : i + 1];
        a += long(p.x) * q.y - long(q.x) * p.y;
    }
    return a;
}

} // namespace

TEST_F(ToolCommandsTest, ChoosingTwiceMakesSticky)
{
    Tools().OnToolCommand(32818);
    EXPECT_EQ(Data().m_nTool, TOOL_RECTANGLE);
    EXPECT_FALSE(Data().m_bStickyTool);
    Tools().OnToolCommand(32818);
    EXPECT_TRUE(Data().m_bStickyTool);
    // The pens and the line leave the flag as it was.
    Tools().OnToolCommand(32786);
    EXPECT_EQ(Data().m_nTool, TOOL_ONCURVE_PEN);
    EXPECT_TRUE(Data().m_bStickyTool);
    // The pencil, unlike the pens, clears the flag when newly chosen.
    Tools().OnToolCommand(33012);
    EXPECT_FALSE(Data().m_bStickyTool);
}

TEST_F(ToolCommandsTest, RectangleCommandResetsItsStyleAndPalettesKeepTheTool)
{
    // Both styles start away from 0 so that a reset would show; only the rectangle's may change.
    Data().m_nRectStyle = 7;
    Data().m_nEllipseStyle = 3;
    Tools().OnToolCommand(32818);
    EXPECT_EQ(Data().m_nRectStyle, 0);
    EXPECT_EQ(Data().m_nEllipseStyle, 3);
    EXPECT_TRUE(Tools().OnShapeStyleCommand(32876));
    EXPECT_EQ(Data().m_nRectStyle, 5);
    EXPECT_TRUE(Tools().OnShapeStyleCommand(32879));
    EXPECT_EQ(Data().m_nEllipseStyle, 7);
    EXPECT_EQ(Data().m_nTool, TOOL_RECTANGLE);
    // A false result means that the id is not one of the style commands handled here.
    EXPECT_FALSE(Tools().OnShapeStyleCommand(32872));
}

TEST_F(ToolCommandsTest, ToolCommandsDeselectButSelectKeepsTheSelection)
{
    Points() = ClosedContour({{0, 0}, {0, 10}, {10, 10}}, true);
    Tools().OnToolCommand(32773);
    EXPECT_TRUE(Points()[0].IsSelected());
    Tools().OnToolCommand(33017);
    EXPECT_TRUE(Points()[0].IsSelected());
    // The line command comes last because it is the one that drops the selection the two before it
    // must keep.
    Tools().OnToolCommand(32821);
    EXPECT_FALSE(Points()[0].IsSelected());
}

TEST_F(ToolCommandsTest, HandRemembersThePreviousTool)
{
    Data().m_nTool = TOOL_ELLIPSE;
    // Set beforehand, so that the first choice of the hand can be seen to clear it.
    Data().m_bStickyTool = true;
    Tools().OnToolCommand(33017);
    EXPECT_EQ(Data().m_nTool, TOOL_HAND);
    EXPECT_EQ(Data().m_nPrevTool, TOOL_ELLIPSE);
    EXPECT_FALSE(Data().m_bStickyTool);
    Tools().OnToolCommand(33017);
    EXPECT_TRUE(Data().m_bStickyTool);
    // Choosing the hand while it is active must not store the hand as its own previous tool, or
    // the ellipse would be forgotten.
    EXPECT_EQ(Data().m_nPrevTool, TOOL_ELLIPSE);
}

TEST_F(ToolCommandsTest, EnabledStatesFollowTheOutline)
{
    struct Outline { const char *name; std::vector<COutlinePoint> points; bool newContour; };
    const Outline outlines[] = {
        {"empty", {}, true},
        {"closed", ClosedContour({{0, 0}, {0, 10}, {10, 10}}), true},
        {"open", {Pt(0, 0, 0x0101), Pt(5, 5)}, false},
    };
    // select, off-curve pen, rectangle, pencil, guide, insert, eraser, line
    const int ids[] = {32773, 32776, 32818, 33012, 33009, 33007, 33010, 32821};
    // One row per outline, one column per id. Insert and eraser need existing points; while a
    // contour is being drawn, only the off-curve pen and the line stay enabled.
    const bool expected[][8] = {
        {true, false, true, true, true, false, false, true},
        {true, false, true, true, true, true, true, true},
        {false, true, false, false, false, false, false, true},
    };
    for (int o = 0; o < 3; ++o) {
        Points() = outlines[o].points;
        Data().m_bNewContour = outlines[o].newContour;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(Tools().UpdateToolCommand(ids[k]).enabled, expected[o][k]) << outlines[o].name << " " << ids[k];
    }
    Data().m_nTool = TOOL_LINE;
    EXPECT_TRUE(Tools().UpdateToolCommand(32821).checked);
    EXPECT_FALSE(Tools().UpdateToolCommand(32773).checked);
}

TEST_F(ToolCommandsTest, JoinTwoSquaresAtOneAndFive)
{
    Points() = Join(ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}),
                    ClosedContour({{20, 20}, {20, 80}, {80, 80}, {80, 20}}));
    const auto old = Points();
    Select({1, 5});
    ASSERT_TRUE(Contours().CanJoinContours());
    Contours().OnJoinContours();
    // The path follows the first square to 1, crosses to 5, goes once round the second square back
    // to 5, returns to 1 and finishes the first. Points 1 and 5 each occur twice, making 8 + 2 =
    // 10.
    EXPECT_EQ(Order(old), (std::vector<int>{0, 1, 5, 6, 7, 4, 5, 1, 2, 3}));
    for (int i = 0; i < int(Points().size()); ++i) {
        // The result is a single contour, so the inner first and last marks must be gone, and the
        // exact values show that the selection is cleared too.
        EXPECT_EQ(Points()[i].flags, i == 0 ? 0x0101 : i == 9 ? 0x0201 : 0x0001) << i;
    }
    EXPECT_TRUE(Data().m_bChanged);
    EXPECT_EQ(site.record.m_aUndo.size(), 1u);
}

TEST_F(ToolCommandsTest, JoinAtTheLastPointOfTheSecondContour)
{
    // The contours hold the indices 0 to 2, 3 to 5 and 6 to 8, so the join skips over the middle
    // one and starts at the end of the third.
    Points() = Join(Join(ClosedContour({{0, 0}, {0, 100}, {100, 100}}), ClosedContour({{500, 0}, {500, 9}, {509, 9}})),
                    ClosedContour({{20, 20}, {20, 80}, {80, 80}}));
    const auto old = Points();
    Select({0, 8});
    Contours().OnJoinContours();
    // 0, then B = 8, straight on with sB = 6 .. B, A again and the rest of the first;
    // the contour between follows.
    EXPECT_EQ(Order(old), (std::vector<int>{0, 8, 6, 7, 8, 0, 1, 2, 3, 4, 5}));
    // The joined contour has 3 + 3 + 2 = 8 points and ends at index 7, which moves the start of
    // the middle contour from 3 to 8.
    EXPECT_EQ(Points()[7].flags, 0x0201);
    EXPECT_EQ(Points()[8].flags, 0x0101);
}

TEST_F(ToolCommandsTest, CutAtOneAndFour)
{
    Points() = ClosedContour({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 50}, {100, 0}});
    const auto old = Points();
    Select({1, 4});
    ASSERT_TRUE(Contours().CanCutContour());
    Contours().OnCutContour();
    // The first contour keeps 0 and 1, then jumps to 4 and 5; the second takes 1 to 4. Both cut
    // points belong to both contours, so six points become eight.
    EXPECT_EQ(Order(old), (std::vector<int>{0, 1, 4, 5, 1, 2, 3, 4}));
    const uint16_t flags[] = {0x0101, 0x0001, 0x0001, 0x0201, 0x0101, 0x0001, 0x0001, 0x0201};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Points()[i].flags, flags[i]) << i;
}

TEST_F(ToolCommandsTest, JoinAndCutNeedTheirSelections)
{
    // A square, a triangle and a contour still being drawn (after an undo the tool is select).
    Points() = Join(Join(ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}),
                         ClosedContour({{20, 20}, {20, 80}, {80, 80}})),
                    {Pt(200, 0, 0x0101), Pt(200, 50), Pt(250, 50), Pt(250, 0)});
    Data().m_bNewContour = false;
    Data().m_nContourStart = 7;
    struct Case { std::vector<int> selected; bool join, cut; };
    // The contours start at 0, 4 and 7. A cut needs two points of one closed contour that are not
    // neighbours, a join needs one point in each of two closed contours, and the one being drawn
    // at 7 allows neither.
    const Case cases[] = {
        {{0, 2}, false, true}, {{0, 1}, false, false}, {{0, 4}, true, false}, {{0}, false, false},
        {{0, 2, 4}, false, false}, {{7, 9}, false, false}, {{0, 8}, false, false},
    };
    for (const Case &c : cases) {
        for (COutlinePoint &p : Points())
            p.flags &= ~PT_SELECTED;
        for (int i : c.selected)
            Points()[i].flags |= PT_SELECTED;
        EXPECT_EQ(Contours().CanJoinContours(), c.join);
        EXPECT_EQ(Contours().CanCutContour(), c.cut);
    }
    // Points 0 and 2 allowed a cut above, so the refusal here comes from the line tool alone.
    Data().m_nTool = TOOL_LINE;
    for (COutlinePoint &p : Points())
        p.flags &= ~PT_SELECTED;
    Select({0, 2});
    EXPECT_FALSE(Contours().CanCutContour());
}

TEST_F(ToolCommandsTest, JoinAndCutMoveTheStartOfAContourBeingDrawn)
{
    const auto square = [](int16_t x) { return ClosedContour({{x, 0}, {x, 100}, {int16_t(x + 100), 100}, {int16_t(x + 100), 0}}); };
    const std::vector<COutlinePoint> open = {Pt(500, 0, 0x0101), Pt(500, 50), Pt(550, 50)};
    struct Case { bool join; std::vector<COutlinePoint> points; int a, b; };
    const Case cases[] = {
        {true, Join(Join(square(0), square(200)), open), 1, 5},
        {false, Join(square(0), open), 0, 2},
    };
    for (const Case &c : cases) {
        Points() = c.points;
        Data().m_bNewContour = false;
        // The start is an index into the whole list, and both commands insert two points ahead of
        // it. In the join case it goes from 8 to 10, in the cut case from 4 to 6.
        Data().m_nContourStart = int(c.points.size() - open.size());
        for (COutlinePoint &p : Points())
            p.flags &= ~PT_SELECTED;
        Select({c.a, c.b});
        c.join ? Contours().OnJoinContours() : Contours().OnCutContour();
        ASSERT_EQ(Points().size(), c.points.size() + 2) << c.join;
        EXPECT_EQ(Data().m_nContourStart, int(Points().size() - open.size())) << c.join;
        EXPECT_EQ(Points()[size_t(Data().m_nContourStart)], open[0]) << c.join;
    }
}

TEST_F(ToolCommandsTest, MirrorKeepsTheWindingAndTheFirstPoint)
{
    for (bool horizontal : {true, false}) {
        Points() = ClosedContour({{0, 0}, {0, 100}, {100, 100}, {200, 0}}, true);
        // A reflection alone would flip the sign of the area, so the point order has to be
        // reversed as well, with the first point staying first.
        const long before = Area(Points(), 0, 3);
        site.record.m_bBoxShown = true;
        site.record.m_ptXformCenter = {100, 50};
        if (horizontal)
            Contours().OnMirrorHorizontal();
        else
            Contours().OnMirrorVertical();
        EXPECT_EQ(Area(Points(), 0, 3), before) << horizontal;
        // About the centre (100, 50), x becomes 200 - x and y becomes 100 - y, so point 0 lands at
        // (200, 0) or (0, 100).
        EXPECT_EQ(Points()[0].x, horizontal ? 200 : 0);
        EXPECT_EQ(Points()[0].y, horizontal ? 0 : 100);
        EXPECT_EQ(Points()[0].flags & PT_FIRST, PT_FIRST);
        EXPECT_EQ(Points()[3].flags & PT_LAST, PT_LAST);
    }
}

TEST_F(ToolCommandsTest, MirrorSaturatesFarFromTheCentre)
{
    Points() = ClosedContour({{-30000, 0}, {-30000, 10}, {0, 10}}, true);
    site.record.m_bBoxShown = true;
    site.record.m_ptXformCenter = {10000, 0};
    Contours().OnMirrorHorizontal();
    for (const COutlinePoint &p : Points())
        EXPECT_GT(p.x, 0);
    // The mirrored value is 2 * 10000 + 30000 = 50000, beyond the 16-bit range. Wrapped round it
    // would be -15536, which the loop above would catch.
    EXPECT_EQ(Points()[0].x, 32767);
}

TEST_F(ToolCommandsTest, CentreLeftRightAndTopBottom)
{
    Points() = ClosedContour({{100, 0}, {301, 10}, {200, 40}}, true);
    Contours().OnCenterLeftRight(1000);
    // The outline spans 100 to 301, with its middle at about 200, so centring in 1000 shifts it by
    // 300. It then spans 400 to 601, whose middle is exactly half of 1001.
    EXPECT_EQ(Points()[0].x, 400);
    EXPECT_EQ(Points()[1].x, 601);
    const size_t history = site.record.m_aUndo.size();
    Contours().OnCenterLeftRight(1001);   // already centred: no entry
    EXPECT_EQ(site.record.m_aUndo.size(), history);

    Data().m_bLockTopBottom = false;
    Data().m_nTopLine = 800;
    Data().m_nBottomLine = 200;
    Contours().OnCenterTopBottom(0, 0);
    // Unlocked, the target comes from the two lines: (800 - 200) / 2 = 300. The outline is 40
    // high, so its lowest point ends 20 below that.
    EXPECT_EQ(Points()[0].y, 300 - 20);
    Data().m_bLockTopBottom = true;
    Contours().OnCenterTopBottom(1000, 0);
    // Locked, the arguments are used instead: half of 1000 is 500, and the top point ends 20 above
    // it.
    EXPECT_EQ(Points()[2].y, 500 + 20);
}

TEST_F(ToolCommandsTest, AlignToolFollowsTheSelection)
{
    Points() = ClosedContour({{0, 0}, {0, 10}, {10, 10}});
    EXPECT_FALSE(Contours().UpdateAlignCommand(TOOL_VERT_ALIGN).enabled);
    Select({1});
    Contours().OnAlignVertical();
    EXPECT_EQ(Data().m_nTool, TOOL_VERT_ALIGN);
    const CCommandState vertical = Contours().UpdateAlignCommand(TOOL_VERT_ALIGN);
    EXPECT_TRUE(vertical.enabled && vertical.checked);
    const CCommandState horizontal = Contours().UpdateAlignCommand(TOOL_HORZ_ALIGN);
    EXPECT_TRUE(horizontal.enabled && !horizontal.checked);
    Points()[1].flags &= ~PT_SELECTED;
    // This query also changes state: with nothing selected it puts the tool back to select, so it
    // has to run before the check below.
    EXPECT_FALSE(Contours().UpdateAlignCommand(TOOL_VERT_ALIGN).enabled);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
}
