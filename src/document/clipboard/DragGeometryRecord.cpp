/*
 * Packs a drag's source box, grab point and em into a fixed-size little-endian record and reads it
 * back, refusing a short record, a reversed box or an em out of range.
 */
#include "document/clipboard/DragGeometryRecord.h"

namespace {

void PutLE(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetLE(std::span<const uint8_t> bytes, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | bytes[at + size_t(i)];
    return v;
}

} // namespace

std::vector<uint8_t> EncodeDragGeometry(const SHARED_DRAG_DATA &record)
{
    std::vector<uint8_t> out;
    // This order is the byte layout and must match fields in DecodeDragGeometry; the cast keeps
    // negative values, -1 being written as four FF bytes.
    for (int32_t v : {record.x1, record.y1, record.x2, record.y2, record.grabDx, record.grabDy})
        PutLE(out, uint32_t(v), 4);
    PutLE(out, record.unitsPerEm, 2);
    // The fields take 26 bytes; zeros fill the other 42.
    out.resize(kDragGeometrySize, 0);
    return out;
}

std::optional<SHARED_DRAG_DATA> DecodeDragGeometry(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kDragGeometrySize)
        return std::nullopt;
    SHARED_DRAG_DATA r;
    int32_t *fields[] = {&r.x1, &r.y1, &r.x2, &r.y2, &r.grabDx, &r.grabDy};
    for (size_t i = 0; i < 6; ++i)
        *fields[i] = int32_t(GetLE(bytes, 4 * i, 4));
    r.unitsPerEm = uint16_t(GetLE(bytes, 24, 2));
    if (r.unitsPerEm < 16 || r.unitsPerEm > 16384 || r.x1 > r.x2 || r.y1 > r.y2)
        return std::nullopt;
    return r;
}
