#include "filters/EDGE/EdgeFilter.h"
#include "filters/OFFSET/OffsetFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A glyph's points come from fonts of any origin: every conversion must stay inside its
// buffers and give results within the 16-bit range whatever the geometry and settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kHeader = 16;
    if (size < kHeader)
        return 0;
    int16_t header[8];
    std::memcpy(header, data, kHeader);
    std::vector<FLT_POINT> points((size - kHeader) / sizeof(FLT_POINT));
    if (!points.empty())
        std::memcpy(points.data(), data + kHeader, points.size() * sizeof(FLT_POINT));

    const EdgeSettings edge =
        ClampEdgeSettings({header[0] % 4, header[1], header[2], header[3]});
    std::vector<FLT_POINT> edgeInput = points;
    const std::vector<FLT_POINT> raised = RaiseCorners(edgeInput, edge);
    if (raised.size() > 5 * points.size())
        __builtin_trap();

    const OffsetSettings offset =
        ClampOffsetSettings({header[4] % 6, header[5] % 4, header[6] & 1});
    const OffsetMetrics metrics{header[7], header[1], header[2], header[3]};
    for (OffsetSide side : {OffsetSide::Inward, OffsetSide::Outward}) {
        if (OffsetEdges(points, offset, side, metrics).size() > points.size())
            __builtin_trap();
    }
    return 0;
}
