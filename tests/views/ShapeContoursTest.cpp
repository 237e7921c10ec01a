/*
 * Checks the geometry behind the shape tools against exact integer results: rectangle and ellipse
 * contours in both directions, the pixels of a line, and the corners that a drag spans. The
 * contour tests compare coordinates and flags together, so the starting point, the direction and
 * the first and last marks are all fixed by the tables.
 */
#include "views/ShapeContours.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using PointList = std::vector<std::tuple<int, int, int>>;

// Turns points into tuples, which compare field by field, flags included, in a single EXPECT_EQ.
PointList List(const std::vector<COutlinePoint> &points)
{
    PointList out;
    for (const COutlinePoint &p : points)
        out.emplace_back(p.x, p.y, p.flags);
    return out;
}

} // namespace

TEST(ShapeContours, RectangleInBothDirections)
{
    struct Case { bool ccw; PointList expected; };
    // Both directions start at the lowest x and y, though the call passes (100, 50) first. 0x0100
    // marks the first point, 0x0200 the last, and bit 0 a point on the curve.
    const Case cases[] = {
        {false, {{0, 0, 0x0101}, {0, 50, 0x0001}, {100, 50, 0x0001}, {100, 0, 0x0201}}},
        {true, {{0, 0, 0x0101}, {100, 0, 0x0001}, {100, 50, 0x0001}, {0, 50, 0x0201}}},
    };
    for (const Case &c : cases) {
        std::vector<COutlinePoint> points;
        AppendRectangleContour(points, c.ccw, 100, 50, 0, 0);   // corners in any order
        EXPECT_EQ(List(points), c.expected) << c.ccw;
    }
}

TEST(ShapeContours, EllipseInBothDirections)
{
    struct Case { bool ccw; PointList expected; };
    // Each quarter has two off-curve points, 44 units either side of the middle 107. TrueType
    // implies a curve point halfway between them: (0, 151) and (63, 214) give (31.5, 182.5), about
    // 106.8 from the centre, close to the radius of 107. The last point is off the curve, hence
    // 0x0200 and not 0x0201.
    const Case cases[] = {
        {false, {{0, 107, 0x0101}, {0, 151, 0}, {63, 214, 0}, {107, 214, 1}, {151, 214, 0}, {214, 151, 0},
                 {214, 107, 1}, {214, 63, 0}, {151, 0, 0}, {107, 0, 1}, {63, 0, 0}, {0, 63, 0x0200}}},
        {true, {{0, 107, 0x0101}, {0, 63, 0}, {63, 0, 0}, {107, 0, 1}, {151, 0, 0}, {214, 63, 0},
                {214, 107, 1}, {214, 151, 0}, {151, 214, 0}, {107, 214, 1}, {63, 214, 0}, {0, 151, 0x0200}}},
    };
    for (const Case &c : cases) {
        std::vector<COutlinePoint> points;
        AppendEllipseContour(points, c.ccw, 0, 0, 214, 214);
        EXPECT_EQ(List(points), c.expected) << c.ccw;
    }
}

TEST(ShapeContours, EllipseOverHalfTheRangeKeepsItsMiddle)
{
    std::vector<COutlinePoint> points;
    // 20000 + 30000 exceeds the signed 16-bit maximum of 32767, so a middle taken from a 16-bit
    // sum would come out wrong.
    AppendEllipseContour(points, false, 20000, 20000, 30000, 30000);
    EXPECT_EQ(points[0].y, 25000);
    EXPECT_EQ(points[3].x, 25000);
}

TEST(ShapeContours, RasterizeLine)
{
    struct Case { int x0, y0, x1, y1; std::vector<std::pair<int, int>> expected; };
    // The end pixel is left out, so a line of no length gives nothing. The longer axis advances by
    // one and the other is rounded: from (0, 0) to (3, 1), y is 1/3 at x 1 and stays 0, then 2/3
    // at x 2 and becomes 1.
    const Case cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {0, 0, 0, 0, {}},
        {5, 5, 5, 2, {{5, 5}, {5, 4}, {5, 3}}},
        {0, 0, -2, -2, {{0, 0}, {-1, -1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
    };
    for (const Case &c : cases) {
        std::vector<CTracePoint> stroke;
        RasterizeLine(c.x0, c.y0, c.x1, c.y1, stroke);
        std::vector<std::pair<int, int>> got;
        for (const CTracePoint &p : stroke) {
            got.emplace_back(p.x, p.y);
            EXPECT_EQ(p.flags, PT_ONCURVE);
        }
        EXPECT_EQ(got, c.expected) << c.x1 << "," << c.y1;
    }
}

TEST(ShapeContours, DragCornersForEachStyle)
{
    struct Case { QPoint start, current; bool square, centre; QPoint opposite, end; };
    // Square takes the larger distance for both axes and keeps each sign: (30, -10) becomes (30,
    // -30). Centre mirrors the end about the start: 2 * 50 - 70 = 30. In the last row 2 * -30000 -
    // 30000 = -90000 is held at -32768.
    const Case cases[] = {
        {{0, 0}, {30, -10}, false, false, {0, 0}, {30, -10}},
        {{0, 0}, {30, -10}, true, false, {0, 0}, {30, -30}},
        {{50, 50}, {70, 60}, false, true, {30, 40}, {70, 60}},
        {{50, 50}, {70, 60}, true, true, {30, 30}, {70, 70}},
        {{50, 50}, {40, 45}, true, true, {60, 60}, {40, 40}},
        {{-30000, 0}, {30000, 10}, false, true, {-32768, -10}, {30000, 10}},   // saturates
    };
    for (const Case &c : cases) {
        const CShapeDrag d = DragShapeCorners(c.start, c.current, c.square, c.centre);
        EXPECT_EQ(d.opposite, c.opposite) << c.current.x() << c.square << c.centre;
        EXPECT_EQ(d.end, c.end) << c.current.x() << c.square << c.centre;
    }
}
