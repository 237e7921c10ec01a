/*
 * Tests dragging the transform box, first the pure rule that sizes a rectangle by a handle, then
 * whole drags of press, moves and release on a 100 by 50 rectangle. Moving changes the points at
 * each step, while sizing changes them at the release. The fixture's host owns the record that the
 * drag edits, so the tests read points, box, centre and undo entries from there.
 */
#include "views/TransformBoxDrag.h"

#include "document/OutlineSelection.h"

#include "RecordingViewHost.h"

#include <gtest/gtest.h>

namespace {

using Rect = CGlyphEditState::Rect;

// Two empty results count as equal, which is how the table expresses a refused size.
bool Same(const std::optional<Rect> &a, const std::optional<Rect> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->x1 == b->x1 && a->y1 == b->y1 && a->x2 == b->x2 && a->y2 == b->y2;
}

struct TransformBoxDragTest : ::testing::Test {
    // Members are built in order of declaration, so host must stay above drag, which is
    // constructed from it.
    CRecordingViewHost host;
    CTransformBoxDrag drag{host};

    std::vector<COutlinePoint> &Points() { return host.record.m_charData.m_aPoints; }
    void SetUp() override
    {
        // The points must be in place before the selection box is recalculated from them.
        Points() = {{0, 0, 0x0501}, {0, 50, 0x0401}, {100, 50, 0x0401}, {100, 0, 0x0601}};
        COutlineSelection selection(host.record);
        selection.RecalcSelectionBox();
        selection.CenterTransform();
        host.record.m_bBoxShown = true;
    }
    static CToolEvent At(int x, int y, bool shift = false, bool alt = false)
    {
        CToolEvent ev;
        // Raw and snapped positions are equal, so no grid rounding enters the expected numbers.
        ev.raw = ev.snapped = QPoint(x, y);
        ev.shift = shift;
        ev.alt = alt;
        return ev;
    }
};

} // namespace

TEST(SizeBoxByHandle, RulesOfTheHandles)
{
    const Rect box{0, 0, 100, 50};
    struct Case { int handle, x, y; bool shift, alt; std::optional<Rect> expected; };
    // y grows upwards. Handle 1 is the top left corner, 2 the top, 4 the right side, 5 the bottom
    // right corner, 6 the bottom, 7 the bottom left corner and 8 the left side. Alt mirrors the
    // dragged edges about the middle (50, 25): x 40 puts the other side at 60, and y 70 puts the
    // bottom at -20.
    const Case cases[] = {
        {1, -20, 70, false, false, Rect{-20, 0, 100, 70}},
        {1, 120, 70, false, false, std::nullopt},            // past the right edge
        {1, 60, 70, false, true, std::nullopt},              // with Alt the middle is the limit
        {1, 40, 70, false, true, Rect{40, -20, 60, 70}},
        {1, -50, 60, true, false, Rect{-50, 0, 100, 75}},    // 150 x 60 keeps the ratio: 150 x 75
        {2, 500, 80, false, false, Rect{0, 0, 100, 80}},
        {4, 80, 999, false, true, Rect{20, 0, 80, 50}},
        {5, 150, -25, false, false, Rect{0, -25, 150, 50}},
        {6, 10, 60, false, false, std::nullopt},
        {7, -100, -50, true, true, Rect{-100, -50, 200, 100}},
        {8, -10, 10, true, false, Rect{-10, 0, 100, 50}},  // Shift on a side does nothing more
    };
    for (const Case &c : cases)
        EXPECT_TRUE(Same(SizeBoxByHandle(box, c.handle, c.x, c.y, c.shift, c.alt), c.expected)) << c.handle << " " << c.x;
}

TEST_F(TransformBoxDragTest, ClickInsideRecordsAMoveByZero)
{
    drag.Press(TransformZone::Move, 0, At(50, 25));
    drag.Release(At(50, 25));
    EXPECT_EQ(host.record.m_aUndo.size(), 1u);
    EXPECT_EQ(Points()[2].x, 100);
}

TEST_F(TransformBoxDragTest, MoveFollowsEachStepAndConstrains)
{
    drag.Press(TransformZone::Move, 0, At(50, 25));
    drag.Move(At(60, 30));
    EXPECT_EQ(Points()[0].x, 10);
    // From the press this is 30 across and 3 up, so the larger distance wins. The 5 units up of
    // the previous step must vanish, as the offset counts from the press.
    drag.Move(At(80, 28, true));   // Shift: horizontal
    EXPECT_EQ(Points()[0].x, 30);
    EXPECT_EQ(Points()[0].y, 0);
    drag.Release(At(80, 28, true));
    EXPECT_EQ(Points()[0].x, 30);
    EXPECT_EQ(Points()[0].y, 0);
    EXPECT_EQ(host.record.m_ptXformCenter.x, 80);
    EXPECT_EQ(host.record.m_rcSelBox.x1, 30);
}

TEST_F(TransformBoxDragTest, CentreDragMovesOnlyTheCentre)
{
    drag.Press(TransformZone::Centre, 0, At(50, 25));
    drag.Move(At(70, 40));
    // The release lies beyond the last move, so its own position has to be applied.
    drag.Release(At(75, 45));
    EXPECT_EQ(host.record.m_ptXformCenter.x, 75);
    EXPECT_EQ(host.record.m_ptXformCenter.y, 45);
    EXPECT_TRUE(host.record.m_aUndo.empty());
    EXPECT_EQ(Points()[2].x, 100);
}

TEST_F(TransformBoxDragTest, RotationStartsFromTheSnapshot)
{
    const auto before = Points();
    drag.Press(TransformZone::Rotate, 0, At(100, 50));
    // Rotating already rounded points at each step would let errors add up; back at the press
    // position the angle is zero and the points must match exactly.
    for (int i = 0; i < 20; ++i)
        drag.Move(At(100 - i * 3, 50 + i * 4));
    drag.Move(At(100, 50));
    EXPECT_EQ(Points(), before);
}

TEST_F(TransformBoxDragTest, SizingScalesAtTheRelease)
{
    drag.Press(TransformZone::SizeWE, 4, At(100, 25));
    drag.Move(At(200, 25));
    EXPECT_EQ(Points()[2].x, 100);   // the points wait for the release
    drag.Move(At(-10, 25));          // refused: the rubber stays at 200
    drag.Release(At(-10, 25));
    // The last accepted right edge was 200, so the width doubles and x 100 becomes 200, while the
    // left edge stays at 0.
    EXPECT_EQ(Points()[2].x, 200);
    EXPECT_EQ(Points()[3].x, 200);
    EXPECT_EQ(Points()[0].x, 0);
    EXPECT_EQ(host.record.m_aUndo.size(), 1u);
}

TEST_F(TransformBoxDragTest, SizingWithAltScalesAboutTheMiddle)
{
    drag.Press(TransformZone::SizeNWSE, 5, At(100, 0));
    drag.Move(At(150, -25, false, true));
    drag.Release(At(150, -25, false, true));
    // The box grows from 100 by 50 to 200 by 100 about (50, 25), so x 0 becomes 50 - 2 * 50 = -50
    // and y 50 becomes 25 + 2 * 25 = 75.
    EXPECT_EQ(Points()[0].x, -50);
    EXPECT_EQ(Points()[0].y, -25);
    EXPECT_EQ(Points()[2].x, 150);
    EXPECT_EQ(Points()[2].y, 75);
}
