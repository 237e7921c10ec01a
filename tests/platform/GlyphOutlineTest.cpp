/*
 * Checks that GetGlyphOutline returns a TrueType glyph's points in the font's own units, unscaled
 * and in order. Describe writes an outline as text, and a Python script prints the same text for
 * the glyph as fontTools decodes it, so two independent readers are compared line by line. Further
 * tests look glyphs up by face name, by codes of a symbol font and in fonts that can't answer.
 * They use system fonts at fixed paths, which must be installed.
 */
#include "platform/GlyphOutline.h"

#include "platform/PrivateFontconfig.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The glyph's points as fontTools decodes them (composites flattened): one "x y on" line
// per point, then "end i" per contour, "upem u" and "advance a".
std::string DecodedByFontTools(const std::string &path, int index, char32_t code)
{
    // The printed lines must match Describe to the blank, so the two can only be changed together.
    // Bit 0 of a glyph flag marks a point on the curve; the other bits concern storage and are
    // masked off.
    static const char *script = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]))
name = font.getBestCmap()[int(sys.argv[3])]
glyf = font['glyf']
coords, ends, flags = glyf[name].getCoordinates(glyf)
for (x, y), flag in zip(coords, flags):
    print(x, y, flag & 1)
for end in ends:
    print('end', end)
print('upem', font['head'].unitsPerEm)
print('advance', font['hmtx'][name][0])
)";
    // The code is passed as a decimal number because the script reads it with int(). The index
    // selects the face within a collection.
    return CPrivateFontconfig::Run("/usr/bin/python3",
                                   {"-c", script, QString::fromStdString(path),
                                    QString::number(index), QString::number(uint32_t(code))});
}

std::string Describe(const CNativeOutline &outline)
{
    std::ostringstream text;
    for (const CNativeOutlinePoint &point : outline.points)
        text << point.x << ' ' << point.y << ' ' << (point.onCurve ? 1 : 0) << '\n';
    for (uint16_t end : outline.contourEnds)
        text << "end " << end << '\n';
    text << "upem " << outline.unitsPerEm << "\nadvance " << outline.advanceWidth << '\n';
    return text.str();
}

TEST(GlyphOutlineTest, PointsAreTheFontsOwn)
{
    // A plain glyph, a composite built from composites, and a glyph from the second face of a
    // collection, where reading face 0 by mistake would show.
    struct Case {
        const char *path;
        int index;
        char32_t code;
    } cases[] = {
        {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, U'あ'},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, U'Ǻ'},  // nested composite
        {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 1, U'永'},
    };
    for (const Case &c : cases) {
        CNativeOutline outline;
        ASSERT_EQ(GetGlyphOutline(c.path, c.index, c.code, outline), GlyphOutlineResult::Ok) << c.path;
        // Guards the comparison below: two empty descriptions would agree as well.
        EXPECT_GT(outline.points.size(), 8u);
        EXPECT_EQ(Describe(outline), DecodedByFontTools(c.path, c.index, c.code)) << c.path;
    }
}

TEST(GlyphOutlineTest, InstalledFaceAndRefusals)
{
    // Must exist before any lookup by face name, which goes through fontconfig.
    CPrivateFontconfig fontconfig;
    CNativeOutline byFace, byFile;
    ASSERT_EQ(GetInstalledGlyphOutline("IPAGothic", U'あ', byFace), GlyphOutlineResult::Ok);
    ASSERT_EQ(GetGlyphOutline("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, U'あ', byFile),
              GlyphOutlineResult::Ok);
    EXPECT_EQ(Describe(byFace), Describe(byFile));
    EXPECT_EQ(byFace.unitsPerEm, 2048);

    CNativeOutline untouched;
    // The 7 is a mark: every refused call below must leave the caller's outline as it was, so it
    // has to be there at the end.
    untouched.unitsPerEm = 7;
    EXPECT_EQ(GetGlyphOutline("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, U'あ',
                              untouched), GlyphOutlineResult::NotTrueType);
    // Without a gaiji link the face has nothing at U+E000, and the lookup does not turn to another
    // font. An unknown face gives NoFont for the same reason, as does index 3 in a collection
    // whose faces are 0 to 2.
    EXPECT_EQ(GetInstalledGlyphOutline("IPAGothic", 0xE000, untouched), GlyphOutlineResult::NoGlyph);
    EXPECT_EQ(GetInstalledGlyphOutline("No Such Face", U'あ', untouched), GlyphOutlineResult::NoFont);
    EXPECT_EQ(GetGlyphOutline("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 3, U'あ', untouched),
              GlyphOutlineResult::NoFont);
    EXPECT_EQ(untouched.unitsPerEm, 7);

    // An empty glyph (the space) is an outline without points.
    CNativeOutline space;
    ASSERT_EQ(GetInstalledGlyphOutline("IPAGothic", U' ', space), GlyphOutlineResult::Ok);
    EXPECT_TRUE(space.points.empty());
    EXPECT_GT(space.advanceWidth, 0);
}

} // namespace

namespace {

// Wingdings maps its characters only in the symbol map, at U+F000 up.
TEST(GlyphOutlineTest, SymbolFontsAnswerInTheirSymbolMap)
{
    const char *wingdings = "/usr/share/wine/fonts/wingding.ttf";
    CNativeOutline byByte, byPrivateUse;
    // 0x47 is looked up as 0xF000 + 0x47 = 0xF047, so both calls must reach the same glyph. A
    // character such as U+3042 has no counterpart in that range and gives NoGlyph.
    ASSERT_EQ(GetGlyphOutline(wingdings, 0, 0x47, byByte), GlyphOutlineResult::Ok);
    ASSERT_EQ(GetGlyphOutline(wingdings, 0, 0xF047, byPrivateUse), GlyphOutlineResult::Ok);
    EXPECT_GT(byByte.points.size(), 8u);
    EXPECT_EQ(Describe(byByte), Describe(byPrivateUse));
    CNativeOutline none;
    EXPECT_EQ(GetGlyphOutline(wingdings, 0, U'あ', none), GlyphOutlineResult::NoGlyph);
}

} // namespace
