#pragma once

#include "document/CharData.h"

#include <array>
#include <cstdint>

// The selection of one edit record and the geometry that acts on it: the selection box and
// whether it may become a transform box, the transform centre and its nine anchors, and
// moving, rotating, slanting and scaling the selected points. Font units throughout.
// Results are computed in double or 64-bit integers and saturated to the 16-bit range, so
// a transform that runs past the range flattens there instead of wrapping.
class COutlineSelection {
public:
    using Point = CGlyphEditState::Point;

    explicit COutlineSelection(CGlyphEditState &record) : m_record(record) {}

    // Bounding box of the selected points into m_rcSelBox (x1 < x2, y1 < y2). False, with
    // the stored box left alone, when nothing is selected or the points share an x or a y.
    bool RecalcSelectionBox();
    // With part selection: three or more selected points spanning both axes; without it:
    // a selection of whole contours only.
    bool CanShowTransformBox(bool partSelect) const;
    // Hides the box, then shows it again (centring the transform first when centre is set)
    // when the selection has a box and may have a transform box.
    void RefreshSelectionBox(bool centre, bool partSelect);
    void CenterTransform();
    bool IsWholeContourSelection() const;

    int CountSelected() const;
    bool HasSelectedPoint() const;
    bool HasSeveralSelected() const { return CountSelected() > 1; }
    void ClearPointSelection();
    // Exactly two points selected, in different closed contours.
    bool CanJoinContours() const;
    // Exactly two points selected, in one closed contour, and not neighbours in array order.
    bool CanCutContour() const;

    // Reading order: top-left, top-middle, top-right, middle-left, middle, ..., bottom-right.
    std::array<Point, 9> GetNineAnchors() const;

    void OffsetSelection(int dx, int dy);
    void OffsetTransformCenter(int dx, int dy);
    // Positive angles turn counter-clockwise about the transform centre.
    void RotateSelection(double degrees);
    // Turns the snapshot's selected points by the angle from a to b as seen from the centre.
    void RotateSelectionByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by);
    Point RotatePointByDrag(int ax, int ay, int bx, int by, int px, int py) const;
    // Up/down slant: points right of the centre go up for a positive angle.
    void SlantSelectionV(double degrees);
    // Left/right slant: points above the centre go left for a positive angle.
    void SlantSelectionH(double degrees);
    void SlantSelectionVByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by);
    Point SlantPointVByDrag(int ax, int ay, int bx, int by, int px, int py) const;
    void SlantSelectionHByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by);
    Point SlantPointHByDrag(int ax, int ay, int bx, int by, int px, int py) const;
    // Scales about (ax, ay) by nx / dx and ny / dy, the transform centre with the points.
    // A zero denominator changes nothing.
    void ScaleSelection(int ax, int ay, int nx, int dx, int ny, int dy);

private:
    Point Rotate(double phi, int px, int py) const;

    CGlyphEditState &m_record;
};

// b moved onto the nearest horizontal, vertical or diagonal through a; on a diagonal the
// longer component wins.
CGlyphEditState::Point ConstrainTo45(int ax, int ay, int bx, int by);

// Degrees to radians with the views' one value of pi.
double DegreesToRadians(double degrees);
