#pragma once

#include <cstdint>

// Curve math shared by painting, tracing and overlap removal: flattening of one quadratic
// Bezier segment and least-squares fits of a clamped uniform quadratic B-spline. Plain
// arithmetic on caller-owned arrays; nothing allocates.

struct CDblPoint {
    double x;
    double y;
};

struct CShortPoint {
    int16_t x;
    int16_t y;
};

// Matrices are fixed 40 x 40 arrays of doubles, row-major with row stride kFitStride; only
// the top-left rows and columns in use are touched. 40 is also the most samples a fit uses.
constexpr int kFitStride = 40;
constexpr int kFitMaxSamples = 40;
// Most control points a fit takes: the order-1 basis needs k + 2 values within one row.
constexpr int kFitMaxControls = kFitStride - 2;
using CFitMatrix = double[kFitStride * kFitStride];

// Writes n + 1 points of the curve p0, p1, p2 at t = i / n into out; out[0] is p0 and out[n]
// is p2 bit for bit. With n below 2 only out[0] = p0 and out[1] = p2 are written.
void FlattenQuadBezier(const CDblPoint &p0, const CDblPoint &p1, const CDblPoint &p2, int n,
                       CDblPoint *out);

// Fits k control points (3..kFitMaxControls) to the first 40 samples with chord-length
// parameters; coordinates are rounded half away from zero and saturated to 16 bits.
// When the fit is undefined (all samples coincide, a singular system) every control
// point is the first sample. Nothing outside out[0..k) is written; k out of range or no
// sample writes nothing.
void FitQuadBSpline(int sampleCount, const CShortPoint *samples, int k, CShortPoint *out);

// The same fit on double samples with the caller's parameters (each in [0, 1], first 0,
// last 1); no rounding. An undefined fit gives the first sample for every control point.
void FitQuadBSplineDbl(int sampleCount, const CDblPoint *samples, int k, const double *params,
                       CDblPoint *out);

// Building blocks. The order is always 3 (quadratic) in this program.

// k + order knots: clamped (order-fold end knots), uniform integer interior.
void MakeClampedKnots(int k, int order, int *knots);
// params[i] = chord length up to sample i / total length; all 0 when the total is 0.
void ChordLengthParams(int sampleCount, const CShortPoint *samples, double *params);
// Cox-de Boor basis at u; values needs room for k + order - 1 entries, the first k are
// the result.
void BSplineBasis(int order, double u, int k, const int *knots, double *values);
void TransposeMatrix(int rows, int cols, const double *a, double *aT);
void MultiplyMatrix(const double *a, int rowsA, int inner, const double *b, int colsB,
                    double *product);
// A matrix (row stride kFitStride) times a list of points: one double point per row.
void MultiplyMatrixPoints(const double *a, int rows, int inner, const CShortPoint *points,
                          CDblPoint *product);
void MultiplyMatrixPointsDbl(const double *a, int rows, int inner, const CDblPoint *points,
                             CDblPoint *product);
// Gauss-Jordan in place, no pivot search: a zero pivot gives non-finite values.
void InvertMatrix(int n, double *a);
// Matrix times points, rounded half away from zero to saturated 16-bit points.
void MultiplyRoundPoints(const double *a, int rows, int inner, const CDblPoint *points,
                         CShortPoint *out);

// Rounds half away from zero and saturates to the 16-bit range (NaN gives 0).
int16_t RoundToShort(double v);
