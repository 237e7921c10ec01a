#pragma once

#include "bitmap/TracePoint.h"

#include <vector>

// Turns one closed pixel path (first point 0x0101, last 0x0200) into a TrueType contour:
// straight runs become single lines, bends quadratic curves with pointsPerCurve fitted
// off-curve points. lineLimit is the run length (10..100) from which a straight run keeps
// its own corners, pointsPerCurve 1..4. in is consumed. With bypass the result is the
// stair-smoothed path, unfitted. A path of two points or fewer fits to nothing.
void FitTracedContour(std::vector<CTracePoint> &in, std::vector<CTracePoint> &out, int lineLimit,
                      int pointsPerCurve, bool bypass);

// The stages of FitTracedContour, in their order.

// dx, dy of each point from the one before it (the first from the last).
void ComputeStepDeltas(std::vector<CTracePoint> &path);
// Fills the single-pixel stairs of a traced path with the missing corner pixel.
void SmoothStairSteps(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out);
// Marks the points where straight and curved segments start (fit flags 0x01, 0x02).
void FindBreakPoints(std::vector<CTracePoint> &path, int lineLimit);
// Keeps the segment starts and adds the fitted off-curve points of each curve.
void FitCurveSegments(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out, int pointsPerCurve);
// The points with a fit flag, flagged as one closed contour.
void CompactFittedPoints(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out);

// Drops the points of one-unit jogs and reversals from a path whose steps are computed;
// the pencil tool runs it on a freehand stroke before the fit.
void ReduceStepPoints(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out);
