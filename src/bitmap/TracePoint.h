#pragma once

#include "document/OutlinePoint.h"

#include <cstdint>

// Bits of CTracePoint::fitFlags.
enum FitFlag : uint16_t {
    FIT_BREAK = 0x01,        // a straight segment starts here
    FIT_CURVE = 0x02,        // a curve segment starts here
    FIT_OFFCURVE = 0x04,     // a fitted off-curve point
};

// A point of a pixel path with what the fitting learns about it.
struct CTracePoint : COutlinePoint {
    int16_t dx = 0;          // step from the previous point; the first from the last
    int16_t dy = 0;
    uint16_t hRun = 0;       // lengths of the straight runs that end here
    uint16_t vRun = 0;
    uint16_t fitFlags = 0;

    CTracePoint() = default;
    CTracePoint(int16_t px, int16_t py, uint16_t pointFlags) : COutlinePoint{px, py, pointFlags} {}

    // x, y and flags of pt; the fitting fields start over.
    void AssignPoint(const COutlinePoint &pt)
    {
        static_cast<COutlinePoint &>(*this) = pt;
        dx = dy = 0;
        hRun = vRun = fitFlags = 0;
    }
};
