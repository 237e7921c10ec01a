#pragma once

#include "document/OutlinePoint.h"

#include <string>
#include <vector>

// Checks of an overlap removal result against its input, by rasterising both with
// FreeType (nonzero fill) and comparing them outside a band around either outline.

// Empty when every contour has at least three points and well-formed flags.
std::string CheckOutlineFlags(const std::vector<COutlinePoint> &outline);

// Empty when input and output fill the same pixels outside a band of bandUnits around
// either outline and the output's winding there is 0 or 1 (clockwise, y up, counts +1).
std::string CompareOutlineRasters(const std::vector<COutlinePoint> &input,
                                  const std::vector<COutlinePoint> &output,
                                  double bandUnits = 2.0);
// The same; with clockwise false a winding of -1 passes too (an outline kept as it was,
// whose contours may run either way). With evenOddOutput the output is filled and its
// winding counted even-odd (for results of tools that mean that fill).
std::string CompareOutlineRasters(const std::vector<COutlinePoint> &input,
                                  const std::vector<COutlinePoint> &output, double bandUnits,
                                  bool clockwise, bool evenOddOutput);

// Runs the removal on input and checks the result: flags, rasters, and that a second run
// changes nothing. Empty when all hold; else what failed.
std::string CheckOverlapRemoval(const std::vector<COutlinePoint> &input);

// The contours of an outline, each as its own list of points.
std::vector<std::vector<COutlinePoint>> SplitContours(const std::vector<COutlinePoint> &outline);
