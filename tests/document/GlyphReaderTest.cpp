// The glyph reader's rules on small glyphs built in code, and the metrics accessors.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "support/SyntheticFont.h"
#include "support/ReadTables.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct Component {
    uint16_t glyph;
    int dx, dy;
    std::vector<int> scale;     // none, one (scale), two (x and y) or four (2x2) F2Dot14
    uint16_t extraFlags = 0;
};

CBytes CompositeGlyph(const std::vector<Component> &components, int xMin = 0)
{
    CBytes b;
    b.S16(-1).S16(xMin).S16(0).S16(1000).S16(1000);
    for (size_t i = 0; i < components.size(); ++i) {
        const Component &c = components[i];
        uint16_t flags = 0x0001 | 0x0002 | c.extraFlags;   // word x/y offsets
        if (i + 1 < components.size())
            flags |= 0x0020;
        flags |= c.scale.size() == 1 ? 0x0008 : c.scale.size() == 2 ? 0x0040 : c.scale.size() == 4 ? 0x0080 : 0;
        b.U16(flags).U16(c.glyph).S16(c.dx).S16(c.dy);
        for (int s : c.scale)
            b.S16(s);
    }
    return b;
}

// A font whose glyph g is glyphs[g]; the character U+0041 + g - 1 reaches glyph g.
struct GlyphFont {
    CRecordingHost host;
    CKalmioDoc doc{host};
    CMemFile file;

    GlyphFont(std::vector<CBytes> glyphs, std::vector<std::pair<int, int>> hmtx = {})
    {
        FontOptions o;
        o.glyphs = std::move(glyphs);
        o.hmtx = std::move(hmtx);
        std::map<uint16_t, uint16_t> map;
        for (size_t g = 1; g < o.glyphs.size(); ++g)
            map[uint16_t(0x40 + g)] = uint16_t(g);
        o.cmap = {{3, 1, CmapFormat4(map)}};
        file = CMemFile(MakeFont(o).Build());
        ReadTables(doc, file);
    }

    std::vector<COutlinePoint> Read(uint16_t glyph, bool expectOk = true)
    {
        CGlyphEditState record;
        EXPECT_EQ(doc.ReadGlyph(record, uint16_t(0x40 + glyph), CODE_UNICODE, false, file, 0), expectOk);
        return record.m_charData.m_aPoints;
    }
};

constexpr uint16_t kFirst = PT_FIRST | PT_ONCURVE;

TEST(GlyphReader, ContoursStartOnCurveAndShortOnesAreDropped)
{
    GlyphFont font({SquareGlyph(),
                    SimpleGlyph({{{0, 0, false}, {10, 10, false}, {20, 20}, {30, 0}}}),
                    SimpleGlyph({{{5, 5}, {6, 6}}, {{0, 0}, {0, 9}, {9, 9, false}, {9, 0}}}),
                    SimpleGlyph({{{0, 0, false}, {0, 9, false}, {9, 9, false}}}),
                    SimpleGlyph({})});
    EXPECT_EQ(font.Read(1), (std::vector<COutlinePoint>{
                                {20, 20, kFirst}, {30, 0, PT_ONCURVE}, {0, 0, 0}, {10, 10, PT_LAST}}));
    EXPECT_EQ(font.Read(2), (std::vector<COutlinePoint>{
                                {0, 0, kFirst}, {0, 9, PT_ONCURVE}, {9, 9, 0}, {9, 0, PT_LAST | PT_ONCURVE}}));
    // No on-curve point at all: left as it is, its first point still starts the contour.
    EXPECT_EQ(font.Read(3), (std::vector<COutlinePoint>{{0, 0, kFirst}, {0, 9, 0}, {9, 9, PT_LAST}}));
    EXPECT_TRUE(font.Read(4).empty());
    EXPECT_TRUE(font.host.messages.empty());
}

TEST(GlyphReader, OutlineIsPlacedAtTheLeftSideBearing)
{
    // Glyph 1's header says xMin 0, its hmtx lsb is 40.
    GlyphFont font({SquareGlyph(), SquareGlyph(100), CBytes{}}, {{1000, 0}, {600, 40}, {600, 7}});
    std::vector<COutlinePoint> points = font.Read(1);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 40);
    EXPECT_EQ(points[2].x, 140);
    EXPECT_EQ(font.doc.GetLsb(0x41, CODE_UNICODE, false), 40);
    // An empty glyph stays empty and moves nothing.
    EXPECT_TRUE(font.Read(2).empty());
    EXPECT_FALSE(font.doc.HasGlyphOutline(0x42, CODE_UNICODE, false));
    EXPECT_TRUE(font.doc.HasGlyphOutline(0x41, CODE_UNICODE, false));
}

TEST(GlyphReader, CompositesFlattenOneLevelWithTheirTransforms)
{
    CBytes triangle = SimpleGlyph({{{0, 0}, {-3, 7}, {5, 11}}});
    GlyphFont font({SquareGlyph(),
                    triangle,
                    CompositeGlyph({{1, 100, 0, {}}, {1, 0, 200, {}}}),
                    CompositeGlyph({{1, 10, 10, {0x2000}}}),                        // half
                    CompositeGlyph({{1, 0, 0, {0x4000, -0x4000}}}),                  // mirrored in y
                    CompositeGlyph({{1, 0, 0, {0, 0x4000, 0x4000, 0}}}),             // x and y swapped
                    CompositeGlyph({{2, 0, 0, {}}, {1, 1, 1, {}}}),                  // nested: nothing of glyph 2
                    CompositeGlyph({{1, 0, 0, {}, 0x0100}})},                        // carries instructions
                   {{1000, 0}, {1000, -3}, {1000, -3}, {1000, 7}, {1000, -3}, {1000, 0}, {1000, -2}, {1000, -3}});
    using P = COutlinePoint;
    // Offsets (100, 0) and (0, 200); the composite's xMin 0 moves to its lsb -3.
    EXPECT_EQ(font.Read(2), (std::vector<P>{{97, 0, kFirst}, {94, 7, PT_ONCURVE}, {102, 11, PT_LAST | PT_ONCURVE},
                                            {-3, 200, kFirst}, {-6, 207, PT_ONCURVE}, {2, 211, PT_LAST | PT_ONCURVE}}));
    // Halved, truncated towards zero (-3 * 0.5 = -1), then offset and moved by +7.
    EXPECT_EQ(font.Read(3), (std::vector<P>{{17, 10, kFirst}, {16, 13, PT_ONCURVE}, {19, 15, PT_LAST | PT_ONCURVE}}));
    EXPECT_EQ(font.Read(4), (std::vector<P>{{-3, 0, kFirst}, {-6, -7, PT_ONCURVE}, {2, -11, PT_LAST | PT_ONCURVE}}));
    EXPECT_EQ(font.Read(5), (std::vector<P>{{0, 0, kFirst}, {7, -3, PT_ONCURVE}, {11, 5, PT_LAST | PT_ONCURVE}}));
    EXPECT_EQ(font.Read(6), (std::vector<P>{{-1, 1, kFirst}, {-4, 8, PT_ONCURVE}, {4, 12, PT_LAST | PT_ONCURVE}}));
    EXPECT_FALSE(font.doc.m_bGlyphHasInstructions);
    font.Read(7);
    EXPECT_TRUE(font.doc.m_bGlyphHasInstructions);
    EXPECT_TRUE(font.host.messages.empty());
}

TEST(GlyphReader, ComponentsStayInPlaceAfterADroppedContourAndAFailureLeavesNothing)
{
    CBytes decreasing;
    decreasing.S16(2).S16(0).S16(0).S16(9).S16(9).U16(3).U16(2).U16(0);
    GlyphFont font({SquareGlyph(),
                    SimpleGlyph({{{0, 0}, {0, 7}, {5, 7}}}),
                    SimpleGlyph({{{5, 5}, {6, 6}}, {{0, 0}, {0, 9}, {9, 9}}}),   // a two-point contour first
                    CompositeGlyph({{1, 100, 0, {}}, {2, 0, 0, {}}, {1, 0, 200, {}}}),
                    decreasing,
                    CompositeGlyph({{1, 0, 0, {}}, {4, 0, 0, {}}})});
    using P = COutlinePoint;
    const std::vector<P> three = {{100, 0, kFirst}, {100, 7, PT_ONCURVE}, {105, 7, PT_LAST | PT_ONCURVE},
                                  {0, 0, kFirst}, {0, 9, PT_ONCURVE}, {9, 9, PT_LAST | PT_ONCURVE},
                                  {0, 200, kFirst}, {0, 207, PT_ONCURVE}, {5, 207, PT_LAST | PT_ONCURVE}};
    // Read in place from memory or from a file's kept blocks, and copied from a file open
    // for writing: then the components must not overwrite the composite's bytes.
    CTempFolder folder;
    const std::vector<uint8_t> &bytes = font.file.GetBytes();
    WriteBytes(folder.File("font.ttf"), std::string(bytes.begin(), bytes.end()));
    CDiskFile lent(folder.File("font.ttf"), CDiskFile::modeRead);
    CDiskFile copied(folder.File("font.ttf"), CDiskFile::modeReadWrite);
    for (CByteFile *file : std::initializer_list<CByteFile *>{&font.file, &lent, &copied}) {
        SCOPED_TRACE(file == &copied ? "copied" : "in place");
        font.host.messages.clear();
        CGlyphEditState record;
        EXPECT_TRUE(font.doc.ReadGlyph(record, 0x43, CODE_UNICODE, false, *file, 0));
        EXPECT_EQ(record.m_charData.m_aPoints, three);
        // The second component is damaged: nothing of the first one stays.
        EXPECT_FALSE(font.doc.ReadGlyph(record, 0x45, CODE_UNICODE, false, *file, 0));
        EXPECT_TRUE(record.m_charData.m_aPoints.empty());
        EXPECT_EQ(font.host.messages.size(), 1u);
        // A record that held a larger outline gets exactly the new one.
        record.m_charData.m_aPoints.assign(20, P{1, 1, 0});
        EXPECT_TRUE(font.doc.ReadGlyph(record, 0x43, CODE_UNICODE, false, *file, 0));
        EXPECT_EQ(record.m_charData.m_aPoints, three);
    }
}

TEST(GlyphReader, FlagRepeatsStopAtTheLastPoint)
{
    // Three on-curve points, all of one flag with a repeat count of 200.
    CBytes glyph;
    glyph.S16(1).S16(0).S16(0).S16(9).S16(9).U16(2).U16(0);
    glyph.U8(0x01 | 0x08).U8(200);
    glyph.S16(0).S16(9).S16(0).S16(0).S16(9).S16(-9);
    GlyphFont font({SquareGlyph(), glyph});
    EXPECT_EQ(font.Read(1), (std::vector<COutlinePoint>{{0, 0, kFirst}, {9, 9, PT_ONCURVE}, {9, 0, PT_LAST | PT_ONCURVE}}));
}

TEST(GlyphReader, CoordinatesBeyondSixteenBitsAreMalformedNotWrapped)
{
    // Three on-curve points with word deltas; x goes to 32767 exactly, to 60000 or to -40000.
    auto glyph = [](int16_t dx1, int16_t dx2) {
        CBytes b;
        b.S16(1).S16(0).S16(0).S16(9).S16(9).U16(2).U16(0);
        b.U8(0x01).U8(0x01).U8(0x01);
        b.S16(dx1).S16(dx2).S16(0).S16(0).S16(0).S16(10);
        return b;
    };
    GlyphFont font({SquareGlyph(), glyph(30000, 2767), glyph(30000, 30000), glyph(-20000, -20000)});
    EXPECT_EQ(font.Read(1), (std::vector<COutlinePoint>{
                                {30000, 0, kFirst}, {32767, 0, PT_ONCURVE}, {32767, 10, PT_LAST | PT_ONCURVE}}));
    EXPECT_TRUE(font.Read(2, false).empty());
    EXPECT_TRUE(font.Read(3, false).empty());
    ASSERT_EQ(font.host.messages.size(), 2u);
    EXPECT_EQ(font.host.messages[0].text, CKalmioDoc::kDamagedFontMessage);
}

TEST(GlyphReader, MalformedGlyphsReadEmptyWithTheDamageMessage)
{
    CBytes decreasing;
    decreasing.S16(2).S16(0).S16(0).S16(9).S16(9).U16(3).U16(2).U16(0);
    CBytes hugeInstructions;
    hugeInstructions.S16(1).S16(0).S16(0).S16(9).S16(9).U16(2).U16(60000);
    CBytes shortCoordinates = SquareGlyph();
    shortCoordinates.data.erase(shortCoordinates.data.end() - 3, shortCoordinates.data.end());
    CBytes truncatedHeader;
    truncatedHeader.S16(1).S16(0);
    GlyphFont font({SquareGlyph(), decreasing, hugeInstructions, shortCoordinates, truncatedHeader,
                    CompositeGlyph({{1000, 0, 0, {}}}), SquareGlyph()});
    for (uint16_t g = 1; g <= 5; ++g) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(font.Read(g, false).empty());
    }
    EXPECT_EQ(font.host.messages.size(), 5u);
    EXPECT_EQ(font.host.messages[0].text, CKalmioDoc::kDamagedFontMessage);
    EXPECT_EQ(font.Read(6).size(), 4u);     // the rest of the font stays usable
}

TEST(GlyphReader, LocaOffsets)
{
    GlyphFont font({SquareGlyph(), SquareGlyph(), CBytes{}});
    EXPECT_EQ(font.doc.GetGlyphOffset(0x41, CODE_UNICODE, false), font.doc.m_aLoca[1]);
    EXPECT_EQ(font.doc.GetNextGlyphOffset(0x41, CODE_UNICODE, false), font.doc.m_aLoca[2]);
    EXPECT_EQ(font.doc.GetGlyphOffset(0x50, CODE_UNICODE, false), 0);       // no glyph
    EXPECT_EQ(font.doc.GetNextGlyphOffset(0x50, CODE_UNICODE, false), 0);
    font.doc.m_head_tbl.indexToLocFormat = 5;
    EXPECT_EQ(font.doc.GetGlyphOffset(0x41, CODE_UNICODE, false), 0);
}

TEST(GlyphReader, MetricsPastTheLongEntries)
{
    // One long entry: every glyph has its advance; the others have lsbs of their own.
    GlyphFont font({SquareGlyph(), SquareGlyph(), SquareGlyph(), SquareGlyph(), SquareGlyph(), SquareGlyph()},
                   {{700, 11}});
    ASSERT_EQ(font.doc.m_aLeftSideBearing.size(), 5u);
    EXPECT_EQ(font.doc.GetAdvanceWidth(5), 700);
    EXPECT_EQ(font.doc.GetLeftSideBearing(0), 11);
    EXPECT_EQ(font.doc.GetLeftSideBearing(5), 0);
    font.doc.SetAdvanceWidth(5, 800);
    for (uint16_t g = 0; g < 6; ++g)
        EXPECT_EQ(font.doc.GetAdvanceWidth(g), 800);
    font.doc.SetLeftSideBearing(5, -4);
    EXPECT_EQ(font.doc.m_aLeftSideBearing[4], -4);
    EXPECT_EQ(font.doc.GetLeftSideBearing(4), 0);
    // No vertical metrics: every value is 0, setting one changes nothing.
    font.doc.SetTopSideBearing(3, 9);
    EXPECT_EQ(font.doc.GetTopSideBearing(3), 0);
    EXPECT_EQ(font.doc.GetAdvanceHeight(3), 0);
    // A glyph past both arrays has no side bearing to set.
    font.doc.SetLeftSideBearing(60, 5);
    EXPECT_EQ(font.doc.GetLeftSideBearing(60), 0);
}

TEST(GlyphReader, VerticalMetricsAreReadOnlyWithVhea)
{
    // Two long entries and the tsb of the third glyph; without vhea the count of long
    // entries is unknown, so vmtx is not read at all.
    CBytes vmtx;
    vmtx.U16(1000).S16(50).U16(900).S16(60).S16(7);
    CBytes vhea;
    vhea.U32(0x00011000).Zeros(30).U16(2);
    for (bool withVhea : {false, true}) {
        SCOPED_TRACE(withVhea);
        FontOptions o;
        o.glyphs = {SquareGlyph(), SquareGlyph(), SquareGlyph()};
        SyntheticFont font = MakeFont(o);
        font.Set("vmtx", vmtx);
        if (withVhea)
            font.Set("vhea", vhea);
        CRecordingHost host;
        CKalmioDoc doc(host);
        CMemFile file(font.Build());
        ReadTables(doc, file);
        EXPECT_EQ(doc.m_aLongVerMetric.size(), withVhea ? 2u : 0u);
        EXPECT_EQ(doc.m_aTopSideBearing.size(), withVhea ? 1u : 0u);
        EXPECT_EQ(doc.GetAdvanceHeight(2), withVhea ? 900 : 0);
        EXPECT_EQ(doc.GetTopSideBearing(1), withVhea ? 60 : 0);
        EXPECT_EQ(doc.GetTopSideBearing(2), withVhea ? 7 : 0);
        // numberOfHMetrics equal to numGlyphs: no trailing lsb array.
        EXPECT_TRUE(doc.m_aLeftSideBearing.empty());
    }
}

}  // namespace
