/*
 * Turns mouse events into outline edits, guides, zooms and scrolling according to the current
 * tool. For dragging tools a press captures the mouse and stores a start point, moves update the
 * end point and the rubber band, and the release builds the result. Pen, align and insert tools
 * act on the press alone, while the polygon keeps its capture from click to click until the
 * contour closes. Outline edits end in RecordChange, which adds the undo step. A capture that is
 * lost or outlived by its tool ends in EndCapture, which records polygon points or erasures still
 * missing from the history.
 */
#include "views/OutlineDrawTools.h"

#include "bitmap/ContourFitting.h"
#include "document/OutlineSelection.h"
#include "platform/Int16Range.h"
#include "views/ShapeContours.h"

#include <algorithm>
#include <cmath>

namespace {

QPoint Constrained(QPoint from, QPoint to)
{
    const auto p = ConstrainTo45(from.x(), from.y(), to.x(), to.y());
    return QPoint(p.x, p.y);
}

} // namespace

void COutlineDrawTools::Capture()
{
    // Polygon presses call this again while captured, so the host is asked only once. The tool is
    // noted each time for EndStaleCapture and OnFocusOut to compare with.
    if (!m_bCaptured)
        m_host.SetCapture();
    m_bCaptured = true;
    m_nCaptureTool = Data().m_nTool;
}

void COutlineDrawTools::Release()
{
    if (m_bCaptured)
        m_host.ReleaseCapture();
    m_bCaptured = false;
}

void COutlineDrawTools::BackToSelectUnlessSticky()
{
    if (!Data().m_bStickyTool)
        Data().m_nTool = TOOL_SELECT;
}

void COutlineDrawTools::RecordChange(int tableRow, bool repaintAll)
{
    // The undo step takes the record as it stands, so points and contour flags must be final
    // before this call. Clearing the flag first tells EndCapture that nothing is left to record. A
    // negative tableRow skips the table commit.
    m_bUnrecorded = false;
    CGlyphEditState &record = m_host.Record();
    record.m_charData.m_bChanged = true;
    m_host.SetModifiedFlag();
    record.PushUndo(record.m_charData);
    if (tableRow >= 0)
        m_host.CommitPointTableEditAt(tableRow);
    m_host.RefreshPointTable();
    if (repaintAll)
        m_host.InvalidateView();
}

int COutlineDrawTools::AppendPoint(QPoint at, uint16_t flags)
{
    Points().push_back({SaturateToInt16(at.x()), SaturateToInt16(at.y()), flags});
    return int(Points().size()) - 1;
}

void COutlineDrawTools::CommonPress(const CToolEvent &ev)
{
    CGlyphEditState &record = m_host.Record();
    if (record.m_bBoxShown) {
        record.m_bBoxShown = false;
        m_host.InvalidateSelectionBox();
    }
    COutlineSelection selection(record);
    if (!ev.shift && selection.HasSelectedPoint()) {
        // Invalidated while the points still count as selected; after the clearing there would be
        // no selection left to find them by.
        m_host.InvalidateSelectedPoints();
        selection.ClearPointSelection();
    }
}

bool COutlineDrawTools::CanCloseAt(int pick) const
{
    const CCharData &data = const_cast<COutlineDrawTools *>(this)->Data();
    // The difference must exceed 1, so a contour needs three points to close: start 4 with last 6
    // closes, start 4 with last 5 does not.
    const int last = int(data.m_aPoints.size()) - 1;
    // Only an open contour closes; its start is the record's contour start.
    return !data.m_bNewContour && pick >= 0 && pick == data.m_nContourStart && last - pick > 1;
}

void COutlineDrawTools::CloseContour()
{
    // Needs at least one point. Callers make sure of three, through CanCloseAt or the double
    // click's own test.
    Points().back().flags |= PT_LAST;
    Data().m_bNewContour = true;
}

// ---- Press ------------------------------------------------------------------------------

void COutlineDrawTools::OnLButtonDown(const CToolEvent &ev)
{
    const int tool = Data().m_nTool;
    m_ptPressLogical = ev.logical;
    // The ranges depend on the order of the tool constants. A tool placed inside one of them loses
    // the point selection on a press without Shift, which would leave AlignPress nothing to move.
    const bool common = (tool >= TOOL_ONCURVE_PEN && tool <= TOOL_POLYGON) || (tool >= TOOL_PENCIL && tool <= TOOL_ERASER);
    if (common)
        CommonPress(ev);
    switch (tool) {
    case TOOL_ONCURVE_PEN:
    case TOOL_OFFCURVE_PEN: PenPress(ev); break;
    case TOOL_POLYGON: PolygonPress(ev); break;
    case TOOL_LINE:
    case TOOL_RECTANGLE:
    case TOOL_ELLIPSE:
        // All three start equal, so a release without any move finds end equal to start and adds
        // nothing.
        m_ptStart = m_ptEnd = m_ptOpposite = ev.snapped;
        Capture();
        break;
    case TOOL_VERT_ALIGN:
    case TOOL_HORZ_ALIGN: AlignPress(ev); break;
    case TOOL_PENCIL:
    case TOOL_ZOOM:
        m_ptStart = m_ptEnd = ev.logical;
        m_aStroke.clear();
        Capture();
        break;
    case TOOL_INSERT_ONCURVE:
    case TOOL_INSERT_OFFCURVE: InsertPress(ev); break;
    case TOOL_GUIDE:
        // Guides use the raw position, while lines and shapes use the snapped one.
        m_ptStart = m_ptEnd = ev.raw;
        Capture();
        break;
    case TOOL_ERASER:
        // Cleared before EraseAt, which sets it on a hit; the release records a change only if it
        // is set.
        m_bErased = false;
        EraseAt(ev.logical);
        Capture();
        break;
    case TOOL_HAND:
        m_ptStart = m_ptEnd = ev.device;
        // Kept together with the device position, because panning works out each new scroll
        // position from the two.
        m_ptHandStart = m_host.ScrollPos();
        Capture();
        break;
    default: break;
    }
}

void COutlineDrawTools::PenPress(const CToolEvent &ev)
{
    CCharData &data = Data();
    const int pick = OutlineHitTest::HitTestPoint(data, m_host.Scale(), ev.logical.x(), ev.logical.y());
    // Clicking the start point adds no point: the last one gets the end flag. The pen then gives
    // way to the select tool even when the tool is sticky.
    if (CanCloseAt(pick)) {
        CloseContour();
        data.m_nTool = TOOL_SELECT;
        RecordChange();
        return;
    }
    const bool onCurve = data.m_nTool == TOOL_ONCURVE_PEN;
    uint16_t flags = onCurve ? PT_ONCURVE : 0;
    if (data.m_bNewContour) {
        data.m_bNewContour = false;
        // Read before the append, so it is the index the new point will get: with 7 points stored,
        // the contour starts at 7.
        data.m_nContourStart = int(data.m_aPoints.size());
        flags |= PT_FIRST;
    }
    const int index = AppendPoint(ev.snapped, flags);
    // Only the piece the new point changes is painted again.
    if (onCurve) {
        m_host.InvalidateLastPiece();
    } else {
        m_host.InvalidateLastSegment();
        m_host.InvalidatePoint(index);
    }
    // The pieces invalidated above are enough, so the full repaint is turned off.
    RecordChange(index, false);
}

void COutlineDrawTools::PolygonPress(const CToolEvent &ev)
{
    CCharData &data = Data();
    const int pick = OutlineHitTest::HitTestPoint(data, m_host.Scale(), ev.logical.x(), ev.logical.y());
    // Closing also needs the capture of the clicks before. Once that is lost, a click on the start
    // point adds a point like a click elsewhere.
    if (m_bCaptured && CanCloseAt(pick)) {
        CloseContour();
        Release();
        BackToSelectUnlessSticky();
        RecordChange();
        return;
    }
    Capture();
    QPoint at = ev.snapped;
    uint16_t flags = PT_ONCURVE;
    if (data.m_bNewContour) {
        data.m_bNewContour = false;
        data.m_nContourStart = int(data.m_aPoints.size());
        flags |= PT_FIRST;
    } else if (ev.shift && !data.m_aPoints.empty()) {
        const COutlinePoint &last = data.m_aPoints.back();
        // Shift holds the new side to the directions ConstrainTo45 allows from the last point, and
        // the cursor follows so that the next move starts from the real corner.
        at = Constrained(QPoint(last.x, last.y), at);
        m_host.MoveCursorToFont(at);
    }
    AppendPoint(at, flags);
    // Clicks are not put in the history one by one. Closing the contour records them together, and
    // EndCapture does so if the capture ends early.
    m_bUnrecorded = true;
    // Read back from the stored point, since AppendPoint limits coordinates to 16 bits and the
    // band must start where the point really is.
    m_ptStart = m_ptEnd = QPoint(data.m_aPoints.back().x, data.m_aPoints.back().y);
    data.m_bChanged = true;
    m_host.SetModifiedFlag();
    m_host.InvalidateLastPiece();
}

void COutlineDrawTools::AlignPress(const CToolEvent &ev)
{
    CCharData &data = Data();
    const bool vertical = data.m_nTool == TOOL_VERT_ALIGN;
    const int pick = OutlineHitTest::HitTestPoint(data, m_host.Scale(), ev.logical.x(), ev.logical.y());
    // A point under the cursor gives the exact coordinate; otherwise the snapped position does.
    // Only selected points move, and only along one axis.
    const QPoint at = pick >= 0 ? QPoint(data.m_aPoints[pick].x, data.m_aPoints[pick].y) : ev.snapped;
    const int16_t v = SaturateToInt16(vertical ? at.x() : at.y());
    for (COutlinePoint &p : data.m_aPoints)
        if (p.IsSelected())
            (vertical ? p.x : p.y) = v;
    data.m_nTool = TOOL_SELECT;
    // RecordChange ignores a negative row, so a missing popup point becomes row 0 and the table
    // edit is still committed.
    RecordChange(std::max(m_host.PopupPoint(), 0));
}

void COutlineDrawTools::InsertPress(const CToolEvent &ev)
{
    const auto pixel = m_host.FindOutlinePixel(ev.logical.x(), ev.logical.y());
    // Stays -1 when no outline pixel is near, which skips the insertion but still lets the tool go
    // back to select.
    const int k = pixel ? m_host.PickSegmentAt(*pixel) : -1;
    if (pixel && k < 0 && m_host.WallpaperShown())
        m_host.InvalidateView();   // the pick painted without the wallpaper
    auto &points = Points();
    if (k >= 0 && k < int(points.size())) {
        COutlinePoint pt{SaturateToInt16(ev.raw.x()), SaturateToInt16(ev.raw.y()),
                         uint16_t(Data().m_nTool == TOOL_INSERT_ONCURVE ? PT_ONCURVE : 0)};
        // A segment is named by the point that ends it, so the new point goes in front of k. In a
        // contour at 4 to 7, k 6 inserts at 6, while k 4 means the closing segment: point 7 loses
        // its end flag and the new point takes it at 8.
        int at = k;
        if (points[k].IsFirst()) {
            // The closing segment: the new point becomes the contour's last.
            int e = k;
            // The bound stops the search at the final point when no end flag follows.
            while (e < int(points.size()) - 1 && !points[e].IsLast())
                ++e;
            points[e].flags &= uint16_t(~PT_LAST);
            at = e + 1;
            pt.flags |= PT_LAST;
        }
        pt.flags |= PT_SELECTED;
        points.insert(points.begin() + at, pt);
        RecordChange(at);
    }
    BackToSelectUnlessSticky();
}

void COutlineDrawTools::EraseAt(QPoint logical)
{
    const int pick = OutlineHitTest::HitTestPoint(Data(), m_host.Scale(), logical.x(), logical.y());
    if (pick < 0)
        return;
    CPointCommands(m_host).DeletePoint(pick);
    m_host.InvalidateView();
    // Leaves the recording to the release or to EndCapture, so that one sweep is recorded once
    // however many points it removes.
    m_bErased = true;
}

// ---- Moves ------------------------------------------------------------------------------

void COutlineDrawTools::LineBandMove(const CToolEvent &ev)
{
    m_host.ShowCursorPos(ev.snapped.x(), ev.snapped.y());
    const QPoint end = ev.shift ? Constrained(m_ptStart, ev.snapped) : ev.snapped;
    m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Line, m_ptStart, end);
    // LineRelease builds the line from this end, so it lands where the band showed it, with the
    // 45-degree limit applied.
    m_ptEnd = end;
}

void COutlineDrawTools::ShapeMove(const CToolEvent &ev)
{
    m_host.ShowCursorPos(ev.snapped.x(), ev.snapped.y());
    const CCharData &data = Data();
    const bool ellipse = data.m_nTool == TOOL_ELLIPSE;
    const int style = ellipse ? data.m_nEllipseStyle : data.m_nRectStyle;
    // Keys and style bits are joined by or: a key can add squaring or drawing from the centre, but
    // cannot turn off what the style sets.
    const CShapeDrag d = DragShapeCorners(m_ptStart, ev.snapped, ev.shift || (style & SHAPE_SQUARE),
                                          ev.alt || (style & SHAPE_FROM_CENTER));
    m_ptOpposite = d.opposite;
    m_ptEnd = d.end;
    m_host.ShowRubberBand(ellipse ? IOutlineViewHost::RubberBand::Ellipse : IOutlineViewHost::RubberBand::Rect,
                          m_ptOpposite, m_ptEnd);
}

void COutlineDrawTools::OnMouseMove(const CToolEvent &ev)
{
    const int tool = Data().m_nTool;
    // A button held without capture begins a new sweep. This move only captures; the next one
    // starts erasing.
    if (tool == TOOL_ERASER && !m_bCaptured && ev.leftButton) {
        m_bErased = false;
        Capture();
        return;
    }
    if (!m_bCaptured)
        return;
    switch (tool) {
    case TOOL_POLYGON:
    case TOOL_LINE: LineBandMove(ev); break;
    case TOOL_RECTANGLE:
    case TOOL_ELLIPSE: ShapeMove(ev); break;
    case TOOL_PENCIL:
        if (ev.logical == m_ptEnd)
            break;
        // Joins the previous position to this one, so the stroke has no gaps when the mouse moves
        // fast.
        RasterizeLine(m_ptEnd.x(), m_ptEnd.y(), ev.logical.x(), ev.logical.y(), m_aStroke);
        m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Stroke, m_ptEnd, ev.logical);
        m_ptEnd = ev.logical;
        break;
    case TOOL_GUIDE:
        m_ptEnd = ev.shift ? Constrained(m_ptStart, ev.raw) : ev.raw;
        m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Guide, m_ptStart, m_ptEnd);
        break;
    case TOOL_ERASER: EraseAt(ev.logical); break;
    case TOOL_ZOOM:
        m_ptEnd = ev.logical;
        m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Zoom, m_ptStart, m_ptEnd);
        break;
    case TOOL_HAND: {
        if (ev.device == m_ptEnd)
            break;
        // The page follows the hand: with scroll 100, moving from 50 to 40 gives 110.
        m_host.SetScrollPos(m_ptHandStart + m_ptEnd - ev.device);
        // Read back, not calculated, so the next step starts from whatever position the host
        // settled on.
        m_ptHandStart = m_host.ScrollPos();
        m_host.InvalidateView();
        m_host.UpdateWindow();
        m_ptEnd = ev.device;
        break;
    }
    default: break;
    }
}

// ---- Release ----------------------------------------------------------------------------

void COutlineDrawTools::OnLButtonUp(const CToolEvent &ev)
{
    const int tool = Data().m_nTool;
    // Letting go of the button does not end a polygon; its capture lasts until the contour closes
    // or EndCapture runs.
    if (tool == TOOL_POLYGON || !m_bCaptured) {
        if (tool == TOOL_ZOOM || tool == TOOL_HAND)
            m_bCaptured = false;
        return;
    }
    // Given up before the handlers run, since they may change the tool; the switch uses the tool
    // read at the start.
    Release();
    switch (tool) {
    case TOOL_LINE: LineRelease(ev); break;
    case TOOL_RECTANGLE:
    case TOOL_ELLIPSE: ShapeRelease(ev); break;
    case TOOL_PENCIL: PencilRelease(ev); break;
    case TOOL_GUIDE: GuideRelease(); break;
    case TOOL_ERASER:
        BackToSelectUnlessSticky();
        if (m_bErased)
            RecordChange();
        break;
    case TOOL_ZOOM: {
        m_host.ZoomToRect(m_ptStart, ev.logical);
        const int prev = Data().m_nPrevTool;
        // Returns to the tool used before the zoom, sticky or not. If that was the zoom tool
        // itself, select is chosen so that the view does not stay in it.
        Data().m_nTool = prev == TOOL_ZOOM ? TOOL_SELECT : prev;
        m_host.InvalidateView();   // the new zoom shows, and the rectangle goes
        break;
    }
    case TOOL_HAND:
        EndHandUse();
        m_host.InvalidateView();
        m_host.UpdateWindow();
        break;
    default: break;
    }
}

void COutlineDrawTools::LineRelease(const CToolEvent &ev)
{
    if (m_ptEnd == m_ptStart)
        return;
    CCharData &data = Data();
    const double scale = m_host.Scale();
    if (data.m_bNewContour) {
        data.m_bNewContour = false;
        data.m_nContourStart = int(data.m_aPoints.size());
        AppendPoint(m_ptStart, PT_FIRST | PT_ONCURVE);
        m_host.InvalidateLastPiece();
    } else {
        // Tests where the button went down, not the snapped start. With last point 5, a press on 5
        // adds only the end of the line; a press elsewhere adds the start too, joined to the open
        // contour.
        const int pressed = OutlineHitTest::HitTestPoint(data, scale, m_ptPressLogical.x(), m_ptPressLogical.y());
        // A line from the contour's last point continues it.
        if (pressed != int(data.m_aPoints.size()) - 1) {
            AppendPoint(m_ptStart, PT_ONCURVE);
            m_host.InvalidateLastPiece();
        }
    }
    const int released = OutlineHitTest::HitTestPoint(data, scale, ev.logical.x(), ev.logical.y());
    // Tested after the start point was added, so that point counts towards the three needed. When
    // the line closes, its end is the contour's first point and no other is stored.
    const bool closes = CanCloseAt(released);
    if (closes) {
        CloseContour();
        data.m_nTool = TOOL_SELECT;
    } else {
        // The new line covers the rubber band that was shown for it.
        AppendPoint(m_ptEnd, PT_ONCURVE);
        m_host.InvalidateLastPiece();
    }
    RecordChange(int(data.m_aPoints.size()) - 1, closes);
}

void COutlineDrawTools::ShapeRelease(const CToolEvent &ev)
{
    if (m_ptEnd == m_ptStart)
        return;
    CCharData &data = Data();
    const bool ellipse = data.m_nTool == TOOL_ELLIPSE;
    const int style = ellipse ? data.m_nEllipseStyle : data.m_nRectStyle;
    // When drawing from the centre, the press position is the middle of the shape, so the corner
    // found by the last move takes its place.
    const QPoint from = ev.alt || (style & SHAPE_FROM_CENTER) ? m_ptOpposite : m_ptStart;
    const bool ccw = ev.ctrl || (style & SHAPE_COUNTERCLOCKWISE);
    (ellipse ? AppendEllipseContour : AppendRectangleContour)(data.m_aPoints, ccw, from.x(), from.y(), m_ptEnd.x(),
                                                              m_ptEnd.y());
    // The new shape's area, which holds the band shown for it.
    m_host.InvalidateUnitRect(from, m_ptEnd);
    BackToSelectUnlessSticky();
    // Makes the next point begin its own contour instead of continuing this one.
    data.m_bNewContour = true;
    RecordChange(-1, false);
}

void COutlineDrawTools::PencilRelease(const CToolEvent &ev)
{
    const QPoint r = ev.logical;
    if (r != m_ptEnd) {
        RasterizeLine(m_ptEnd.x(), m_ptEnd.y(), r.x(), r.y(), m_aStroke);
        m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Stroke, m_ptEnd, r);
    }
    // Leads the stroke back to where it began, so that the fitted contour is closed.
    if (r != m_ptStart) {
        RasterizeLine(r.x(), r.y(), m_ptStart.x(), m_ptStart.y(), m_aStroke);
        m_host.ShowRubberBand(IOutlineViewHost::RubberBand::Stroke, r, m_ptStart);
    }
    std::vector<CTracePoint> fitted;
    // Starting from 0 means only negative coordinates cause a shift: a stroke from -30 to 50
    // becomes 0 to 80, and adding minX after the fit puts it back. Positive strokes stay as they
    // are.
    int minX = 0, minY = 0;
    if (!m_aStroke.empty()) {
        m_aStroke.front().flags = PT_FIRST | PT_ONCURVE;
        m_aStroke.back().flags = PT_LAST | PT_ONCURVE;
        for (const CTracePoint &p : m_aStroke) {
            minX = std::min<int>(minX, p.x);
            minY = std::min<int>(minY, p.y);
        }
        for (CTracePoint &p : m_aStroke) {
            p.x = SaturateToInt16(p.x - minX);
            p.y = SaturateToInt16(p.y - minY);
        }
        ComputeStepDeltas(m_aStroke);
        std::vector<CTracePoint> reduced;
        ReduceStepPoints(m_aStroke, reduced);
        // The reduction fills a new list, so its ends are flagged again before the fit reads it.
        if (!reduced.empty()) {
            reduced.front().flags = PT_FIRST | PT_ONCURVE;
            reduced.back().flags = PT_LAST | PT_ONCURVE;
        }
        FitTracedContour(reduced, fitted, 40, 2, false);
    }
    m_aStroke.clear();
    // Dividing by the scale turns stroke pixels into font units: at 0.25, pixel 50 becomes 200.
    // The fallback of 1 avoids a division by zero.
    const double scale = m_host.Scale() > 0 ? m_host.Scale() : 1.0;
    for (const CTracePoint &p : fitted)
        Points().push_back({TruncateToInt16((p.x + minX) / scale), TruncateToInt16((p.y + minY) / scale), p.flags});
    BackToSelectUnlessSticky();
    Data().m_bNewContour = true;
    RecordChange();
}

void COutlineDrawTools::GuideRelease()
{
    const auto placement = GuideFromLine(m_ptStart, m_ptEnd);
    // A click without a drag gives no direction, so no guide is added and the tool stays chosen.
    if (!placement)
        return;
    m_host.AddGuide(placement->vertical, placement->guide);
    BackToSelectUnlessSticky();
    m_host.InvalidateView();
}

void COutlineDrawTools::EndHandUse()
{
    if (Data().m_bStickyTool)
        return;
    const int prev = Data().m_nPrevTool;
    // A previous tool equal to the hand would never leave it, so select is used instead.
    Data().m_nTool = prev == TOOL_HAND ? TOOL_SELECT : prev;
}

// ---- Lost capture -----------------------------------------------------------------------

bool COutlineDrawTools::DiffersFromHistory()
{
    const CGlyphEditState &record = m_host.Record();
    const int pos = record.m_nUndoPos;
    // Compares the points only, not the metrics. A position outside the undo list counts as a
    // difference, so the change gets recorded.
    return pos < 0 || size_t(pos) >= record.m_aUndo.size() || record.m_aUndo[size_t(pos)].m_aPoints != Points();
}

void COutlineDrawTools::EndCapture(bool toolStillChosen)
{
    const int tool = m_nCaptureTool;
    // Worked out before the flags are cleared below, and from the tool that took the capture, as
    // another may be chosen by now.
    const bool pending = (tool == TOOL_POLYGON && m_bUnrecorded) || (tool == TOOL_ERASER && m_bErased);
    Release();
    m_aStroke.clear();
    m_bUnrecorded = m_bErased = false;
    // If another tool was chosen meanwhile, that choice stands; only a tool still in use gives way
    // as it would on release.
    if (toolStillChosen && tool == TOOL_ERASER)
        BackToSelectUnlessSticky();
    else if (toolStillChosen && tool == TOOL_HAND)
        EndHandUse();
    // An undo in between has put the history's state back already: nothing to record then.
    if (pending && DiffersFromHistory())
        RecordChange();
    else
        m_host.InvalidateView();   // the rubber band goes
}

void COutlineDrawTools::OnFocusOut()
{
    // The focus can go while the same tool is chosen or after a switch, and EndCapture needs to
    // know which.
    if (m_bCaptured)
        EndCapture(Data().m_nTool == m_nCaptureTool);
}

void COutlineDrawTools::EndStaleCapture()
{
    // The tool has changed under the capture, so the new one must not receive its moves or its
    // release.
    if (m_bCaptured && Data().m_nTool != m_nCaptureTool)
        EndCapture(false);
}

// ---- Double click -----------------------------------------------------------------------

void COutlineDrawTools::OnLButtonDblClk(const CToolEvent &)
{
    CCharData &data = Data();
    const int tool = data.m_nTool;
    if (tool != TOOL_ONCURVE_PEN && tool != TOOL_OFFCURVE_PEN && tool != TOOL_POLYGON)
        return;
    const auto &points = data.m_aPoints;
    // Neither of the last two points may be a first point, which leaves three in the open contour.
    // For a start at 4, n 7 closes and n 6 does not.
    const int n = int(points.size());
    // The first click has placed its point; three points of an open contour close.
    if (data.m_bNewContour || n < 3 || points[n - 1].IsFirst() || points[n - 2].IsFirst())
        return;
    if (tool == TOOL_POLYGON)
        Release();
    // Set directly, so unlike a click on the start point this leaves the polygon tool even when it
    // is sticky.
    data.m_nTool = TOOL_SELECT;
    CloseContour();
    RecordChange();
}

// ---- Guides -----------------------------------------------------------------------------

std::optional<CGuidePlacement> GuideFromLine(QPoint a, QPoint b)
{
    if (a == b)
        return std::nullopt;
    // Ordering the points from left to right keeps the angle between -90 and 90, so the drag
    // direction does not matter.
    if (b.x() < a.x())
        std::swap(a, b);
    // Widened to 64 bits because the products below can exceed an int.
    const int64_t dx = b.x() - a.x(), dy = b.y() - a.y();
    const double theta = std::atan2(double(dy), double(dx)) * 180 / OutlineHitTest::Pi();
    // A steep line cannot have dy 0, so the division holds. From (100, 0) to (100, 200) theta is
    // 90, which gives angle 0 and offset 100.
    if (theta < -45 || theta > 45)
        return CGuidePlacement{true, CGuideLine(SaturateToInt16(a.x() - a.y() * dx / dy),
                                                theta > 0 ? theta - 90 : theta + 90)};
    // Here dx is not 0. From (0, 50) to (100, 100) the offset is 50 and the angle about 26.6.
    return CGuidePlacement{false, CGuideLine(SaturateToInt16(a.y() - a.x() * dy / dx), theta)};
}

// ---- Zoom -------------------------------------------------------------------------------

CRectZoom ZoomForRect(double zoom, int areaWidth, int areaHeight, int w, int h, QPoint corner, int hPos, int vPos)
{
    // A rectangle of at most one pixel each way counts as a click and doubles the zoom.
    double z = 2 * zoom;
    if (w > 1 || h > 1)
        z = std::min(w > 0 ? double(areaWidth) / w : HUGE_VAL, h > 0 ? double(areaHeight) / h : HUGE_VAL) * zoom;
    z = std::trunc(z * 100) * 0.01;
    z = std::clamp(z, 0.01, 16.0);
    // Without a usable old zoom there is no ratio to scale by, so the positions are returned
    // unchanged.
    if (!(zoom > 0))
        return {z, hPos, vPos};
    const double k = z / zoom;
    auto position = [k](int pos, int c, int area, int size) {
        // With k 4, position 100 and corner 50 give 600; a size of 200 then fills an area of 800,
        // so nothing is taken off.
        const double scrolled = std::trunc((double(pos) + c) * k);
        const double p = std::trunc(scrolled - (area - size * k) * 0.5);
        // Only keeps the value within int; it can be negative or beyond the scroll range.
        return int(std::clamp(p, -1e9, 1e9));
    };
    return {z, position(hPos, corner.x(), areaWidth, w), position(vPos, corner.y(), areaHeight, h)};
}
