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

private:
    CCharData &Data() { return m_host.Record().m_charData; }
    std::vector<COutlinePoint> &Points() { return Data().m_aPoints; }
    void Capture();
    void Release();
    void BackToSelectUnlessSticky();
    // The record changed: flags, one undo entry, the point table at index (or as it is).
    void RecordChange(int tableRow = -1);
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
