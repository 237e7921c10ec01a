#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// One long entry of hmtx or vmtx: an advance (width or height) and a side bearing (left
// or top).
struct LONG_METRIC {
    uint16_t advance = 0;
    int16_t sideBearing = 0;
};

// The advance of glyph: glyphs past the long entries share the last one's.
inline uint16_t AdvanceOf(const std::vector<LONG_METRIC> &metrics, uint16_t glyph)
{
    if (metrics.empty())
        return 0;
    return metrics[std::min<size_t>(glyph, metrics.size() - 1)].advance;
}

// The side bearing entry of glyph (in the long entries, else in the trailing bearings);
// nullptr past both.
template <class Metrics, class Trailing>
auto SideBearingOf(Metrics &metrics, Trailing &trailing, uint16_t glyph) -> decltype(trailing.data())
{
    if (glyph < metrics.size())
        return &metrics[glyph].sideBearing;
    size_t k = glyph - metrics.size();
    return k < trailing.size() ? &trailing[k] : nullptr;
}
