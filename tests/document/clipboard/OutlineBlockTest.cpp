/*
 * Exercises the path an outline takes through the clipboard and, apart from it, the record that
 * describes a drag. On the copying side WholeSelectedContours picks the contours and
 * EncodeOutlineBlock turns them into bytes; on the pasting side DecodeOutlineBlock rebuilds the
 * block and AppendOutlineBlock scales it, settles its contour flags and adds it to existing
 * points. The tests build their data in memory and share no state, so they can run in any order.
 * Data that is refused comes back as an empty optional.
 */
#include "document/clipboard/DragGeometryRecord.h"
#include "document/clipboard/OutlineBlock.h"

#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

namespace {

// The default ascent and descent add up to the default em, 880 + 144 = 1024, so a block pasted
// into an em of 1024 keeps its coordinates.
CLIP_OUTLINE Block(std::vector<COutlinePoint> points, uint16_t em = 1024, int16_t ascent = 880, int16_t descent = 144)
{
    CLIP_OUTLINE block;
    block.ascent = ascent;
    block.descent = descent;
    block.unitsPerEm = em;
    block.points = std::move(points);
    return block;
}

// Only for blocks that can be encoded: the optional is dereferenced unchecked, so a test that
// expects a refusal calls EncodeOutlineBlock itself.
std::vector<uint8_t> Bytes(const CLIP_OUTLINE &block) { return *EncodeOutlineBlock(block); }

TEST(OutlineBlock, RoundTripKeepsEveryFieldAndFlag)
{
    // The coordinates reach both ends of the signed 16-bit range, and the middle point has no
    // flags, so a lost sign or an invented flag would show.
    const CLIP_OUTLINE block = Block({Pt(-10, 10, PT_ONCURVE | PT_FIRST | PT_SELECTED), Pt(333, -32768, 0),
                                      Pt(32767, 5, PT_ONCURVE | PT_LAST | PT_SELECTED)},
                                     2048, 1802, 246);
    const std::vector<uint8_t> bytes = Bytes(block);
    // A header of 12 bytes and 6 bytes for each of the three points: 30 in all.
    ASSERT_EQ(bytes.size(), 12u + 3 * 6);
    // Little-endian: the em at offset 4, the count at offset 10.
    EXPECT_EQ(bytes[4], 0x00);
    EXPECT_EQ(bytes[5], 0x08);
    EXPECT_EQ(bytes[10], 3);
    const std::optional<CLIP_OUTLINE> back = DecodeOutlineBlock(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ascent, 1802);
    EXPECT_EQ(back->descent, 246);
    EXPECT_EQ(back->unitsPerEm, 2048);
    EXPECT_EQ(back->points, block.points);
}

TEST(OutlineBlock, CountIsCheckedAgainstTheBytes)
{
    std::vector<uint8_t> bytes = Bytes(Block(ClosedContour({{0, 0}, {0, 9}, {9, 9}})));
    // One byte less than the header, then a whole header whose last point lacks a byte (29 of 30).
    EXPECT_FALSE(DecodeOutlineBlock(std::span(bytes).first(11)));
    EXPECT_FALSE(DecodeOutlineBlock(std::span(bytes).first(bytes.size() - 1)));
    bytes.push_back(0);   // bytes beyond the last point are ignored
    EXPECT_TRUE(DecodeOutlineBlock(bytes));
    // A count of 0x8000 and more (negative as a signed word) is a count, not an error.
    const CLIP_OUTLINE big = Block(std::vector<COutlinePoint>(40000, Pt(1, 2)));
    std::vector<uint8_t> bigBytes = Bytes(big);
    EXPECT_EQ(DecodeOutlineBlock(bigBytes)->points.size(), 40000u);
    // That count would need 12 + 65535 * 6 = 393222 bytes and the block has 240012, so the result
    // is empty, not a shortened outline.
    bigBytes[10] = bigBytes[11] = 0xFF;   // 65535 claimed, 40000 held
    EXPECT_FALSE(DecodeOutlineBlock(bigBytes));
    // More points than a count holds are refused when written.
    EXPECT_FALSE(EncodeOutlineBlock(Block(std::vector<COutlinePoint>(65536))));
    EXPECT_TRUE(EncodeOutlineBlock(Block(std::vector<COutlinePoint>(65535))));
}

TEST(OutlineBlock, PasteRescalesFromTheSourceEm)
{
    // Coordinates are multiplied by targetEm / sourceEm and cut toward zero: 333 * 2048 / 1000 =
    // 681.98 gives 681, and -20.48 gives -20. A result outside 16 bits is clamped, as 333 * 1024 =
    // 340992 becomes 32767.
    struct Case {
        uint16_t sourceEm;
        int16_t ascent, descent;
        uint16_t targetEm;
        std::vector<std::pair<int16_t, int16_t>> expected;
    } cases[] = {
        {1000, 800, 200, 2048, {{-20, 20}, {681, -20}, {681, 20}}},
        {0, 800, 200, 2048, {{-20, 20}, {681, -20}, {681, 20}}},     // em 0: ascent + descent
        {2048, 880, 144, 2048, {{-10, 10}, {333, -10}, {333, 10}}},
        {2048, 880, 144, 1024, {{-5, 5}, {166, -5}, {166, 5}}},
        {0, 0, 0, 2048, {{-10, 10}, {333, -10}, {333, 10}}},          // no em at all: as they are
        {16, 0, 0, 16384, {{-10240, 10240}, {32767, -10240}, {32767, 10240}}},   // saturated
    };
    for (const Case &c : cases) {
        std::vector<COutlinePoint> points;
        const CLIP_OUTLINE block = Block(ClosedContour({{-10, 10}, {333, -10}, {333, 10}}), c.sourceEm, c.ascent, c.descent);
        ASSERT_EQ(AppendOutlineBlock(points, block, c.targetEm), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(points[i].x, c.expected[i].first) << c.sourceEm << " -> " << c.targetEm;
            EXPECT_EQ(points[i].y, c.expected[i].second) << c.sourceEm << " -> " << c.targetEm;
        }
    }
}

// A contour starts at a first flag or after the end of the one before, and ends at a last flag,
// before the next first flag or at the end of the block. Contours of fewer than three points are
// dropped. Of the incoming flags only the on-curve bit survives; first, last and selected are set
// anew, and the starting point is forced on-curve. A closing point may stay off-curve, as in the
// case without flags.
TEST(OutlineBlock, PastedContoursAreWellFormedWhateverTheFlags)
{
    constexpr uint16_t On = PT_ONCURVE, F = PT_FIRST, L = PT_LAST, S = PT_SELECTED;
    struct Case {
        const char *what;
        std::vector<uint16_t> flags;
        std::vector<uint16_t> expected;   // flags of what is appended
    } cases[] = {
        {"two contours", {On | F, 0, On | L, On | F, On, On | L}, {On | F | S, S, On | L | S, On | F | S, On | S, On | L | S}},
        {"no flags at all: one contour", {0, 0, 0, 0}, {On | F | S, S, S, L | S}},
        {"a first flag in mid-contour starts a contour", {On | F, On, On, F | On, On, On | L},
         {On | F | S, On | S, On | L | S, On | F | S, On | S, On | L | S}},
        {"a last flag after two points drops them", {On | F, On | L, On | F, On, On | L}, {On | F | S, On | S, On | L | S}},
        {"one point", {On | F | L}, {}},
        {"two points", {On | F, On | L}, {}},
        {"skip, traced and unknown bits are not read", {On | F | PT_SKIP | 0x8000, PT_TRACED, On | L | 0x1000},
         {On | F | S, S, On | L | S}},
        {"an off-curve start is made on-curve", {F, On, On | L}, {On | F | S, On | S, On | L | S}},
    };
    for (const Case &c : cases) {
        std::vector<COutlinePoint> block;
        for (uint16_t f : c.flags)
            block.push_back(Pt(int16_t(block.size()), 0, f));
        // The outline already holds a selected contour, so its selection shows whether the paste
        // touched it: a paste that appends nothing must leave it selected.
        std::vector<COutlinePoint> points = ClosedContour({{0, 0}, {0, 9}, {9, 9}}, true);
        EXPECT_EQ(AppendOutlineBlock(points, Block(block), 1024), c.expected.size()) << c.what;
        // Must stop the test on a mismatch, since the loop below indexes points by the expected
        // count.
        ASSERT_EQ(points.size(), 3 + c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(points[3 + i].flags, c.expected[i]) << c.what << " point " << i;
        // What was there before is deselected when something was appended.
        EXPECT_EQ(points[0].IsSelected(), c.expected.empty()) << c.what;
    }
}

TEST(OutlineBlock, OnlyWholeSelectedClosedContoursAreCopied)
{
    const auto whole1 = ClosedContour({{0, 0}, {0, 9}, {9, 9}}, true);
    auto partly = ClosedContour({{1, 1}, {1, 8}, {8, 8}}, true);
    // One deselected point is enough to keep the whole contour out of the copy.
    partly[1].flags &= ~PT_SELECTED;
    const auto whole2 = ClosedContour({{2, 2}, {2, 7}, {7, 7}, {7, 2}}, true);
    auto open = ClosedContour({{3, 3}, {3, 6}, {6, 6}}, true);
    // Without its last flag the contour is never closed, so it is left out although all its points
    // are selected.
    open.back().flags &= ~PT_LAST;
    // The two accepted contours are separated by a refused one, which shows that the search goes
    // on after a refusal and keeps the order.
    EXPECT_EQ(WholeSelectedContours(Join(Join(Join(whole1, partly), whole2), open)), Join(whole1, whole2));
    EXPECT_TRUE(WholeSelectedContours(partly).empty());
}

} // namespace

namespace {

TEST(DragGeometryRecord, RoundTripAndRefusals)
{
    const SHARED_DRAG_DATA record{-100, -50, 300, 150, 20, -30, 2048};
    const std::vector<uint8_t> bytes = EncodeDragGeometry(record);
    ASSERT_EQ(bytes.size(), kDragGeometrySize);
    // The em follows 24 bytes of other fields, low byte first: 2048 is 0x0800, stored as 00 08.
    EXPECT_EQ(bytes[24], 0x00);
    EXPECT_EQ(bytes[25], 0x08);
    const std::optional<SHARED_DRAG_DATA> back = DecodeDragGeometry(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x1, -100);
    EXPECT_EQ(back->grabDy, -30);
    EXPECT_EQ(back->unitsPerEm, 2048);
    EXPECT_FALSE(DecodeDragGeometry(std::span(bytes).first(67)));
    // 15 and 16385 lie just outside 16 to 16384, the range OpenType allows for unitsPerEm.
    // Encoding does not check the em; the refusal comes from decoding.
    for (uint16_t em : {0, 15, 16385}) {
        SHARED_DRAG_DATA bad = record;
        bad.unitsPerEm = em;
        EXPECT_FALSE(DecodeDragGeometry(EncodeDragGeometry(bad))) << em;
    }
    SHARED_DRAG_DATA flipped = record;
    // x1 is now greater than x2, and a rectangle with its sides in the wrong order is refused, not
    // normalised.
    std::swap(flipped.x1, flipped.x2);
    EXPECT_FALSE(DecodeDragGeometry(EncodeDragGeometry(flipped)));
}

} // namespace
