/*
 * Collects the selected closed contours, writes them as a little-endian block, reads such a block
 * back and appends its contours to another outline. Decoding checks only that the bytes suffice
 * for the header and the claimed points; the flags are put right later, when AppendOutlineBlock
 * regroups the points through FlushContour. The new contours are built apart from the target,
 * which is changed only when at least one of them survives.
 */
#include "document/clipboard/OutlineBlock.h"

#include "platform/Int16Range.h"

namespace {

void PutLE16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

uint16_t GetLE16(std::span<const uint8_t> bytes, size_t at)
{
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// Closes contour (when it holds three points or more) onto out, flags made well formed.
void FlushContour(std::vector<COutlinePoint> &contour, std::vector<COutlinePoint> &out)
{
    if (contour.size() >= 3) {
        for (COutlinePoint &pt : contour)
            pt.flags = uint16_t((pt.flags & PT_ONCURVE) | PT_SELECTED);
        // The incoming first and last flags were masked off above, so only the ends of the contour
        // carry them now.
        contour.front().flags |= PT_FIRST | PT_ONCURVE;
        contour.back().flags |= PT_LAST;
        out.insert(out.end(), contour.begin(), contour.end());
    }
    // Short contours are cleared too, or their points would run into the next one.
    contour.clear();
}

} // namespace

std::vector<COutlinePoint> WholeSelectedContours(const std::vector<COutlinePoint> &points)
{
    std::vector<COutlinePoint> out;
    size_t start = 0;
    // Starts false so that points before any first flag are passed over. One unselected point
    // turns it off until the next first flag, and a contour that never reaches a last flag is not
    // copied.
    bool whole = false;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].IsFirst()) {
            start = i;
            whole = true;
        }
        whole = whole && points[i].IsSelected();
        if (points[i].IsLast() && whole)
            out.insert(out.end(), points.begin() + std::ptrdiff_t(start), points.begin() + std::ptrdiff_t(i) + 1);
        if (points[i].IsLast())
            whole = false;
    }
    return out;
}

std::optional<std::vector<uint8_t>> EncodeOutlineBlock(const CLIP_OUTLINE &block)
{
    // The count field has 16 bits: 65,536 points would be written as 0.
    if (block.points.size() > kMaxOutlineBlockPoints)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(kOutlineBlockHeaderSize + kOutlineBlockPointSize * block.points.size());
    PutLE16(out, uint16_t(block.ascent));
    PutLE16(out, uint16_t(block.descent));
    PutLE16(out, block.unitsPerEm);
    PutLE16(out, uint16_t(block.reserved1));
    PutLE16(out, uint16_t(block.reserved2));
    PutLE16(out, uint16_t(block.points.size()));
    for (const COutlinePoint &pt : block.points) {
        PutLE16(out, uint16_t(pt.x));
        PutLE16(out, uint16_t(pt.y));
        PutLE16(out, pt.flags);
    }
    return out;
}

std::optional<CLIP_OUTLINE> DecodeOutlineBlock(std::span<const uint8_t> bytes)
{
    if (bytes.size() < kOutlineBlockHeaderSize)
        return std::nullopt;
    CLIP_OUTLINE block;
    block.ascent = int16_t(GetLE16(bytes, 0));
    block.descent = int16_t(GetLE16(bytes, 2));
    block.unitsPerEm = GetLE16(bytes, 4);
    block.reserved1 = int16_t(GetLE16(bytes, 6));
    block.reserved2 = int16_t(GetLE16(bytes, 8));
    const size_t count = GetLE16(bytes, 10);
    // Checked before the resize, so a false count allocates nothing. For a count of 2, 24 bytes
    // leave 12 / 6 = 2 and pass, while 23 leave 11 / 6 = 1 and are refused.
    if ((bytes.size() - kOutlineBlockHeaderSize) / kOutlineBlockPointSize < count)
        return std::nullopt;
    block.points.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kOutlineBlockHeaderSize + i * kOutlineBlockPointSize;
        block.points[i] = {int16_t(GetLE16(bytes, at)), int16_t(GetLE16(bytes, at + 2)), GetLE16(bytes, at + 4)};
    }
    return block;
}

int OutlineBlockEm(const CLIP_OUTLINE &block)
{
    if (block.unitsPerEm)
        return block.unitsPerEm;
    // For example, 880 + 120 gives 1000; a zero or negative sum counts as no em.
    const int sum = block.ascent + block.descent;
    return sum > 0 ? sum : 0;
}

size_t AppendOutlineBlock(std::vector<COutlinePoint> &points, const CLIP_OUTLINE &block, uint16_t unitsPerEm)
{
    std::vector<COutlinePoint> added, contour;
    for (const COutlinePoint &pt : block.points) {
        // A first flag closes a contour that lacked its last flag. After a last flag contour is
        // already empty, and flushing it again adds nothing.
        if (pt.IsFirst())
            FlushContour(contour, added);
        contour.push_back(pt);
        if (pt.IsLast())
            FlushContour(contour, added);
    }
    FlushContour(contour, added);
    // Returning here, before the old points are deselected, keeps the user's selection when
    // nothing is appended.
    if (added.empty())
        return 0;

    const int sourceEm = OutlineBlockEm(block);
    if (sourceEm && sourceEm != unitsPerEm) {
        // From an em of 1000 to 2048 the ratio is 2.048, so 333 becomes 681.98 and is cut to 681.
        const double ratio = double(unitsPerEm) / sourceEm;
        for (COutlinePoint &pt : added) {
            pt.x = TruncateToInt16(pt.x * ratio);
            pt.y = TruncateToInt16(pt.y * ratio);
        }
    }
    for (COutlinePoint &pt : points)
        pt.flags &= uint16_t(~PT_SELECTED);
    points.insert(points.end(), added.begin(), added.end());
    return added.size();
}
