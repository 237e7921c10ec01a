/*
 * Feeds synthetic mouse, key and focus events to a COutlineToolController and checks what they
 * leave in the point list, the undo stack and a recording host. The host is both input and output:
 * a test sets its scale, zoom, snap or canned answers, then reads back the points, captured state
 * and logged calls. Most tests install contours with Set and play gestures in font units through
 * Run, which turns them into handler calls. The controller keeps a drag, band or nudge open
 * between calls, so a gesture has to be ended by a release, key-up or focus loss before its result
 * is complete.
 */
#include "views/OutlineToolController.h"

#include "RecordingViewHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum class Step { Press, Move, Release };

// One mouse step in font units (scale 1) with the keys held.
struct MouseStep {
    Step step;
    int x, y;
    // The order matters, as the steps are written positionally: {Step::Release, 150, 50, false,
    // false, true} holds Alt alone.
    bool shift = false, ctrl = false, alt = false;
};

// F and L delimit the contours within one flat point list, so each contour in a test table needs F
// on its first point and L on its last.
constexpr uint16_t ON = PT_ONCURVE, F = PT_FIRST, L = PT_LAST, S = PT_SELECTED;

struct ControllerTest : ::testing::Test {
    CRecordingViewHost host;
    // Built from host, so host has to be declared before it: members are initialised in
    // declaration order. Assigning host = {} in a loop changes that object in place and leaves the
    // controller attached to it.
    COutlineToolController controller{host};

    std::vector<COutlinePoint> &Points() { return host.record.m_charData.m_aPoints; }
    // Gives a test a known starting state. Call it after any host = {}, since that would wipe the
    // points again.
    void Set(std::vector<COutlinePoint> points)
    {
        // (The record's assignment copies its character only: the rest is reset here.)
        Points() = std::move(points);
        host.record.m_charData.m_nContourStart = 0;
        host.record.m_bBoxShown = false;
        host.record.m_rcSelBox = {};
        host.record.m_ptXformCenter = {};
        // Comes last, once the new points are in place. The tests count from here: an undo size of
        // 1 means nothing was recorded, 2 means one edit.
        host.record.ResetUndo();
    }
    // Plays the steps in order and adds none of its own. A gesture may be split over several
    // calls, because its state lives in the controller; BandModes uses this to inspect the release
    // separately.
    void Run(std::initializer_list<MouseStep> steps)
    {
        for (const MouseStep &s : steps) {
            const CMouseInput in{CRecordingViewHost::Device(s.x, s.y), s.shift, s.ctrl, s.alt};
            switch (s.step) {
            case Step::Press: controller.OnLButtonDown(in); break;
            case Step::Move: controller.OnMouseMove(in); break;
            case Step::Release: controller.OnLButtonUp(in); break;
            }
        }
    }
    // Indexes come out in ascending order whatever order the points were picked in, so expected
    // lists must be ascending too.
    std::vector<int> Selected()
    {
        std::vector<int> out;
        for (int i = 0; i < int(Points().size()); ++i)
            if (Points()[i].IsSelected())
                out.push_back(i);
        return out;
    }
    // Returns a copy, so a position saved before a drag stays at its old value. The index is not
    // checked against the list.
    std::pair<int, int> At(int i) { return {Points()[i].x, Points()[i].y}; }
};

// Two contours: a square 0..3 (point 1 off-curve) and a triangle 4..6.
std::vector<COutlinePoint> TwoContours()
{
    // The square spans 0..100 both ways, the triangle x 200..300 and y 0..80. The gap between them
    // lets a band take one contour without touching the other.
    return {{0, 0, F | ON}, {0, 100, 0}, {100, 100, ON}, {100, 0, ON | L},
            {200, 0, F | ON}, {250, 80, ON}, {300, 0, ON | L}};
}

} // namespace

TEST(ControllerSnap, SnapToGridRoundsHalvesAwayFromZero)
{
    struct Case { int grid, v, expected; };
    // An exact half goes to the higher multiple: 15 on a grid of 10 gives 20 and -5 gives 0; on a
    // grid of 4, 6 gives 8 and -6 gives -4. Grids of 1 and 0 leave the value alone.
    const Case cases[] = {{10, 14, 10}, {10, 15, 20}, {10, -5, 0}, {10, -6, -10}, {10, 0, 0},
                          {1, 7, 7}, {0, 7, 7}, {4, 6, 8}, {4, -6, -4}};
    for (const Case &c : cases)
        EXPECT_EQ(COutlineToolController::SnapToGrid(c.grid, c.v), c.expected) << c.grid << " " << c.v;
}

TEST_F(ControllerTest, PressPicksAndClearsTheRest)
{
    Set(TwoContours());
    // Selected beforehand so that the press has something to clear.
    Points()[5].flags |= S;
    // One unit off point 2 in both axes, so the pick must work by distance and not by an exact
    // hit.
    Run({{Step::Press, 101, 99}, {Step::Release, 101, 99}});
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(host.popup, 2);
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(host.record.m_aUndo.size(), 1u) << "a click that moves nothing records nothing";
    EXPECT_FALSE(host.record.m_charData.m_bChanged);
}

TEST_F(ControllerTest, ShiftTogglesPoints)
{
    Set(TwoContours());
    // Shift on an unselected point adds it and drags every selected point.
    Run({{Step::Press, 0, 0}, {Step::Release, 0, 0},
         {Step::Press, 200, 0, true}, {Step::Move, 210, 3, true}, {Step::Release, 210, 3, true}});
    EXPECT_EQ(Selected(), (std::vector<int>{0, 4}));
    // The pointer moved by (10, 3). The larger horizontal part is kept and the 3 dropped, so point
    // 0 goes from (0, 0) to (10, 0).
    EXPECT_EQ(At(0), std::pair(10, 0)) << "Shift keeps the drag horizontal";
    EXPECT_EQ(At(4), std::pair(210, 0));
    // The plain click added no entry; the drag added one.
    EXPECT_EQ(host.record.m_aUndo.size(), 2u);
    // Shift on a selected point deselects it and starts no drag.
    Run({{Step::Press, 10, 0, true}, {Step::Move, 50, 50, true}, {Step::Release, 50, 50, true}});
    // Had the press started a drag, the move to (50, 50) would have shifted point 4 or point 0.
    EXPECT_EQ(Selected(), std::vector<int>{4});
    EXPECT_EQ(At(0), std::pair(10, 0));
    EXPECT_FALSE(host.captured);
}

TEST_F(ControllerTest, PressOnASelectedPointDragsTheSelection)
{
    Set(TwoContours());
    for (int i : {4, 5, 6})
        Points()[i].flags |= S;
    // Offsets count from the press, not from one move to the next: (250, 80) to (270, 90) is (+20,
    // +10) for every selected point, whatever the detour through (260, 70).
    Run({{Step::Press, 250, 80}, {Step::Move, 260, 70}, {Step::Move, 270, 90}, {Step::Release, 270, 90}});
    EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(At(4), std::pair(220, 10));
    EXPECT_EQ(At(6), std::pair(320, 10));
    EXPECT_EQ(At(0), std::pair(0, 0));
    EXPECT_TRUE(host.record.m_charData.m_bChanged);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(host.record.m_aUndo.size(), 2u) << "one entry for the whole drag";
    // The newest undo entry holds the state after the edit, not the one before it.
    EXPECT_EQ(host.record.m_aUndo.back().m_aPoints, Points());
}

TEST_F(ControllerTest, DragWithAndWithoutSnap)
{
    struct Case { bool snap; int point; std::vector<std::pair<int, int>> moves; std::pair<int, int> expected; };
    const Case cases[] = {
        {false, 2, {{104, 103}, {117, 96}}, {117, 96}},
        {true, 2, {{104, 103}, {117, 96}}, {120, 100}},     // on-curve: steps of 10
        {true, 2, {{104, 103}}, {100, 100}},                // snaps back onto the press: no change
        {true, 1, {{3, 104}, {7, 96}}, {7, 96}},            // off-curve follows the pointer
    };
    for (const Case &c : cases) {
        // Clears the snap setting and record left by the previous case, so it must come before
        // both the snap assignment and Set.
        host = {};
        host.snap = c.snap;
        Set(TwoContours());
        const auto start = At(c.point);
        controller.OnLButtonDown({CRecordingViewHost::Device(start.first, start.second)});
        for (const auto &[x, y] : c.moves)
            controller.OnMouseMove({CRecordingViewHost::Device(x, y)});
        controller.OnLButtonUp({CRecordingViewHost::Device(c.moves.back().first, c.moves.back().second)});
        EXPECT_EQ(At(c.point), c.expected) << c.snap << " " << c.point;
        // A drag that ends where it began must not add an entry, even though the pointer moved in
        // between.
        EXPECT_EQ(host.record.m_aUndo.size(), c.expected == start ? 1u : 2u) << c.snap << " " << c.point;
    }
}

TEST_F(ControllerTest, DragPastTheRangeSaturates)
{
    // The points lie within half a pixel of each other at the scale set below, and close to 32767,
    // the largest 16-bit coordinate.
    Set({{32700, 0, F | ON}, {32700, 50, ON}, {32750, 0, ON | L}});
    host.scale = 0.01;   // far zoomed out: one pixel is a hundred units
    controller.OnLButtonDown({CRecordingViewHost::Device(327, 0)});
    // Pixel 400 stands for 40000 units, which a 16-bit coordinate cannot hold; the result has to
    // stop at 32767 and not wrap to a negative value.
    controller.OnMouseMove({CRecordingViewHost::Device(400, 0)});
    controller.OnLButtonUp({CRecordingViewHost::Device(400, 0)});
    EXPECT_EQ(At(0), std::pair(32767, 0));
    // Several selected points move together and flatten at the edge: the pointer moved
    // 67 units, which takes x = 32750 to the limit.
    for (auto &pt : Points())
        pt.flags |= S;
    controller.OnLButtonDown({CRecordingViewHost::Device(327, 0)});
    controller.OnMouseMove({CRecordingViewHost::Device(400, 0)});
    controller.OnLButtonUp({CRecordingViewHost::Device(400, 0)});
    EXPECT_EQ(At(1).first, 32767);
    // 32750 + 67 would be 32817, so this point is clamped on its own and the 50 units between
    // points 1 and 2 are lost.
    EXPECT_EQ(At(2).first, 32767);
}

TEST_F(ControllerTest, BandModes)
{
    // Only the release carries modifier keys; the press and the moves have none. The selection
    // mode is therefore read when the button goes up.
    struct Case { const char *what; MouseStep press, release; std::vector<int> selected; bool box; };
    // Without keys the band takes single points, and its right edge is exclusive: ending at x =
    // 100 leaves out point 3. Ctrl takes a whole contour once part of it is inside, Alt only if
    // all of it is, so a band up to y = 50 misses the square that reaches 100. The box appears
    // only when whole contours were selected.
    const Case cases[] = {
        {"points", {Step::Press, -10, -10}, {Step::Release, 150, 50}, {0, 3}, false},
        {"points right edge out", {Step::Press, -10, -10}, {Step::Release, 100, 50}, {0}, false},
        {"touched contours", {Step::Press, -10, -10}, {Step::Release, 150, 50, false, true}, {0, 1, 2, 3}, true},
        {"whole contours: none inside", {Step::Press, -10, -10}, {Step::Release, 150, 50, false, false, true}, {}, false},
        {"whole contours", {Step::Press, -10, -10}, {Step::Release, 150, 150, false, false, true}, {0, 1, 2, 3}, true},
        {"flat band", {Step::Press, -10, -10}, {Step::Release, 400, -10}, {}, false},
    };
    for (const Case &c : cases) {
        host = {};
        Set(TwoContours());
        // The band ends where the last move left it.
        Run({c.press, {Step::Move, (c.press.x + c.release.x) / 2, (c.press.y + c.release.y) / 2},
             {Step::Move, c.release.x, c.release.y}});
        // Marks the end of the log before the release, so that the search below cannot be
        // satisfied by an invalidation from an earlier move.
        const auto released = host.calls.size();
        Run({c.release});
        EXPECT_EQ(Selected(), c.selected) << c.what;
        EXPECT_EQ(host.record.m_bBoxShown, c.box) << c.what;
        EXPECT_FALSE(controller.IsBandSelecting());
        EXPECT_FALSE(host.captured);
        EXPECT_EQ(host.record.m_aUndo.size(), 1u) << "selecting records nothing";
        // The band's last feedback is taken off the view, a flat one's too.
        EXPECT_NE(std::find(host.calls.begin() + long(released), host.calls.end(), "invalidate-box"), host.calls.end())
            << c.what;
    }
}

TEST_F(ControllerTest, BandCentresTheTransformAndAPressOutsideHidesTheBox)
{
    Set(TwoContours());
    // The band encloses the whole triangle, and Alt on release selects it as a contour, which
    // brings up the box.
    Run({{Step::Press, 150, 150}, {Step::Move, 350, -50}, {Step::Release, 350, -50, false, false, true}});
    ASSERT_TRUE(host.record.m_bBoxShown);
    // The middle of the triangle's bounds: (200 + 300) / 2 = 250 and (0 + 80) / 2 = 40.
    EXPECT_EQ(host.record.m_ptXformCenter.x, 250);
    EXPECT_EQ(host.record.m_ptXformCenter.y, 40);
    // Hover over the box: the cursor follows the zone.
    controller.OnMouseMove({CRecordingViewHost::Device(250, 40)});
    EXPECT_EQ(controller.TransformCursor(), TransformZone::Centre);
    controller.OnMouseMove({CRecordingViewHost::Device(230, 40)});
    EXPECT_EQ(controller.TransformCursor(), TransformZone::Move);
    // A press far outside hides the box and deselects.
    Run({{Step::Press, -200, -200}, {Step::Release, -200, -200}});
    EXPECT_FALSE(host.record.m_bBoxShown);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ControllerTest, NudgeMakesOneUndoEntryPerHold)
{
    Set(TwoContours());
    Points()[2].flags |= S;
    // Shift at zoom 1: 16 units a repeat.
    for (int repeat = 0; repeat < 3; ++repeat)
        controller.OnKeyDown(ArrowKey::Right, true, false);
    // 100 + 3 * 16 = 148: the points move at once on each repeat, while the undo entry waits for
    // the key release.
    EXPECT_EQ(At(2), std::pair(148, 100));
    EXPECT_EQ(host.record.m_aUndo.size(), 1u) << "nothing recorded while the key repeats";
    EXPECT_EQ(host.cursorPositions.back(), std::pair(148, 100));
    // Mouse moves are ignored while the nudge is pending, the status bar included.
    host.cursorPositions.clear();
    controller.OnMouseMove({CRecordingViewHost::Device(0, 0)});
    EXPECT_TRUE(host.cursorPositions.empty());
    controller.OnKeyUp(ArrowKey::Right);
    EXPECT_EQ(host.record.m_aUndo.size(), 2u);
    EXPECT_TRUE(host.record.m_charData.m_bChanged);
    controller.OnKeyUp(ArrowKey::Right);
    EXPECT_EQ(host.record.m_aUndo.size(), 2u) << "a second release records nothing";

    struct Case { double zoom; bool shift, ctrl; ArrowKey key; std::pair<int, int> delta; };
    // The step shrinks as zoom grows: 4 at 1.0, 2 at 1.5 and 1 at 2.5. Shift gives 16 at 1.0 and 8
    // at 2.0. Ctrl wins over Shift and gives 1.
    const Case cases[] = {
        {1.0, false, false, ArrowKey::Up, {0, 4}}, {1.5, false, false, ArrowKey::Down, {0, -2}},
        {2.5, false, false, ArrowKey::Left, {-1, 0}}, {1.0, true, true, ArrowKey::Left, {-1, 0}},
        {2.0, true, false, ArrowKey::Up, {0, 8}},
    };
    for (const Case &c : cases) {
        host.zoom = c.zoom;
        // Read afresh for each case, because the nudges add up on the same point.
        const auto before = At(2);
        controller.OnKeyDown(c.key, c.shift, c.ctrl);
        controller.OnKeyUp(c.key);
        EXPECT_EQ(At(2), std::pair(before.first + c.delta.first, before.second + c.delta.second)) << c.zoom;
    }
}

TEST_F(ControllerTest, NudgeIsNeverLost)
{
    Set(TwoContours());
    Points()[2].flags |= S;
    // The release went elsewhere: focus loss records the nudge.
    controller.OnKeyDown(ArrowKey::Left, false, false);
    controller.OnFocusOut();
    EXPECT_FALSE(controller.IsNudgePending());
    EXPECT_EQ(host.record.m_aUndo.size(), 2u);
    // So does a press, before it acts.
    controller.OnKeyDown(ArrowKey::Left, false, false);
    // Two nudges of 4 took point 2 from 100 to 92, so this press lands on it. The click itself
    // moves nothing, and the one new entry is the nudge's.
    Run({{Step::Press, 92, 100}, {Step::Release, 92, 100}});
    EXPECT_EQ(host.record.m_aUndo.size(), 3u);
    EXPECT_EQ(At(2), std::pair(92, 100));
    // And a command that asks for it.
    controller.OnKeyDown(ArrowKey::Up, false, false);
    controller.FinishNudge();
    EXPECT_EQ(host.record.m_aUndo.size(), 4u);
    // No selection: the arrow does nothing at all.
    for (auto &pt : Points())
        pt.flags &= ~S;
    controller.OnKeyDown(ArrowKey::Up, false, false);
    EXPECT_FALSE(controller.IsNudgePending());
}

TEST_F(ControllerTest, FocusLossEndsADragKeepingThePoint)
{
    Set(TwoContours());
    Run({{Step::Press, 100, 100}, {Step::Move, 130, 120}});
    // Stands in for the release that never comes: it drops the capture and records the drag.
    controller.OnFocusOut();
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(At(2), std::pair(130, 120));
    EXPECT_EQ(host.record.m_aUndo.size(), 2u);
    EXPECT_EQ(host.record.m_aUndo.back().m_aPoints, Points());
    // A band cut short selects nothing.
    Run({{Step::Press, -50, -50}, {Step::Move, 400, 400}});
    controller.OnFocusOut();
    EXPECT_FALSE(controller.IsBandSelecting());
    // The late release finds no band to finish and must not select with the old rectangle.
    Run({{Step::Release, 400, 400}});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ControllerTest, DoubleClick)
{
    Set(TwoContours());
    // The queued reply to the number prompt, which becomes the new position of the double-clicked
    // point.
    host.numInputAnswers = {std::pair(5, 6)};
    controller.OnLButtonDblClk({CRecordingViewHost::Device(250, 80)});
    EXPECT_EQ(host.popup, 5);
    EXPECT_EQ(At(5), std::pair(5, 6));
    EXPECT_EQ(host.record.m_aUndo.size(), 2u);
    // On the outline's ink: the contour drawn there is selected whole.
    host.outlinePixel = QPoint(50, 0);
    // Contours count from 0, so 1 is the triangle, points 4 to 6.
    host.contourUnderPixel = 1;
    controller.OnLButtonDblClk({CRecordingViewHost::Device(50, 1)});
    EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(host.record.m_bBoxShown);
    // Nothing under the pointer: nothing happens.
    host.outlinePixel.reset();
    // Emptied so that the check below sees only what the last double click does.
    host.calls.clear();
    controller.OnLButtonDblClk({CRecordingViewHost::Device(-500, -500)});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ControllerTest, ContextMenus)
{
    Set(TwoContours());
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(300, 0)), MENU_POINT);
    EXPECT_EQ(host.popup, 6);
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(50, 50)), MENU_EDIT) << "no rulers";
    host.rulers = true;
    host.guideUnderPointer = true;
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(50, 50)), MENU_GUIDE);
    host.guideUnderPointer = false;
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(50, 50)), MENU_EDIT);
    host.record.m_bBoxShown = true;
    // The same spot gave MENU_POINT before: a shown box takes precedence over the point under the
    // pointer.
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(300, 0)), MENU_SELECTION);
    host.record.m_charData.m_nTool = TOOL_ONCURVE_PEN;
    // The box is still shown, so the pen tool overrides even that.
    EXPECT_EQ(controller.OnContextMenu(CRecordingViewHost::Device(300, 0)), MENU_NONE);
}
