#pragma once

#include <cstdint>
#include <type_traits>

// Point flags of COutlinePoint::flags.
enum PointFlag : uint16_t {
    PT_ONCURVE = 0x0001,  // clear: quadratic control point
    PT_TRACED = 0x0004,   // may arrive from the tracer; carried along, never tested
    PT_FIRST = 0x0100,    // first point of a contour
    PT_LAST = 0x0200,     // last point of a contour
    PT_SELECTED = 0x0400,
    PT_SKIP = 0x0800,     // set only while a glyph is encoded: left out of the file
};

// One point of an outline in font units, y growing upwards. Its bytes travel as they are
// in clipboard and drag blocks, so it stays a trivially copyable struct.
struct COutlinePoint {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0;

    bool IsOnCurve() const { return flags & PT_ONCURVE; }
    bool IsFirst() const { return flags & PT_FIRST; }
    bool IsLast() const { return flags & PT_LAST; }
    bool IsSelected() const { return flags & PT_SELECTED; }

    friend bool operator==(const COutlinePoint &, const COutlinePoint &) = default;
};

static_assert(std::is_trivially_copyable_v<COutlinePoint>);
static_assert(sizeof(COutlinePoint) == 6);
