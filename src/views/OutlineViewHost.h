#pragma once

#include "document/PointCommands.h"
#include "views/GuideLine.h"
#include "views/OutlineHitTest.h"

#include <QPoint>

#include <array>

// What the tool controller asks of the outline view it drives: the point-edit services of
// the character window, the mapping, the document's snap settings, repaints and feedback,
// and the neighbouring drags (transform box, guides and metric lines, a drag to another
// window) that other tools own. The widget implements it; tests record it.
class IOutlineViewHost : public IPointEditSite {
public:
    // The mapping: a client pixel in logical units, and pixels per font unit.
    virtual QPoint DeviceToLogical(QPoint device) const = 0;
    virtual double Scale() const = 0;
    virtual double Zoom() const = 0;
    virtual bool SnapToGridEnabled() const = 0;
    virtual int GridSize() const = 0;
    virtual bool RulersShown() const = 0;
    virtual bool GuidesShown() const = 0;
    virtual bool WallpaperShown() const = 0;

    // The document's m_nPopupPoint.
    virtual void SetPopupPoint(int index) = 0;
    virtual int PopupPoint() const = 0;

    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual void ShowCursorPos(int x, int y) = 0;

    // Repaints: the whole view (now), and the parts the select tool changes.
    virtual void InvalidateView() = 0;
    virtual void UpdateWindow() = 0;
    virtual void InvalidateSelectionBox() = 0;
    virtual void InvalidateSelectedPoints() = 0;
    virtual void InvalidatePoint(int index) = 0;
    // The pens' and shapes' repaints: the piece the last point changes, the last three
    // points, a rectangle of two font-unit corners.
    virtual void InvalidateLastPiece() { InvalidateView(); }
    virtual void InvalidateLastSegment() { InvalidateView(); }
    virtual void InvalidateUnitRect(QPoint, QPoint) { InvalidateView(); }
    // Commits a pending cell edit and puts the table's current row on the point.
    virtual void CommitPointTableEditAt(int index) = 0;
    // Live feedback: the band being dragged (the record's box), lines through the
    // position of a pressed point, and one dragged point with the outline pieces around
    // it (and the position lines through it when asked).
    virtual void ShowBandFeedback() = 0;
    virtual void ShowPositionLines(QPoint font) = 0;
    virtual void ShowPointDragFeedback(int index, bool positionLines) = 0;

    // The pixel picks: an outline pixel near a logical point, and the contour drawn
    // through a logical pixel (-1 when none), both by painting off screen.
    virtual std::optional<QPoint> FindOutlinePixel(int x, int y) = 0;
    virtual int PickContourAt(QPoint logical) = 0;

    // The guides under a logical point: indices or -1, remembered for the guide menu.
    virtual void RememberGuidesAt(QPoint logical) = 0;
    virtual bool HasRememberedGuide() const = 0;

    // Drags that belong to other tools; each returns true when it took the event.
    virtual bool GuideOrMetricPress(QPoint, QPoint, bool) { return false; }
    virtual bool GuideOrMetricMove(QPoint, QPoint) { return false; }
    virtual bool GuideOrMetricRelease(QPoint, QPoint) { return false; }
    // The window lost the focus during such a drag: it ends where the last move put it.
    virtual bool GuideOrMetricEnd() { return false; }
    // A drag of the selected contours to any outline view, pressed at a font point.
    virtual void StartOleDrag(QPoint) {}

    // What the drawing tools ask besides. Live feedback: a rubber band from a to b, in
    // font units for lines, shapes and guides, in logical units for a pencil segment and
    // the zoom rectangle.
    enum class RubberBand { Line, Rect, Ellipse, Guide, Stroke, Zoom };
    virtual void ShowRubberBand(RubberBand, QPoint, QPoint) {}
    // The outline of the transformed box, corners in font units.
    virtual void ShowQuadBand(const std::array<QPoint, 4> &) {}
    // Puts the mouse pointer on a font point (the constrained polygon corner).
    virtual void MoveCursorToFont(QPoint) {}
    // The insertion index of the segment drawn through an outline pixel, or -1.
    virtual int PickSegmentAt(QPoint) { return -1; }
    virtual void AddGuide(bool /*vertical*/, const CGuideLine &) {}
    // Zooms onto the logical rectangle dragged from a to b (a click zooms in twice).
    virtual void ZoomToRect(QPoint, QPoint) {}
    virtual QPoint ScrollPos() const { return {}; }
    virtual void SetScrollPos(QPoint) {}
};
