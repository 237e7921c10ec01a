#pragma once

#include "bitmap/TracePoint.h"
#include "document/OutlinePoint.h"

#include <QPoint>

#include <vector>

// The contours and strokes that the drawing tools append, as geometry on point arrays.

// A closed four-point rectangle over the two corners, starting at the bottom-left; clockwise
// (y up) unless counterClockwise.
void AppendRectangleContour(std::vector<COutlinePoint> &points, bool counterClockwise, int x1, int y1, int x2,
                            int y2);
// A closed twelve-point ellipse in the box of the two corners: four on-curve points at the
// middles of the sides, two off-curve points per quarter, starting at the left middle.
void AppendEllipseContour(std::vector<COutlinePoint> &points, bool counterClockwise, int x1, int y1, int x2,
                          int y2);

// Appends the pixels of the line from (x0, y0) to (x1, y1), its end left out, as on-curve
// trace points; a line of length 0 appends nothing.
void RasterizeLine(int x0, int y0, int x1, int y1, std::vector<CTracePoint> &stroke);

// The corners of a rectangle or ellipse dragged from start to current: a square or circle
// takes the longer side; from the centre, start is the middle and opposite the mirrored
// corner. Without either, opposite is start and end is current.
struct CShapeDrag {
    QPoint opposite;
    QPoint end;
};
CShapeDrag DragShapeCorners(QPoint start, QPoint current, bool square, bool fromCentre);
