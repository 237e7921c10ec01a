/*
 * Drives CPointCommands through a recording site, which holds the edit record, logs the calls it
 * receives and hands out prepared dialog answers. A test sets an outline, marks points, calls a
 * command and compares points, history, flags and log. A recorded change ends in a shared epilogue
 * that sets the changed flags, pushes one history entry and has view and table brought up to date;
 * ExpectEpilogue and ExpectNoChange check the two outcomes. Contours lie in one flat point list,
 * told apart by first and last flags, and m_bNewContour with m_nContourStart says whether and
 * where a contour is being drawn.
 */
#include "document/PointCommands.h"

#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using Row = std::tuple<int, int, int>;   // x, y, flags

std::vector<Row> Rows(const std::vector<COutlinePoint> &points)
{
    std::vector<Row> rows;
    for (const COutlinePoint &pt : points)
        rows.emplace_back(pt.x, pt.y, pt.flags);
    return rows;
}

constexpr int ON = PT_ONCURVE, F = PT_FIRST, L = PT_LAST, S = PT_SELECTED;

struct PointCommandsTest : ::testing::Test {
    CRecordingPointSite site;
    CPointCommands Commands() { return CPointCommands(site); }
    std::vector<COutlinePoint> &Points() { return site.record.m_charData.m_aPoints; }
    void Set(std::vector<COutlinePoint> points)
    {
        // (The record's assignment copies its character only: the rest is reset here.)
        Points() = std::move(points);
        site.record.m_bBoxShown = false;
        // Comes after the points are in place, because it leaves a history of one entry, the
        // outline just set; that is why tests pass 1 as the earlier history size. m_bChanged,
        // site.modified, the log and the contour being drawn are not reset, so a test that sets a
        // second outline keeps them unless it clears them itself.
        site.record.ResetUndo();
    }
    void Select(std::initializer_list<int> indices)
    {
        for (int i : indices)
            Points()[i].flags |= PT_SELECTED;
    }
    size_t History() const { return site.record.m_aUndo.size(); }
    // The epilogue ran once: flags, one more history entry, repaint and table.
    void ExpectEpilogue(size_t historyBefore)
    {
        EXPECT_TRUE(site.record.m_charData.m_bChanged);
        EXPECT_TRUE(site.modified);
        EXPECT_EQ(History(), historyBefore + 1);
        EXPECT_EQ(site.record.m_aUndo.back().m_aPoints, Points());
        EXPECT_NE(std::find(site.calls.begin(), site.calls.end(), "repaint"), site.calls.end());
        EXPECT_NE(std::find(site.calls.begin(), site.calls.end(), "table"), site.calls.end());
    }
    void ExpectNoChange(size_t historyBefore)
    {
        // These flags stay set once a change was made, so this check only holds before the first
        // one in a test or after site was reset.
        EXPECT_FALSE(site.record.m_charData.m_bChanged);
        EXPECT_FALSE(site.modified);
        EXPECT_EQ(History(), historyBefore);
    }
};

// A closed four-point contour whose second point is off-curve.
std::vector<COutlinePoint> Quad()
{
    return {Pt(0, 0, F | ON), Pt(0, 100, 0), Pt(100, 100, ON), Pt(100, 0, ON | L)};
}

std::vector<COutlinePoint> Triangle(int16_t dx = 200)
{
    return ClosedContour({{dx, 0}, {int16_t(dx + 50), 80}, {int16_t(dx + 100), 0}});
}

} // namespace

TEST_F(PointCommandsTest, DeleteKeepsContoursOfFourOrMoreAndDropsSmallerOnes)
{
    struct Case { const char *what; std::vector<int> selected; std::vector<Row> expected; };
    // A contour of four loses one point, a contour of three goes whole. The flag of a deleted end
    // point passes to its neighbour; in the first case that is the off-curve (0, 100), which
    // becomes on-curve because a contour starts on the curve. In the last, the quad keeps three
    // points and index 4, in the triangle, takes all of that contour.
    const Case cases[] = {
        {"first point", {0}, {{0, 100, F | ON}, {100, 100, ON}, {100, 0, ON | L}, {200, 0, F | ON}, {250, 80, ON}, {300, 0, ON | L}}},
        {"last point", {3}, {{0, 0, F | ON}, {0, 100, 0}, {100, 100, ON | L}, {200, 0, F | ON}, {250, 80, ON}, {300, 0, ON | L}}},
        {"triangle point", {5}, {{0, 0, F | ON}, {0, 100, 0}, {100, 100, ON}, {100, 0, ON | L}}},
        // The rule reads the contour as it is at each point: the second deletion finds three.
        {"two of the quad", {1, 2}, {{200, 0, F | ON}, {250, 80, ON}, {300, 0, ON | L}}},
        {"one of each", {0, 4}, {{0, 100, F | ON}, {100, 100, ON}, {100, 0, ON | L}}},
    };
    for (const Case &c : cases) {
        site = {};
        Set(Join(Quad(), Triangle()));
        for (int i : c.selected)
            Points()[i].flags |= S;
        site.record.m_bBoxShown = true;
        Commands().DeleteSelectedPoints();
        EXPECT_EQ(Rows(Points()), c.expected) << c.what;
        EXPECT_FALSE(site.record.m_bBoxShown);
        EXPECT_TRUE(site.record.m_charData.m_bNewContour);
        ExpectEpilogue(1);
        EXPECT_EQ(site.calls.front(), "end-edit") << "the cell edit is committed before the change";
    }
}

TEST_F(PointCommandsTest, DeleteWithNothingSelectedStillRecords)
{
    Set(Quad());
    // Unlike the conversions and the coordinate dialog, this command records an entry even when
    // nothing changes: the history goes from 1 to 2.
    Commands().DeleteSelectedPoints();
    EXPECT_EQ(Points(), Quad());
    ExpectEpilogue(1);
}

TEST_F(PointCommandsTest, DeleteWhileACellIsEditedGoesToTheCell)
{
    Set(Quad());
    Select({0});
    // Point 0 is selected, yet Delete belongs to the cell being edited: the command is passed on,
    // and the log shows no end-edit, no repaint and no table update.
    site.tableShown = site.cellEditing = true;
    CPointCommands commands = Commands();
    EXPECT_TRUE(commands.CanDelete());
    commands.DeleteSelectedPoints();
    EXPECT_EQ(site.calls, std::vector<std::string>{"cell-delete"});
    EXPECT_EQ(Points().size(), 4u);
    ExpectNoChange(1);
    site.cellEditing = false;
    Points()[0].flags &= ~S;
    EXPECT_FALSE(commands.CanDelete());
}

TEST_F(PointCommandsTest, DeleteInAContourBeingDrawn)
{
    // Five points of an open contour after a closed triangle: one point goes.
    auto open = std::vector<COutlinePoint>{Pt(0, 0, F | ON), Pt(10, 0), Pt(20, 0), Pt(30, 0), Pt(40, 0)};
    Set(Join(Triangle(), open));
    site.record.m_charData.m_bNewContour = false;
    // A contour is being drawn, starting at index 3, right after the triangle. Its selected point
    // 5 is (20, 0); five points become four, and (30, 0) moves to index 5.
    site.record.m_charData.m_nContourStart = 3;
    Select({5});
    Commands().DeleteSelectedPoints();
    EXPECT_EQ(Points().size(), 7u);
    EXPECT_EQ(Points()[5].x, 30);
    // The pens go on with it.
    EXPECT_FALSE(site.record.m_charData.m_bNewContour);
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 3);
    // Three points of an open contour go together, and the next pen point starts anew.
    Set(Join(Triangle(), {Pt(0, 0, F | ON), Pt(10, 0), Pt(20, 0)}));
    // m_bNewContour is still false and m_nContourStart still 3 from the first half, since Set
    // leaves them alone. Index 4 is in the open contour, whose three points are too few to keep
    // any.
    Select({4});
    Commands().DeleteSelectedPoints();
    EXPECT_EQ(Rows(Points()), Rows(Triangle()));
    EXPECT_TRUE(site.record.m_charData.m_bNewContour);
}

TEST_F(PointCommandsTest, DeletePointInAnOpenContour)
{
    // Indices 3 to 8 are the open contour. DeletePoint by itself runs no epilogue, so the history
    // stays at one entry until the popup command at the end.
    Set(Join(Triangle(), {Pt(0, 0, F | ON), Pt(10, 0), Pt(20, 0, 0), Pt(30, 0), Pt(40, 0), Pt(50, 0)}));
    site.record.m_charData.m_bNewContour = false;
    site.record.m_charData.m_nContourStart = 3;
    // The open contour's last point with four before it: only it goes.
    Commands().DeletePoint(8);
    EXPECT_EQ(Points().size(), 8u);
    ExpectNoChange(1);
    // The stretch from the open contour's first point to the erased point goes; what
    // follows it becomes a contour of its own instead of points without a start.
    Commands().DeletePoint(4);
    // Points 3 and 4 go. (20, 0) was off-curve and becomes first and on-curve; none of the three
    // gets a last flag, as the contour is still open.
    auto expected = Rows(Triangle());
    expected.insert(expected.end(), {{20, 0, F | ON}, {30, 0, ON}, {40, 0, ON}});
    EXPECT_EQ(Rows(Points()), expected);
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 3);
    EXPECT_FALSE(site.record.m_charData.m_bNewContour);
    // Erasing the open contour whole ends it.
    Commands().DeletePoint(5);
    EXPECT_EQ(Rows(Points()), Rows(Triangle()));
    EXPECT_TRUE(site.record.m_charData.m_bNewContour);
    // The popup delete runs the epilogue; a closed triangle loses all three points.
    Commands().OnPopupDeletePoint(1);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 0);
    ExpectEpilogue(1);
}

TEST_F(PointCommandsTest, InsertPoint)
{
    // At the first point of a closed contour: after the last, on the closing segment.
    Set(Join(Quad(), Triangle()));
    // Point 5 is in the triangle and moves to index 6 when the new point comes in at 4, after the
    // quad's last. That point is halfway between (100, 0) and (0, 0) and takes over the last flag.
    Select({5});
    Commands().InsertPoint(0, true);
    EXPECT_EQ(Rows(Points()).at(3), Row(100, 0, ON));
    EXPECT_EQ(Rows(Points()).at(4), Row(50, 0, ON | L | S));
    EXPECT_FALSE(Points()[6].IsSelected()) << "the selection is cleared";
    ExpectEpilogue(1);
    // Elsewhere: before the point, halfway from its predecessor.
    Set(Quad());
    Commands().InsertPoint(3, false);
    EXPECT_EQ(Rows(Points()).at(3), Row(100, 50, S));
    EXPECT_EQ(Points().size(), 5u);
    // Negative midpoints truncate toward zero.
    Set(ClosedContour({{-3, 0}, {-4, 10}, {10, 10}}));
    Commands().InsertPoint(1, true);
    EXPECT_EQ(Rows(Points()).at(1), Row(-3, 5, ON | S));
}

TEST_F(PointCommandsTest, InsertPointKeepsAContourBeingDrawnOpen)
{
    Set(Join(Triangle(), {Pt(0, 0, F | ON), Pt(10, 20), Pt(30, 20)}));
    site.record.m_charData.m_bNewContour = false;
    site.record.m_charData.m_nContourStart = 3;
    Commands().InsertPoint(3, true);
    // Halfway between the last point (30, 20) and the first (0, 0). The new point goes to the end
    // of the list, but without a last flag, which would close the contour while it is being drawn.
    EXPECT_EQ(Rows(Points()).back(), Row(15, 10, ON | S));
    EXPECT_FALSE(Points().back().IsLast());
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 3);
    // A point inserted into the triangle moves the open contour's start along.
    Commands().InsertPoint(1, true);
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 4);
    EXPECT_TRUE(Points()[4].IsFirst());
}

TEST_F(PointCommandsTest, PopupConversions)
{
    Set(Quad());
    Select({2});
    CPointCommands commands = Commands();
    EXPECT_TRUE(commands.CanPopupToOnCurve(1));
    EXPECT_FALSE(commands.CanPopupToOffCurve(1));
    EXPECT_FALSE(commands.CanPopupToOffCurve(0)) << "a first point stays on-curve";
    EXPECT_TRUE(commands.CanPopupToOffCurve(3));
    EXPECT_FALSE(commands.CanPopupToOnCurve(9));

    commands.OnPopupToOffCurve(0);
    EXPECT_EQ(Points()[0].flags, F | ON);
    EXPECT_FALSE(Points()[2].IsSelected()) << "the others' selection is cleared anyway";
    ExpectNoChange(1);

    commands.OnPopupToOnCurve(1);
    EXPECT_EQ(Points()[1].flags, ON | S);
    ExpectEpilogue(1);
    commands.OnPopupToOffCurve(3);
    EXPECT_EQ(Points()[3].flags, L | S);
    EXPECT_FALSE(Points()[1].IsSelected());
    EXPECT_EQ(History(), 3u);
}

TEST_F(PointCommandsTest, SelectionConversions)
{
    Set(Quad());
    CPointCommands commands = Commands();
    EXPECT_FALSE(commands.HasSelectedPoint());
    Select({0, 2});
    commands.OnEditToOffCurve();
    EXPECT_EQ(Points()[0].flags, F | ON | S) << "first points stay on-curve";
    EXPECT_EQ(Points()[2].flags, S);
    ExpectEpilogue(1);
    commands.OnEditToOffCurve();
    EXPECT_EQ(History(), 2u) << "nothing left to change";
    // Select adds to the marks of points 0 and 2. Points 1 and 2 are converted together in one
    // history entry, and point 0 is already on-curve.
    Select({1});
    commands.OnEditToOnCurve();
    EXPECT_EQ(Points()[1].flags, ON | S);
    EXPECT_EQ(Points()[2].flags, ON | S);
    EXPECT_EQ(History(), 3u);
}

TEST_F(PointCommandsTest, EditPointCoordsByDialog)
{
    Set(Quad());
    Select({0});
    // Answers are taken in order: new values at both ends of the 16-bit range, the same values
    // again, then a cancelled dialog.
    site.numInputAnswers = {std::pair(-32768, 32767), std::pair(-32768, 32767), std::nullopt};
    CPointCommands commands = Commands();
    commands.EditPointCoords(2);
    EXPECT_EQ(site.numInputAsked.back(), std::pair(100, 100));
    EXPECT_EQ(Rows(Points())[2], Row(-32768, 32767, ON | S));
    EXPECT_FALSE(Points()[0].IsSelected());
    ExpectEpilogue(1);
    commands.EditPointCoords(2);      // the same values: nothing recorded
    commands.EditPointCoords(2);      // cancelled
    EXPECT_EQ(History(), 2u);
    commands.EditPointCoords(7);      // beyond the points: no dialog
    EXPECT_EQ(site.numInputAsked.size(), 3u);
}

TEST_F(PointCommandsTest, EditPointCoordsInTheTable)
{
    Set(Quad());
    site.tableShown = true;
    Commands().EditPointCoords(1);
    // With the table shown, the point is edited in its cell and no dialog opens. An edit under way
    // is ended first, before the table starts a new one at point 1.
    EXPECT_EQ(site.calls, (std::vector<std::string>{"end-edit", "table-edit 1", "repaint"}));
    EXPECT_TRUE(Points()[1].IsSelected());
    EXPECT_TRUE(site.numInputAsked.empty());
}

TEST_F(PointCommandsTest, AddPointDialogSetUp)
{
    struct Case { const char *what; std::vector<COutlinePoint> points; std::vector<int> selected;
                  bool asked, disableEnd, disableOff, end; };
    // Ending the contour is offered from two open points on, since the new one makes three.
    // Off-curve is refused where the new point would start a contour. At the second contour's
    // start the end is preset and fixed, because the new point goes in before it and so ends the
    // first contour. In the {0, 5} case two points are selected and no dialog is due.
    const Case cases[] = {
        {"empty", {}, {}, true, true, true, false},
        {"closed, nothing selected", Quad(), {}, true, true, true, false},
        {"open one point", Join(Quad(), {Pt(5, 5, F | ON)}), {}, true, true, false, false},
        {"open two points", Join(Quad(), {Pt(5, 5, F | ON), Pt(6, 6)}), {}, true, false, false, false},
        {"first point selected", Join(Quad(), Triangle()), {0, 5}, false, false, false, false},
        {"second contour's start", Join(Quad(), Triangle()), {4}, true, true, false, true},
        {"inside a contour", Join(Quad(), Triangle()), {2}, true, true, false, false},
    };
    for (const Case &c : cases) {
        site = {};
        Set(c.points);
        for (int i : c.selected)
            Points()[i].flags |= S;
        CPointCommands commands = Commands();
        EXPECT_EQ(commands.CanAddControlPoint(), c.asked) << c.what;
        commands.AddControlPoint();
        ASSERT_EQ(site.addPointAsked.size(), c.asked ? 1u : 0u) << c.what;
        if (!c.asked)
            continue;
        const CAddPointRequest &r = site.addPointAsked[0];
        EXPECT_EQ(r.disableContourEnd, c.disableEnd) << c.what;
        EXPECT_EQ(r.disableOffCurve, c.disableOff) << c.what;
        EXPECT_EQ(r.contourEnd, c.end) << c.what;
        EXPECT_EQ(r.pointKind, 0) << c.what;
        ExpectNoChange(1);   // cancelled
    }
}

TEST_F(PointCommandsTest, AddPointResults)
{
    auto answer = [](int kind, int x, int y, bool end) {
        CAddPointRequest r;
        r.pointKind = kind, r.x = x, r.y = y, r.contourEnd = end;
        return r;
    };
    // A new contour after a closed outline, drawn on with the on-curve pen.
    Set(Quad());
    // The quad is closed, so the point starts a contour: it gets the first flag, m_nContourStart
    // becomes 4 and m_bNewContour false, ready for the pen to go on.
    site.addPointAnswers = {answer(0, 7, -8, false)};
    Commands().AddControlPoint();
    EXPECT_EQ(Rows(Points()).back(), Row(7, -8, F | ON));
    EXPECT_TRUE(Points()[3].IsLast());
    EXPECT_EQ(site.record.m_charData.m_nTool, TOOL_ONCURVE_PEN);
    EXPECT_FALSE(site.record.m_charData.m_bNewContour);
    EXPECT_EQ(site.record.m_charData.m_nContourStart, 4);
    ExpectEpilogue(1);

    // Closing an open contour of two points switches to the select tool.
    Set(Join(Quad(), {Pt(5, 5, F | ON), Pt(6, 6)}));
    site.record.m_charData.m_bNewContour = false;
    site.addPointAnswers = {answer(1, 9, 9, true)};
    Commands().AddControlPoint();
    EXPECT_EQ(Rows(Points()).back(), Row(9, 9, L));
    EXPECT_EQ(site.record.m_charData.m_nTool, TOOL_SELECT);
    EXPECT_TRUE(site.record.m_charData.m_bNewContour);
    // Unchecked, the off-curve pen goes on.
    Set(Join(Quad(), {Pt(5, 5, F | ON), Pt(6, 6)}));
    site.addPointAnswers = {answer(1, 9, 9, false)};
    Commands().AddControlPoint();
    EXPECT_EQ(site.record.m_charData.m_nTool, TOOL_OFFCURVE_PEN);

    // Before the second contour's start: the new point ends the first contour.
    Set(Join(Quad(), Triangle()));
    Select({4});
    // Index 4 starts the triangle. The new point takes index 4, the quad's old last point at 3
    // hands over its last flag, and the triangle's start moves to 5, still selected.
    site.addPointAnswers = {answer(0, 150, 0, true)};
    site.record.m_charData.m_nTool = TOOL_SELECT;
    Commands().AddControlPoint();
    EXPECT_EQ(Rows(Points()).at(3), Row(100, 0, ON));
    EXPECT_EQ(Rows(Points()).at(4), Row(150, 0, ON | L));
    EXPECT_EQ(Rows(Points()).at(5), Row(200, 0, F | ON | S));
    EXPECT_EQ(site.record.m_charData.m_nTool, TOOL_SELECT) << "an insertion leaves the tool";
}

TEST_F(PointCommandsTest, ReverseKeepsTheFirstPoint)
{
    Set(Join(Triangle(), Quad()));
    // The first point stays in place and the other three swap order. The curve flag travels with
    // its point, so the off-curve (0, 100) ends up last, while first and last flags stay with the
    // positions.
    Select({3, 4, 5, 6});
    Commands().ReverseSelectedContours();
    EXPECT_EQ(Rows(Points()).at(3), Row(0, 0, F | ON | S));
    EXPECT_EQ(Rows(Points()).at(4), Row(100, 0, ON | S));
    EXPECT_EQ(Rows(Points()).at(5), Row(100, 100, ON | S));
    EXPECT_EQ(Rows(Points()).at(6), Row(0, 100, L | S));
    EXPECT_EQ(Rows(Points()).at(0), Row(200, 0, F | ON)) << "unselected contours stay";
    ExpectEpilogue(1);
    // A partly selected contour is not reversed and nothing is recorded.
    Set(Quad());
    Select({0, 1});
    Commands().ReverseSelectedContours();
    EXPECT_EQ(Points()[1].y, 100);
    EXPECT_EQ(History(), 1u);
}

TEST_F(PointCommandsTest, DeleteDuplicatePoints)
{
    // A closed square whose last point repeats its first.
    Set(ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 100}, {100, 0}, {0, 0}}, true));
    // The second (100, 100) goes, and the closing (0, 0) goes because it repeats the first point.
    // The last flag then passes to (100, 0).
    Commands().DeleteDuplicatePoints();
    EXPECT_EQ(Rows(Points()), (std::vector<Row>{{0, 0, F | ON | S}, {0, 100, ON | S}, {100, 100, ON | S},
                                                 {100, 0, ON | L | S}}));
    ExpectEpilogue(1);
    // Off-curve points are never compared; the last repeated point hands its flag down.
    Set(ClosedContour({{0, 0}, {50, 50}, {50, 50}, {100, 0}, {100, 0}}, true));
    Points()[1].flags &= ~ON;
    // Points 1 and 2 share (50, 50), but 1 is off-curve, so both stay. Of the two (100, 0) the
    // contour keeps one, with the last flag.
    Commands().DeleteDuplicatePoints();
    EXPECT_EQ(Rows(Points()), (std::vector<Row>{{0, 0, F | ON | S}, {50, 50, S}, {50, 50, ON | S}, {100, 0, ON | L | S}}));
    // Fewer than three points left: the contour goes.
    Set(Join(Quad(), ClosedContour({{5, 5}, {5, 5}, {9, 9}}, true)));
    Commands().DeleteDuplicatePoints();
    EXPECT_EQ(Rows(Points()), Rows(Quad()));
    // Nothing coincides: nothing is recorded.
    Set(ClosedContour({{0, 0}, {0, 9}, {9, 0}}, true));
    site.modified = false;
    Commands().DeleteDuplicatePoints();
    EXPECT_EQ(History(), 1u);
    EXPECT_FALSE(site.modified);
}

TEST_F(PointCommandsTest, DeleteOverlapOutlines)
{
    Set(Quad());
    Select({0, 1, 2, 3});
    Commands().DeleteOverlapOutlines();
    EXPECT_FALSE(Points()[0].IsSelected()) << "deselected first";
    ExpectNoChange(1);
    site.overlapResult = Triangle();
    Commands().DeleteOverlapOutlines();
    EXPECT_EQ(Points(), Triangle());
    ExpectEpilogue(1);
    // The log runs over both calls, so this first entry comes from the unchanged run. The last one
    // shows that waiting ends after the epilogue.
    EXPECT_EQ(site.calls.front(), "wait");
    EXPECT_EQ(site.calls.back(), "end-wait");
}

TEST_F(PointCommandsTest, SelectAllAndDeselect)
{
    Set(Join(Quad(), Triangle()));
    CPointCommands commands = Commands();
    EXPECT_TRUE(commands.CanSelectAll());
    EXPECT_FALSE(commands.CanDeselectAll());
    commands.SelectAllPoints();
    EXPECT_TRUE(std::all_of(Points().begin(), Points().end(), [](auto &p) { return p.IsSelected(); }));
    EXPECT_TRUE(site.record.m_bBoxShown);
    EXPECT_EQ(site.record.m_ptXformCenter.x, 150);
    EXPECT_EQ(site.calls.back(), "focus");
    EXPECT_FALSE(commands.CanSelectAll());
    ExpectNoChange(1);
    commands.DeselectAllPoints();
    EXPECT_FALSE(site.record.m_bBoxShown);
    EXPECT_FALSE(commands.CanDeselectAll());
    // An open contour keeps Select All disabled.
    Points().push_back(Pt(1, 1, F | ON));
    EXPECT_FALSE(commands.CanSelectAll());
}

TEST_F(PointCommandsTest, CutCopiesThenDeletes)
{
    Set(Join(Quad(), Triangle()));
    Select({4, 5, 6});
    CPointCommands commands = Commands();
    EXPECT_TRUE(commands.HasWholeSelectedContour());
    EXPECT_TRUE(commands.CanCut());
    commands.OnEditCut();
    // The copy has to come before the deletion, which removes the selected contour from the
    // record.
    EXPECT_EQ(site.calls.front(), "copy");
    EXPECT_EQ(Points(), Quad());
    EXPECT_FALSE(commands.HasWholeSelectedContour());
}

TEST_F(PointCommandsTest, CutDeletesNothingThatWasNotCopied)
{
    Set(Join(Quad(), Triangle()));
    Select({4, 5, 6});
    site.canCopy = false;
    CPointCommands commands = Commands();
    EXPECT_FALSE(commands.CanCut());
    commands.OnEditCut();
    EXPECT_EQ(Points().size(), 7u);
    ExpectNoChange(1);
}

TEST_F(PointCommandsTest, UndoAndRedoRestoreTheAdvanceAndDeselect)
{
    Set(Quad());
    site.record.m_charData.m_wGlyphIndex = 9;
    site.record.m_charData.m_nAdvanceWidth = 500;
    // Taken again after the advance is set, so that the oldest entry holds 500 and not the value
    // from Set.
    site.record.ResetUndo();
    CPointCommands commands = Commands();
    EXPECT_FALSE(commands.CanUndo());
    Select({1});
    // The deletion's epilogue puts this width into the second entry, along with the three
    // remaining points.
    site.record.m_charData.m_nAdvanceWidth = 600;
    commands.DeleteSelectedPoints();
    EXPECT_TRUE(commands.CanUndo());
    EXPECT_FALSE(commands.CanRedo());

    Select({0});
    commands.UndoEdit();
    EXPECT_EQ(Points(), Quad());
    EXPECT_EQ(site.advances.back(), (std::pair<uint16_t, uint16_t>(9, 500)));
    EXPECT_FALSE(site.record.m_bBoxShown);
    EXPECT_TRUE(site.record.m_charData.m_bChanged);
    // Undo moves a position within the history and keeps the newer entry, which RedoEdit needs.
    EXPECT_EQ(History(), 2u) << "no snapshot pushed";
    EXPECT_FALSE(commands.CanUndo());
    EXPECT_TRUE(commands.CanRedo());

    commands.RedoEdit();
    EXPECT_EQ(Points().size(), 3u);
    EXPECT_EQ(site.advances.back(), (std::pair<uint16_t, uint16_t>(9, 600)));
    EXPECT_FALSE(commands.CanRedo());
    // Emptied so that a list still empty after the next call shows the redo did nothing.
    site.advances.clear();
    commands.RedoEdit();   // at the newest entry: nothing
    EXPECT_TRUE(site.advances.empty());
}
