#include "document/clipboard/OutlineBlock.h"

#include <cstddef>
#include <cstdint>

// Outline blocks come from the clipboard and from drags of other instances: reading one
// stays inside its bytes, and what is appended is always well formed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<CLIP_OUTLINE> block = DecodeOutlineBlock(std::span(data, size));
    if (!block)
        return 0;
    if (kOutlineBlockHeaderSize + kOutlineBlockPointSize * block->points.size() > size)
        __builtin_trap();
    std::vector<COutlinePoint> points;
    const size_t added = AppendOutlineBlock(points, *block, data[0] | 16);
    if (added != points.size() || (added && (!points.front().IsFirst() || !points.back().IsLast())))
        __builtin_trap();
    for (size_t i = 0; i < added; ++i)
        if (points[i].IsFirst() && !points[i].IsOnCurve())
            __builtin_trap();
    return 0;
}
