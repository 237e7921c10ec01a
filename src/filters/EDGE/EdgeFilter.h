#pragma once

#include "filters/FilterApi.h"

#include <span>
#include <vector>

class CPrivateProfile;

// Settings of the corner-raising filter, as stored in section "Environment" of its ini file.
struct EdgeSettings {
    int nDirection = 2;  // 0: horizontal edges only, 1: vertical edges only, 2: both
    int nOn = 120;       // distance from the corner to the inserted on-curve point
    int nOff = 40;       // distance from the corner to the inserted off-curve point
    int nOffset = 5;     // distance by which a corner is pushed outward

    friend bool operator==(const EdgeSettings &, const EdgeSettings &) = default;
};

// Limits of the settings dialog; settings read from a file are held to them.
constexpr int kEdgeDistanceMin = 1;
constexpr int kEdgeDistanceMax = 512;

// The settings held to the dialog's ranges: distances to 1..512, a direction outside 0..2
// to 2 (both).
EdgeSettings ClampEdgeSettings(EdgeSettings settings);

// The settings of section "Environment" (keys "Direction", "On", "Off", "Offset"), a missing
// key giving its default, held to the dialog's ranges.
EdgeSettings ReadEdgeSettings(const CPrivateProfile &ini);
// Writes the four keys as decimal text; false when the file could not be written.
bool WriteEdgeSettings(CPrivateProfile &ini, const EdgeSettings &settings);

// Raises the clockwise right-angle corners of the selected points: each such corner whose
// edge is long enough is pushed out by nOffset across that edge, and the edge gets an
// off-curve point at nOff and an on-curve point at nOn from the corner, so that it runs into
// the raised corner through a quadratic curve. With no point selected every point is
// selected first, in `points` itself (the caller sees it). Flags of the result are reduced to
// the three defined bits; coordinates saturate to the 16-bit range.
std::vector<FLT_POINT> RaiseCorners(std::span<FLT_POINT> points, const EdgeSettings &settings);
