#include "document/OverlapRemoval.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every contour of a changed outline starts on-curve with the start flag, ends with the end
// flag and holds at least three points.
bool WellFormed(const std::vector<COutlinePoint> &outline)
{
    size_t count = 0;
    for (const COutlinePoint &p : outline) {
        if (p.IsFirst() != (count == 0) || (count == 0 && !p.IsOnCurve()))
            return false;
        ++count;
        if (p.IsLast()) {
            if (count < 3)
                return false;
            count = 0;
        }
    }
    return count == 0 && !outline.empty();
}

} // namespace

// A character's points come from fonts of any origin and from the drawing tools: whatever
// the geometry (crossings through vertices, coinciding and degenerate edges, the ends of
// the coordinate range), the removal stays in its buffers and hands back a usable outline.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kRecord = 5;     // x, y (16 bits each), kind
    constexpr size_t kMaxPoints = 96;  // the work grows with the square of the size
    std::vector<COutlinePoint> outline;
    bool start = true;
    for (size_t at = 0; at + kRecord <= size && outline.size() < kMaxPoints; at += kRecord) {
        int16_t x, y;
        std::memcpy(&x, data + at, 2);
        std::memcpy(&y, data + at + 2, 2);
        const uint8_t kind = data[at + 4];
        if (!(kind & 4)) {
            // Mostly a small range, where edges meet and cross often.
            x = int16_t(x % 64 * 8);
            y = int16_t(y % 64 * 8);
        }
        COutlinePoint p{x, y, uint16_t((kind & 1) || start ? PT_ONCURVE : 0)};
        if (start)
            p.flags |= PT_FIRST;
        start = kind & 2;
        if (start)
            p.flags |= PT_LAST;
        outline.push_back(p);
    }
    if (outline.empty())
        return 0;
    outline.back().flags |= PT_LAST;

    std::vector<COutlinePoint> out;
    if (RemoveOverlap(outline, out) == OverlapStatus::Changed) {
        if (!WellFormed(out))
            __builtin_trap();
        std::vector<COutlinePoint> again;
        if (RemoveOverlap(out, again) == OverlapStatus::Changed && !WellFormed(again))
            __builtin_trap();
    }
    return 0;
}
