#pragma once

#include "document/OutlinePoint.h"

#include <QImage>
#include <QPoint>

#include <functional>
#include <vector>

// The segment pick: draws the outline segment after segment from each contour's first
// point onto image (in black, over what is there) and stops at the first segment after
// whose drawing the pixel is black. The result is the index at which a point inserted
// there keeps the outline's order: the point that ends the segment, the contour's first
// point for its closing segment, and for a curve piece its control point or the point
// after it, whichever end the pixel lies towards. -1 when no segment covers the pixel.
// pick is a logical point; toDevice maps logical units to pixels of image; curves selects
// the Bezier rendering of zoom above 2, else the pieces are flattened into steps.
int PickSegment(QImage &image, const std::vector<COutlinePoint> &points, double scale,
                const std::function<QPoint(int, int)> &toDevice, bool curves, int steps, QPoint pick);

// With a = the angle from control to pick: true unless end's angle differs from a by more
// than start's (plain differences, no wrap-around).
bool IsPickNearerEnd(double sx, double sy, double cx, double cy, double ex, double ey, int px, int py);
