// Character map lookups, font and code kinds, and code conversion.
#include "document/ByteFile.h"
#include "document/CodeConversion.h"
#include "document/KalmioDoc.h"
#include "support/SyntheticFont.h"
#include "support/ReadTables.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace {

// A document holding the tables of a synthetic font (no first character opened).
struct TableDoc {
    CRecordingHost host;
    // The document is built from host, so host is declared first; members are built in declaration
    // order and destroyed in reverse, which ends the document before its host.
    CKalmioDoc doc{host};

    explicit TableDoc(const SyntheticFont &font)
    {
        CMemFile file(font.Build());
        ReadTables(doc, file);
    }
};

FontOptions WithCmap(std::vector<CmapSubtable> cmap, size_t glyphs = 8)
{
    FontOptions o;
    o.glyphs.assign(glyphs, SquareGlyph());
    o.cmap = std::move(cmap);
    return o;
}

TEST(Cmap, Format4SubtablePreferenceInEveryOrder)
{
    // Each subtable maps 'A' to a glyph of its own, so the glyph tells which was kept.
    struct Sub {
        unsigned platform, encoding;
    };
    struct Case {
        std::vector<Sub> order;
        int kept;   // index in order
    };
    // Encoding (3, 1) beats the others whatever its place, and (3, 0) beats (0, 3). Between
    // records of equal rank the later is kept: two (3, 1) records keep index 1, and so does (0, 3)
    // followed by (1, 0).
    const Case cases[] = {
        {{{3, 1}, {0, 3}}, 0}, {{{0, 3}, {3, 1}}, 1},
        {{{3, 0}, {3, 1}}, 1}, {{{3, 1}, {3, 0}}, 0},
        {{{3, 1}, {3, 1}}, 1}, {{{0, 3}, {1, 0}}, 1},
        {{{3, 0}, {0, 3}}, 0}, {{{0, 3}, {3, 0}, {3, 1}, {0, 4}}, 2},
    };
    for (const Case &c : cases) {
        std::vector<CmapSubtable> cmap;
        for (size_t i = 0; i < c.order.size(); ++i)
            cmap.push_back({c.order[i].platform, c.order[i].encoding, CmapFormat4({{0x41, uint16_t(i + 1)}})});
        TableDoc t(MakeFont(WithCmap(cmap)));
        SCOPED_TRACE(testing::PrintToString(c.kept));
        EXPECT_EQ(t.doc.m_cmap_tbl.format4.encodingRecord, c.kept);
        EXPECT_EQ(t.doc.GetGlyphIndex(0x41, CODE_UNICODE, false), c.kept + 1);
    }
}

TEST(Cmap, OnlyTheFirstTenEncodingRecordsAreRead)
{
    std::vector<CmapSubtable> cmap;
    // Eleven records of equal rank map 'A' to glyphs 1 to 11. The later one wins, so reading all
    // of them would give 11 and stopping after ten gives 10. The font has 12 glyphs, which keeps
    // glyph 11 valid and rules out a range check as the cause.
    for (int i = 0; i < 11; ++i)
        cmap.push_back({0, 3, CmapFormat4({{0x41, uint16_t(i + 1)}})});
    TableDoc t(MakeFont(WithCmap(cmap, 12)));
    EXPECT_EQ(t.doc.m_cmap_tbl.encodingRecords.size(), 10u);
    EXPECT_EQ(t.doc.GetGlyphIndex(0x41, CODE_UNICODE, false), 10);
}

TEST(Cmap, Format4GapsAndGlyphsOutsideTheFont)
{
    TableDoc t(MakeFont(WithCmap({{3, 1, CmapFormat4({{0x41, 1}, {0x43, 2}, {0x44, 50}})}}, 8)));
    EXPECT_EQ(t.doc.GetGlyphIndex(0x41, CODE_UNICODE, false), 1);
    EXPECT_EQ(t.doc.GetGlyphIndex(0x42, CODE_UNICODE, false), 0);     // between segments
    EXPECT_EQ(t.doc.GetGlyphIndex(0x44, CODE_UNICODE, false), 0);     // glyph 50 of 8
    EXPECT_EQ(t.doc.GetGlyphIndex(0xFFFF, CODE_UNICODE, false), 0);
    EXPECT_FALSE(t.doc.HasGlyph(0x44, CODE_UNICODE, -1));
    // No 'mort' pairs: no vertical form, though the horizontal glyph exists.
    EXPECT_EQ(t.doc.GetGlyphIndex(0x41, CODE_UNICODE, true), 0);
}

TEST(Cmap, ShiftJisFontLooksUpShiftJisCodes)
{
    // Encoding (3, 2) stores Shift-JIS codes, so a lookup converts its code first: U+3042 and JIS
    // 0x2422 both become 0x82A0 and find glyph 3.
    TableDoc t(MakeFont(WithCmap({{3, 2, CmapFormat4({{0x82A0, 3}, {0x41, 2}})}})));
    EXPECT_EQ(t.doc.GetGlyphIndex(0x3042, CODE_UNICODE, false), 3);     // U+3042 is 0x82A0
    EXPECT_EQ(t.doc.GetGlyphIndex(0x82A0, CODE_SJIS, false), 3);
    EXPECT_EQ(t.doc.GetGlyphIndex(0x2422, CODE_JIS, false), 3);
    EXPECT_TRUE(t.doc.DetectFontKind());
    EXPECT_EQ(t.doc.m_nFontKind, FONT_JAPANESE);
    t.doc.DetectDisplayCodeKind();
    EXPECT_EQ(t.doc.m_nDispCodeKind, CODE_SJIS);

    // With a Unicode subtable the conversion runs the other way: Shift-JIS 0x82A0 becomes U+3042
    // before the search.
    TableDoc unicode(MakeFont(WithCmap({{3, 1, CmapFormat4({{0x3042, 3}})}})));
    EXPECT_EQ(unicode.doc.GetGlyphIndex(0x3042, CODE_UNICODE, false), 3);
    EXPECT_EQ(unicode.doc.GetGlyphIndex(0x82A0, CODE_SJIS, false), 3);
    unicode.doc.DetectDisplayCodeKind();
    EXPECT_EQ(unicode.doc.m_nDispCodeKind, CODE_UNICODE);
}

TEST(Cmap, FontKinds)
{
    struct Case {
        std::vector<CmapSubtable> cmap;
        bool supported;
        int kind;
    };
    // For (3, 1) the mapped characters decide: hiragana or half-width katakana makes the font
    // Japanese, otherwise it is one-byte. The kind is set even when DetectFontKind returns false,
    // as the two cases with (3, 10) show.
    const Case cases[] = {
        {{{3, 1, CmapFormat4({{0x3042, 1}})}}, true, FONT_JAPANESE},
        {{{3, 1, CmapFormat4({{0xFF71, 1}})}}, true, FONT_JAPANESE},
        {{{3, 1, CmapFormat4({{0x41, 1}})}}, true, FONT_ONEBYTE},
        {{{3, 0, CmapFormat4({{0xF041, 1}})}}, true, FONT_SYMBOL},
        {{{3, 2, CmapFormat4({{0x41, 1}})}}, true, FONT_JAPANESE},
        // The last record decides; another encoding makes the font unsupported.
        {{{3, 0, CmapFormat4({{0xF041, 1}})}, {3, 1, CmapFormat4({{0x41, 1}})}}, true, FONT_ONEBYTE},
        {{{3, 1, CmapFormat4({{0x3042, 1}})}, {3, 10, CmapFormat4({{0x3042, 1}})}}, false, FONT_JAPANESE},
        // Without a usable Windows record: symbol when U+F0xx is mapped.
        {{{0, 3, CmapFormat4({{0xF041, 1}})}}, true, FONT_SYMBOL},
        {{{1, 0, CmapFormat4({{0x41, 1}})}}, true, FONT_ONEBYTE},
        {{{3, 10, CmapFormat4({{0x41, 1}})}}, false, FONT_ONEBYTE},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TableDoc t(MakeFont(WithCmap(cases[i].cmap)));
        EXPECT_EQ(t.doc.DetectFontKind(), cases[i].supported);
        EXPECT_EQ(t.doc.m_nFontKind, cases[i].kind);
    }
}

TEST(Cmap, SymbolFonts)
{
    TableDoc mapped(MakeFont(WithCmap({{3, 0, CmapFormat4({{0xF041, 1}})}})));
    ASSERT_TRUE(mapped.doc.DetectFontKind());
    // The result is true for a symbol font without characters in U+F0xx, so this font, which has
    // U+F041, gives false.
    EXPECT_FALSE(mapped.doc.CheckSymbolRange());
    EXPECT_EQ(mapped.doc.CodeToUnicode(0x41, CODE_SJIS, FONT_SYMBOL), 0xF041);
    EXPECT_EQ(mapped.doc.CodeToSjis(0xF041, CODE_UNICODE, FONT_SYMBOL), 0x41);
    EXPECT_EQ(mapped.doc.GetGlyphIndex(0x41, CODE_SJIS, false), 1);

    TableDoc plain(MakeFont(WithCmap({{3, 0, CmapFormat4({{0x41, 1}})}})));
    ASSERT_TRUE(plain.doc.DetectFontKind());
    EXPECT_TRUE(plain.doc.CheckSymbolRange());
    // The flag stops the shift by 0xF000: 0x41 stays 0x41 here, while the mapped font above turns
    // it into 0xF041.
    plain.doc.m_bNoSymbolRange = true;
    EXPECT_EQ(plain.doc.CodeToUnicode(0x41, CODE_SJIS, FONT_SYMBOL), 0x41);
    EXPECT_EQ(plain.doc.GetGlyphIndex(0x41, CODE_SJIS, false), 1);

    TableDoc none(MakeFont(WithCmap({{3, 1, CmapFormat4({{0x41, 1}})}})));
    EXPECT_FALSE(none.doc.CheckSymbolRange());
}

TEST(Cmap, CodeConversionForEachFontKind)
{
    CRecordingHost host;
    CKalmioDoc doc(host);
    struct Case {
        uint16_t code;
        int kind, font;
        uint16_t unicode, sjis, jis;
    };
    // A zero means the code has no form in that kind; code kind 7 is none of the known ones and
    // gives zero throughout. For a one-byte font 0x80 becomes U+20AC while 0x8E keeps its value,
    // and a character outside the one-byte set, such as U+3042, still gets its Japanese codes.
    // Symbol fonts add 0xF000 going to Unicode and drop it going back.
    const Case cases[] = {
        {0xB1, CODE_SJIS, FONT_JAPANESE, 0xFF71, 0xB1, 0xB1},       // half-width katakana
        {0x41, CODE_SJIS, FONT_JAPANESE, 0x41, 0x41, 0x41},
        {0x82A0, CODE_SJIS, FONT_JAPANESE, 0x3042, 0x82A0, 0x2422},
        {0x2422, CODE_JIS, FONT_JAPANESE, 0x3042, 0x82A0, 0x2422},
        {0x3042, CODE_UNICODE, FONT_JAPANESE, 0x3042, 0x82A0, 0x2422},
        {0xF040, CODE_SJIS, FONT_JAPANESE, 0xE000, 0xF040, 0},       // user area: no JIS form
        {0x00A5, CODE_UNICODE, FONT_JAPANESE, 0xA5, 0, 0},           // no exact Shift-JIS form
        {0x80, CODE_SJIS, FONT_ONEBYTE, 0x20AC, 0x80, 0x80},
        {0x8E, CODE_SJIS, FONT_ONEBYTE, 0x8E, 0x8E, 0x8E},
        {0xB7, CODE_SJIS, FONT_ONEBYTE, 0x2219, 0xB7, 0xB7},
        {0x2219, CODE_UNICODE, FONT_ONEBYTE, 0x2219, 0xB7, 0xB7},
        {0x3042, CODE_UNICODE, FONT_ONEBYTE, 0x3042, 0x82A0, 0x2422},
        {0x41, CODE_SJIS, FONT_SYMBOL, 0xF041, 0x41, 0x41},
        {0xF041, CODE_UNICODE, FONT_SYMBOL, 0xF041, 0x41, 0x41},
        {0x41, 7, FONT_JAPANESE, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " kind " << c.kind << " font " << c.font);
        EXPECT_EQ(doc.CodeToUnicode(c.code, c.kind, c.font), c.unicode);
        EXPECT_EQ(doc.CodeToSjis(c.code, c.kind, c.font), c.sjis);
        EXPECT_EQ(doc.CodeToJis(c.code, c.kind, c.font), c.jis);
    }
}

TEST(Cmap, JisShiftJisArithmeticAgreesBothWays)
{
    // Both bytes of a JIS code run from 0x21 to 0x7E, so the loops cover all 94 x 94 = 8836 cells,
    // whether or not a character is assigned to them.
    for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1)
        for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
            uint16_t jis = uint16_t(j1 << 8 | j2);
            ASSERT_EQ(SjisToJis(JisToSjis(jis)), jis) << std::hex << jis;
        }
    EXPECT_EQ(JisToSjis(0x2121), 0x8140);
    EXPECT_EQ(JisToSjis(0x7F21), 0);
    EXPECT_EQ(SjisToJis(0x817F), 0);    // not a trail byte
    EXPECT_EQ(SjisToJis(0xF040), 0);    // beyond JIS X 0208
    // The literal is split before A because A is a hex digit and would otherwise be read as part
    // of the \xB1 escape. The bytes mix widths: 82 A0 is one character, B1 and A are one each.
    EXPECT_EQ(SjisToUtf16Be("\x82\xA0\xB1" "A"), (std::vector<uint8_t>{0x30, 0x42, 0xFF, 0x71, 0x00, 0x41}));
    // U+00A5 has no exact Shift-JIS form and is dropped from the result, with nothing put in its
    // place.
    EXPECT_EQ(Utf16BeToSjis(std::vector<uint8_t>{0x30, 0x42, 0x00, 0xA5, 0x00, 0x41}), "\x82\xA0" "A");
}

TEST(Cmap, VerticalFormCharacters)
{
    CRecordingHost host;
    CKalmioDoc doc(host);
    EXPECT_EQ(VerticalFormSjisCodes().front(), 0x8141);
    EXPECT_EQ(VerticalFormSjisCodes().back(), 0x8781);
    // Next and Prev step in the order of the code kind passed in and return 0 past either end. The
    // start need not be in the set: 0x0000 leads to U+2010, the lowest in Unicode order.
    EXPECT_EQ(doc.NextVerticalFormChar(0xFFE3, CODE_UNICODE, FONT_JAPANESE), 0);
    EXPECT_EQ(doc.NextVerticalFormChar(0x0000, CODE_UNICODE, FONT_JAPANESE), 0x2010);
    EXPECT_EQ(doc.PrevVerticalFormChar(0x2010, CODE_UNICODE, FONT_JAPANESE), 0);
    EXPECT_EQ(doc.PrevVerticalFormChar(0x2011, CODE_UNICODE, FONT_JAPANESE), 0x2010);
    EXPECT_EQ(doc.NextVerticalFormChar(0x8140, CODE_SJIS, FONT_JAPANESE), 0x8141);
    EXPECT_EQ(doc.NextVerticalFormChar(0x2121, CODE_JIS, FONT_JAPANESE), 0x2122);
    EXPECT_TRUE(doc.IsVerticalFormChar(0x8141, CODE_SJIS, FONT_JAPANESE));
    EXPECT_FALSE(doc.IsVerticalFormChar(0x3042, CODE_UNICODE, FONT_JAPANESE));
    EXPECT_TRUE(doc.IsCjkIdeograph(0x4E00, CODE_UNICODE, FONT_JAPANESE));
    // U+4EDD lies inside the ideograph block but is not counted as one, so a plain range test is
    // not enough.
    EXPECT_FALSE(doc.IsCjkIdeograph(0x4EDD, CODE_UNICODE, FONT_JAPANESE));
    EXPECT_FALSE(doc.IsCjkIdeograph(0x4E00, CODE_UNICODE, FONT_ONEBYTE));
}

TEST(Cmap, MortPairsAboveNineThousandNineHundredAndNinetyNineAreSearchedBinarily)
{
    // 10000 pairs given in descending order; glyphs 1..10000 map to 10001..20000.
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    // Descending input shows that the pairs get sorted: a binary search over unsorted pairs could
    // miss glyphs.
    for (int g = 10000; g >= 1; --g)
        pairs.emplace_back(uint16_t(g), uint16_t(g + 10000));
    FontOptions o = WithCmap({{3, 1, CmapFormat4({{0x3001, 1}, {0x3002, 10000}})}}, 20001);
    SyntheticFont font = MakeFont(o);
    font.Set("mort", Mort(pairs));
    TableDoc t(font);
    ASSERT_EQ(t.doc.m_aVertPair.size(), 10000u);
    EXPECT_TRUE(t.doc.m_bBinarySearchVertPairs);
    EXPECT_TRUE(std::is_sorted(t.doc.m_aVertPair.begin(), t.doc.m_aVertPair.end(),
                               [](const VERT_PAIR &a, const VERT_PAIR &b) { return a.glyph < b.glyph; }));
    EXPECT_EQ(t.doc.GetVerticalGlyph(1), 10001);
    EXPECT_EQ(t.doc.GetVerticalGlyph(10000), 20000);
    EXPECT_TRUE(t.doc.HasVerticalGlyph(5000));
    EXPECT_FALSE(t.doc.HasVerticalGlyph(10001));
    EXPECT_EQ(t.doc.GetGlyphIndex(0x3001, CODE_UNICODE, true), 10001);
    EXPECT_EQ(t.doc.GetGlyphIndex(0x3002, CODE_UNICODE, true), 20000);

    // 9999 pairs stay in file order and are searched one by one; a substitute outside
    // the font is none.
    pairs.resize(9999);
    pairs.front() = {10000, 30000};
    // After the cut the list ends with glyph 2, whose pair is overwritten here, so glyph 2 has
    // none left. Glyph 3 now has two pairs: its own, giving 10003, and this later one, giving 5.
    pairs.back() = {3, 5};
    font.Set("mort", Mort(pairs));
    TableDoc linear(font);
    EXPECT_FALSE(linear.doc.m_bBinarySearchVertPairs);
    EXPECT_EQ(linear.doc.m_aVertPair.front().glyph, 10000);
    EXPECT_TRUE(linear.doc.HasVerticalGlyph(10000));
    // A pair exists for glyph 10000, which is all HasVerticalGlyph asks, but its substitute 30000
    // is outside the 20001 glyphs, so the lookup gives 0.
    EXPECT_EQ(linear.doc.GetVerticalGlyph(10000), 0);
    EXPECT_EQ(linear.doc.GetVerticalGlyph(3), 10003);     // the first pair of the glyph
    EXPECT_FALSE(linear.doc.HasVerticalGlyph(2));
}

}  // namespace
