/*
 * Checks that the stem functions of the font program and the glyph programs that call them agree
 * on the stack. The font program is split into bodies by function number, the pushes of a
 * generated glyph program are replayed onto a vector, and the called body is then run for its pops
 * alone. A wrong argument count shows as an underflow or as values left over.
 */
#include "document/HintGenerator.h"
#include "document/StemFontProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The function bodies of a font program made of PUSHB[1] n FDEF ... ENDF blocks.
std::map<int, Bytes> Functions(const Bytes &fpgm)
{
    std::map<int, Bytes> functions;
    size_t i = 0;
    while (i < fpgm.size()) {
        EXPECT_EQ(fpgm[i], tt::PUSHB_1);
        EXPECT_EQ(fpgm[i + 2], tt::FDEF);
        int number = fpgm[i + 1];
        i += 3;
        Bytes body;
        // The scan compares raw bytes, so a body must not hold push data that happens to equal
        // ENDF.
        while (i < fpgm.size() && fpgm[i] != tt::ENDF)
            body.push_back(fpgm[i++]);
        ++i;
        EXPECT_FALSE(functions.count(number));
        functions[number] = body;
    }
    return functions;
}

// Runs the stack effect of a function body on `stack` (top last); returns the points moved.
std::vector<int> RunStackEffect(const Bytes &body, std::vector<int> &stack)
{
    auto pop = [&] {
        if (stack.empty())
            throw std::runtime_error("stack underflow");
        int v = stack.back();
        stack.pop_back();
        return v;
    };
    std::vector<int> moved;
    int loop = 1;
    for (uint8_t op : body) {
        switch (op) {
        case tt::MDAP_RND:
        case tt::MDRP_RP0_MIN_RND_GREY: moved.push_back(pop()); break;
        case tt::POP: pop(); break;
        case tt::SLOOP: loop = pop(); if (loop < 1) throw std::runtime_error("bad loop"); break;
        // After SLOOP with 3, ALIGNRP pops three points; the count then returns to 1, as in a
        // TrueType interpreter.
        case tt::ALIGNRP: for (; loop > 0; --loop) moved.push_back(pop()); loop = 1; break;
        default: throw std::runtime_error("unexpected opcode");
        }
    }
    return moved;
}

// Each triangle adds one vertical edge at x, 100 units long, running up for dir 1 and down for -1.
// The edge starts at the triangle's first point, which is why the test expects moved points to be
// multiples of 3.
void AddTriangle(std::vector<COutlinePoint> &pts, int x, int y, int dir)
{
    pts.push_back({int16_t(x), int16_t(dir > 0 ? y : y + 100), PT_ONCURVE | PT_FIRST});
    pts.push_back({int16_t(x), int16_t(dir > 0 ? y + 100 : y), PT_ONCURVE});
    pts.push_back({int16_t(x + 50 * dir), int16_t(y + 50), PT_ONCURVE | PT_LAST});
}

// Every call the generator makes, for 1..7 edges on each side of a stem, runs its function
// to an empty stack and moves exactly the stem's points.
TEST(StemFontProgram, EveryCallPopsExactlyItsArguments)
{
    std::map<int, Bytes> functions = Functions(BuildStemFontProgram());
    EXPECT_EQ(functions.size(), 19u);
    EXPECT_LT(functions.rbegin()->first, int(kStemFunctionDefs));
    for (int nA = 1; nA <= 7; ++nA) {
        for (int nB = 1; nB <= 7; ++nB) {
            std::vector<COutlinePoint> pts;
            for (int k = 0; k < nA; ++k)
                AddTriangle(pts, 0, 200 * k, +1);
            for (int k = 0; k < nB; ++k)
                AddTriangle(pts, 100, 200 * k, -1);
            Bytes program;
            CHintGenerator().MakeGlyphInstruction(pts, program);
            std::vector<int> stack;
            size_t i = 0;
            while (program[i] != tt::CALL) {
                uint8_t op = program[i];
                bool words = op == tt::NPUSHW || op >= tt::PUSHW_1;
                // The short forms hold their count in the opcode, so PUSHB_1 + 2 pushes three
                // values; NPUSHB and NPUSHW hold it in the next byte.
                size_t count = op == tt::NPUSHB || op == tt::NPUSHW ? program[++i]
                    : op - (words ? tt::PUSHW_1 : tt::PUSHB_1) + 1;
                ++i;
                for (size_t k = 0; k < count; ++k, i += words ? 2 : 1)
                    stack.push_back(words ? program[i] << 8 | program[i + 1] : program[i]);
            }
            int function = stack.back();
            stack.pop_back();
            // Asserted, because indexing the map with an unknown number would insert an empty
            // body.
            ASSERT_TRUE(functions.count(function)) << function;
            std::vector<int> moved = RunStackEffect(functions[function], stack);
            EXPECT_TRUE(stack.empty()) << nA << "x" << nB;
            EXPECT_EQ(moved.size(), size_t(nA + nB)) << nA << "x" << nB;
            for (int p : moved)
                EXPECT_TRUE(p % 3 == 0 && p < 3 * (nA + nB)) << p;
        }
    }
}

}  // namespace
