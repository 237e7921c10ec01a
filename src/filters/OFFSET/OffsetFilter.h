#pragma once

#include "filters/FilterApi.h"

#include <span>
#include <vector>

class CPrivateProfile;

// Settings of the edge-offset filters, as stored in section "Environment" of their ini files.
struct OffsetSettings {
    int nDistanceRate = 2;  // offset distance in 1/256 em
    int nDirection = 0;     // 0: move points horizontally only, 1: vertically only, 2: both
    int nModifySize = 0;    // non-zero: rescale to make up for the size lost or gained

    friend bool operator==(const OffsetSettings &, const OffsetSettings &) = default;
};

// Range of the dialog's track bar; settings read from a file are held to it.
constexpr int kDistanceRateMin = 1;
constexpr int kDistanceRateMax = 4;

// The settings held to the dialog's ranges: DistanceRate to 1..4, a direction outside 0..2
// to 2 (both), ModifySize to 0 or 1.
OffsetSettings ClampOffsetSettings(OffsetSettings settings);

// The settings of section "Environment" (keys "DistanceRate", "Direction", "ModifySize"), a
// missing key giving its default, held to the dialog's ranges.
OffsetSettings ReadOffsetSettings(const CPrivateProfile &ini);
// Writes the three keys as decimal text; false when the file could not be written.
bool WriteOffsetSettings(CPrivateProfile &ini, const OffsetSettings &settings);

// Which way the edges move: into clockwise contours (thinner strokes) or out of them.
enum class OffsetSide { Inward, Outward };

// The font values a conversion uses, as the host passes them (only their low 16 bits count).
struct OffsetMetrics {
    int em = 0;
    int ascent = 0;
    int descent = 0;  // a positive depth
    int advance = 0;
};

// Moves every edge of every contour by em × DistanceRate / 256 units (at least 1) along its
// normal and puts each point where its two shifted edges cross, limited to three times that
// distance from the shifted edge so that sharp corners do not shoot out. Repeated points and
// a closing point that repeats the first are dropped first, and so are contours left with
// fewer than 3 points; points before the first contour start are ignored. With nModifySize
// the result is rescaled about the middle of the advance and of the em box to keep the
// outline's size. Coordinates saturate to the 16-bit range.
std::vector<FLT_POINT> OffsetEdges(std::span<const FLT_POINT> points,
                                   const OffsetSettings &settings, OffsetSide side,
                                   const OffsetMetrics &metrics);
