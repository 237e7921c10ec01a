#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where an outline drag came from, carried beside its outline block so that a window of
// any instance can place the drop: the source's selection box and the grab point in it,
// in the source font's units. 68 bytes, little-endian, in file order.
struct SHARED_DRAG_DATA {
    int32_t x1 = 0;             // smallest x of the source selection box
    int32_t y1 = 0;             // smallest y
    int32_t x2 = 0;             // largest x
    int32_t y2 = 0;             // largest y
    int32_t grabDx = 0;         // press point x minus x1
    int32_t grabDy = 0;         // press point y minus y1
    uint16_t unitsPerEm = 0;    // of the source font
    // 42 bytes not used
};

constexpr size_t kDragGeometrySize = 68;

std::vector<uint8_t> EncodeDragGeometry(const SHARED_DRAG_DATA &record);
// Nothing when the bytes are short, the box is not normalized or the em lies outside
// 16..16384 (no font has one, and the drop would divide by it).
std::optional<SHARED_DRAG_DATA> DecodeDragGeometry(std::span<const uint8_t> bytes);
