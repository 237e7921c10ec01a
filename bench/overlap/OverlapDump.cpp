// Prints RemoveOverlap's result for 1,000 glyphs of several fonts, each over a copy of itself
// at several shifts, one line per glyph pair: font, shift, pair, status and the outline's
// points. Two builds' outputs compared with diff show whether a change to the removal kept
// every result, without any checker's tolerance in between.
//
// Usage: overlap_dump [COUNT]

#include "document/OverlapRemoval.h"
#include "support/GlyphOutlines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const char *fonts[] = {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/konatu/Konatu.ttf",
        "/usr/share/fonts/truetype/mona/mona.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    const int shifts[][2] = {{5, 3}, {37, 23}, {-11, 7}, {60, -40}, {107, -108}, {1, 1}};
    for (const char *font : fonts) {
        for (const auto &s : shifts) {
            const auto pairs = ShiftedGlyphPairs(font, count, s[0], s[1]);
            for (size_t i = 0; i < pairs.size(); ++i) {
                std::vector<COutlinePoint> out;
                const OverlapStatus status = RemoveOverlap(pairs[i], out);
                std::printf("%s %d,%d #%zu %d", font, s[0], s[1], i, int(status));
                for (const COutlinePoint &p : out)
                    std::printf(" %d,%d,%x", p.x, p.y, unsigned(p.flags));
                std::printf("\n");
            }
        }
    }
    return 0;
}
