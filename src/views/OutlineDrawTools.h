#pragma once

#include "views/GuideLine.h"
#include "views/OutlineViewHost.h"
#include "bitmap/TracePoint.h"

#include <QPoint>

#include <optional>
#include <vector>

// One mouse event after the view's conversion: the client pixel, the logical point, the
// font point and the font point snapped to the grid, with the keys and the left button.
struct CToolEvent {
    QPoint device;
    QPoint logical;
    QPoint raw;
    QPoint snapped;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool leftButton = false;
};

// The drawing, editing and navigation tools of the outline view other than select: each
// a state of press, moves, release and double click on the record's tool number. What a
// tool changes it records as one undo entry at the end of its use (the polygon at its
// close); a tool used once goes back to select unless it was chosen twice.
class COutlineDrawTools {
public:
    explicit COutlineDrawTools(IOutlineViewHost &host) : m_host(host) {}

    void OnLButtonDown(const CToolEvent &ev);
    void OnMouseMove(const CToolEvent &ev);
    void OnLButtonUp(const CToolEvent &ev);
    void OnLButtonDblClk(const CToolEvent &ev);

    bool IsCaptured() const { return m_bCaptured; }
    // The tool that holds the mouse now (TOOL_SELECT when none does).
    int CapturingTool() const { return m_bCaptured ? m_nCaptureTool : TOOL_SELECT; }
    // The window lost the focus while a tool held the mouse: the drag ends without its
    // release. A shape, line, stroke, guide or zoom rectangle not yet released is not
    // made; what the eraser deleted and the polygon's points so far get their undo entry;
    // the eraser and the hand end their use as at a release. The polygon's contour stays
    // open for its next click.
    void OnFocusOut();
    // The record's tool changed while another held the mouse (a command or an undo came
    // in between): that drag ends, recording what the history does not hold yet.
    void EndStaleCapture();

private:
    CCharData &Data() { return m_host.Record().m_charData; }
    std::vector<COutlinePoint> &Points() { return Data().m_aPoints; }
    void Capture();
    void Release();
    void EndCapture(bool toolStillChosen);
    void EndHandUse();
    // The points differ from the history's current entry.
    bool DiffersFromHistory();
    void BackToSelectUnlessSticky();
    // The record changed: flags, one undo entry, the point table at index (or as it is).
    // Records the change; repaints the whole view unless the caller repainted its part.
    void RecordChange(int tableRow = -1, bool repaintAll = true);
    void CommonPress(const CToolEvent &ev);
    bool CanCloseAt(int pick) const;
    void CloseContour();
    int AppendPoint(QPoint at, uint16_t flags);

    void PenPress(const CToolEvent &ev);
    void PolygonPress(const CToolEvent &ev);
    void LineRelease(const CToolEvent &ev);
    void ShapeMove(const CToolEvent &ev);
    void ShapeRelease(const CToolEvent &ev);
    void AlignPress(const CToolEvent &ev);
    void PencilRelease(const CToolEvent &ev);
    void InsertPress(const CToolEvent &ev);
    void EraseAt(QPoint logical);
    void GuideRelease();
    void LineBandMove(const CToolEvent &ev);

    IOutlineViewHost &m_host;
    bool m_bCaptured = false;
    int m_nCaptureTool = 0;
    bool m_bUnrecorded = false;  // the polygon added points since the last undo entry
    QPoint m_ptStart;          // rubber start: font units, logical (pencil, zoom) or device (hand)
    QPoint m_ptEnd;
    QPoint m_ptOpposite;       // the shape's other corner
    QPoint m_ptPressLogical;
    QPoint m_ptHandStart;      // scroll positions
    bool m_bErased = false;
    std::vector<CTracePoint> m_aStroke;
};

// The guide along the line from a to b: a vertical guide when the line is steeper than
// 45 degrees, else a horizontal one, each placed where the line crosses the other axis.
// Nothing for a line of zero length.
struct CGuidePlacement {
    bool vertical;
    CGuideLine guide;
};
std::optional<CGuidePlacement> GuideFromLine(QPoint a, QPoint b);

// The zoom and scroll positions that show a rectangle dragged with the zoom tool: w and h
// its logical size, corner its top-left in client pixels of the old mapping (less the
// rulers), area the drawing area. A click (1 x 1 or less) zooms in twice. Hundredths, at
// most 16, and never so small that the view would divide by zero.
struct CRectZoom {
    double zoom;
    int hPos;
    int vPos;
};
CRectZoom ZoomForRect(double zoom, int areaWidth, int areaHeight, int w, int h, QPoint corner, int hPos, int vPos);
