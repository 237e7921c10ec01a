/*
 * Edits a glyph outline held as one flat array of points, in which flags on the points mark where
 * a contour begins and ends. An editing command first closes any edit in the point table, then
 * changes the array, then runs an epilogue that marks the glyph changed, pushes the new state for
 * undo and refreshes the views. EraseRange and InsertAt also keep the stored start index of the
 * open contour in step with the array. Stepping through the history replaces the whole glyph
 * record and pushes nothing.
 */
#include "document/PointCommands.h"

#include "document/OutlineSelection.h"

#include <algorithm>

// Walks back to the nearest first point and stops at index 0 even when no point there carries the
// flag. The index must be valid unless it is 0.
int ContourFirstPoint(const std::vector<COutlinePoint> &points, int i)
{
    while (i > 0 && !points[i].IsFirst())
        --i;
    return i;
}

// For a contour without a last point this returns the final index of the array, so a caller that
// needs a closed contour has to test IsLast on the result.
int ContourLastPoint(const std::vector<COutlinePoint> &points, int i)
{
    const int n = int(points.size());
    while (i < n - 1 && !points[i].IsLast())
        ++i;
    return i;
}

// Looks at the final point only, which is where a contour still being drawn shows up. An empty
// outline counts as not closed.
bool IsOutlineClosed(const std::vector<COutlinePoint> &points)
{
    return !points.empty() && points.back().IsLast();
}

bool HasWholeSelectedContour(const std::vector<COutlinePoint> &points)
{
    // Becomes true at a first point, falls to false at the first unselected one and stays so until
    // the next contour begins. A contour without a last point therefore never counts.
    bool whole = false;
    for (const COutlinePoint &pt : points) {
        if (pt.IsFirst())
            whole = true;
        whole = whole && pt.IsSelected();
        if (pt.IsLast() && whole)
            return true;
    }
    return false;
}

// ---- Editing the point array ------------------------------------------------------------

void CPointCommands::EraseRange(int first, int last)
{
    // Both ends are inclusive. With the start at 10, erasing 4 to 6 moves it to 7; with the start
    // at 5 it becomes 4. The flags of the neighbours are left to the caller.
    auto &points = Points();
    points.erase(points.begin() + first, points.begin() + last + 1);
    // The open contour's start follows its point; a removed start falls on the point that
    // moved into its place.
    CCharData &data = m_record.m_charData;
    const int count = last - first + 1;
    if (data.m_nContourStart > last)
        data.m_nContourStart -= count;
    else if (data.m_nContourStart >= first)
        data.m_nContourStart = first;
}

void CPointCommands::InsertAt(int index, COutlinePoint pt)
{
    // An index equal to the size appends. A point inserted exactly at the contour start lands in
    // front of it, so the start moves up by one.
    Points().insert(Points().begin() + index, pt);
    CCharData &data = m_record.m_charData;
    if (index <= data.m_nContourStart)
        ++data.m_nContourStart;
}

// Deletes point i, or the whole stretch from its contour's first point to last when fewer than
// three points would remain. Returns the index that now holds whatever followed the deletion,
// which may equal the array size; a backward loop can go on from there.
int CPointCommands::DeleteByContourRule(int i, int last)
{
    auto &points = Points();
    const int s = ContourFirstPoint(points, i);
    const int e = last;
    // Has to be read before erasing, because EraseRange shifts the stored start.
    const bool openStart = !m_record.m_charData.m_bNewContour && m_record.m_charData.m_nContourStart == s;
    // Four points at 5 to 8 give a difference of 3: one goes and three stay. Three points give 2,
    // and all of them go.
    if (e - s >= 3) {
        const COutlinePoint gone = points[i];
        // The flags of the erased point pass to a neighbour, or the contour would merge with the
        // one beside it. A new first point is also forced on-curve, since contours start on the
        // curve.
        EraseRange(i, i);
        if (gone.IsFirst())
            points[i].flags |= PT_FIRST | PT_ONCURVE;
        else if (gone.IsLast())
            points[i - 1].flags |= PT_LAST;
        return i;
    }
    // The points of an open contour that follow the stretch keep a first point of their own.
    const bool rest = e + 1 < int(points.size()) && !points[e].IsLast() && !points[e + 1].IsFirst();
    EraseRange(s, e);
    if (rest)
        points[s].flags |= PT_FIRST | PT_ONCURVE;
    else if (openStart)
        m_record.m_charData.m_bNewContour = true;
    return s;
}

// ---- The change epilogue ----------------------------------------------------------------

void CPointCommands::ChangeEpilogue()
{
    // The undo state is pushed after the edit, so it holds the result and already carries the
    // changed mark.
    m_record.m_charData.m_bChanged = true;
    m_site.SetModifiedFlag();
    m_record.PushUndo(m_record.m_charData);
    COutlineSelection(m_record).RecalcSelectionBox();
    m_site.RepaintOutline();
    m_site.RefreshPointTable();
}

void CPointCommands::RemovalEpilogue(bool centreBox)
{
    // Unlike ChangeEpilogue, this refreshes the selection box before the undo state is pushed, and
    // the caller decides whether the box is centred.
    m_record.m_charData.m_bChanged = true;
    m_site.SetModifiedFlag();
    COutlineSelection(m_record).RefreshSelectionBox(centreBox, m_site.PartSelectEnabled());
    m_record.PushUndo(m_record.m_charData);
    m_site.RepaintOutline();
    m_site.RefreshPointTable();
}

// ---- Selection --------------------------------------------------------------------------

void CPointCommands::SelectAllPoints()
{
    if (Points().empty())
        return;
    // Selecting alone is not an edit: no undo state is pushed and the glyph is not marked changed.
    for (COutlinePoint &pt : Points())
        pt.flags |= PT_SELECTED;
    COutlineSelection(m_record).RefreshSelectionBox(true, m_site.PartSelectEnabled());
    m_site.RepaintOutline();
    m_site.CommitPointTableEdit();
    m_site.FocusOutlineView();
}

void CPointCommands::DeselectAllPoints()
{
    COutlineSelection selection(m_record);
    if (!selection.HasSelectedPoint())
        return;
    selection.ClearPointSelection();
    m_record.m_bBoxShown = false;
    m_site.RepaintOutline();
    m_site.CommitPointTableEdit();
}

bool CPointCommands::CanSelectAll() const
{
    const auto &points = Points();
    return ::IsOutlineClosed(points) &&
           std::any_of(points.begin(), points.end(), [](const COutlinePoint &pt) { return !pt.IsSelected(); });
}

bool CPointCommands::CanDeselectAll() const { return HasSelectedPoint(); }
bool CPointCommands::HasSelectedPoint() const { return COutlineSelection(m_record).HasSelectedPoint(); }
bool CPointCommands::HasWholeSelectedContour() const { return ::HasWholeSelectedContour(Points()); }
bool CPointCommands::IsOutlineClosed() const { return ::IsOutlineClosed(Points()); }

// ---- Deleting ---------------------------------------------------------------------------

void CPointCommands::DeleteSelectedPoints()
{
    // While a table cell is being edited the delete command belongs to its text, and the outline
    // stays as it is.
    if (m_site.IsPointTableShown() && m_site.IsCellEditing()) {
        m_site.SendDeleteToCellEditor();
        return;
    }
    m_site.EndPointTableEdit();
    auto &points = Points();
    // Running backwards keeps the indices still to be visited valid, as erasing only moves points
    // already seen.
    for (int i = int(points.size()) - 1; i >= 0; --i) {
        i = std::min(i, int(points.size()) - 1);
        if (i < 0)
            break;
        if (!points[i].IsSelected())
            continue;
        // With five selected points at 0 to 4, index 4 goes, then 3; at index 2 only three are
        // left, so all are erased, 0 is returned and the loop ends.
        i = DeleteByContourRule(i, ContourLastPoint(points, i));
    }
    // A contour being drawn that kept points stays open for the pens to go on with;
    // marking it ended would leave it open for good, and a save leaves it out.
    CCharData &data = m_record.m_charData;
    data.m_bNewContour = data.m_bNewContour || points.empty() || points.back().IsLast();
    m_record.m_bBoxShown = false;
    ChangeEpilogue();
}

bool CPointCommands::CanDelete() const
{
    return (m_site.IsPointTableShown() && m_site.IsCellEditing()) || HasSelectedPoint();
}

void CPointCommands::OnEditCut()
{
    // Nothing is deleted unless the copy succeeded, otherwise the points would be lost.
    if (!m_site.CopySelection())
        return;
    DeleteSelectedPoints();
}

bool CPointCommands::CanCut() const { return HasWholeSelectedContour() && m_site.CanCopySelection(); }

// Runs no epilogue; the caller does that, as OnPopupDeletePoint shows.
void CPointCommands::DeletePoint(int index)
{
    m_site.EndPointTableEdit();
    if (!ValidIndex(index))
        return;
    const auto &points = Points();
    int last = index;
    while (last < int(points.size()) && !points[last].IsLast())
        ++last;
    // In a contour still being drawn the stretch ends at the point itself.
    if (last == int(points.size()))
        last = index;
    // In an open contour at 0 to 9, deleting index 2 gives a stretch of three, so 0 to 2 all go
    // and the old point 3 becomes the first. Deleting index 5 removes that point alone.
    DeleteByContourRule(index, last);
}

void CPointCommands::OnPopupDeletePoint(int popup)
{
    // Checked here as well, so that a bad index does not push an undo state.
    if (!ValidIndex(popup))
        return;
    DeletePoint(popup);
    ChangeEpilogue();
}

// ---- Inserting and converting -----------------------------------------------------------

void CPointCommands::InsertPoint(int popup, bool onCurve)
{
    // The old selection goes first, so the inserted point ends up as the only selected one.
    COutlineSelection(m_record).ClearPointSelection();
    m_site.EndPointTableEdit();
    if (!ValidIndex(popup))
        return;
    auto &points = Points();
    const uint16_t kind = onCurve ? PT_ONCURVE : 0;
    // The sum is formed in int and cannot overflow. Halving rounds toward zero: -3 and 0 give -1.
    auto mid = [](int a, int b) { return int16_t((a + b) / 2); };
    // A copy, because inserting may reallocate the array and would leave a reference dangling.
    const COutlinePoint p = points[popup];
    // The segment before a first point is the closing one, so the new point goes behind the
    // contour's end. Between a last point at (100, 50) and a first at (0, 0) it lands on (50, 25)
    // and takes over the end flag.
    if (p.IsFirst()) {
        const int e = ContourLastPoint(points, popup);
        const COutlinePoint last = points[e];
        // A contour still being drawn has no closing segment: the point joins its end and
        // the contour stays open.
        const uint16_t end = last.IsLast() ? PT_LAST : 0;
        points[e].flags &= ~PT_LAST;
        InsertAt(e + 1, {mid(last.x, p.x), mid(last.y, p.y), uint16_t(end | kind | PT_SELECTED)});
    } else {
        // A point that is not first has its predecessor in the same contour.
        const COutlinePoint before = points[popup - 1];
        InsertAt(popup, {mid(before.x, p.x), mid(before.y, p.y), uint16_t(kind | PT_SELECTED)});
    }
    ChangeEpilogue();
}

bool CPointCommands::CanPopupToOnCurve(int popup) const
{
    return ValidIndex(popup) && !Points()[popup].IsOnCurve();
}

bool CPointCommands::CanPopupToOffCurve(int popup) const
{
    // A first point is refused because a contour has to start on the curve.
    return ValidIndex(popup) && Points()[popup].IsOnCurve() && !Points()[popup].IsFirst();
}

void CPointCommands::OnPopupToOnCurve(int popup)
{
    COutlineSelection(m_record).ClearPointSelection();
    if (!CanPopupToOnCurve(popup))
        return;
    m_site.EndPointTableEdit();
    Points()[popup].flags |= PT_ONCURVE | PT_SELECTED;
    ChangeEpilogue();
}

void CPointCommands::OnPopupToOffCurve(int popup)
{
    COutlineSelection(m_record).ClearPointSelection();
    if (!CanPopupToOffCurve(popup))
        return;
    m_site.EndPointTableEdit();
    Points()[popup].flags = uint16_t((Points()[popup].flags & ~PT_ONCURVE) | PT_SELECTED);
    ChangeEpilogue();
}

void CPointCommands::OnEditToOnCurve()
{
    auto &points = Points();
    auto changes = [](const COutlinePoint &pt) { return pt.IsSelected() && !pt.IsOnCurve(); };
    // The same test decides whether there is work and which points change, so a selection already
    // on the curve pushes no undo state.
    if (std::none_of(points.begin(), points.end(), changes))
        return;
    m_site.EndPointTableEdit();
    for (COutlinePoint &pt : points)
        if (changes(pt))
            pt.flags |= PT_ONCURVE;
    ChangeEpilogue();
}

void CPointCommands::OnEditToOffCurve()
{
    auto &points = Points();
    // First points in the selection are skipped; if nothing else qualifies, the command does
    // nothing.
    auto changes = [](const COutlinePoint &pt) { return pt.IsSelected() && pt.IsOnCurve() && !pt.IsFirst(); };
    if (std::none_of(points.begin(), points.end(), changes))
        return;
    m_site.EndPointTableEdit();
    for (COutlinePoint &pt : points)
        if (changes(pt))
            pt.flags &= ~PT_ONCURVE;
    ChangeEpilogue();
}

// ---- Typed coordinates and added points -------------------------------------------------

void CPointCommands::EditPointCoords(int popup)
{
    COutlineSelection(m_record).ClearPointSelection();
    if (ValidIndex(popup))
        Points()[popup].flags |= PT_SELECTED;
    // With the table shown the coordinates are typed into its cell, and the dialog is not used.
    if (m_site.IsPointTableShown()) {
        m_site.EndPointTableEdit();
        if (ValidIndex(popup))
            m_site.EditPointInTable(popup);
        m_site.RepaintOutline();
        return;
    }
    if (!ValidIndex(popup)) {
        m_site.RepaintOutline();
        return;
    }
    int x = Points()[popup].x, y = Points()[popup].y;
    if (m_site.RunNumInputDialog(x, y) && ValidIndex(popup)) {
        COutlinePoint &pt = Points()[popup];
        // The dialog refuses values outside the 16-bit range; a caller that did not is
        // still kept from wrapping.
        const int16_t nx = int16_t(std::clamp(x, -32768, 32767)), ny = int16_t(std::clamp(y, -32768, 32767));
        // Compared after clamping: typing 40000 over 32767 changes nothing and pushes no undo
        // state.
        if (nx != pt.x || ny != pt.y) {
            pt.x = nx;
            pt.y = ny;
            ChangeEpilogue();
        }
    }
    m_site.RepaintOutline();
}

namespace {

// Returns the array size when nothing is selected, which is 0 for an empty array; callers must
// tell that apart from a selected point 0.
int FirstSelected(const std::vector<COutlinePoint> &points)
{
    const auto it = std::find_if(points.begin(), points.end(), [](const COutlinePoint &pt) { return pt.IsSelected(); });
    return int(it - points.begin());
}

} // namespace

bool CPointCommands::CanAddControlPoint() const
{
    const auto &points = Points();
    // The new point goes in front of the first selected one, and in front of point 0 there is no
    // contour to receive it.
    return points.empty() || FirstSelected(points) != 0;
}

void CPointCommands::AddControlPoint()
{
    auto &points = Points();
    const int n = int(points.size());
    const int i = FirstSelected(points);
    if (n > 0 && i == 0)
        return;
    CAddPointRequest request;
    // With nothing selected the point is appended: it starts a contour when the array is empty or
    // its last contour is closed, and otherwise continues the open one.
    const bool newContour = n == 0 || (i == n && points.back().IsLast());
    if (newContour) {
        request.disableOffCurve = true;
        request.disableContourEnd = true;
    } else if (i == n) {
        // A contour holding only its first point cannot be ended yet.
        request.disableContourEnd = points.back().IsFirst();
    } else {
        request.disableContourEnd = true;
        // In front of another contour's first point, the new point can only be the end of the
        // contour before it, so the end flag is preset and the choice locked.
        request.contourEnd = points[i].IsFirst();
    }
    if (!m_site.RunAddPointDialog(request))
        return;
    m_site.EndPointTableEdit();
    CCharData &data = m_record.m_charData;
    const int16_t x = int16_t(std::clamp(request.x, -32768, 32767));
    const int16_t y = int16_t(std::clamp(request.y, -32768, 32767));
    const bool onCurve = request.pointKind == 0;
    COutlinePoint pt{x, y, 0};
    if (newContour) {
        // The dialog's answers on kind and end do not matter here: a contour starts with an
        // on-curve point.
        pt.flags = PT_FIRST | PT_ONCURVE;
    } else {
        pt.flags = uint16_t((request.contourEnd ? PT_LAST : 0) | (onCurve ? PT_ONCURVE : 0));
        if (i < n) {
            // With contours at 0 to 3 and 4 to 7 and point 4 selected, the new point takes index 4
            // as the end of the first contour, and point 3 gives up its end flag.
            InsertAt(i, pt);
            if (pt.IsLast())
                points[i - 1].flags &= ~PT_LAST;
            ChangeEpilogue();
            return;
        }
        if (pt.IsLast())
            points.back().flags &= ~PT_LAST;
    }
    points.push_back(pt);
    // The tool follows the appended point, so the user can go on drawing with the pen.
    if (pt.IsLast()) {
        data.m_nTool = TOOL_SELECT;
        data.m_bNewContour = true;
    } else {
        data.m_nTool = pt.IsOnCurve() ? TOOL_ONCURVE_PEN : TOOL_OFFCURVE_PEN;
        data.m_bNewContour = false;
    }
    // DeleteByContourRule compares against this index to recognise the open contour.
    if (pt.IsFirst())
        data.m_nContourStart = int(points.size()) - 1;
    ChangeEpilogue();
}

// ---- Whole contours ---------------------------------------------------------------------

void CPointCommands::ReverseSelectedContours()
{
    auto &points = Points();
    bool any = false;
    for (int s = 0; s < int(points.size());) {
        const int e = ContourLastPoint(points, s);
        // An open contour is skipped even when fully selected, since its final point has no end
        // flag.
        const bool whole = points[e].IsLast() &&
                           std::all_of(points.begin() + s, points.begin() + e + 1,
                                       [](const COutlinePoint &pt) { return pt.IsSelected(); });
        if (whole) {
            // The first point keeps its place, so A B C D becomes A D C B. The flags travel with
            // the points, which is why the end flag is then cleared throughout and set again on
            // the final one.
            std::reverse(points.begin() + s + 1, points.begin() + e + 1);
            for (int k = s; k <= e; ++k)
                points[k].flags &= ~PT_LAST;
            points[e].flags |= PT_LAST;
            any = true;
        }
        s = e + 1;
    }
    if (any)
        ChangeEpilogue();
}

void CPointCommands::DeleteDuplicatePoints()
{
    auto &points = Points();
    bool removed = false;
    // Works from contour to contour backwards, so erasing does not disturb those still to come.
    // Only contours that are closed and fully selected are handled.
    for (int e = int(points.size()) - 1; e >= 0; --e) {
        if (!points[e].IsLast() || !points[e].IsSelected())
            continue;
        const int s = ContourFirstPoint(points, e);
        const bool whole = std::all_of(points.begin() + s, points.begin() + e + 1,
                                       [](const COutlinePoint &pt) { return pt.IsSelected(); });
        if (!whole) {
            e = s;
            continue;
        }
        // Duplicates are only marked at first, so the scan can use fixed indices and hand on end
        // flags before anything is erased. A point marked twice still counts once.
        std::vector<bool> marked(size_t(e - s + 1), false);
        int previous = -1;      // the on-curve point looked at just before
        for (int q = e; q >= s; --q) {
            COutlinePoint &pt = points[q];
            if (!pt.IsOnCurve())
                continue;
            // The last point is also a neighbour of the first. If both coincide, the last one goes
            // and the point before it becomes the end.
            if (q == e) {
                if (pt.x == points[s].x && pt.y == points[s].y && e != s) {
                    marked[e - s] = true;
                    if (e - 1 != s)
                        points[e - 1].flags |= PT_LAST;
                }
            } else if (previous == q + 1 && points[q + 1].x == pt.x && points[q + 1].y == pt.y) {
                // The later point of a pair goes: with 4, 5 and 6 on one spot, 6 and 5 are marked
                // and 4 stays. An off-curve point in between prevents a match, which keeps a curve
                // returning to its start.
                marked[q + 1 - s] = true;
                if (points[q + 1].IsLast())
                    pt.flags |= PT_LAST;
            }
            previous = q;
        }
        const int count = int(std::count(marked.begin(), marked.end(), true));
        // A contour left with fewer than three points is erased whole: four points with two marked
        // leave two, so all four go.
        if (e - s + 1 - count >= 3) {
            for (int q = e; q >= s; --q)
                if (marked[q - s])
                    EraseRange(q, q);
            removed |= count > 0;
        } else {
            EraseRange(s, e);
            removed = true;
        }
        e = s;
    }
    if (removed)
        RemovalEpilogue(false);
}

void CPointCommands::DeleteOverlapOutlines()
{
    m_site.BeginWaitCursor();
    // The selection is dropped before the outcome is known, so it is gone even if the outline
    // stays unchanged.
    DeselectAllPoints();
    std::vector<COutlinePoint> result;
    const bool changed = m_site.RemoveOverlap(Points(), result);
    if (changed) {
        Points() = std::move(result);
        RemovalEpilogue(true);
    }
    m_site.EndWaitCursor();
}

// ---- History ----------------------------------------------------------------------------

void CPointCommands::StepHistory(bool forward)
{
    m_site.EndPointTableEdit();
    // Read before the step, because undo and redo change the record they come from.
    const int16_t top = m_record.m_charData.m_nTopLine;
    const int16_t bottom = m_record.m_charData.m_nBottomLine;
    if (!(forward ? m_record.Redo() : m_record.Undo()))
        return;
    CCharData &data = m_record.m_charData;
    // The width is also kept outside the record, so the site must be told the restored value.
    m_site.SetAdvanceWidth(data.m_wGlyphIndex, data.m_nAdvanceWidth);
    // Only a step across a line change touches the vertical metrics: the lines of other
    // steps may come from another glyph's metrics than the vertical form's.
    if (data.m_nTopLine != top || data.m_nBottomLine != bottom)
        m_site.SetVerticalMetrics(data);
    data.m_bChanged = true;
    m_site.SetModifiedFlag();
    // Restored points can carry the selection they had when their state was pushed.
    DeselectAllPoints();
    COutlineSelection(m_record).RefreshSelectionBox(true, m_site.PartSelectEnabled());
    m_site.RefreshPointTable();
    m_site.RepaintOutline();
}

void CPointCommands::UndoEdit() { StepHistory(false); }
void CPointCommands::RedoEdit() { StepHistory(true); }
