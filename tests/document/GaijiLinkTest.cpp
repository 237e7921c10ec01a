// A gaiji file the program made and saved, linked to a typeface: fontconfig, as every
// other program asks it, draws the typeface's missing characters from that file.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "platform/EudcLinks.h"
#include "platform/FilePaths.h"
#include "platform/GlyphOutline.h"
#include "platform/PrivateFontconfig.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

const std::string kTemplate = std::string(KALMIO_PROGRAM_DIR) + "/System/GAIJI2.bin";

// The template with a square with a square hole at U+E000, saved as the writer saves it.
std::vector<uint8_t> SavedGaijiFile()
{
    // The template's bytes serve twice: the document reads its font from them, and the file that
    // WriteFont writes to starts out holding them.
    std::ifstream in(kTemplate, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CRecordingHost host;
    host.gaijiMode = true;
    CKalmioDoc doc(host);
    CMemFile image(bytes);
    EXPECT_TRUE(doc.ReadFont(image));
    const uint16_t glyph = doc.GetGlyphIndex(0xE000, CODE_UNICODE, false);
    CGlyphEditState record;
    // The outer contour runs up the left side first and the hole along its bottom first, so the
    // two turn in opposite directions and a nonzero fill leaves the hole empty.
    record.m_charData = CCharData(0xE000, CODE_UNICODE, false, glyph, 880, 144, doc.GetAdvanceWidth(glyph));
    record.m_charData.m_aPoints = {
        {100, -100, PT_ONCURVE | PT_FIRST}, {100, 800, PT_ONCURVE}, {900, 800, PT_ONCURVE},
        {900, -100, PT_ONCURVE | PT_LAST},  {300, 100, PT_ONCURVE | PT_FIRST}, {700, 100, PT_ONCURVE},
        {700, 600, PT_ONCURVE},             {300, 600, PT_ONCURVE | PT_LAST}};
    record.m_charData.m_bChanged = true;
    // push_back stores a copy, so the points and m_bChanged have to be set on the record before
    // this line.
    doc.m_aEditRecord.push_back(record);
    CMemFile saved(bytes);
    EXPECT_TRUE(doc.WriteFont(saved));
    return saved.GetBytes();
}

TEST(GaijiLink, ASavedGaijiFileDrawsTheLinkedTypefacesMissingCharacters)
{
    CPrivateFontconfig fontconfig;
    // The space, ampersand and apostrophes in the name have a purpose: fontconfig's configuration
    // is XML, where a path like this must be escaped to survive.
    const std::string file = fontconfig.Root() + "/gaiji & 'ipa'.tte";
    const std::vector<uint8_t> bytes = SavedGaijiFile();
    // The temporary stream closes at the end of this statement, so the whole font is on disk
    // before fontconfig looks for it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                std::streamsize(bytes.size()));
    // charset takes hexadecimal, so 41 is the letter A, which the typeface has, and e000 is the
    // private-use character drawn above.
    const std::string latin = CPrivateFontconfig::Match("IPAGothic:charset=41");
    const std::string before = CPrivateFontconfig::Match("IPAGothic:charset=e000");
    // If the file already matched before the link, the checks after it would prove nothing.
    ASSERT_FALSE(SamePath(before, file));

    CEudcLinks links;
    ASSERT_EQ(links.LinkEUDC("IPAGothic", file, kTemplate), LINK_DONE);
    // The link is made under the English family name and has to hold for the Japanese one too.
    for (const char *pattern : {"IPAGothic:charset=e000", "IPAゴシック:charset=e000"}) {
        const std::string matched = CPrivateFontconfig::Match(pattern);
        EXPECT_TRUE(SamePath(matched, file)) << pattern << ": " << matched;
        // What fontconfig hands out draws the saved outline.
        CNativeOutline outline;
        ASSERT_EQ(GetGlyphOutline(matched, 0, 0xE000, outline), GlyphOutlineResult::Ok) << pattern;
        EXPECT_EQ(outline.points.size(), 8u);
        // Contour ends are indexes of last points: two contours of four points end at 3 and 7.
        EXPECT_EQ(outline.contourEnds, (std::vector<uint16_t>{3, 7}));
    }
    EXPECT_EQ(CPrivateFontconfig::Match("IPAGothic:charset=41"), latin);

    // An empty file name takes the link away, and the match goes back to what it was at the start.
    ASSERT_EQ(links.LinkEUDC("IPAGothic", "", kTemplate), LINK_DONE);
    EXPECT_EQ(CPrivateFontconfig::Match("IPAGothic:charset=e000"), before);
}

}  // namespace
