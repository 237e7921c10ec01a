/*
 * Builds the point lists for rectangles, ellipses and pixel lines, and works out the two corners
 * of a shape drag. The functions keep no state: the contour and line functions append to the
 * caller's vector and leave its existing points alone. Coordinates are computed as int and limited
 * to 16 bits only when a point is stored or a corner returned.
 */
#include "views/ShapeContours.h"

#include "platform/Int16Range.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Box {
    int left, bottom, right, top;
    Box(int x1, int y1, int x2, int y2)
        : left(std::min(x1, x2)), bottom(std::min(y1, y2)), right(std::max(x1, x2)), top(std::max(y1, y2)) {}
};

void Append(std::vector<COutlinePoint> &points, int x, int y, uint16_t flags)
{
    points.push_back({SaturateToInt16(x), SaturateToInt16(y), flags});
}

int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

void AppendRectangleContour(std::vector<COutlinePoint> &points, bool counterClockwise, int x1, int y1, int x2,
                            int y2)
{
    // Box sorts the corners, so the direction of the drag cannot reverse the winding.
    const Box b(x1, y1, x2, y2);
    Append(points, b.left, b.bottom, PT_FIRST | PT_ONCURVE);
    if (counterClockwise) {
        Append(points, b.right, b.bottom, PT_ONCURVE);
        Append(points, b.right, b.top, PT_ONCURVE);
        Append(points, b.left, b.top, PT_LAST | PT_ONCURVE);
    } else {
        Append(points, b.left, b.top, PT_ONCURVE);
        Append(points, b.right, b.top, PT_ONCURVE);
        Append(points, b.right, b.bottom, PT_LAST | PT_ONCURVE);
    }
}

void AppendEllipseContour(std::vector<COutlinePoint> &points, bool counterClockwise, int x1, int y1, int x2,
                          int y2)
{
    const Box b(x1, y1, x2, y2);
    // The off-curve points sit 63/214 and 151/214 along each side; the middles are taken
    // of the wide sum, so a box over half the coordinate range keeps its middle.
    const int w63 = (b.right - b.left) * 63 / 214, w151 = (b.right - b.left) * 151 / 214;
    const int h63 = (b.top - b.bottom) * 63 / 214, h151 = (b.top - b.bottom) * 151 / 214;
    // For a box from 0 to 214 the off-curve points lie at 63 and 151 and the middle at 107.
    const int mx = (b.left + b.right) / 2, my = (b.bottom + b.top) / 2;
    struct Corner { int x, y; uint16_t flags; };
    // The last entry is off-curve: the final quarter ends at the first point, which is not
    // repeated.
    const Corner ccw[] = {
        {b.left, my, PT_FIRST | PT_ONCURVE}, {b.left, b.bottom + h63, 0}, {b.left + w63, b.bottom, 0},
        {mx, b.bottom, PT_ONCURVE}, {b.left + w151, b.bottom, 0}, {b.right, b.bottom + h63, 0},
        {b.right, my, PT_ONCURVE}, {b.right, b.bottom + h151, 0}, {b.left + w151, b.top, 0},
        {mx, b.top, PT_ONCURVE}, {b.left + w63, b.top, 0}, {b.left, b.bottom + h151, PT_LAST},
    };
    const Corner cw[] = {
        {b.left, my, PT_FIRST | PT_ONCURVE}, {b.left, b.bottom + h151, 0}, {b.left + w63, b.top, 0},
        {mx, b.top, PT_ONCURVE}, {b.left + w151, b.top, 0}, {b.right, b.bottom + h151, 0},
        {b.right, my, PT_ONCURVE}, {b.right, b.bottom + h63, 0}, {b.left + w151, b.bottom, 0},
        {mx, b.bottom, PT_ONCURVE}, {b.left + w63, b.bottom, 0}, {b.left, b.bottom + h63, PT_LAST},
    };
    // Both arrays must keep the same length, or the conditional no longer yields an array that the
    // loop can walk.
    for (const Corner &c : counterClockwise ? ccw : cw)
        Append(points, c.x, c.y, c.flags);
}

void RasterizeLine(int x0, int y0, int x1, int y1, std::vector<CTracePoint> &stroke)
{
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const bool xMajor = dx >= dy;
    const int n = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int stepMajor = xMajor ? Sign(x1 - x0) : Sign(y1 - y0);
    const int stepMinor = xMajor ? Sign(y1 - y0) : Sign(x1 - x0);
    int major = xMajor ? x0 : y0, other = xMajor ? y0 : x0;
    // Bresenham's error term, stepped along the longer axis. From (0, 0) to (5, 2) it starts at 4
    // - 5 = -1 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
    int e = 2 * minor - n;
    for (int i = 0; i < n; ++i) {
        const int x = xMajor ? major : other, y = xMajor ? other : major;
        stroke.emplace_back(SaturateToInt16(x), SaturateToInt16(y), PT_ONCURVE);
        // Runs at most once per pixel, as minor never exceeds n. With n = 0 the outer loop is
        // skipped, so subtracting 0 cannot repeat forever.
        while (e >= 0) {
            other += stepMinor;
            e -= 2 * n;
        }
        major += stepMajor;
        e += 2 * minor;
    }
}

CShapeDrag DragShapeCorners(QPoint start, QPoint current, bool square, bool fromCentre)
{
    CShapeDrag d{start, current};
    if (square) {
        const int j = std::max(std::abs(current.x() - start.x()), std::abs(current.y() - start.y()));
        // Equal coordinates count as negative, so a drag straight up extends the square to the
        // left. From (10, 10) to (40, 20), j is 30 and the end (40, 40); from the centre, the
        // opposite corner is (-20, -20).
        const int sx = start.x() < current.x() ? 1 : -1, sy = start.y() < current.y() ? 1 : -1;
        d.end = QPoint(start.x() + sx * j, start.y() + sy * j);
        if (fromCentre)
            d.opposite = QPoint(start.x() - sx * j, start.y() - sy * j);
    } else if (fromCentre) {
        d.opposite = 2 * start - current;
    }
    // Limited last, because mirroring can leave the range: start 30000 and current 20000 give
    // 40000, stored as 32767.
    auto clamp = [](QPoint p) { return QPoint(SaturateToInt16(p.x()), SaturateToInt16(p.y())); };
    return {clamp(d.opposite), clamp(d.end)};
}
