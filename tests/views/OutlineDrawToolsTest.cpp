/*
 * Drives COutlineToolController with synthetic mouse steps and compares the resulting points,
 * history size, chosen tool and capture. A test writes the tool into the character data, Run turns
 * its steps into CMouseInput values for the matching handlers, and the recording host keeps the
 * record and a log of calls such as repaints. All of this state lasts through a test, so later
 * steps build on earlier ones, and a test clears what it needs fresh. The last test calls
 * ZoomForRect directly, without the controller.
 */
#include "views/OutlineToolController.h"

#include "RecordingViewHost.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

enum class Step { Press, Move, Release, DblClk };

// One mouse step in font units (scale 1) with the keys held.
struct MouseStep {
    Step step;
    int x, y;
    bool shift = false, ctrl = false, alt = false;
};

using PointList = std::vector<std::tuple<int, int, int>>;

struct DrawToolsTest : ::testing::Test {
    CRecordingViewHost host;
    // The controller takes host when it is built, and members are initialised in the order they
    // are declared, so host must stay above it.
    COutlineToolController controller{host};

    CCharData &Data() { return host.record.m_charData; }
    std::vector<COutlinePoint> &Points() { return Data().m_aPoints; }
    // Writes the character data directly and tells the controller nothing, so the controller can
    // notice a changed tool only at its next event.
    void Tool(int tool, bool sticky = false)
    {
        Data().m_nTool = tool;
        Data().m_bStickyTool = sticky;
    }
    void Run(std::initializer_list<MouseStep> steps)
    {
        for (const MouseStep &s : steps) {
            // Device is called without a host object and so cannot follow host.scale: the
            // coordinates are font units only while the scale is 1.
            CMouseInput in{CRecordingViewHost::Device(s.x, s.y), s.shift, s.ctrl, s.alt};
            // The button is already up when a release arrives. Moves count as made with it held,
            // even those between two polygon clicks.
            in.leftButton = s.step != Step::Release;
            switch (s.step) {
            case Step::Press: controller.OnLButtonDown(in); break;
            case Step::Move: controller.OnMouseMove(in); break;
            case Step::Release: controller.OnLButtonUp(in); break;
            case Step::DblClk: controller.OnLButtonDblClk(in); break;
            }
        }
    }
    // A click: press and release at one place.
    void Click(int x, int y, bool shift = false)
    {
        Run({{Step::Press, x, y, shift}, {Step::Release, x, y, shift}});
    }
    // Flattens the points so that a whole outline compares at once. In the flags 0x0001 marks an
    // on-curve point, 0x0100 the first of a contour, 0x0200 its last and 0x0400 a selected one.
    PointList List()
    {
        PointList out;
        for (const COutlinePoint &p : Points())
            out.emplace_back(p.x, p.y, p.flags);
        return out;
    }
    size_t History() const { return host.record.m_aUndo.size(); }
};

} // namespace

TEST_F(DrawToolsTest, RectangleForEachStyle)
{
    struct Case { int style; MouseStep release; PointList expected; };
    // The plain style goes up the left side first. Ctrl at the release reverses that order just as
    // SHAPE_COUNTERCLOCKWISE does, which is why each case carries its own release step.
    const Case cases[] = {
        {0, {Step::Release, 100, 50}, {{0, 0, 0x0101}, {0, 50, 1}, {100, 50, 1}, {100, 0, 0x0201}}},
        {0, {Step::Release, 100, 50, false, true}, {{0, 0, 0x0101}, {100, 0, 1}, {100, 50, 1}, {0, 50, 0x0201}}},
        {SHAPE_COUNTERCLOCKWISE, {Step::Release, 100, 50}, {{0, 0, 0x0101}, {100, 0, 1}, {100, 50, 1}, {0, 50, 0x0201}}},
        // Square: the longer side, 100.
        {SHAPE_SQUARE, {Step::Release, 100, 50}, {{0, 0, 0x0101}, {0, 100, 1}, {100, 100, 1}, {100, 0, 0x0201}}},
        // From the centre (0, 0).
        {SHAPE_FROM_CENTER, {Step::Release, 100, 50}, {{-100, -50, 0x0101}, {-100, 50, 1}, {100, 50, 1}, {100, -50, 0x0201}}},
        {SHAPE_SQUARE | SHAPE_FROM_CENTER | SHAPE_COUNTERCLOCKWISE, {Step::Release, 100, 50},
         {{-100, -100, 0x0101}, {100, -100, 1}, {100, 100, 1}, {-100, 100, 0x0201}}},
    };
    for (const Case &c : cases) {
        Points().clear();
        Tool(TOOL_RECTANGLE);
        Data().m_nRectStyle = c.style;
        Run({{Step::Press, 0, 0}, {Step::Move, 100, 50}, c.release});
        EXPECT_EQ(List(), c.expected) << c.style;
        EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
        // The finished shape is a closed contour, so the next point drawn has to start another
        // one.
        EXPECT_TRUE(Data().m_bNewContour);
    }
}

TEST_F(DrawToolsTest, RectangleKeysAtTheMoves)
{
    // Shift squares at each move; Alt draws from the centre at the moves and the release.
    Tool(TOOL_RECTANGLE);
    Run({{Step::Press, 0, 0}, {Step::Move, 30, -10, true}, {Step::Release, 30, -10, true}});
    // The longer side is 30 and the drag went down, so the square reaches from y 0 to y -30. The
    // contour still begins at its lower left corner, not at the press.
    EXPECT_EQ(List(), (PointList{{0, -30, 0x0101}, {0, 0, 1}, {30, 0, 1}, {30, -30, 0x0201}}));
    Points().clear();
    Tool(TOOL_RECTANGLE);
    Run({{Step::Press, 50, 50}, {Step::Move, 70, 60, false, false, true}, {Step::Release, 70, 60, false, false, true}});
    // The press is the centre and the pointer is (20, 10) away, which gives 50 - 20 to 50 + 20
    // across and 50 - 10 to 50 + 10 up.
    EXPECT_EQ(List(), (PointList{{30, 40, 0x0101}, {30, 60, 1}, {70, 60, 1}, {70, 40, 0x0201}}));
}

TEST_F(DrawToolsTest, EllipseForEachStyle)
{
    // Each quarter has two off-curve points, 44 units along the tangent from the on-curve ones:
    // 107 + 44 = 151 and 107 - 44 = 63. The contour ends on an off-curve point, hence the last
    // flag 0x0200 without the on-curve bit.
    struct Case { int style; PointList expected; };
    const Case cases[] = {
        {0, {{0, 107, 0x0101}, {0, 151, 0}, {63, 214, 0}, {107, 214, 1}, {151, 214, 0}, {214, 151, 0},
             {214, 107, 1}, {214, 63, 0}, {151, 0, 0}, {107, 0, 1}, {63, 0, 0}, {0, 63, 0x0200}}},
        {SHAPE_COUNTERCLOCKWISE,
         {{0, 107, 0x0101}, {0, 63, 0}, {63, 0, 0}, {107, 0, 1}, {151, 0, 0}, {214, 63, 0},
          {214, 107, 1}, {214, 151, 0}, {151, 214, 0}, {107, 214, 1}, {63, 214, 0}, {0, 151, 0x0200}}},
        // A circle from the centre (107, 107) through (214, 150): radius 107.
        {SHAPE_SQUARE | SHAPE_FROM_CENTER,
         {{0, 107, 0x0101}, {0, 151, 0}, {63, 214, 0}, {107, 214, 1}, {151, 214, 0}, {214, 151, 0},
          {214, 107, 1}, {214, 63, 0}, {151, 0, 0}, {107, 0, 1}, {63, 0, 0}, {0, 63, 0x0200}}},
    };
    for (const Case &c : cases) {
        Points().clear();
        Tool(TOOL_ELLIPSE, true);
        Data().m_nEllipseStyle = c.style;
        const bool centre = c.style & SHAPE_FROM_CENTER;
        const int sx = centre ? 107 : 0, sy = centre ? 107 : 0;
        // From the centre the pointer is 107 across but only 43 up, so the circle comes out right
        // only if the longer distance is taken.
        const int ex = 214, ey = centre ? 150 : 214;
        Run({{Step::Press, sx, sy}, {Step::Move, ex, ey}, {Step::Release, ex, ey}});
        EXPECT_EQ(List(), c.expected) << c.style;
        EXPECT_EQ(Data().m_nTool, TOOL_ELLIPSE);   // sticky
    }
}

TEST_F(DrawToolsTest, ShapeOfZeroSizeAddsNothing)
{
    Tool(TOOL_RECTANGLE);
    Run({{Step::Press, 10, 10}, {Step::Release, 10, 10}});
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(History(), 0u);
    // Nothing was made, so the tool stays chosen although it is not sticky.
    EXPECT_EQ(Data().m_nTool, TOOL_RECTANGLE);
}

TEST_F(DrawToolsTest, PenClosesOnlyWithThreePoints)
{
    Tool(TOOL_ONCURVE_PEN, true);
    Click(0, 0);
    Click(100, 0);
    Click(0, 0);   // the start of a contour of two points: a third point instead
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {0, 0, 1}}));
    EXPECT_FALSE(Data().m_bNewContour);
    // Takes the extra point away by hand. The contour is still open with two points, so the next
    // click adds the third that closing needs.
    Points().pop_back();
    Click(100, 100);
    Click(0, 0);
    // The closing click adds no point: it sets the last flag on (100, 100).
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0x0201}}));
    EXPECT_TRUE(Data().m_bNewContour);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);   // even when sticky
}

TEST_F(DrawToolsTest, OffCurvePenAndDoubleClick)
{
    Tool(TOOL_ONCURVE_PEN);
    Click(0, 0);
    Tool(TOOL_OFFCURVE_PEN);
    Click(50, 100);
    Tool(TOOL_ONCURVE_PEN);
    // The double click's first click places the point; the second press adds none.
    Run({{Step::Press, 100, 0}, {Step::Release, 100, 0}, {Step::DblClk, 100, 0}, {Step::Release, 100, 0}});
    // Changing pens leaves the contour open, so the three points share one contour, with a single
    // first flag and a single last flag.
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {50, 100, 0}, {100, 0, 0x0201}}));
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
    EXPECT_EQ(History(), 4u);   // three points and the close
}

TEST_F(DrawToolsTest, PolygonClosesByClickOrDoubleClick)
{
    Tool(TOOL_POLYGON, true);
    Click(0, 0);
    // The capture outlasts the button's release, because one polygon runs over several clicks.
    EXPECT_TRUE(host.captured);
    Run({{Step::Move, 100, 3, true}});   // the band follows, constrained
    // Shift levels the segment from (0, 0), so the click at y 3 puts its point at y 0.
    Click(100, 3, true);
    Click(100, 100);
    EXPECT_EQ(History(), 0u);   // no entry per point
    Click(0, 0);
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0x0201}}));
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(Data().m_nTool, TOOL_POLYGON);   // sticky
    EXPECT_EQ(History(), 1u);

    Points().clear();
    Tool(TOOL_POLYGON, true);
    Click(0, 0);
    Click(100, 0);
    Run({{Step::Press, 50, 80}, {Step::Release, 50, 80}, {Step::DblClk, 50, 80}, {Step::Release, 50, 80}});
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {50, 80, 0x0201}}));
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);   // a double click ends even a sticky polygon
    EXPECT_FALSE(host.captured);
}

TEST_F(DrawToolsTest, LineContinuesAndCloses)
{
    // This tool is not sticky, yet it stays chosen while the contour is open. Otherwise the second
    // drag, which sets no tool, would draw nothing.
    Tool(TOOL_LINE);
    Run({{Step::Press, 0, 0}, {Step::Move, 100, 0}, {Step::Release, 100, 0}});
    // A press on the last point continues without doubling it.
    Run({{Step::Press, 100, 0}, {Step::Move, 100, 100}, {Step::Release, 100, 100}});
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 1}}));
    // Released on the first point: closed.
    Run({{Step::Press, 100, 100}, {Step::Move, 0, 0}, {Step::Release, 0, 0}});
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0x0201}}));
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
    // One entry for each drag, including the closing one that adds no point.
    EXPECT_EQ(History(), 3u);
}

TEST_F(DrawToolsTest, PensLinesAndShapesRepaintOnlyWhatTheyAdd)
{
    using Calls = std::vector<std::string>;
    auto repaints = [&] {
        Calls out;
        for (const std::string &c : host.calls)
            if (c.rfind("invalidate", 0) == 0)
                out.push_back(c);
        // Emptying the log makes each check see only the repaints since the check before it.
        host.calls.clear();
        return out;
    };
    Tool(TOOL_ONCURVE_PEN, true);
    Click(0, 0);
    EXPECT_EQ(repaints(), Calls{"invalidate-piece"});
    Tool(TOOL_OFFCURVE_PEN, true);
    Click(50, 100);
    EXPECT_EQ(repaints(), (Calls{"invalidate-segment", "invalidate-point 1"}));

    Points().clear();
    // The pen contour was still open when its points were cleared. Without this the line would be
    // taken as its continuation.
    Data().m_bNewContour = true;
    Tool(TOOL_LINE, true);
    Run({{Step::Press, 0, 0}, {Step::Move, 100, 0}, {Step::Release, 100, 0}});
    EXPECT_EQ(repaints(), (Calls{"invalidate-piece", "invalidate-piece"}));
    Run({{Step::Press, 100, 0}, {Step::Move, 100, 100}, {Step::Release, 100, 100}});
    Run({{Step::Press, 100, 100}, {Step::Move, 0, 0}, {Step::Release, 0, 0}});
    EXPECT_EQ(repaints().back(), "invalidate") << "closing repaints the whole contour";

    Tool(TOOL_RECTANGLE, true);
    Run({{Step::Press, 200, 200}, {Step::Move, 300, 300}, {Step::Release, 300, 300}});
    EXPECT_EQ(repaints(), Calls{"invalidate-rect"});
    Tool(TOOL_POLYGON, true);
    Click(400, 0);
    Click(500, 0);
    EXPECT_EQ(repaints(), (Calls{"invalidate-piece", "invalidate-piece"}));
}

TEST_F(DrawToolsTest, AlignmentMovesTheSelectionOntoThePoint)
{
    // Only the two middle points carry the selected flag 0x0400, so the outer ones must stay where
    // they are.
    Points() = {{0, 0, 0x0101}, {40, 10, 0x0401}, {70, 90, 0x0401}, {10, 90, 0x0201}};
    Tool(TOOL_VERT_ALIGN);
    Click(10, 90);
    EXPECT_EQ(Points()[1].x, 10);
    EXPECT_EQ(Points()[2].x, 10);
    EXPECT_EQ(Points()[1].y, 10);
    EXPECT_TRUE(Points()[1].IsSelected());   // the selection stays
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
    Tool(TOOL_HORZ_ALIGN);
    // No point lies at (500, 33), so the clicked position itself gives the new y.
    Click(500, 33);
    EXPECT_EQ(Points()[1].y, 33);
    EXPECT_EQ(Points()[2].y, 33);
}

TEST_F(DrawToolsTest, InsertOnTheClosingSegment)
{
    Points() = {{0, 0, 0x0101}, {0, 100, 1}, {100, 100, 1}, {100, 0, 0x0201}, {500, 500, 0x0101}, {500, 600, 1},
                {600, 600, 0x0201}};
    host.outlinePixel = QPoint(150, 300);
    host.segmentUnderPixel = 0;   // the closing segment of the first contour
    Tool(TOOL_INSERT_ONCURVE);
    Click(50, 0);
    EXPECT_EQ(Points()[3].flags, 1);
    // A point on the closing segment goes behind the old last point, not in front of the first. It
    // takes over the last flag, point 3 drops to plain on-curve, and the second contour moves up
    // to index 5.
    EXPECT_EQ(Points()[4].flags, 0x0601);
    EXPECT_EQ(Points()[4].x, 50);
    EXPECT_EQ(Points()[5].flags, 0x0101);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);

    host.segmentUnderPixel = 2;
    Tool(TOOL_INSERT_OFFCURVE);
    Click(50, 100);
    // A segment is named by the point it ends at: segment 2 runs from point 1 to point 2, so the
    // new point becomes index 2. It is selected and off-curve, and the contour's ends keep their
    // flags.
    EXPECT_EQ(Points()[2].flags, 0x0400);
    EXPECT_EQ(Points().size(), 9u);

    host.outlinePixel.reset();   // away from the outline: nothing, but the tool resets
    Tool(TOOL_INSERT_OFFCURVE);
    Click(300, 300);
    EXPECT_EQ(Points().size(), 9u);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
}

TEST_F(DrawToolsTest, EraserTakesAThreePointContourAtTheFirstTouch)
{
    Points() = {{0, 0, 0x0101}, {0, 100, 1}, {100, 100, 0x0201}, {500, 500, 0x0101}, {500, 600, 1},
                {600, 600, 1}, {600, 500, 0x0201}};
    Tool(TOOL_ERASER);
    // The press hits nothing. The move to (0, 100) removes the whole first contour, since two
    // points would not make one, so the move to (100, 100) finds nothing left. The move to (500,
    // 600) takes one point of four and leaves three.
    Run({{Step::Press, 200, 200}, {Step::Move, 0, 100}, {Step::Move, 100, 100}, {Step::Move, 500, 600},
         {Step::Release, 500, 600}});
    EXPECT_EQ(List(), (PointList{{500, 500, 0x0101}, {600, 600, 1}, {600, 500, 0x0201}}));
    EXPECT_EQ(History(), 1u);   // one stroke, one entry
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
}

TEST_F(DrawToolsTest, PencilStrokeFitsToItsCorners)
{
    Tool(TOOL_PENCIL);
    host.scale = 0.5;   // two font units a pixel; the steps are pixels
    Run({{Step::Press, 0, 0}, {Step::Move, 200, 0}, {Step::Move, 200, 160}, {Step::Move, 0, 160},
         {Step::Release, 0, 160}});
    // The stroke closes back to its start and fits to the rectangle's corners, in font units.
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {400, 0, 1}, {400, 320, 1}, {0, 320, 0x0201}}));
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
    EXPECT_TRUE(Data().m_bNewContour);
}

TEST_F(DrawToolsTest, PencilClickAddsNothingButRecords)
{
    Tool(TOOL_PENCIL);
    Click(10, 10);
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(Data().m_bChanged);
    // Unlike a rectangle of zero size, a pencil click leaves a history entry and the changed mark
    // even though the outline is the same.
    EXPECT_EQ(History(), 1u);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
}

TEST_F(DrawToolsTest, GuideToolPlacesAGuide)
{
    Tool(TOOL_GUIDE);
    Run({{Step::Press, 0, 0}, {Step::Move, 100, 30}, {Step::Release, 300, 300}});
    ASSERT_EQ(host.placedGuides.size(), 1u);
    EXPECT_FALSE(host.placedGuides[0].vertical);
    EXPECT_EQ(host.placedGuides[0].guide.m_nOffset, 0);
    // The angle is atan(30 / 100), taken from the last move. The release at (300, 300) would have
    // given 45 degrees.
    EXPECT_NEAR(host.placedGuides[0].guide.m_dAngle, 16.699, 0.001);
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);

    // The line is steeper than it is wide, so the guide is vertical. Its offset is the x at y 0,
    // here 10, and the angle is measured from the upright: -atan(10 / 100).
    const auto vertical = GuideFromLine(QPoint(20, 100), QPoint(10, 0));
    ASSERT_TRUE(vertical);
    EXPECT_TRUE(vertical->vertical);
    EXPECT_EQ(vertical->guide.m_nOffset, 10);
    EXPECT_NEAR(vertical->guide.m_dAngle, -5.711, 0.001);
    EXPECT_FALSE(GuideFromLine(QPoint(5, 5), QPoint(5, 5)));
}

TEST_F(DrawToolsTest, ZoomAndHandGoBackToThePreviousTool)
{
    Data().m_nPrevTool = TOOL_RECTANGLE;
    Tool(TOOL_ZOOM);
    Run({{Step::Press, 0, 0}, {Step::Move, 50, 50}});
    // Drops the calls of the press and the move, so that the next check sees the release alone.
    host.calls.clear();
    Run({{Step::Release, 60, 40}});
    EXPECT_EQ(host.calls, std::vector<std::string>{"invalidate"}) << "the rectangle goes with the repaint";
    ASSERT_EQ(host.zoomRects.size(), 1u);
    EXPECT_EQ(host.zoomRects[0], std::make_pair(QPoint(0, 0), QPoint(60, 40)));
    EXPECT_EQ(Data().m_nTool, TOOL_RECTANGLE);

    // With the hand recorded as its own previous tool, going back would never leave it, so the
    // select tool is expected instead.
    Data().m_nPrevTool = TOOL_HAND;
    Tool(TOOL_HAND);
    host.scrollPos = QPoint(100, 100);
    Run({{Step::Press, 0, 0}, {Step::Move, 30, 10}, {Step::Release, 30, 10}});
    // The content follows the pointer: right and up means scrolling left and down.
    EXPECT_EQ(host.scrollPos, QPoint(70, 110));
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
}

TEST_F(DrawToolsTest, FocusLossDropsWhatIsNotYetMade)
{
    // Each drag cut short by a lost focus adds nothing, keeps its tool and leaves no
    // capture behind: the release that follows elsewhere does nothing either.
    for (int tool : {TOOL_LINE, TOOL_RECTANGLE, TOOL_ELLIPSE, TOOL_PENCIL, TOOL_GUIDE, TOOL_ZOOM}) {
        Points().clear();
        Tool(tool);
        Run({{Step::Press, 0, 0}, {Step::Move, 100, 60}});
        ASSERT_TRUE(host.captured) << tool;
        host.calls.clear();
        controller.OnFocusOut();
        EXPECT_FALSE(host.captured) << tool;
        // TOOL_SELECT here means that no tool holds the capture.
        EXPECT_EQ(controller.CapturingTool(), TOOL_SELECT) << tool;
        EXPECT_EQ(host.calls, std::vector<std::string>{"invalidate"}) << "the rubber band goes: " << tool;
        Run({{Step::Release, 100, 60}});
        EXPECT_TRUE(Points().empty()) << tool;
        EXPECT_EQ(History(), 0u) << tool;
        EXPECT_EQ(Data().m_nTool, tool);
    }
    // Guides and zooms leave no trace in the points or the history, so they are checked at the
    // host after the loop.
    EXPECT_TRUE(host.placedGuides.empty());
    EXPECT_TRUE(host.zoomRects.empty());
}

TEST_F(DrawToolsTest, FocusLossRecordsTheEraserAndEndsTheHand)
{
    Points() = {{0, 0, 0x0101}, {0, 100, 1}, {100, 100, 0x0201}};
    // ResetUndo leaves one entry with the present state, which is why a single erasing stroke
    // brings the count to 2.
    host.record.ResetUndo();
    Tool(TOOL_ERASER);
    Run({{Step::Press, 0, 100}});
    // The eraser has changed the outline by now, so a lost focus ends the stroke as a release
    // would, with its entry and the return to select.
    controller.OnFocusOut();
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(History(), 2u);
    // An entry holds the state after an edit, so the newest one equals the present outline.
    EXPECT_EQ(host.record.m_aUndo.back().m_aPoints, Points());
    EXPECT_EQ(Data().m_nTool, TOOL_SELECT);
    // A stroke that erased nothing records nothing.
    Tool(TOOL_ERASER, true);
    Run({{Step::Press, 50, 50}, {Step::Move, 60, 60}});
    controller.OnFocusOut();
    EXPECT_EQ(History(), 2u);
    EXPECT_EQ(Data().m_nTool, TOOL_ERASER);

    Data().m_nPrevTool = TOOL_LINE;
    Tool(TOOL_HAND);
    Run({{Step::Press, 0, 0}});
    EXPECT_EQ(controller.CapturingTool(), TOOL_HAND);
    controller.OnFocusOut();
    EXPECT_EQ(Data().m_nTool, TOOL_LINE);
    EXPECT_FALSE(host.captured);
}

TEST_F(DrawToolsTest, APolygonCutShortKeepsItsOpenContourRecorded)
{
    host.record.ResetUndo();
    Tool(TOOL_POLYGON);
    Click(0, 0);
    Click(100, 0);
    controller.OnFocusOut();
    EXPECT_FALSE(host.captured);
    // The two points were in the outline without an entry of their own. The focus loss adds one
    // for both, on top of the entry from ResetUndo.
    EXPECT_EQ(History(), 2u);
    EXPECT_EQ(host.record.m_aUndo.back().m_aPoints, Points());
    EXPECT_FALSE(Data().m_bNewContour);
    // The next clicks go on with the same contour and close it.
    Click(100, 100);
    Click(0, 0);
    EXPECT_EQ(List(), (PointList{{0, 0, 0x0101}, {100, 0, 1}, {100, 100, 0x0201}}));
    EXPECT_EQ(History(), 3u);
}

TEST_F(DrawToolsTest, AToolChangedUnderThePolygonEndsItsCapture)
{
    // This comes before the polygon tool is set, so entry 0 holds an empty outline with the select
    // tool, the state that is put back below.
    host.record.ResetUndo();
    Tool(TOOL_POLYGON);
    Click(0, 0);
    Click(100, 0);
    // An undo in between put the history's state back (its tool is select): nothing to add.
    host.record.m_charData = host.record.m_aUndo[0];
    ASSERT_EQ(Data().m_nTool, TOOL_SELECT);
    // The controller learns of the replaced tool from this move and gives up the capture.
    Run({{Step::Move, 50, 50}});
    EXPECT_EQ(controller.CapturingTool(), TOOL_SELECT);
    EXPECT_EQ(History(), 1u);
    // Another tool chosen in between: the polygon's points get their entry first.
    Tool(TOOL_POLYGON);
    Click(0, 0);
    Click(100, 0);
    Tool(TOOL_LINE);
    Run({{Step::Move, 50, 50}});
    EXPECT_EQ(controller.CapturingTool(), TOOL_SELECT);
    EXPECT_EQ(History(), 2u);
    EXPECT_EQ(host.record.m_aUndo.back().m_aPoints, Points());
}

TEST(ZoomForRect, ClicksDoubleUpToSixteenAndRectanglesFill)
{
    // A rectangle of one unit or none counts as a click: 8 doubles to 16, and 16 stays.
    EXPECT_DOUBLE_EQ(ZoomForRect(8, 400, 300, 1, 1, {}, 0, 0).zoom, 16);
    EXPECT_DOUBLE_EQ(ZoomForRect(16, 400, 300, 0, 0, {}, 0, 0).zoom, 16);
    // A rectangle of 100 x 50 in an area of 400 x 300: four times, centred.
    const CRectZoom r = ZoomForRect(1, 400, 300, 100, 50, QPoint(10, 20), 30, 40);
    // The width allows 400 / 100 = 4 and the height 300 / 50 = 6. The smaller ratio wins, or the
    // rectangle would not fit.
    EXPECT_DOUBLE_EQ(r.zoom, 4);
    EXPECT_EQ(r.hPos, (30 + 10) * 4);
    // At four times the height fills 200 of 300, and half of the 100 left over is subtracted to
    // centre it. The width fills all 400, so hPos needs no such term.
    EXPECT_EQ(r.vPos, (40 + 20) * 4 - 50);
    // Larger than the window zooms out, below the half that SetZoom keeps.
    EXPECT_DOUBLE_EQ(ZoomForRect(1, 400, 300, 1600, 300, {}, 0, 0).zoom, 0.25);
    // The ratio here is 300 / 30000 = 0.01: very small, but it must not end up as zero.
    EXPECT_GT(ZoomForRect(1, 400, 300, 30000, 30000, {}, 0, 0).zoom, 0);
}
