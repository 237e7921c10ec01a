#pragma once

#include "document/OutlinePoint.h"

#include <vector>

enum class OverlapStatus {
    Unchanged,  // nothing to remove: the caller keeps its outline
    Changed,    // output holds the new outline
    Failed,     // the removal could not keep every filled area: the outline stays as it was
};

// Turns the closed contours of input, which may overlap each other or themselves, into
// contours that only bound the filled area (nonzero winding): crossing edges are cut at
// their intersections, edges with the filled area on both sides or on neither are dropped,
// and the rest is traced into clockwise contours (y up) with curves kept as curves.
// Changed when an edge crossed another or the point count differs; output then receives
// the new outline (replaced, not appended), settled so that removing overlaps from it
// again changes nothing where rounding to whole units allows. On Unchanged and Failed
// output is untouched.
// Failed when the input has an open or malformed contour, when an edge worth keeping
// could not be traced into a closed contour, or when nothing would be left.
OverlapStatus RemoveOverlap(const std::vector<COutlinePoint> &input,
                            std::vector<COutlinePoint> &output);

// The notice for the user after a Failed removal (UTF-8).
const char *OverlapFailureText();
