/*
 * Turns mouse, arrow key and focus events into selections, point drags, band selections and nudges
 * on the host's edit record. With the select tool, a press is offered in turn to the transform
 * box, the points and the host's guides and metric lines, and otherwise starts a band. The capture
 * and drag flags set by the press tell the move, release and focus-loss handlers which drag is
 * running. Point drags and nudges change the record while they run and push their undo entry when
 * they end. With another tool, mouse events are passed on to the drawing tools.
 */
#include "views/OutlineToolController.h"

#include "document/OutlineSelection.h"
#include "platform/Int16Range.h"

#include <algorithm>
#include <cmath>

int COutlineToolController::SnapToGrid(int g, int v)
{
    // A grid of 0 or 1 leaves v unchanged, which also keeps a zero grid out of the divisions
    // below.
    if (g < 2)
        return v;
    const int h = g / 2;
    return v >= 0 ? g * ((v + h) / g) : g * ((v - h + 1) / g);
}

COutlineToolController::Converted COutlineToolController::Convert(const CMouseInput &in) const
{
    Converted c;
    c.logical = m_host.DeviceToLogical(in.device);
    const double s = m_host.Scale();
    // Logical units become font units by dividing by the scale: at scale 0.5, logical 101 is font
    // unit 202. A scale that is not positive cannot be divided by, so the logical point is used as
    // it is.
    c.raw = s > 0 ? QPoint(TruncateToInt16(c.logical.x() / s), TruncateToInt16(c.logical.y() / s)) : c.logical;
    c.snapped = c.raw;
    if (m_host.SnapToGridEnabled()) {
        const int g = m_host.GridSize();
        // Snapping can leave the 16-bit range even when the raw value fits: 32767 on a grid of 10
        // rounds to 32770, hence the second limit.
        c.snapped = QPoint(SaturateToInt16(SnapToGrid(g, c.raw.x())), SaturateToInt16(SnapToGrid(g, c.raw.y())));
    }
    return c;
}

CToolEvent COutlineToolController::ToolEvent(const CMouseInput &in, const Converted &c) const
{
    return {in.device, c.logical, c.raw, c.snapped, in.shift, in.ctrl, in.alt, in.leftButton};
}

bool COutlineToolController::IsOnCurve(int index)
{
    const auto &points = Record().m_charData.m_aPoints;
    // An index outside the points counts as off-curve, so callers can pass the host's popup index
    // without checking it first.
    return index >= 0 && index < int(points.size()) && points[index].IsOnCurve();
}

void COutlineToolController::Capture()
{
    m_host.SetCapture();
    m_bCaptured = true;
}

void COutlineToolController::Release()
{
    // The host is told only when a capture was taken here, so a release without one merely leaves
    // the flag false.
    if (m_bCaptured)
        m_host.ReleaseCapture();
    m_bCaptured = false;
}

// ---- Press ------------------------------------------------------------------------------

void COutlineToolController::OnLButtonDown(const CMouseInput &in)
{
    // A pending nudge gets its own undo entry before this press can change the selection or the
    // points.
    FinishNudge();
    m_drawTools.EndStaleCapture();
    const Converted c = Convert(in);
    m_ptPress = c.logical;
    CGlyphEditState &record = Record();
    if (record.m_charData.m_nTool != TOOL_SELECT) {
        m_drawTools.OnLButtonDown(ToolEvent(in, c));
        return;
    }
    bool repaint = false;
    if (record.m_bBoxShown) {
        m_transformCursor = OutlineHitTest::HitTestTransformBox(record, m_host.Scale(), c.logical.x(), c.logical.y(),
                                                                m_nSizingHandle);
        if (m_transformCursor != TransformZone::Arrow) {
            // The drag of the selection to a view is handed to the host before Capture, so no drag
            // state remains set here afterwards.
            if (in.ctrl && m_transformCursor == TransformZone::Move) {
                m_host.StartOleDrag(c.snapped);
                return;
            }
            Capture();
            m_bTransformDrag = true;
            m_boxDrag.Press(m_transformCursor, m_nSizingHandle, ToolEvent(in, c));
            return;
        }
        // A press outside the box hides it and then goes on as an ordinary press, so one click can
        // both dismiss the box and pick a point.
        record.m_bBoxShown = false;
        m_host.InvalidateSelectionBox();
        repaint = true;
    }

    auto &points = record.m_charData.m_aPoints;
    const int pick = OutlineHitTest::HitTestPoint(record.m_charData, m_host.Scale(), c.logical.x(), c.logical.y());
    COutlineSelection selection(record);
    // A plain press on a point that is already selected keeps the selection, which lets several
    // points be dragged together. A plain press anywhere else clears it, and shift keeps it in
    // every case.
    if (!in.shift && !(pick >= 0 && points[pick].IsSelected())) {
        if (selection.HasSelectedPoint()) {
            // Asked for before the flags are cleared, while the selected points can still be told
            // from the others.
            m_host.InvalidateSelectedPoints();
            repaint = true;
        }
        selection.ClearPointSelection();
    }
    if (repaint) {
        m_host.UpdateWindow();
        m_host.CommitPointTableEdit();
    }
    m_ptPressFont = c.snapped;

    if (pick >= 0) {
        // On-curve points follow the snapped position, control points the raw one. The start is
        // the press position, not the point's own coordinates, so a release at the same place
        // compares equal and counts as no drag.
        m_ptDragPos = points[pick].IsOnCurve() ? c.snapped : c.raw;
        m_ptDragStart = m_ptDragPos;
        // Shift on a selected point takes it out of the selection and returns before Capture, so
        // no drag can follow.
        if (in.shift && points[pick].IsSelected()) {
            points[pick].flags &= ~PT_SELECTED;
            m_host.InvalidatePoint(pick);
            m_host.CommitPointTableEditAt(pick);
            return;
        }
        m_host.SetPopupPoint(pick);
        Capture();
        points[pick].flags |= PT_SELECTED;
        m_host.InvalidatePoint(pick);
        m_host.UpdateWindow();
        if (m_host.RulersShown() && !selection.HasSeveralSelected())
            m_host.ShowPositionLines(c.raw);
        m_host.CommitPointTableEditAt(pick);
        return;
    }

    if (m_host.GuideOrMetricPress(c.logical, c.raw, in.shift)) {
        Capture();
        return;
    }
    Capture();
    // The band starts with no extent; a release without a move therefore leaves it empty, and
    // EndBandSelect selects nothing.
    record.m_rcSelBox = {c.raw.x(), c.raw.y(), c.raw.x(), c.raw.y()};
    m_bBandSelect = true;
}

// ---- Move -------------------------------------------------------------------------------

void COutlineToolController::OnMouseMove(const CMouseInput &in)
{
    // While an arrow key's nudge is unrecorded, moves are ignored, so a drag cannot mix its
    // changes into the nudge's undo entry.
    if (m_bNudgePending)
        return;
    m_drawTools.EndStaleCapture();
    const Converted c = Convert(in);
    m_host.ShowCursorPos(c.raw.x(), c.raw.y());
    CGlyphEditState &record = Record();
    if (record.m_charData.m_nTool != TOOL_SELECT) {
        m_drawTools.OnMouseMove(ToolEvent(in, c));
        return;
    }
    if (m_host.GuideOrMetricMove(c.logical, c.raw))
        return;
    if (record.m_bBoxShown) {
        if (m_bCaptured)
            m_boxDrag.Move(ToolEvent(in, c));
        else
            m_transformCursor = OutlineHitTest::HitTestTransformBox(record, m_host.Scale(), c.logical.x(),
                                                                    c.logical.y(), m_nSizingHandle);
        return;
    }
    if (m_bBandSelect) {
        record.m_rcSelBox.x2 = c.raw.x();
        record.m_rcSelBox.y2 = c.raw.y();
        m_host.ShowBandFeedback();
        return;
    }
    if (!m_bCaptured)
        return;
    const int index = m_host.PopupPoint();
    auto &points = record.m_charData.m_aPoints;
    // The popup index is kept by the host, so it is checked against the current points before use.
    if (index < 0 || index >= int(points.size()))
        return;
    QPoint q = points[index].IsOnCurve() ? c.snapped : c.raw;
    // With snapping on, many pixels map to one grid position; moves that land on the position last
    // applied need no work or repaint.
    if (q == m_ptDragPos)
        return;
    m_host.ShowCursorPos(q.x(), q.y());
    if (in.shift) {
        // The constraint is measured from the press position, not from the last move, so the
        // direction does not drift during the drag.
        const auto p = ConstrainTo45(m_ptDragStart.x(), m_ptDragStart.y(), q.x(), q.y());
        q = QPoint(p.x, p.y);
    }
    COutlineSelection selection(record);
    if (selection.HasSeveralSelected()) {
        // Several points move by the step since the last move: from 100 to 110 adds 10 to each.
        // This relies on m_ptDragPos being updated at the end of every applied move; otherwise
        // earlier steps would be added again.
        selection.OffsetSelection(q.x() - m_ptDragPos.x(), q.y() - m_ptDragPos.y());
        m_host.InvalidateView();
        m_host.UpdateWindow();
    } else {
        // A single point is placed at the pointer's position itself, so it does not keep the small
        // offset between the press and the point.
        points[index].x = SaturateToInt16(q.x());
        points[index].y = SaturateToInt16(q.y());
        m_host.ShowPointDragFeedback(index, m_host.RulersShown());
    }
    m_ptDragPos = q;
}

// ---- Release ----------------------------------------------------------------------------

void COutlineToolController::OnLButtonUp(const CMouseInput &in)
{
    m_drawTools.EndStaleCapture();
    const Converted c = Convert(in);
    CGlyphEditState &record = Record();
    if (record.m_charData.m_nTool != TOOL_SELECT) {
        m_drawTools.OnLButtonUp(ToolEvent(in, c));
        return;
    }
    if (m_host.GuideOrMetricRelease(c.logical, c.raw)) {
        Release();
        return;
    }
    if (record.m_bBoxShown) {
        if (m_bTransformDrag)
            m_boxDrag.Release(ToolEvent(in, c));
        m_bTransformDrag = false;
        Release();
        // The box is checked again because finishing the drag may have hidden it; the zone under
        // the pointer is only renewed while it is shown.
        if (record.m_bBoxShown)
            m_transformCursor = OutlineHitTest::HitTestTransformBox(record, m_host.Scale(), c.logical.x(),
                                                                    c.logical.y(), m_nSizingHandle);
        return;
    }
    if (m_bBandSelect) {
        Release();
        EndBandSelect(in.ctrl, in.alt);
        return;
    }
    if (!m_bCaptured)
        return;
    Release();
    EndPointDrag(IsOnCurve(m_host.PopupPoint()) ? c.snapped : c.raw);
}

bool COutlineToolController::EndBandSelect(bool ctrl, bool alt)
{
    m_bBandSelect = false;
    CGlyphEditState &record = Record();
    const auto &band = record.m_rcSelBox;
    // The band's feedback is erased, also that of a band without width or height.
    m_host.InvalidateSelectionBox();
    if (band.x1 == band.x2 || band.y1 == band.y2)
        return false;
    // Ctrl wins over alt: ctrl takes each contour with a point in the band, alt only contours
    // lying wholly inside, and neither key takes single points.
    const bool selected = ctrl ? BandSelectTouchedContours() : alt ? BandSelectWholeContours() : BandSelectPoints();
    if (!selected)
        return false;
    m_host.InvalidateSelectionBox();
    // The points stay selected and the result is true even when no transform box can be shown for
    // them.
    if (COutlineSelection(record).CanShowTransformBox(m_host.PartSelectEnabled()))
        record.m_bBoxShown = true;
    return true;
}

void COutlineToolController::EndPointDrag(QPoint q)
{
    const int index = m_host.PopupPoint();
    // q only decides whether the press became a drag; the moves have already written the new
    // coordinates to the record. The changed flag is set before PushUndo, so the data passed to it
    // carries the flag.
    if (q != m_ptDragStart) {
        CGlyphEditState &record = Record();
        record.m_charData.m_bChanged = true;
        m_host.SetModifiedFlag();
        m_host.InvalidateView();
        record.PushUndo(record.m_charData);
        m_host.CommitPointTableEditAt(index);
        m_host.RefreshPointTable();
    } else if (m_host.RulersShown()) {
        // A press that never became a drag may have drawn position lines, which this repaint
        // removes.
        m_host.InvalidateView();
    }
}

// ---- Band modes -------------------------------------------------------------------------

namespace {

// A normalised copy of the record's box, since a band can be dragged in any direction. Being a
// copy, it is unaffected when the selection box is recalculated later.
struct Band {
    int left, bottom, right, top;
    explicit Band(const CGlyphEditState::Rect &r)
        : left(std::min(r.x1, r.x2)), bottom(std::min(r.y1, r.y2)), right(std::max(r.x1, r.x2)), top(std::max(r.y1, r.y2)) {}
    // The left and bottom edges belong to the band, the right and top do not: a band from 200 back
    // to 100 holds x = 100 but not x = 200.
    bool Holds(const COutlinePoint &pt) const { return left <= pt.x && pt.x < right && bottom <= pt.y && pt.y < top; }
};

} // namespace

// The common end of the three band modes, run after they have set the flags. False can also mean
// that the selection box could not be calculated; the points flagged by then stay flagged.
bool COutlineToolController::FinishBandMode(bool selected)
{
    if (!selected)
        return false;
    m_host.CommitPointTableEdit();
    COutlineSelection selection(Record());
    if (!selection.RecalcSelectionBox())
        return false;
    selection.CenterTransform();
    return true;
}

bool COutlineToolController::BandSelectPoints()
{
    const Band band(Record().m_rcSelBox);
    bool any = false;
    for (COutlinePoint &pt : Record().m_charData.m_aPoints)
        if (band.Holds(pt)) {
            pt.flags |= PT_SELECTED;
            any = true;
        }
    return FinishBandMode(any);
}

bool COutlineToolController::BandSelectWholeContours()
{
    const Band band(Record().m_rcSelBox);
    auto &points = Record().m_charData.m_aPoints;
    bool any = false;
    for (int i = 0; i < int(points.size()); ++i) {
        if (!points[i].IsFirst() || !band.Holds(points[i]))
            continue;
        // Walks from the contour's first point while points are inside the band, and selects only
        // if it reaches the last one. If points 0 to 3 form a contour and 2 is outside, j stops at
        // 2, nothing is flagged, and the scan resumes at 3, which is skipped because it is not a
        // first point.
        int j = i;
        while (j < int(points.size()) && band.Holds(points[j]) && !points[j].IsLast())
            ++j;
        if (j < int(points.size()) && band.Holds(points[j]) && points[j].IsLast()) {
            for (int k = i; k <= j; ++k)
                points[k].flags |= PT_SELECTED;
            any = true;
        }
        i = j;
    }
    return FinishBandMode(any);
}

bool COutlineToolController::BandSelectTouchedContours()
{
    const Band band(Record().m_rcSelBox);
    auto &points = Record().m_charData.m_aPoints;
    bool any = false;
    for (int i = 0; i < int(points.size()); ++i) {
        if (!band.Holds(points[i]))
            continue;
        const int s = ContourFirstPoint(points, i), e = ContourLastPoint(points, i);
        for (int k = s; k <= e; ++k)
            points[k].flags |= PT_SELECTED;
        any = true;
        // Jumps to the contour's end so that it is handled once: a hit on point 6 of a contour
        // from 4 to 9 flags all six, and the scan goes on at 10.
        i = e;
    }
    return FinishBandMode(any);
}

// ---- Double click and menus -------------------------------------------------------------

void COutlineToolController::OnLButtonDblClk(const CMouseInput &in)
{
    m_drawTools.EndStaleCapture();
    const Converted c = Convert(in);
    CGlyphEditState &record = Record();
    if (record.m_charData.m_nTool != TOOL_SELECT) {
        m_drawTools.OnLButtonDblClk(ToolEvent(in, c));
        return;
    }
    const int pick = OutlineHitTest::HitTestPoint(record.m_charData, m_host.Scale(), c.logical.x(), c.logical.y());
    if (pick >= 0) {
        m_host.SetPopupPoint(pick);
        CPointCommands(m_host).EditPointCoords(pick);
        return;
    }
    const auto pixel = m_host.FindOutlinePixel(c.logical.x(), c.logical.y());
    if (!pixel)
        return;
    const int contour = m_host.PickContourAt(*pixel);
    bool picked = false;
    if (contour >= 0) {
        auto &points = record.m_charData.m_aPoints;
        int k = -1;
        for (int i = 0; i < int(points.size()); ++i) {
            // k numbers the contours from 0 in point order, to match the index from PickContourAt.
            // Point 0 opens contour 0 even if it is not marked as a first point.
            if (points[i].IsFirst() || i == 0)
                ++k;
            if (k == contour)
                points[i].flags |= PT_SELECTED;
        }
        m_host.CommitPointTableEdit();
        COutlineSelection(record).RefreshSelectionBox(true, m_host.PartSelectEnabled());
        picked = true;
    }
    if (picked || m_host.WallpaperShown())
        m_host.InvalidateView();
}

ViewMenu COutlineToolController::OnContextMenu(QPoint device)
{
    CGlyphEditState &record = Record();
    if (record.m_charData.m_nTool != TOOL_SELECT)
        return MENU_NONE;
    if (record.m_bBoxShown)
        return MENU_SELECTION;
    const QPoint l = m_host.DeviceToLogical(device);
    const int pick = OutlineHitTest::HitTestPoint(record.m_charData, m_host.Scale(), l.x(), l.y());
    if (pick >= 0) {
        // The returned menu id carries no index, so the picked point is left with the host for
        // whatever the menu runs.
        m_host.SetPopupPoint(pick);
        return MENU_POINT;
    }
    // Guides are looked for only while both guides and rulers are shown; otherwise the plain edit
    // menu opens.
    if (m_host.GuidesShown() && m_host.RulersShown()) {
        m_host.RememberGuidesAt(l);
        return m_host.HasRememberedGuide() ? MENU_GUIDE : MENU_EDIT;
    }
    return MENU_EDIT;
}

// ---- Nudge ------------------------------------------------------------------------------

void COutlineToolController::OnKeyDown(ArrowKey key, bool shift, bool ctrl)
{
    CGlyphEditState &record = Record();
    COutlineSelection selection(record);
    if (!selection.HasSelectedPoint())
        return;
    const double zoom = m_host.Zoom();
    // The step shrinks as the zoom grows. At zoom 1.5 it is 2 units, or 8 with shift; ctrl forces
    // 1 and overrides shift.
    int step = zoom > 2 ? 1 : zoom > 1 ? 2 : 4;
    if (ctrl)
        step = 1;
    else if (shift)
        step *= 4;
    const int dx = key == ArrowKey::Left ? -step : key == ArrowKey::Right ? step : 0;
    // Up is positive because y grows upwards in font units.
    const int dy = key == ArrowKey::Up ? step : key == ArrowKey::Down ? -step : 0;
    selection.OffsetSelection(dx, dy);
    m_host.RefreshPointTable();
    if (selection.CountSelected() == 1)
        for (const COutlinePoint &pt : record.m_charData.m_aPoints)
            if (pt.IsSelected())
                m_host.ShowCursorPos(pt.x, pt.y);
    // Only marks the nudge as pending; undo waits for FinishNudge, so a held key with all its
    // repeats becomes one entry instead of one per repeat.
    m_bNudgePending = true;
    m_host.InvalidateView();
    m_host.UpdateWindow();
}

void COutlineToolController::OnKeyUp(ArrowKey)
{
    FinishNudge();
}

void COutlineToolController::FinishNudge()
{
    if (!m_bNudgePending)
        return;
    // Cleared first, so that when a key release, a press and a focus loss follow one another, only
    // the first of them records the nudge.
    m_bNudgePending = false;
    CGlyphEditState &record = Record();
    // The key presses move only the points, so the selection box is brought up to date here,
    // before the data goes to undo.
    COutlineSelection(record).RecalcSelectionBox();
    record.m_charData.m_bChanged = true;
    m_host.SetModifiedFlag();
    record.PushUndo(record.m_charData);
    m_host.InvalidateView();
    m_host.UpdateWindow();
}

void COutlineToolController::OnFocusOut()
{
    // The key's release may go to another window once the focus is gone, so the nudge is recorded
    // now.
    FinishNudge();
    m_drawTools.OnFocusOut();
    if (!m_bCaptured)
        return;
    // From here on a drag is known to be running. The host's guide or metric drag is asked first,
    // then the band and transform flags are tested; a capture that none of them claims is a point
    // drag.
    Release();
    if (m_host.GuideOrMetricEnd())
        return;
    if (m_bBandSelect) {
        // A band cut short selects nothing.
        m_bBandSelect = false;
        m_host.InvalidateSelectionBox();
    } else if (m_bTransformDrag) {
        m_bTransformDrag = false;
        m_boxDrag.Abandon();
    } else {
        // A point drag keeps where the point got to.
        EndPointDrag(m_ptDragPos);
    }
}
