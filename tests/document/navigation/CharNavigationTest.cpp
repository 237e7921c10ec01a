// Moving between characters: the previous and next character over the codes the font
// has, the gaiji area's bounds, the vertical forms, reusing a window that shows the
// character, and the codes of the open windows.
#include "document/KalmioDoc.h"
#include "document/navigation/CharNavigation.h"
#include "support/RecordingHost.h"
#include "support/SyntheticFont.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A font whose (3, 1) map gives each code a square glyph, padded with empty glyphs to
// numGlyphs; vertical lists the codes whose glyph has a vertical substitute.
std::string WriteNavigationFont(const CTempFolder &folder, const std::vector<uint16_t> &codes, size_t numGlyphs,
                                const std::vector<uint16_t> &vertical = {})
{
    FontOptions options;
    options.glyphs.push_back(CBytes());
    std::map<uint16_t, uint16_t> map;
    for (uint16_t code : codes) {
        map[code] = uint16_t(options.glyphs.size());
        options.glyphs.push_back(SquareGlyph());
    }
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (uint16_t code : vertical) {
        pairs.emplace_back(map.at(code), uint16_t(options.glyphs.size()));
        options.glyphs.push_back(SquareGlyph(400));
    }
    while (options.glyphs.size() < numGlyphs)
        options.glyphs.push_back(CBytes());
    options.cmap = {{3, 1, CmapFormat4(map)}};
    SyntheticFont font = MakeFont(options);
    if (!pairs.empty())
        font.Set("mort", Mort(pairs));
    const std::string path = folder.File("navigation.ttf");
    const std::vector<uint8_t> bytes = font.Build();
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// A document on such a font with one character window, whose character Show sets.
struct NavigationFont {
    NavigationFont(const std::vector<uint16_t> &codes, size_t numGlyphs, bool gaiji,
                   const std::vector<uint16_t> &vertical = {})
    {
        host.gaijiMode = gaiji;
        doc = std::make_unique<CKalmioDoc>(host);
        ok = doc->OnOpenDocument(WriteNavigationFont(folder, codes, numGlyphs, vertical));
        host.viewRecords = {doc->m_nCurRecord};
        host.activeRecord = doc->m_nCurRecord;
    }
    void Show(uint16_t code, int kind, bool vertical = false)
    {
        doc->OpenChar(false, code, kind, vertical);
        host.viewRecords = {doc->m_nCurRecord};
        host.activeRecord = doc->m_nCurRecord;
    }
    const CCharData &Current() const { return doc->m_aEditRecord[size_t(doc->m_nCurRecord)].m_charData; }

    CTempFolder folder;
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc;
    bool ok = false;
};

constexpr const char *kNoChar = "文字は存在しません。";
constexpr const char *kNoVerticalChar = "縦書き専用文字は存在しません。";

TEST(CharNavigation, NextAndPreviousStopAtTheEndsOfTheCodes)
{
    NavigationFont font({0x0041, 0x3042, 0xFFFD}, 8, false);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    doc.m_nInputCodeKind = CODE_UNICODE;

    font.Show(0x0041, CODE_UNICODE);
    ASSERT_TRUE(doc.FindNextChar(false));
    EXPECT_EQ(font.Current().m_wCode, 0x3042);
    EXPECT_EQ(font.Current().m_nCodeKind, CODE_UNICODE);
    font.host.activeRecord = doc.m_nCurRecord;
    ASSERT_TRUE(doc.FindNextChar(false));
    EXPECT_EQ(font.Current().m_wCode, 0xFFFD);
    font.host.activeRecord = doc.m_nCurRecord;

    // Past the last glyph: the message, FALSE, and the window keeps its character.
    const size_t records = doc.m_aEditRecord.size();
    EXPECT_FALSE(doc.FindNextChar(false));
    ASSERT_EQ(font.host.messages.size(), 1u);
    EXPECT_EQ(font.host.messages[0].text, kNoChar);
    EXPECT_EQ(doc.m_aEditRecord.size(), records);
    EXPECT_EQ(font.Current().m_wCode, 0xFFFD);

    font.Show(0x0041, CODE_UNICODE);
    EXPECT_FALSE(doc.FindPrevChar(false));
    // Quiet (automation): no message box.
    doc.m_bQuiet = true;
    EXPECT_FALSE(doc.FindPrevChar(false));
    EXPECT_EQ(font.host.messages.size(), 2u);
}

TEST(CharNavigation, StepsCountInTheInputCodeKind)
{
    // あ (82A0, U+3042) and ア (8341, U+30A2), and U+00A9, which Shift-JIS cannot hold.
    NavigationFont font({0x00A9, 0x3042, 0x30A2}, 8, false);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    doc.m_nInputCodeKind = CODE_SJIS;
    font.Show(0x3042, CODE_UNICODE);
    ASSERT_TRUE(doc.FindNextChar(false));
    EXPECT_EQ(font.Current().m_wCode, 0x8341);
    EXPECT_EQ(font.Current().m_nCodeKind, CODE_SJIS);
    font.Show(0x82A0, CODE_SJIS);
    EXPECT_FALSE(doc.FindPrevChar(false));  // © has no Shift-JIS code to be counted by
}

// In gaiji mode the steps keep to the user-defined area, whose Unicode end depends on the
// number of glyphs.
TEST(CharNavigation, GaijiStepsKeepToTheArea)
{
    const std::vector<uint16_t> codes{0xE000, 0xE001, 0xE756, 0xE757, 0xE758, 0xF8FF, 0xF900};
    struct Case {
        size_t glyphs;
        int kind;
        uint16_t from;
        bool forward;
        int reached;     // -1: none
    };
    const Case cases[] = {
        {1880, CODE_UNICODE, 0xE756, true, 0xE757},
        {1880, CODE_UNICODE, 0xE757, true, -1},         // E758 has a glyph but lies beyond
        {6400, CODE_UNICODE, 0xE757, true, 0xE758},
        {6400, CODE_UNICODE, 0xE758, true, 0xF8FF},
        {6400, CODE_UNICODE, 0xF8FF, true, -1},         // F900 lies beyond
        {1880, CODE_UNICODE, 0xE001, false, 0xE000},
        {1880, CODE_UNICODE, 0xE000, false, -1},
        {1880, CODE_SJIS, 0xF9FB, true, 0xF9FC},
        {1880, CODE_SJIS, 0xF9FC, true, -1},
        {1880, CODE_SJIS, 0xF040, false, -1},
    };
    for (const Case &c : cases) {
        NavigationFont font(codes, c.glyphs, true);
        ASSERT_TRUE(font.ok);
        CKalmioDoc &doc = *font.doc;
        doc.m_nInputCodeKind = c.kind;
        font.Show(c.from, c.kind);
        const std::optional<uint16_t> step = CCharNavigation(doc).FindStep(c.from, c.kind, false, false, c.forward);
        EXPECT_EQ(step ? int(*step) : -1, c.reached) << std::hex << c.glyphs << " " << c.from << " " << c.forward;
        EXPECT_EQ(c.forward ? doc.CanFindNextChar() : doc.CanFindPrevChar(), c.reached != -1)
            << std::hex << c.glyphs << " " << c.from;
    }
}

TEST(CharNavigation, GaijiStepsAreNotOfferedInJis)
{
    NavigationFont font({0xE000, 0xE001}, 1880, true);
    ASSERT_TRUE(font.ok);
    font.doc->m_nInputCodeKind = CODE_JIS;
    EXPECT_FALSE(font.doc->CanFindNextChar());
    EXPECT_FALSE(font.doc->CanFindPrevChar());
    font.host.gaijiMode = false;
    EXPECT_TRUE(font.doc->CanFindNextChar());
}

// With the vertical form shown, the steps go through the vertical-form table; Shift,
// Ctrl and Alt held (or the ini switch) scan every code for a vertical substitute.
TEST(CharNavigation, VerticalStepsFollowTheVerticalFormTable)
{
    // 'A' has a substitute but is no vertical-form character; 、 and 。 are.
    NavigationFont font({0x0041, 0x3001, 0x3002, 0x3042}, 12, false, {0x0041, 0x3001, 0x3002});
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    doc.m_nInputCodeKind = CODE_UNICODE;
    CCharNavigation navigation(doc);
    EXPECT_EQ(navigation.FindStep(0x0020, CODE_UNICODE, true, false, true), 0x3001);
    EXPECT_EQ(navigation.FindStep(0x0020, CODE_UNICODE, true, true, true), 0x0041);
    EXPECT_EQ(navigation.FindStep(0x3001, CODE_UNICODE, true, false, true), 0x3002);
    EXPECT_EQ(navigation.FindStep(0x3001, CODE_UNICODE, true, false, false), std::nullopt);
    EXPECT_EQ(navigation.FindStep(0x3001, CODE_UNICODE, true, true, false), 0x0041);

    font.Show(0x3001, CODE_UNICODE, true);
    ASSERT_TRUE(doc.FindNextChar(false));
    EXPECT_EQ(font.Current().m_wCode, 0x3002);
    EXPECT_TRUE(font.Current().m_bVertical);
    font.host.activeRecord = doc.m_nCurRecord;
    EXPECT_FALSE(doc.FindNextChar(false));
    EXPECT_EQ(font.host.messages.back().text, kNoVerticalChar);
    font.host.shiftCtrlAlt = true;
    font.Show(0x3001, CODE_UNICODE, true);
    ASSERT_TRUE(doc.FindPrevChar(false));
    EXPECT_EQ(font.Current().m_wCode, 0x0041);
}

TEST(ActivateOrOpenChar, AWindowThatShowsTheCharacterIsReused)
{
    NavigationFont font({0x0041, 0x3042, 0x3044}, 8, false, {0x3042});
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    CRecordingHost &host = font.host;
    font.Show(0x3042, CODE_UNICODE);
    const int hiragana = doc.m_nCurRecord;
    doc.OpenChar(true, 0x3044, CODE_UNICODE, false);
    host.viewRecords = {hiragana, doc.m_nCurRecord};
    host.activeRecord = doc.m_nCurRecord;
    const size_t records = doc.m_aEditRecord.size();
    host.events.clear();

    // あ by its Shift-JIS code: the first window is brought to the top and takes the code.
    doc.ActivateOrOpenChar(true, 0x82A0, CODE_SJIS, false);
    EXPECT_EQ(host.events, (std::vector<std::string>{"activate view 0"}));
    EXPECT_EQ(doc.m_aEditRecord.size(), records);
    EXPECT_EQ(doc.m_nCurRecord, hiragana);
    EXPECT_EQ(doc.m_aEditRecord[size_t(hiragana)].m_charData.m_wCode, 0x82A0);
    EXPECT_EQ(doc.m_aEditRecord[size_t(hiragana)].m_charData.m_nCodeKind, CODE_SJIS);

    // Its vertical form is another character and opens a window of its own.
    host.events.clear();
    doc.ActivateOrOpenChar(true, 0x3042, CODE_UNICODE, true);
    EXPECT_EQ(host.events, (std::vector<std::string>{"new window", "glyph opened"}));
    EXPECT_TRUE(font.Current().m_bVertical);
}

TEST(ActivateOrOpenChar, CodesThatDoNotConvertNeverMatch)
{
    NavigationFont font({0x0041, 0x3042}, 8, false);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    doc.m_nDispCodeKind = CODE_SJIS;
    // Two characters Shift-JIS has no code for: both convert to 0.
    font.Show(0x00A9, CODE_UNICODE);
    font.host.events.clear();
    doc.ActivateOrOpenChar(false, 0x00AE, CODE_UNICODE, false);
    EXPECT_EQ(font.host.events, (std::vector<std::string>{"glyph opened active"}));
    EXPECT_EQ(font.Current().m_wCode, 0x00AE);
}

TEST(GetOpenCodes, EveryViewInViewOrderInTheKindAsked)
{
    NavigationFont font({0x0041, 0x3042}, 8, false);
    ASSERT_TRUE(font.ok);
    CKalmioDoc &doc = *font.doc;
    font.Show(0x3042, CODE_UNICODE);
    const int hiragana = doc.m_nCurRecord;
    font.Show(0x0041, CODE_UNICODE);
    font.host.viewRecords = {hiragana, doc.m_nCurRecord, hiragana};
    std::vector<uint16_t> codes{1, 2};
    struct Case {
        int kind;
        std::vector<uint16_t> codes;
    };
    for (const Case &c : {Case{CODE_UNICODE, {0x3042, 0x41, 0x3042}}, Case{CODE_SJIS, {0x82A0, 0x41, 0x82A0}},
                          Case{CODE_JIS, {0x2422, 0x41, 0x2422}}, Case{CODE_CHAR, {0x82A0, 0x41, 0x82A0}}}) {
        doc.GetOpenCodes(codes, c.kind);
        EXPECT_EQ(codes, c.codes) << c.kind;
    }
}

} // namespace

namespace {

// The face the gaiji picker shows: the face the file is linked to, whether the main
// window names it or only the link that opened the file does.
TEST(GaijiPreviewFace, TheLinkedFaceFirst)
{
    CRecordingHost host;
    CKalmioDoc doc(host);
    host.eudcLinkFace = "IPAGothic";
    EXPECT_EQ(doc.ChooseGaijiPreviewFace(), "IPAGothic");
    host.eudcLinkFace.clear();
    doc.m_strLinkedFace = "IPAPGothic";
    EXPECT_EQ(doc.GaijiLinkLabel(), "IPAPGothic");
    EXPECT_EQ(doc.ChooseGaijiPreviewFace(), "IPAPGothic");
    doc.m_strLinkedFace = "SystemDefaultEUDCFont";
    EXPECT_EQ(doc.GaijiLinkLabel(), "Windows標準");
    EXPECT_TRUE(host.notices.empty());
}

} // namespace
