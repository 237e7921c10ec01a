// Glyphs moved between two documents that are never shown: rescaled between ems, contours
// repaired, metrics set as the destination's pitch and kind want, and the destination
// written by the font writer passes the validators.
#include "document/FontFiles.h"
#include "document/FontValidators.h"

#include "document/KalmioDoc.h"
#include "document/batch/GlyphTransfer.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Points = std::vector<COutlinePoint>;

const char kMisaki[] = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";   // 2048 units

// host is declared before doc, so it is built first and destroyed last and outlives the document
// made on it. image is kept after ReadFont because Take reads glyphs from it again and the first
// test starts its output file from the same bytes.
struct Doc {
    explicit Doc(const std::string &path) : image(LoadFile(path))
    {
        doc = std::make_unique<CKalmioDoc>(host);
        // The outcome is stored for the tests to assert, since a constructor cannot hold a gtest
        // ASSERT.
        ok = doc->ReadFont(image);
    }

    CRecordingHost host;
    CMemFile image;
    std::unique_ptr<CKalmioDoc> doc;
    bool ok = false;
};

// The source's glyph of code as a transfer, with the source's own metrics.
std::optional<CGlyphTransfer> Take(Doc &source, uint16_t code)
{
    CKalmioDoc &doc = *source.doc;
    // The work glyph is chosen first, then ReadGlyph fills record 0 with the outline.
    // MakeGlyphTransfer is handed metrics but no points, so it depends on the record being filled
    // by then.
    doc.SetWorkGlyph(code, CODE_UNICODE, false);
    CGlyphEditState &record = doc.m_aEditRecord[0];
    EXPECT_TRUE(doc.ReadGlyph(record, code, CODE_UNICODE, false, source.image, 0));
    const uint16_t glyph = record.m_charData.m_wGlyphIndex;
    return doc.MakeGlyphTransfer(doc.GetAdvanceWidth(glyph), doc.GetAdvanceHeight(glyph),
                               doc.GetTopSideBearing(glyph));
}

TEST(GlyphTransfer, TwoThousandEmGlyphIntoAThousandEmFontPassesTheValidators)
{
    Doc source(kMisaki);
    ASSERT_TRUE(source.ok);
    ASSERT_EQ(source.doc->m_head_tbl.unitsPerEm, 2048);

    // あ is not an ideograph: it takes the source's advance, halved; 一 keeps its own.
    for (uint16_t code : {uint16_t(0x3042), uint16_t(0x4E00)}) {
        std::optional<CGlyphTransfer> transfer = Take(source, code);
        ASSERT_TRUE(transfer);
        // Each character gets a freshly loaded target, so the second pass does not start from
        // metrics the first one changed.
        Doc target(TemplatePath("Kalmio2P.bin"));
        ASSERT_TRUE(target.ok);
        ASSERT_EQ(target.doc->m_head_tbl.unitsPerEm, 1024);
        CKalmioDoc &doc = *target.doc;
        doc.SetWorkGlyph(code, CODE_UNICODE, false);
        const uint16_t glyph = doc.m_aEditRecord[0].m_charData.m_wGlyphIndex;
        // Read before the transfer, because the ideograph's expected width is whatever the target
        // had.
        const uint16_t widthBefore = doc.GetAdvanceWidth(glyph);
        doc.ApplyGlyphTransfer(transfer, false);
        const Points &copied = doc.m_aEditRecord[0].m_charData.m_aPoints;
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(copied.size(), transfer->points.size());
        for (size_t i = 0; i < copied.size(); ++i) {
            EXPECT_EQ(copied[i].x, transfer->points[i].x / 2);   // toward zero, as -3 to -1
            EXPECT_EQ(copied[i].y, transfer->points[i].y / 2);
        }
        EXPECT_EQ(doc.GetAdvanceWidth(glyph), code == 0x4E00 ? widthBefore : transfer->advanceWidth / 2);
        // The top side bearing is rescaled for both characters, also for the ideograph that keeps
        // its advance width.
        EXPECT_EQ(doc.GetTopSideBearing(glyph), transfer->topSideBearing / 2);
        EXPECT_TRUE(doc.m_aEditRecord[0].m_charData.m_bChanged);

        CMemFile written(target.image.GetBytes());
        ASSERT_TRUE(doc.WriteFont(written)) << (target.host.messages.empty() ? "" : target.host.messages.back().text);
        // The bytes need a path of their own: the validators take one, and so does the second Doc
        // that reads the result back.
        fontcheck::TempFont font(written.GetBytes());
        EXPECT_EQ(fontcheck::AllValidators(font.Path()), "");

        // What was written reads back as copied.
        Doc again(font.Path());
        ASSERT_TRUE(again.ok);
        CGlyphEditState record;
        ASSERT_TRUE(again.doc->ReadGlyph(record, code, CODE_UNICODE, false, again.image, 0));
        EXPECT_EQ(record.m_charData.m_aPoints.size(), copied.size());
    }
}

// Five points at x -3, 97, 197, 297 and 397 with y alternating between 0 and 100. None has a
// first, last or on-curve mark, and the middle one is selected. From an em of 2048 to one of 1024
// the metrics 700, 900 and 50 become 350, 450 and 25.
CGlyphTransfer LooseFivePoints(uint16_t em)
{
    CGlyphTransfer transfer;
    transfer.unitsPerEm = em;
    transfer.advanceWidth = 700;
    transfer.advanceHeight = 900;
    transfer.topSideBearing = 50;
    for (int i = 0; i < 5; ++i)
        transfer.points.push_back({int16_t(-3 + 100 * i), int16_t(100 * (i % 2)), uint16_t(i == 2 ? PT_SELECTED : 0)});
    return transfer;
}

TEST(GlyphTransfer, MarklessPointsBecomeOneContour)
{
    Doc target(TemplatePath("Kalmio2P.bin"));
    ASSERT_TRUE(target.ok);
    target.doc->SetWorkGlyph(0x41, CODE_UNICODE, false);
    target.doc->ApplyGlyphTransfer(LooseFivePoints(2048), false);
    const Points &points = target.doc->m_aEditRecord[0].m_charData.m_aPoints;
    ASSERT_EQ(points.size(), 5u);
    // -3 halved is -1.5, which truncates to -1; rounding down would give -2.
    EXPECT_EQ(points[0].x, -1);
    // The whole flag word is compared: the repaired contour starts with an on-curve point although
    // the input carried no such mark.
    EXPECT_EQ(points[0].flags, PT_FIRST | PT_ONCURVE);
    // The selection on point 2 must be gone too, so a transfer does not bring the source's
    // selection along.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(points[i].flags & (PT_FIRST | PT_LAST | PT_SELECTED), 0) << i;
    EXPECT_EQ(points[4].flags & (PT_FIRST | PT_LAST), PT_LAST);
}

TEST(GlyphTransfer, MetricsByPitchAndCharacter)
{
    // emWidth is the second argument of ApplyGlyphTransfer. width is compared when widthChanges is
    // set; otherwise the advance read before the transfer is expected.
    struct Case {
        const char *templateFile;
        uint16_t code;
        bool emWidth;
        bool widthChanges;
        uint16_t width;
    };
    // The proportional rows show which rule wins. 700 of 2048 units is 350 of 1024, and asking for
    // an em width gives 1024 instead. The private-use character gets 1024 without being asked, and
    // the ideograph keeps its advance even when an em width is asked for.
    const Case cases[] = {
        {"Kalmio2F.bin", 0x41, false, false, 0},        // fixed pitch: only points change
        {"Kalmio2P.bin", 0x41, false, true, 350},
        {"Kalmio2P.bin", 0x41, true, true, 1024},
        {"Kalmio2P.bin", 0xE000, false, true, 1024},    // private use: one em
        {"Kalmio2P.bin", 0x4E00, true, false, 0},       // an ideograph keeps its advance
    };
    for (const Case &c : cases) {
        Doc target(TemplatePath(c.templateFile));
        ASSERT_TRUE(target.ok);
        CKalmioDoc &doc = *target.doc;
        doc.SetWorkGlyph(c.code, CODE_UNICODE, false);
        const uint16_t glyph = doc.m_aEditRecord[0].m_charData.m_wGlyphIndex;
        // Glyph 0 is TrueType's missing-glyph slot, so a code the template lacks would have the
        // test compare the wrong glyph's metrics.
        ASSERT_NE(glyph, 0) << c.code;
        const uint16_t width = doc.GetAdvanceWidth(glyph);
        const uint16_t height = doc.GetAdvanceHeight(glyph);
        const int16_t tsb = doc.GetTopSideBearing(glyph);
        doc.ApplyGlyphTransfer(LooseFivePoints(2048), c.emWidth);
        EXPECT_EQ(doc.m_aEditRecord[0].m_charData.m_aPoints.size(), 5u);
        EXPECT_EQ(doc.GetAdvanceWidth(glyph), c.widthChanges ? c.width : width) << c.templateFile << c.code;
        // Height and top side bearing depend on the pitch alone, not on the character or emWidth:
        // a proportional target takes 900 / 2 and 50 / 2, a fixed-pitch one keeps its own.
        EXPECT_EQ(doc.GetAdvanceHeight(glyph), doc.m_bFixedPitch ? height : 450) << c.code;
        EXPECT_EQ(doc.GetTopSideBearing(glyph), doc.m_bFixedPitch ? tsb : 25) << c.code;
    }
}

TEST(GlyphTransfer, EmptyOutlineMakesNoTransfer)
{
    Doc source(TemplatePath("Kalmio2P.bin"));
    ASSERT_TRUE(source.ok);
    source.doc->SetWorkGlyph(0x41, CODE_UNICODE, false);
    // No ReadGlyph has filled the record, so there is no outline to take, and the advance of 500
    // does not make a transfer by itself.
    EXPECT_FALSE(source.doc->MakeGlyphTransfer(500, 0, 0));
    // An absent transfer is accepted and leaves the record unmarked, so a caller can pass on the
    // result of MakeGlyphTransfer without testing it.
    source.doc->ApplyGlyphTransfer(std::nullopt, false);
    EXPECT_FALSE(source.doc->m_aEditRecord[0].m_charData.m_bChanged);
}

}  // namespace
