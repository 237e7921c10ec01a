/*
 * Tests curve flattening, the B-spline and matrix helpers, and the two spline fits. The helpers
 * are checked against hand-worked values, the fits against control points known beforehand:
 * EvalSpline turns such points into samples, and fitting those should return the points. Matrices
 * are flat arrays whose rows lie kFitStride elements apart, whatever size is in use.
 */
#include "document/CurveMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(FlattenQuadBezier, EndPointsAreExactAndShortCountsGiveTheChord)
{
    // Values such as 0.1 and 100.3 have no exact binary form, yet the ends are compared exactly,
    // so rounding left from evaluating the curve there would fail the test.
    const CDblPoint p0{0.1, 0.7}, p1{33.3, 91.9}, p2{100.3, -0.3};
    struct Case {
        int n;
        int written;
    };
    // A count of n segments writes n + 1 points, but 0 still writes both ends.
    for (Case c : {Case{20, 21}, Case{1, 2}, Case{0, 2}}) {
        std::vector<CDblPoint> out(24, CDblPoint{-1, -1});
        FlattenQuadBezier(p0, p1, p2, c.n, out.data());
        EXPECT_EQ(out[0].x, p0.x);
        EXPECT_EQ(out[0].y, p0.y);
        EXPECT_EQ(out[c.written - 1].x, p2.x) << c.n;
        EXPECT_EQ(out[c.written - 1].y, p2.y) << c.n;
        EXPECT_EQ(out[c.written].x, -1) << "nothing beyond n + 1 points";
    }
}

TEST(FlattenQuadBezier, ControlOnTheChordMidpointGivesEvenSpacing)
{
    CDblPoint out[21];
    FlattenQuadBezier({0, 0}, {50, 100}, {100, 200}, 20, out);
    // With the control point at the chord's midpoint the quadratic terms cancel and the curve is
    // (100t, 200t), so step i gives 5i and 10i.
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(out[i].x, 5.0 * i, 1e-12);
        EXPECT_NEAR(out[i].y, 10.0 * i, 1e-12);
    }
    // A real curve: the Bernstein form at t = 1/4.
    FlattenQuadBezier({0, 0}, {100, 100}, {200, 0}, 4, out);
    // x is 2 * 0.25 * 0.75 * 100 + 0.0625 * 200 = 37.5 + 12.5.
    EXPECT_DOUBLE_EQ(out[1].x, 50);
    EXPECT_DOUBLE_EQ(out[1].y, 2 * 0.25 * 0.75 * 100);
}

TEST(BSpline, ClampedKnotsAndBasisAtTheEnds)
{
    int knots[8];
    MakeClampedKnots(3, 3, knots);
    EXPECT_EQ(std::vector<int>(knots, knots + 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    // Order 3 repeats each end knot three times and k control points take k + 3 knots, so four
    // points give seven knots and a parameter range of 0 to k - 2 = 2.
    MakeClampedKnots(4, 3, knots);
    EXPECT_EQ(std::vector<int>(knots, knots + 7), (std::vector<int>{0, 0, 0, 1, 2, 2, 2}));

    double basis[8];
    // The last knot closes the range: with half-open spans alone no basis function would be
    // non-zero there, and the curve would miss its end point.
    BSplineBasis(3, 2.0, 4, knots, basis);
    EXPECT_EQ(std::vector<double>(basis, basis + 4), (std::vector<double>{0, 0, 0, 1}));
    BSplineBasis(3, 0.0, 4, knots, basis);
    EXPECT_EQ(std::vector<double>(basis, basis + 4), (std::vector<double>{1, 0, 0, 0}));
    BSplineBasis(3, 1.0, 4, knots, basis);
    EXPECT_DOUBLE_EQ(basis[0], 0);
    EXPECT_DOUBLE_EQ(basis[1], 0.5);
    EXPECT_DOUBLE_EQ(basis[2], 0.5);
    EXPECT_DOUBLE_EQ(basis[3], 0);
}

TEST(BSpline, ChordLengthParametersEndAtExactlyOne)
{
    // The chords are 5, 0, 10 and 7, together 22; the repeated point adds nothing, so its
    // parameter equals the one before.
    CShortPoint s[] = {{0, 0}, {3, 4}, {3, 4}, {3, 14}, {10, 14}};
    double params[5];
    ChordLengthParams(5, s, params);
    EXPECT_EQ(params[0], 0);
    EXPECT_DOUBLE_EQ(params[1], 5.0 / 22);
    EXPECT_EQ(params[2], params[1]);
    EXPECT_EQ(params[4], 1.0);

    CShortPoint same[] = {{7, 7}, {7, 7}, {7, 7}};
    ChordLengthParams(3, same, params);
    EXPECT_EQ(params[2], 0) << "no division by a zero length";

    // Differences of 65535, whose squares do not fit 32 bits.
    CShortPoint wide[] = {{-32768, 0}, {32767, 0}, {32767, 10}};
    ChordLengthParams(3, wide, params);
    EXPECT_DOUBLE_EQ(params[1], 65535.0 / 65545);
    EXPECT_EQ(params[2], 1.0);
}

TEST(Matrix, TimesShortAndDoublePoints)
{
    CFitMatrix a{};
    a[0] = 1, a[1] = 2;                             // row 0: p0 + 2 p1
    a[kFitStride] = 0.5, a[kFitStride + 1] = -1;    // row 1: p0 / 2 - p1
    const CShortPoint s[] = {{32767, -32768}, {10, 20}};
    const CDblPoint d[] = {{32767, -32768}, {10, 20}};
    CDblPoint fromShort[2], fromDouble[2];
    MultiplyMatrixPoints(a, 2, 2, s, fromShort);
    MultiplyMatrixPointsDbl(a, 2, 2, d, fromDouble);
    for (const CDblPoint *p : {fromShort, fromDouble}) {
        EXPECT_DOUBLE_EQ(p[0].x, 32787);
        EXPECT_DOUBLE_EQ(p[0].y, -32728);
        EXPECT_DOUBLE_EQ(p[1].x, 16373.5);
        EXPECT_DOUBLE_EQ(p[1].y, -16404);
    }
}

TEST(Matrix, InversionWithoutPivotSearch)
{
    CFitMatrix a{};
    a[0] = 4, a[1] = 7;
    a[kFitStride] = 2, a[kFitStride + 1] = 6;
    // The determinant is 4 * 6 - 7 * 2 = 10, and the inverse replaces the input in a.
    InvertMatrix(2, a);
    EXPECT_DOUBLE_EQ(a[0], 0.6);
    EXPECT_DOUBLE_EQ(a[1], -0.7);
    EXPECT_DOUBLE_EQ(a[kFitStride], -0.2);
    EXPECT_DOUBLE_EQ(a[kFitStride + 1], 0.4);

    // A zero leading element is not rescued by a row exchange.
    CFitMatrix b{};
    // This matrix is its own inverse, yet its zero pivot ends in non-finite values; callers must
    // pass a matrix whose pivots stay non-zero.
    b[1] = 1, b[kFitStride] = 1;
    InvertMatrix(2, b);
    EXPECT_FALSE(std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[kFitStride]));
}

TEST(Matrix, RoundingIsHalfAwayFromZeroAndSaturates)
{
    struct Case {
        double in;
        int16_t out;
    };
    for (Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.49, 2}, Case{-0.4, 0}, Case{1e9, 32767},
                   Case{-1e9, -32768}, Case{NAN, 0}})
        EXPECT_EQ(RoundToShort(c.in), c.out) << c.in;

    CFitMatrix identity{};
    identity[0] = identity[kFitStride + 1] = 1;
    CDblPoint p[] = {{2.5, -2.5}, {-0.5, 0.5}};
    CShortPoint out[2];
    MultiplyRoundPoints(identity, 2, 2, p, out);
    EXPECT_EQ(out[0].x, 3);
    EXPECT_EQ(out[0].y, -3);
    EXPECT_EQ(out[1].x, -1);
    EXPECT_EQ(out[1].y, 1);
}

// Evaluates the clamped uniform quadratic B-spline with k control points at t in [0, 1].
CDblPoint EvalSpline(const std::vector<CDblPoint> &ctrl, double t)
{
    int k = int(ctrl.size());
    int knots[kFitStride + 3];
    double basis[kFitStride + 3];
    MakeClampedKnots(k, 3, knots);
    // The knots run from 0 to k - 2, so t is stretched from [0, 1] to that range before the basis
    // is evaluated.
    BSplineBasis(3, t * (k - 2), k, knots, basis);
    CDblPoint p{0, 0};
    for (int i = 0; i < k; ++i)
        p.x += basis[i] * ctrl[i].x, p.y += basis[i] * ctrl[i].y;
    return p;
}

TEST(FitQuadBSplineDbl, ReproducesAnExactSpline)
{
    // Three points have no inner knot and form a single Bezier curve; six bring inner knots at 1,
    // 2 and 3.
    for (std::vector<CDblPoint> ctrl :
         {std::vector<CDblPoint>{{0, 0}, {40, 90}, {100, 10}},
          std::vector<CDblPoint>{{0, 0}, {10, 80}, {60, 100}, {130, -20}, {150, 40}, {200, 0}}}) {
        std::vector<CDblPoint> samples;
        std::vector<double> params;
        for (int i = 0; i <= 24; ++i) {
            params.push_back(i / 24.0);
            samples.push_back(EvalSpline(ctrl, i / 24.0));
        }
        std::vector<CDblPoint> out(ctrl.size());
        FitQuadBSplineDbl(int(samples.size()), samples.data(), int(ctrl.size()), params.data(),
                          out.data());
        for (size_t i = 0; i < ctrl.size(); ++i) {
            EXPECT_NEAR(out[i].x, ctrl[i].x, 1e-7);
            EXPECT_NEAR(out[i].y, ctrl[i].y, 1e-7);
        }
    }
}

TEST(FitQuadBSpline, ChordSpacedSamplesOfASplineComeBack)
{
    // On a line with Greville-placed control points the spline's parameter is its chord
    // length, so evenly spaced samples are exact chord-length samples.
    std::vector<CShortPoint> samples;
    for (int i = 0; i <= 20; ++i)
        samples.push_back({int16_t(10 * i), int16_t(-10 * i)});
    CShortPoint out[4];
    FitQuadBSpline(int(samples.size()), samples.data(), 4, out);
    // Each control point sits at the mean of its two inner knots, scaled to the line: 0, 0.5, 1.5
    // and 2 out of 2 give 0, 50, 150 and 200.
    const CShortPoint want[] = {{0, 0}, {50, -50}, {150, -150}, {200, -200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].x, want[i].x) << i;
        EXPECT_EQ(out[i].y, want[i].y) << i;
    }
}

TEST(FitQuadBSpline, SamplesBeyondTheFortiethAreIgnored)
{
    std::vector<CShortPoint> samples;
    for (int i = 0; i < 40; ++i)
        samples.push_back({int16_t(i * 5), int16_t(i * i / 4)});
    CShortPoint first[5], more[5];
    FitQuadBSpline(40, samples.data(), 5, first);
    // These two lie far from the curve, so reading either would move the control points.
    samples.push_back({-30000, 30000});
    samples.push_back({30000, -30000});
    FitQuadBSpline(42, samples.data(), 5, more);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i].x, more[i].x);
        EXPECT_EQ(first[i].y, more[i].y);
    }
}

TEST(FitQuadBSpline, CoincidingSamplesGiveTheFirstSampleAndStayInTheirArray)
{
    CShortPoint samples[] = {{12, -7}, {12, -7}, {12, -7}, {12, -7}};
    CShortPoint out[4] = {{1, 1}, {1, 1}, {1, 1}, {99, 99}};
    FitQuadBSpline(4, samples, 3, out);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].x, 12);
        EXPECT_EQ(out[i].y, -7);
    }
    EXPECT_EQ(out[3].x, 99) << "nothing outside the k outputs";

    CDblPoint dbl[] = {{1.5, 2.5}, {1.5, 2.5}, {1.5, 2.5}};
    // Parameters all at 0 make only the first basis function non-zero, which leaves the other
    // points undetermined; the expected answer is the sample itself.
    double params[] = {0, 0, 0};
    CDblPoint dout[3];
    FitQuadBSplineDbl(3, dbl, 3, params, dout);
    EXPECT_EQ(dout[1].x, 1.5);
    EXPECT_EQ(dout[1].y, 2.5);
}

} // namespace
