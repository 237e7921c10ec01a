#include "document/HintGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Points = std::vector<COutlinePoint>;

// Appends a closed contour of on-curve points.
void AddContour(Points &pts, std::initializer_list<std::pair<int, int>> xy, uint16_t extra = 0)
{
    size_t first = pts.size();
    for (auto [x, y] : xy)
        pts.push_back({int16_t(x), int16_t(y), uint16_t(PT_ONCURVE | extra)});
    pts[first].flags |= PT_FIRST;
    pts.back().flags |= PT_LAST;
}

Bytes Hint(const Points &pts)
{
    CHintGenerator gen;
    Bytes program;
    size_t length = gen.MakeGlyphInstruction(pts, program);
    EXPECT_EQ(length, program.size());
    return program;
}

// Values of the push instructions at the front of a program, in the order they end up on
// the stack from the top down; `rest` receives the bytes after the pushes.
std::vector<int> StackAfterPushes(const Bytes &prog, Bytes &rest)
{
    std::vector<int> pushed;
    size_t i = 0;
    while (i < prog.size()) {
        uint8_t op = prog[i];
        size_t count;
        bool words;
        if (op >= 0xB0 && op <= 0xB7) { count = op - 0xAF; words = false; ++i; }
        else if (op >= 0xB8 && op <= 0xBF) { count = op - 0xB7; words = true; ++i; }
        else if (op == 0x40 || op == 0x41) { count = prog[i + 1]; words = op == 0x41; i += 2; }
        else break;
        for (size_t k = 0; k < count; ++k) {
            pushed.push_back(words ? (prog[i] << 8 | prog[i + 1]) : prog[i]);
            i += words ? 2 : 1;
        }
    }
    rest.assign(prog.begin() + i, prog.end());
    return {pushed.rbegin(), pushed.rend()};
}

TEST(HintGenerator, RectangleExamples)
{
    Points low;
    AddContour(low, {{0, 0}, {0, 60}, {100, 60}, {100, 0}});
    EXPECT_EQ(Hint(low), (Bytes{0xB3, 0x02, 0x64, 0x00, 0x00, 0x2B, 0x00, 0xB3, 0x03, 0x3C,
                                0x01, 0x00, 0x2B, 0x30, 0x31}));
    Points high;
    AddContour(high, {{0, 0}, {0, 200}, {100, 200}, {100, 0}});
    EXPECT_EQ(Hint(high), (Bytes{0xB3, 0x02, 0x64, 0x00, 0x00, 0x2B, 0x00, 0x30, 0x31}));
}

TEST(HintGenerator, StemWidthLimit)
{
    for (int width : {127, 128}) {
        Points pts;
        AddContour(pts, {{0, 0}, {0, 200}, {width, 200}, {width, 0}});
        Bytes expected = width == 127
            ? Bytes{0xB3, 0x02, 0x7F, 0x00, 0x00, 0x2B, 0x00, 0x30, 0x31}
            : Bytes{0x00, 0x30, 0x31};
        EXPECT_EQ(Hint(pts), expected) << width;
    }
}

TEST(HintGenerator, CurvesAndEmptyOutlinesGiveOnlyTheFrame)
{
    Points diamond;
    AddContour(diamond, {{50, 0}, {0, 50}, {50, 100}, {100, 50}});
    diamond[1].flags &= ~PT_ONCURVE;
    EXPECT_EQ(Hint(diamond), (Bytes{0x00, 0x30, 0x31}));
    EXPECT_EQ(Hint({}), (Bytes{0x00, 0x30, 0x31}));
}

TEST(HintGenerator, SkippedPointsAreNotNumbered)
{
    Points pts;
    // An open contour that the encoder leaves out of the file.
    pts.push_back({5, 5, PT_ONCURVE | PT_FIRST | PT_SKIP});
    pts.push_back({5, 80, PT_ONCURVE | PT_SKIP});
    AddContour(pts, {{0, 0}, {0, 60}, {100, 60}, {100, 0}});
    EXPECT_EQ(Hint(pts), (Bytes{0xB3, 0x02, 0x64, 0x00, 0x00, 0x2B, 0x00, 0xB3, 0x03, 0x3C,
                                0x01, 0x00, 0x2B, 0x30, 0x31}));
}

TEST(HintGenerator, PointNumbersAbove255ArePushedAsWords)
{
    Points pts;
    Points lead;
    for (int i = 0; i < 258; ++i)
        lead.push_back({int16_t(i), int16_t(300 + (i % 2) * 7 + i), PT_ONCURVE});
    lead.front().flags |= PT_FIRST;
    lead.back().flags |= PT_LAST;
    pts = lead;
    AddContour(pts, {{0, 0}, {0, 200}, {100, 200}, {100, 0}});
    EXPECT_EQ(Hint(pts), (Bytes{0xB8, 0x01, 0x04, 0xB0, 0x64, 0xB8, 0x01, 0x02, 0xB0, 0x00,
                                0x2B, 0x00, 0x30, 0x31}));
}

// nA rising edges at x = 0 and nB falling edges at x = 100, each on a triangle of its own
// (no horizontal segments), so only the vertical direction has a stem.
Points EdgeGroups(int nA, int nB)
{
    Points pts;
    for (int k = 0; k < nA; ++k)
        AddContour(pts, {{0, 200 * k}, {0, 200 * k + 100}, {50, 200 * k + 50}});
    for (int k = 0; k < nB; ++k)
        AddContour(pts, {{100, 200 * k + 100}, {100, 200 * k}, {50, 200 * k + 50}});
    return pts;
}

TEST(HintGenerator, FunctionChoiceAndArguments)
{
    struct Case { int nA, nB; std::vector<int> values; };
    // First points: A triangles at 0, 3, 6 ...; B triangles follow.
    const Case cases[] = {
        {1, 1, {0, 0, 100, 3}},
        {2, 3, {6, 0, 3, 100, 6, 9, 12}},
        {4, 4, {15, 0, 3, 6, 9, 100, 12, 15, 18, 21}},
        {5, 1, {17, 0, 4, 3, 6, 9, 12, 100, 15}},
        {1, 5, {18, 0, 100, 3, 4, 6, 9, 12, 15}},
        {2, 5, {19, 0, 1, 3, 100, 6, 4, 9, 12, 15, 18}},
        {5, 2, {19, 0, 4, 3, 6, 9, 12, 100, 15, 1, 18}},
    };
    for (const Case &c : cases) {
        Bytes rest;
        std::vector<int> stack = StackAfterPushes(Hint(EdgeGroups(c.nA, c.nB)), rest);
        EXPECT_EQ(stack, c.values) << c.nA << "x" << c.nB;
        EXPECT_EQ(rest, (Bytes{0x2B, 0x00, 0x30, 0x31})) << c.nA << "x" << c.nB;
    }
}

TEST(HintGenerator, EdgesWithoutOverlapPairWithTheNextFacingEdge)
{
    Points pts;
    // B edge at x = 40 lies beside the A edge's extent, so the stem goes to x = 90.
    AddContour(pts, {{0, 0}, {0, 100}, {20, 50}});
    AddContour(pts, {{40, 400}, {40, 300}, {30, 350}});
    AddContour(pts, {{90, 100}, {90, 0}, {60, 50}});
    Bytes rest;
    EXPECT_EQ(StackAfterPushes(Hint(pts), rest), (std::vector<int>{0, 0, 90, 6}));
}

// Rectangles 200 high of width `width`, `pitch` apart: one vertical stem each.
Points RectangleRow(int count, int width, int pitch)
{
    Points pts;
    for (int k = 0; k < count; ++k)
        AddContour(pts, {{pitch * k, 0}, {pitch * k, 200}, {pitch * k + width, 200},
                         {pitch * k + width, 0}});
    return pts;
}

TEST(HintGenerator, LongRunsSplitAt255Values)
{
    // 64 stems of 4 values, all below 256: a run of 255 bytes and a run of one.
    Bytes prog = Hint(RectangleRow(64, 100, 300));
    ASSERT_GE(prog.size(), 2u);
    EXPECT_EQ(prog[0], 0x40);
    EXPECT_EQ(prog[1], 255);
    EXPECT_EQ(prog[2 + 255], 0xB0);
    Bytes rest;
    std::vector<int> stack = StackAfterPushes(prog, rest);
    ASSERT_EQ(stack.size(), 256u);
    EXPECT_EQ(std::vector<int>(stack.begin(), stack.begin() + 8),
              (std::vector<int>{0, 0, 100, 2, 0, 4, 100, 6}));
    EXPECT_EQ(rest.size(), 64u + 3u);
}

TEST(HintGenerator, DirectionBeyond6144ValuesIsDropped)
{
    Bytes rest;
    std::vector<int> limit = StackAfterPushes(Hint(RectangleRow(1536, 1, 2)), rest);
    EXPECT_EQ(limit.size(), 6144u);
    EXPECT_EQ(rest.size(), 1536u + 3u);
    EXPECT_EQ(Hint(RectangleRow(1537, 1, 2)), (Bytes{0x00, 0x30, 0x31}));
}

}  // namespace
