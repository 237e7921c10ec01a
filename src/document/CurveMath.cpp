/*
 * Flattens quadratic Bezier segments and fits quadratic B-splines to samples by least squares. A
 * fit turns each sample's parameter into a row of basis values N, inverts N^T N and multiplies the
 * inverse by N^T times the samples. Both public fits share this path through SolveFit; they differ
 * in where the parameters come from and in whether the result is rounded. Matrices keep the row
 * stride kFitStride whatever their size in use, so a tightly packed array cannot be passed.
 */
#include "document/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOrder = 3;

double &At(double *a, int row, int col) { return a[row * kFitStride + col]; }
double At(const double *a, int row, int col) { return a[row * kFitStride + col]; }

// This is how a singular system is noticed: InvertMatrix does not test its pivots, so a division
// by zero shows up as an infinity or NaN in its result.
bool AllFinite(const double *a, int rows, int cols)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!std::isfinite(At(a, r, c)))
                return false;
    return true;
}

// Builds the inverted normal matrix (N^T N)^-1 into m and N^T into nT for the parameters;
// false when the system is singular.
bool InvertedNormalMatrix(int samples, const double *params, int k, double *nT, double *m)
{
    int knots[kFitStride + kOrder];
    MakeClampedKnots(k, kOrder, knots);
    CFitMatrix n;
    double basis[kFitStride + kOrder];
    for (int j = 0; j < samples; ++j) {
        // The knots run from 0 to k - 2, so a parameter in [0, 1] is stretched to that range.
        BSplineBasis(kOrder, params[j] * (k - 2), k, knots, basis);
        std::copy(basis, basis + k, &At(n, j, 0));
    }
    TransposeMatrix(samples, k, n, nT);
    MultiplyMatrix(nT, k, samples, n, k, m);
    InvertMatrix(k, m);
    return AllFinite(m, k, k);
}

// The product must not overlap the points, since later rows still read them after the first result
// is stored.
template <typename Point>
void MultiplyPoints(const double *a, int rows, int inner, const Point *points,
                    CDblPoint *product)
{
    for (int r = 0; r < rows; ++r) {
        CDblPoint sum{0, 0};
        for (int i = 0; i < inner; ++i) {
            sum.x += At(a, r, i) * points[i].x;
            sum.y += At(a, r, i) * points[i].y;
        }
        product[r] = sum;
    }
}

// The samples a fit of k control points uses, or 0 when there is none or k is out of range.
int FitSampleCount(int sampleCount, int k)
{
    // Three control points give the single knot span 0..1; with two, the factor k - 2 would turn
    // every parameter into 0.
    const int m = std::min(sampleCount, kFitMaxSamples);
    return m < 1 || k < 3 || k > kFitMaxControls ? 0 : m;
}

// The two factors of a fit, (N^T N)^-1 into inverse and N^T samples into r, whose product is
// the control points. When the system is singular there is no fit: every control point in
// out becomes the first sample and false is returned.
template <typename Point>
bool SolveFit(int m, const Point *samples, int k, const double *params, CFitMatrix &inverse,
              CDblPoint *r, Point *out)
{
    CFitMatrix nT;
    if (!InvertedNormalMatrix(m, params, k, nT, inverse)) {
        std::fill(out, out + k, samples[0]);
        return false;
    }
    MultiplyPoints(nT, k, m, samples, r);
    return true;
}

} // namespace

int16_t RoundToShort(double v)
{
    // Clamping leaves NaN unchanged, and converting NaN to an integer is undefined.
    if (std::isnan(v))
        return 0;
    double r = v >= 0 ? v + 0.5 : v - 0.5;
    // Clamp before the cast, because an out-of-range conversion is undefined too. For example, 2.5
    // becomes 3, -2.5 becomes -3 and 40000 becomes 32767.
    r = std::clamp(r, -32768.0, 32767.0);
    return int16_t(std::trunc(r));
}

void FlattenQuadBezier(const CDblPoint &p0, const CDblPoint &p1, const CDblPoint &p2, int n,
                       CDblPoint *out)
{
    out[0] = p0;
    // Interior points come from the polynomial in t; the ends are copied so that rounding cannot
    // shift them. With x values 0, 10, 0 and t = 0.5, x is 0.5 * (20 - 0.5 * 20) = 5.
    for (int i = 1; i < n; ++i) {
        double t = double(i) / n;
        out[i].x = p0.x + t * (2 * (p1.x - p0.x) + t * (p0.x - 2 * p1.x + p2.x));
        out[i].y = p0.y + t * (2 * (p1.y - p0.y) + t * (p0.y - 2 * p1.y + p2.y));
    }
    // Even with n below 2, out needs room for two points.
    out[n < 2 ? 1 : n] = p2;
}

void MakeClampedKnots(int k, int order, int *knots)
{
    // For k = 5 and order 3 the knots are 0 0 0 1 2 3 3 3.
    knots[0] = 0;
    for (int i = 1; i < k + order; ++i)
        knots[i] = knots[i - 1] + (i >= order && i <= k ? 1 : 0);
}

void ChordLengthParams(int sampleCount, const CShortPoint *samples, double *params)
{
    if (sampleCount < 1)
        return;
    params[0] = 0;
    if (sampleCount < 2)
        return;
    auto chord = [&](int i) {
        // A difference reaches 65535, whose square does not fit 32 bits.
        const int64_t dx = samples[i].x - samples[i - 1].x;
        const int64_t dy = samples[i].y - samples[i - 1].y;
        return std::sqrt(double(dx * dx + dy * dy));
    };
    double total = 0;
    for (int i = 1; i < sampleCount; ++i)
        total += chord(i);
    // The same additions in the same order as for total, so the last parameter comes out as 1.
    // Chords of 5 and 5 give 0, 0.5, 1.
    double run = 0;
    for (int i = 1; i < sampleCount; ++i) {
        run += chord(i);
        params[i] = total > 0 ? run / total : 0;
    }
}

void MultiplyMatrixPoints(const double *a, int rows, int inner, const CShortPoint *points,
                          CDblPoint *product)
{
    MultiplyPoints(a, rows, inner, points, product);
}

void MultiplyMatrixPointsDbl(const double *a, int rows, int inner, const CDblPoint *points,
                             CDblPoint *product)
{
    MultiplyPoints(a, rows, inner, points, product);
}

void BSplineBasis(int order, double u, int k, const int *knots, double *values)
{
    double *N = values;
    // Spans are half-open, so a repeated knot gives an empty span whose value stays 0.
    for (int i = 0; i <= k + order - 2; ++i)
        N[i] = knots[i] <= u && u < knots[i + 1] ? 1 : 0;
    // Each pass raises the order by one in place. Going upwards is essential: N[i + 1] must still
    // hold the lower order when N[i] is replaced. The zero tests avoid 0 / 0 at repeated knots.
    // For k = 3 and u = 0.5 the result is 0.25, 0.5, 0.25.
    for (int p = 2; p <= order; ++p) {
        for (int i = 0; i <= k + order - p - 1; ++i) {
            double a = N[i] == 0 ? 0 : (u - knots[i]) * N[i] / (knots[i + p - 1] - knots[i]);
            double b = N[i + 1] == 0
                           ? 0
                           : (knots[i + p] - u) * N[i + 1] / (knots[i + p] - knots[i + 1]);
            N[i] = a + b;
        }
    }
    // No half-open span contains the last knot, so without this the curve's end would have an
    // all-zero row.
    if (u == knots[k + order - 1])
        N[k - 1] = 1;
}

// aT must be a different array from a, as entries are overwritten before they are read.
void TransposeMatrix(int rows, int cols, const double *a, double *aT)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            At(aT, c, r) = At(a, r, c);
}

void MultiplyMatrix(const double *a, int rowsA, int inner, const double *b, int colsB,
                    double *product)
{
    for (int r = 0; r < rowsA; ++r)
        for (int c = 0; c < colsB; ++c) {
            double sum = 0;
            for (int i = 0; i < inner; ++i)
                sum += At(a, r, i) * At(b, i, c);
            At(product, r, c) = sum;
        }
}

void InvertMatrix(int n, double *a)
{
    for (int p = 0; p < n; ++p) {
        // Kept in a local because the division below overwrites the diagonal entry.
        double pivot = At(a, p, p);
        for (int c = 0; c < n; ++c)
            At(a, p, c) /= pivot;
        At(a, p, p) = 1 / pivot;
        for (int r = 0; r < n; ++r) {
            if (r == p)
                continue;
            // Column p is skipped while the row is reduced, then receives its part of the inverse
            // from the saved f. The matrix 2 1 / 1 1 ends as 1 -1 / -1 2.
            double f = At(a, r, p);
            for (int c = 0; c < n; ++c)
                if (c != p)
                    At(a, r, c) -= f * At(a, p, c);
            At(a, r, p) = -f / pivot;
        }
    }
}

void MultiplyRoundPoints(const double *a, int rows, int inner, const CDblPoint *points,
                         CShortPoint *out)
{
    for (int r = 0; r < rows; ++r) {
        CDblPoint p;
        MultiplyPoints(a + r * kFitStride, 1, inner, points, &p);
        out[r] = {RoundToShort(p.x), RoundToShort(p.y)};
    }
}

void FitQuadBSpline(int sampleCount, const CShortPoint *samples, int k, CShortPoint *out)
{
    const int m = FitSampleCount(sampleCount, k);
    if (m == 0)
        return;
    double params[kFitMaxSamples];
    // Measured over the m samples in use, so the parameter 1 falls on the last of them.
    ChordLengthParams(m, samples, params);
    CFitMatrix inverse;
    CDblPoint r[kFitStride];
    if (SolveFit(m, samples, k, params, inverse, r, out))
        MultiplyRoundPoints(inverse, k, k, r, out);
}

void FitQuadBSplineDbl(int sampleCount, const CDblPoint *samples, int k, const double *params,
                       CDblPoint *out)
{
    const int m = FitSampleCount(sampleCount, k);
    if (m == 0)
        return;
    CFitMatrix inverse;
    CDblPoint r[kFitStride];
    if (!SolveFit(m, samples, k, params, inverse, r, out))
        return;
    MultiplyPoints(inverse, k, k, r, out);
    // Samples that are infinite or NaN do not show in the inverse, so the points are tested as
    // well. One bad coordinate discards the whole fit. As samples[0] is read after out was
    // written, the two arrays must not overlap.
    for (int i = 0; i < k; ++i)
        if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y)) {
            std::fill(out, out + k, samples[0]);
            return;
        }
}
