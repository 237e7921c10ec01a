/*
 * Feeds small hand-built pixel paths to the contour fitting, both through FitTracedContour as a
 * whole and through its single stages. WalkPath turns steps into flagged points, and Points
 * flattens a result so that whole contours compare at once. Tests of smoothing, reduction and
 * break points run ComputeStepDeltas first; the curve segment tests set the fit flags by hand
 * instead. In the expected values 0x0101 marks the first point of a contour and 0x0201 the last,
 * both on the curve.
 */
#include "bitmap/ContourFitting.h"
#include "document/CurveMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Steps = std::vector<std::pair<int, int>>;

// A path from (x, y) along steps, on-curve points flagged as the tracer delivers them.
std::vector<CTracePoint> WalkPath(int x, int y, const Steps &steps, bool closed = true)
{
    std::vector<CTracePoint> path;
    path.emplace_back(int16_t(x), int16_t(y), PT_ONCURVE);
    for (auto [dx, dy] : steps) {
        x += dx;
        y += dy;
        path.emplace_back(int16_t(x), int16_t(y), PT_ONCURVE);
    }
    // The steps of a closed path must add up to zero, which is not checked here. The last point
    // then repeats the start and is removed; for steps that do not close, a real point would be
    // lost.
    if (closed)
        path.pop_back();   // the last step comes home
    path.front().flags |= PT_FIRST;
    path.back().flags |= PT_LAST;
    return path;
}

Steps Repeat(int n, int dx, int dy) { return Steps(size_t(n), {dx, dy}); }

Steps Concat(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Leaves out fitFlags; tests that care about them read the points directly.
std::vector<std::tuple<int, int, int>> Points(const std::vector<CTracePoint> &path)
{
    std::vector<std::tuple<int, int, int>> out;
    for (const CTracePoint &p : path)
        out.emplace_back(p.x, p.y, p.flags);
    return out;
}

} // namespace

TEST(ContourFitting, TracedRectangleFitsToItsCorners)
{
    // 60 + 50 + 60 + 50 steps give 220 points. Both side lengths exceed the line limit of 40, so
    // only the four corners remain.
    auto path = WalkPath(0, 0, Concat({Repeat(60, 1, 0), Repeat(50, 0, 1), Repeat(60, -1, 0), Repeat(50, 0, -1)}));
    std::vector<CTracePoint> out;
    FitTracedContour(path, out, 40, 2, false);
    // The fitting uses up its input, so a caller that still needs the path must copy it first.
    EXPECT_TRUE(path.empty());
    const std::vector<std::tuple<int, int, int>> expected{
        {0, 0, 0x0101}, {60, 0, 0x0001}, {60, 50, 0x0001}, {0, 50, 0x0201}};
    EXPECT_EQ(Points(out), expected);
}

TEST(ContourFitting, TwoPointsOrFewerFitToNothing)
{
    // Out and back makes three points, and closing removes the third, which leaves (0,0) and
    // (5,0).
    auto path = WalkPath(0, 0, {{5, 0}, {-5, 0}});
    std::vector<CTracePoint> out;
    FitTracedContour(path, out, 40, 2, false);
    EXPECT_TRUE(out.empty());
}

TEST(ContourFitting, BypassGivesTheSmoothedPathOnCurve)
{
    // A stair up-left whose corner pixel is missing: (0,+1), (-1,+1), (-1,0).
    auto path = WalkPath(10, 0, {{0, 1}, {-1, 1}, {-1, 0}, {0, -2}, {2, 0}});
    std::vector<CTracePoint> out;
    FitTracedContour(path, out, 40, 2, true);
    // Five points go in and six come out: (10,2) fills the corner between (10,1) and (9,2), and
    // nothing is fitted or dropped.
    const std::vector<std::tuple<int, int, int>> expected{
        {10, 0, 0x0101}, {10, 1, 0x0001}, {10, 2, 0x0001}, {9, 2, 0x0001}, {8, 2, 0x0001}, {8, 0, 0x0201}};
    EXPECT_EQ(Points(out), expected);
}

TEST(ContourFitting, StairOnTheLastPointRotatesThePath)
{
    // The inserted copy after the last point becomes the first point.
    auto path = WalkPath(0, 0, {{1, 0}, {1, 1}, {0, 1}, {-2, 0}, {0, -2}});
    // Must come before the rotation: the deltas are stored in the points and move with them.
    ComputeStepDeltas(path);
    std::vector<CTracePoint> rotated;
    std::rotate(path.begin(), path.begin() + 2, path.end());   // the stair's (1,0) is now the last point
    SmoothStairSteps(path, rotated);
    // The path now ends at (1,0) and goes on to (2,1) at the front. The missing corner (2,0)
    // belongs between them, after the last point, and so wraps round to the front.
    ASSERT_EQ(rotated.size(), path.size() + 1);
    EXPECT_EQ(rotated.front().x, 2);
    EXPECT_EQ(rotated.front().y, 0);
    // The rotation carried the old end marks into the middle, so they have to be set anew on the
    // new ends.
    EXPECT_EQ(rotated.front().flags & (PT_FIRST | PT_LAST), PT_FIRST);
    EXPECT_EQ(rotated.back().flags & (PT_FIRST | PT_LAST), PT_LAST);
}

TEST(ContourFitting, StraightRunOfTheLineLimitBreaksAtItsStart)
{
    for (auto [run, breaks] : {std::pair{10, true}, std::pair{9, false}}) {
        auto path = WalkPath(0, 0, Concat({Repeat(3, 1, 1), Repeat(run, 1, 0), Repeat(3, 1, 1)}), false);
        ComputeStepDeltas(path);
        FindBreakPoints(path, 10);
        // Three diagonal steps put the start of the run at index 3. With a limit of 10, a run of
        // 10 counts as straight and a run of 9 does not.
        EXPECT_EQ((path[3].fitFlags & (FIT_BREAK | FIT_CURVE)) != 0, breaks) << run;
    }
}

TEST(ContourFitting, PointsAtRootTwoFromTheChordMakeACurve)
{
    // Against the chord (0,0)-(5,5): (3,1) lies exactly sqrt(2) away, (4,3) closer.
    for (auto [x, y, curve] : {std::tuple{3, 1, true}, std::tuple{4, 3, false}}) {
        std::vector<CTracePoint> path{{0, 0, 0x0101}, {int16_t(x), int16_t(y), 1}, {5, 5, 0x0201}};
        ComputeStepDeltas(path);
        FindBreakPoints(path, 40);
        // The flag on the starting point tells how the segment that follows is drawn.
        EXPECT_EQ(path[0].fitFlags, curve ? FIT_CURVE : FIT_BREAK) << x << "," << y;
    }
}

TEST(ContourFitting, ShortCurveSegmentsStayStraight)
{
    // With two points per curve a segment needs four points to be fitted.
    for (int m : {3, 4}) {
        std::vector<CTracePoint> in;
        for (int i = 0; i < m; ++i)
            in.emplace_back(int16_t(i * 10), int16_t(i * i), 1);
        // Setting the flags by hand makes the whole input one curve segment without a search for
        // break points.
        in.front().fitFlags = FIT_CURVE;
        in.back().fitFlags = FIT_BREAK;
        std::vector<CTracePoint> fitted, out;
        FitCurveSegments(in, fitted, 2);
        CompactFittedPoints(fitted, out);
        int offCurve = 0;
        for (const CTracePoint &p : out)
            offCurve += (p.fitFlags & FIT_OFFCURVE) && p.flags == 0;
        EXPECT_EQ(offCurve, m == 3 ? 0 : 2) << m;
        // The input points carry only the on-curve flag, so the first and last marks are put on
        // along the way.
        EXPECT_EQ(out.front().flags, 0x0101);
        EXPECT_EQ(out.back().flags & PT_LAST, PT_LAST);
    }
}

TEST(ContourFitting, LongCurveIsSampledAtFortyPoints)
{
    std::vector<CTracePoint> in;
    for (int i = 0; i < 100; ++i)
        in.emplace_back(int16_t(i), int16_t(i * i / 50), 1);
    in.front().fitFlags = FIT_CURVE;
    in.back().fitFlags = FIT_BREAK;
    std::vector<CTracePoint> out;
    FitCurveSegments(in, out, 4);

    std::vector<CShortPoint> samples{{in[0].x, in[0].y}};
    // Integer division picks the indices: k = 1 gives 2, k = 2 gives 5 and k = 38 gives 95. With
    // both ends added that makes 40 samples.
    for (int k = 1; k <= 38; ++k)
        samples.push_back({in[k * 100 / 40].x, in[k * 100 / 40].y});
    samples.push_back({in[99].x, in[99].y});
    CShortPoint expected[6];
    // Six control points are the two ends and the four off-curve points asked for above.
    FitQuadBSpline(40, samples.data(), 6, expected);

    ASSERT_EQ(out.size(), 6u);   // the start, four off-curve points, the end
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(out[c].x, expected[c].x);
        EXPECT_EQ(out[c].y, expected[c].y);
        EXPECT_EQ(out[c].fitFlags, FIT_OFFCURVE);
    }
}

TEST(ContourFitting, ReduceDropsThePointBeforeAJog)
{
    // The path runs (0,0), (1,0), (2,0), (2,1), (3,1) and on. Without (2,0) the jog becomes one
    // diagonal from (1,0) to (2,1).
    auto path = WalkPath(0, 0, {{1, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 0}, {-4, 0}, {0, -1}}, true);
    ComputeStepDeltas(path);
    std::vector<CTracePoint> out;
    ReduceStepPoints(path, out);
    auto has = [&](int x, int y) {
        return std::any_of(out.begin(), out.end(), [&](const CTracePoint &p) { return p.x == x && p.y == y; });
    };
    EXPECT_FALSE(has(2, 0));
    EXPECT_TRUE(has(1, 0));
    EXPECT_TRUE(has(2, 1));
}

TEST(ContourFitting, ReduceCopiesShortPaths)
{
    // Left open, so the path keeps three points, the last one on top of the first.
    auto path = WalkPath(0, 0, {{1, 0}, {-1, 0}}, false);
    ComputeStepDeltas(path);
    std::vector<CTracePoint> out;
    ReduceStepPoints(path, out);
    EXPECT_EQ(Points(out), Points(path));
}

TEST(ContourFitting, FourPointsPerCurveComeInARow)
{
    // A circle of radius 40 traced as a pixel path.
    std::vector<CTracePoint> path;
    for (int a = 0; a < 360; ++a) {
        const double r = a * 3.14159265358979 / 180;
        const int16_t x = int16_t(std::lround(40 * std::cos(r))), y = int16_t(std::lround(40 * std::sin(r)));
        // One degree at radius 40 is about 0.7 pixel, so neighbouring angles often round to the
        // same pixel, which is kept once.
        if (path.empty() || path.back().x != x || path.back().y != y)
            path.emplace_back(x, y, PT_ONCURVE);
    }
    path.front().flags = 0x0101;
    path.back().flags = 0x0200;
    std::vector<CTracePoint> out;
    FitTracedContour(path, out, 40, 4, false);
    ASSERT_FALSE(out.empty());
    int run = 0;
    for (const CTracePoint &p : out) {
        if (p.IsOnCurve()) {
            // An on-curve point ends a run: 0 off-curve points before it means a straight line, 4
            // a complete curve.
            EXPECT_TRUE(run == 0 || run == 4) << run;
            run = 0;
        } else {
            ++run;
        }
        // Off-curve points may lie outside the circle, but a fit that runs away would pass the
        // margin of 10.
        EXPECT_LE(std::abs(p.x), 50);
        EXPECT_LE(std::abs(p.y), 50);
    }
    // Covers the points after the last on-curve one, which lead back to the start and which the
    // loop does not check.
    EXPECT_TRUE(run == 0 || run == 4);
    EXPECT_GT(out.size(), 5u);
}
