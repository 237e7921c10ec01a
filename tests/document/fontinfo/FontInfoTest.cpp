// The font's names and metrics as the font information sheet stores them: nothing for
// unchanged values, the English names standing in for the Japanese ones in a font that is
// not Japanese, the title, and the tables as a saved file holds them.
#include "document/KalmioDoc.h"
#include "document/FontValidators.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A new font from the template of kind, as automation makes one: savable, no path.
struct NewFont {
    // Declared before doc, so it is destroyed after the document that was constructed on it.
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    // The font is always created outside gaiji mode; the mode is switched on afterwards and the
    // events of the creation are discarded, so a test sees only what its own calls cause. A failed
    // creation is reported but does not stop the test, because a fatal assertion cannot be used in
    // a constructor.
    explicit NewFont(int kind, bool gaiji = false)
    {
        host.automationCall = true;
        host.newFileKind = kind;
        doc = std::make_unique<CKalmioDoc>(host);
        EXPECT_TRUE(doc->OnNewDocument());
        host.gaijiMode = gaiji;
        host.events.clear();
    }
};

// Counts the titles set since the events were last cleared. This tells a title that was never set
// from one that was set again to the same text, which comparing host.title cannot.
size_t TitleChanges(const CRecordingHost &host)
{
    return size_t(std::count_if(host.events.begin(), host.events.end(),
                                [](const std::string &e) { return e.starts_with("title "); }));
}

} // namespace

TEST(FontInfo, ValuesEqualToTheFontsChangeNothing)
{
    NewFont font(FONT_JAPANESE);
    // Kept to show that the table itself is untouched, since a return of false and an unmodified
    // document would not reveal a rewritten ascender.
    const int16_t ascender = font.doc->m_hhea_tbl.ascender;
    EXPECT_FALSE(font.doc->FontInfo().Apply(font.doc->FontInfo().Current()));
    EXPECT_FALSE(font.doc->IsModified());
    EXPECT_TRUE(font.host.events.empty()) << ::testing::PrintToString(font.host.events);
    EXPECT_EQ(font.doc->m_hhea_tbl.ascender, ascender);
}

TEST(FontInfo, TheTitleNamesTheFontOutsideGaijiMode)
{
    struct Case {
        const char *what;
        int kind;
        bool gaiji;
        // Names go in as Shift-JIS bytes and the title comes out as UTF-8: the four bytes 8E 8E 8C
        // B1 are the two characters 試験.
        const char *familyJ;
        const char *familyE;
        const char *title;   // null: unchanged
    };
    const Case cases[] = {
        {"Japanese", FONT_JAPANESE, false, "\x8E\x8E\x8C\xB1", "Test Face", "Kalmio - 試験"},
        {"no Japanese family", FONT_JAPANESE, false, "", "Test Face", "Kalmio - Test Face"},
        // The English family stands in for the Japanese one.
        {"Western", FONT_ONEBYTE, false, "\x8E\x8E\x8C\xB1", "Test Face", "Kalmio - Test Face"},
        {"gaiji mode", FONT_JAPANESE, true, "\x8E\x8E\x8C\xB1", "Test Face", nullptr},
    };
    for (const Case &c : cases) {
        // Each case needs a font of its own, because names applied by an earlier case would
        // otherwise count as the current values.
        NewFont font(c.kind, c.gaiji);
        CFontInfoValues values = font.doc->FontInfo().Current();
        values.familyJ = c.familyJ;
        values.familyE = c.familyE;
        EXPECT_TRUE(font.doc->FontInfo().Apply(values)) << c.what;
        EXPECT_TRUE(font.doc->IsModified()) << c.what;
        // Gaiji mode suppresses only the title: the values are still applied and the document is
        // still marked as modified.
        if (c.title) {
            EXPECT_EQ(font.host.title, c.title) << c.what;
        } else {
            EXPECT_EQ(TitleChanges(font.host), 0u) << c.what;
        }
    }
}

TEST(FontInfo, AWesternFontTakesItsEnglishNamesForTheJapaneseOnes)
{
    NewFont font(FONT_ONEBYTE);
    CFontInfoValues values = font.doc->FontInfo().Current();
    // Differs from the English names set below, so the checks fail if the Japanese fields are
    // merely kept instead of being overwritten.
    values.familyJ = "stale";
    values.copyrightJ = "stale";
    values.familyE = "Western Face";
    values.copyrightE = "Western Maker";
    ASSERT_TRUE(font.doc->FontInfo().Apply(values));
    EXPECT_EQ(font.doc->m_strFamilyJ, "Western Face");
    EXPECT_EQ(font.doc->m_strCopyrightJ, "Western Maker");
    EXPECT_EQ(font.doc->m_strFamilyE, "Western Face");
}

TEST(FontInfo, TheSavedFontHoldsTheMetricsAndNames)
{
    NewFont font(FONT_JAPANESE);
    CKalmioDoc &doc = *font.doc;
    // The line gaps are not among the values changed here, so they are read before Apply and
    // expected unchanged in the saved file.
    const int16_t hheaGap = doc.m_hhea_tbl.lineGap, typoGap = doc.m_OS2_tbl.sTypoLineGap,
                  vheaGap = doc.m_vhea_tbl.vertTypoLineGap;
    CFontInfoValues values = doc.FontInfo().Current();
    values.ascent = 1000;
    // Given as a positive distance below the baseline; the sign is turned only in those tables
    // that store a negative descender.
    values.descent = 24;
    values.familyJ = "\x8E\x8E\x8C\xB1\x83\x53\x83\x56\x83\x62\x83\x4E";   // 試験ゴシック
    values.familyE = "Test Gothic";
    values.copyrightJ = "\x8E\x8E\x8C\xB1\x8E\xD2";                          // 試験者
    values.copyrightE = "Tester";
    values.version = "Version 3.25";
    ASSERT_TRUE(doc.FontInfo().Apply(values));
    EXPECT_EQ(doc.m_nAscent, 1000);
    EXPECT_EQ(doc.m_nDescent, 24);

    CTempFolder folder;
    const std::string path = folder.File("info.ttf");
    // The new font has no path yet, so the save has to get one from the host, which answers from
    // this list.
    font.host.saveAsPaths.push_back(path);
    ASSERT_TRUE(doc.DoFileSave()) << ::testing::PrintToString(font.host.events);
    EXPECT_EQ(fontcheck::FontTools(path), "");

    std::string output;
    ASSERT_EQ(fontcheck::Run("/usr/bin/python3 -c \""
                             "import sys\n"
                             "from fontTools.ttLib import TTFont\n"
                             "f = TTFont(sys.argv[1])\n"
                             "h, o, v, n = f['hhea'], f['OS/2'], f['vhea'], f['name']\n"
                             "print(h.ascent, h.descent, h.lineGap)\n"
                             "print(o.sTypoAscender, o.sTypoDescender, o.sTypoLineGap, o.usWinAscent, o.usWinDescent)\n"
                             "print(v.ascent, v.descent, v.lineGap)\n"
                             "for lang in (0x411, 0x409):\n"
                             "    print(*(n.getName(i, 3, 1, lang).toUnicode() for i in (0, 1, 5)), sep='|')\n"
                             "\" '" + path + "'",
                             output),
              0)
        << output;
    // A descent of 24 is stored as -24 in hhea and in sTypoDescender, but stays 24 in usWinDescent
    // and in vhea. The single version string appears under both languages.
    const std::string expected = "1000 -24 " + std::to_string(hheaGap) + "\n" +
                                 "1000 -24 " + std::to_string(typoGap) + " 1000 24\n" +
                                 "1000 24 " + std::to_string(vheaGap) + "\n" +
                                 "試験者|試験ゴシック|Version 3.25\n"
                                 "Tester|Test Gothic|Version 3.25\n";
    EXPECT_EQ(output, expected);
}
