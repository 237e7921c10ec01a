#pragma once

#include "document/OutlinePoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The outline block: whole contours with the metrics of the font they came from. It is
// the data of the clipboard's outline format and of an outline drag, and passes between
// running instances, so a block read is outside input. Little-endian, in file order:
struct CLIP_OUTLINE {
    int16_t ascent = 0;
    int16_t descent = 0;            // positive
    uint16_t unitsPerEm = 0;        // 0: ascent + descent stands for the em
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;
    // uint16 count, then count points of int16 x, int16 y, uint16 flags (as they stood,
    // the selection bit included)
    std::vector<COutlinePoint> points;
};

constexpr size_t kOutlineBlockHeaderSize = 12;
constexpr size_t kOutlineBlockPointSize = 6;
constexpr size_t kMaxOutlineBlockPoints = 0xFFFF;

// The contours of points that are closed and selected first to last, in outline order.
std::vector<COutlinePoint> WholeSelectedContours(const std::vector<COutlinePoint> &points);

// The block's bytes, sized to the points it holds; nothing when they are more than a
// count can say.
std::optional<std::vector<uint8_t>> EncodeOutlineBlock(const CLIP_OUTLINE &block);

// The block in bytes; nothing when the header is short or the count claims more points
// than the bytes hold. Bytes after the last point are ignored.
std::optional<CLIP_OUTLINE> DecodeOutlineBlock(std::span<const uint8_t> bytes);

// The em the block's coordinates are in: its unitsPerEm, else ascent + descent; 0 when
// neither gives one (its points are then taken as they are).
int OutlineBlockEm(const CLIP_OUTLINE &block);

// Appends the block's contours to points, rescaled from the block's em to unitsPerEm
// (truncated toward zero, saturated to 16 bits) and re-flagged so each is well formed:
// only the on-curve, first and last flags are read; a contour begins at the block's
// start, after a last flag and at a first flag, its first point on-curve; a contour of
// fewer than three points is dropped; the block's last contour is closed. Every appended
// point is selected and no other point is. Returns how many points were appended.
size_t AppendOutlineBlock(std::vector<COutlinePoint> &points, const CLIP_OUTLINE &block, uint16_t unitsPerEm);
