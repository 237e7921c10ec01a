#pragma once

#include "views/OutlineDrawTools.h"
#include "views/TransformBoxDrag.h"
#include "views/OutlineViewHost.h"

#include <QPoint>

// One mouse event as the view received it: the client pixel and the keys held.
struct CMouseInput {
    QPoint device;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool leftButton = false;   // held during a move
};

enum class ArrowKey { Left, Up, Right, Down };

// The menus of the outline view's right click.
enum ViewMenu : int { MENU_NONE = 0, MENU_EDIT = 140, MENU_GUIDE = 154, MENU_SELECTION = 220, MENU_POINT = 227 };

// The outline view's mouse and keyboard behaviour with the select tool: picking and
// dragging points, band selection, the double click, the right-click menus and the arrow
// nudge. It keeps the drag state; the record, the document and the window are reached
// through the host. The other tools' events go to the drawing tools.
class COutlineToolController {
public:
    explicit COutlineToolController(IOutlineViewHost &host) : m_host(host) {}

    void OnLButtonDown(const CMouseInput &in);
    void OnMouseMove(const CMouseInput &in);
    void OnLButtonUp(const CMouseInput &in);
    void OnLButtonDblClk(const CMouseInput &in);
    // The menu to open at a client point (MENU_NONE with a tool other than select).
    ViewMenu OnContextMenu(QPoint device);
    // An arrow key press (auto-repeats included) and the release that ends the hold.
    void OnKeyDown(ArrowKey key, bool shift, bool ctrl);
    void OnKeyUp(ArrowKey key);
    // The window lost the focus or the mouse: a running drag ends as a release would
    // have ended it, and a pending nudge is recorded.
    void OnFocusOut();
    // Records a pending nudge as one undo entry; called before a press and a command so
    // that a nudge is never lost.
    void FinishNudge();

    bool IsNudgePending() const { return m_bNudgePending; }
    bool IsBandSelecting() const { return m_bBandSelect; }
    bool IsCaptured() const { return m_bCaptured; }
    // The drawing tool that holds the mouse now, TOOL_SELECT when none does.
    int CapturingTool() const { return m_drawTools.CapturingTool(); }
    TransformZone TransformCursor() const { return m_transformCursor; }
    int SizingHandle() const { return m_nSizingHandle; }

    // v rounded to the nearest multiple of the grid, halves away from zero; nothing for
    // a grid below 2.
    static int SnapToGrid(int grid, int v);
    // A client pixel in font units, snapped when the document snaps.
    QPoint SnappedFontPoint(QPoint device) const { return Convert(CMouseInput{device}).snapped; }

    // The band modes over the record's box: false when nothing was selected.
    bool BandSelectPoints();
    bool BandSelectWholeContours();
    bool BandSelectTouchedContours();

private:
    struct Converted {
        QPoint logical;
        QPoint raw;       // font units
        QPoint snapped;   // raw, snapped when the document snaps
    };
    Converted Convert(const CMouseInput &in) const;
    CToolEvent ToolEvent(const CMouseInput &in, const Converted &c) const;
    CGlyphEditState &Record() { return m_host.Record(); }
    bool IsOnCurve(int index);
    bool EndBandSelect(bool ctrl, bool alt);
    void EndPointDrag(QPoint q);
    bool FinishBandMode(bool selected);
    void Capture();
    void Release();

    IOutlineViewHost &m_host;
    COutlineDrawTools m_drawTools{m_host};
    CTransformBoxDrag m_boxDrag{m_host};
    QPoint m_ptPress;             // logical
    QPoint m_ptPressFont;         // snapped font units
    QPoint m_ptDragPos;           // the dragged point's position
    QPoint m_ptDragStart;         // the press position of the dragged point
    bool m_bBandSelect = false;
    bool m_bCaptured = false;
    bool m_bNudgePending = false;
    bool m_bTransformDrag = false;
    TransformZone m_transformCursor = TransformZone::Arrow;
    int m_nSizingHandle = 0;
};
