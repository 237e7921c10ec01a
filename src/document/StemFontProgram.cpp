#include "document/StemFontProgram.h"

namespace {

using Program = std::vector<uint8_t>;

// Stack on entry: pa, then `fixedOthers` points or a count c and c points.
// Rounds pa to the grid (rp0 = pa) and aligns the other points of that side with it.
void EmitFirstSide(Program &p, int fixedOthers, bool counted)
{
    p.push_back(tt::MDAP_RND);          // pa                  -> touched, rp0 = pa
    if (counted) {
        p.push_back(tt::SLOOP);         // c                   -> loop = c
        p.push_back(tt::ALIGNRP);       // pa1 .. pac          -> aligned with rp0
    }
    for (int i = 0; i < fixedOthers; ++i)
        p.push_back(tt::ALIGNRP);       // pai                 -> aligned with rp0
}

// Stack on entry: w, pb0, then `fixedOthers` points or a count and that many points.
// Places pb0 at its rounded original distance from rp0 (keeping at least one pixel, which
// is why the width w is not needed) and aligns the other points of that side with it.
void EmitSecondSide(Program &p, int fixedOthers, bool counted)
{
    p.push_back(tt::POP);                    // w
    p.push_back(tt::MDRP_RP0_MIN_RND_GREY);  // pb0          -> moved, rp0 = pb0
    if (counted) {
        p.push_back(tt::SLOOP);              // m-1          -> loop = m-1
        p.push_back(tt::ALIGNRP);            // pb1 .. pbm-1 -> aligned with rp0
    }
    for (int i = 0; i < fixedOthers; ++i)
        p.push_back(tt::ALIGNRP);            // pbi          -> aligned with rp0
}

void EmitFunction(Program &p, uint16_t number, int othersA, bool countedA, int othersB,
                  bool countedB)
{
    p.push_back(tt::PUSHB_1);
    p.push_back(uint8_t(number));
    p.push_back(tt::FDEF);                   // number
    EmitFirstSide(p, othersA, countedA);
    EmitSecondSide(p, othersB, countedB);
    p.push_back(tt::ENDF);
}

}  // namespace

// Every function rounds one side of a stem to the grid and places the other side at its
// rounded distance, the further edges of each side aligned with its first:
//   fn 4a+b (a, b = 0..3)   stack: pa, pa1..paa, w, pb0, pb1..pbb
//       MDAP[rnd] pa; a x ALIGNRP; POP w; MDRP[rp0,min,rnd] pb0; b x ALIGNRP
//   fn 17                   stack: pa, c, pa1..pac, w, pb0
//       MDAP[rnd] pa; SLOOP c; ALIGNRP; POP w; MDRP[rp0,min,rnd] pb0
//   fn 18                   stack: pa, w, pb0, m-1, pb1..
//       MDAP[rnd] pa; POP w; MDRP[rp0,min,rnd] pb0; SLOOP m-1; ALIGNRP
//   fn 19                   stack: pa, c, pa1..pac, w, pb0, m-1, pb1..
//       MDAP[rnd] pa; SLOOP c; ALIGNRP; POP w; MDRP[rp0,min,rnd] pb0; SLOOP m-1; ALIGNRP
// Each pops exactly its arguments and pushes nothing.
std::vector<uint8_t> BuildStemFontProgram()
{
    Program p;
    // 0..15: 1..4 edges on each side, counts given by the function number.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EmitFunction(p, uint16_t(4 * a + b), a, false, b, false);
    EmitFunction(p, kStemFunctionCountedA, 0, true, 0, false);
    EmitFunction(p, kStemFunctionCountedB, 0, false, 0, true);
    EmitFunction(p, kStemFunctionCountedAB, 0, true, 0, true);
    return p;
}
