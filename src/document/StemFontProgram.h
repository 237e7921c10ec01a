#pragma once

#include <cstdint>
#include <vector>

// TrueType instruction opcodes used by the glyph programs and the stem font program.
namespace tt {
constexpr uint8_t SVTCA_Y = 0x00;
constexpr uint8_t SLOOP = 0x17;
constexpr uint8_t POP = 0x21;
constexpr uint8_t CALL = 0x2B;
constexpr uint8_t FDEF = 0x2C;
constexpr uint8_t ENDF = 0x2D;
constexpr uint8_t MDAP_RND = 0x2F;   // touch the point and round it to the grid
constexpr uint8_t IUP_Y = 0x30;
constexpr uint8_t IUP_X = 0x31;
constexpr uint8_t ALIGNRP = 0x3C;
constexpr uint8_t NPUSHB = 0x40;
constexpr uint8_t NPUSHW = 0x41;
constexpr uint8_t PUSHB_1 = 0xB0;    // PUSHB[n] is PUSHB_1 + n - 1, n = 1..8
constexpr uint8_t PUSHW_1 = 0xB8;    // PUSHW[n] likewise
// MDRP with: set rp0 to the moved point, keep the minimum distance, round, grey distance.
constexpr uint8_t MDRP_RP0_MIN_RND_GREY = 0xDC;
}  // namespace tt

// The stem functions that generated glyph programs call. A call passes, on top of the
// stack: the first point of list A's edge, the other A points, the stem width, the B points,
// with explicit counts where the function number does not give them (HintGenerator.h).
// Functions 0..15 serve 1..4 A edges and 1..4 B edges: 4 * (A edges - 1) + (B edges - 1).
constexpr uint16_t kStemFunctionCountedA = 17;   // pa, c, pa1..pac, w, pb0
constexpr uint16_t kStemFunctionCountedB = 18;   // pa, w, pb0, m-1, pb1..
constexpr uint16_t kStemFunctionCountedAB = 19;  // pa, c, pa1..pac, w, pb0, m-1, pb1..
// maxp.maxFunctionDefs of a font that runs these programs (16 is left undefined).
constexpr uint16_t kStemFunctionDefs = 20;
// A glyph program pushes at most this many values before its first call of a direction;
// the functions push nothing of their own, so this (and the font program's one push per
// function) bounds maxp.maxStackElements.
constexpr uint16_t kStemMaxPushedValues = 6144;
constexpr uint16_t kStemStackElements = kStemMaxPushedValues + 8;

// The fpgm table holding the stem functions.
std::vector<uint8_t> BuildStemFontProgram();
