// Opening real fonts: what opens, what is refused and with which message.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"
#include "support/ReadTables.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// The fonts are read from the places where the Linux packages install them, so these tests need
// those packages on the machine. Only the paths are kept here; what makes a font openable or not
// is told in the test that uses it.
const char *const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char *const kKonatu = "/usr/share/fonts/truetype/konatu/Konatu.ttf";
const char *const kWqy = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char *const kSawarabi = "/usr/share/fonts/truetype/sawarabi-gothic/sawarabi-gothic-medium.ttf";

// The document is built from the host, so host has to stay declared before doc: members are
// initialised in this order and destroyed in the reverse one.
struct Opened {
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc = std::make_unique<CKalmioDoc>(host);
    bool ok = false;
};

// Reads one font into a fresh document and hands back the document, its host and the result
// together. setUp runs before ReadFont, since an answer queued or a flag set afterwards would come
// too late for the reading. The file object ends with this call, so a test can look only at what
// the document has already loaded.
std::unique_ptr<Opened> Open(const std::string &path, const std::function<void(Opened &)> &setUp = {})
{
    auto opened = std::make_unique<Opened>();
    if (setUp)
        setUp(*opened);
    CDiskFile file(path, CDiskFile::modeRead);
    opened->ok = opened->doc->ReadFont(file);
    return opened;
}

std::vector<std::string> MessagesOf(const Opened &opened)
{
    std::vector<std::string> texts;
    for (const auto &m : opened.host.messages)
        texts.push_back(m.text);
    return texts;
}

TEST(FontReader, JapaneseFontOpensOnItsFirstCharacter)
{
    auto konatu = Open(kKonatu);
    ASSERT_TRUE(konatu->ok) << ::testing::PrintToString(MessagesOf(*konatu));
    const CKalmioDoc &doc = *konatu->doc;
    EXPECT_EQ(doc.m_nFontKind, FONT_JAPANESE);
    EXPECT_EQ(doc.m_nDispCodeKind, CODE_UNICODE);
    EXPECT_FALSE(doc.m_bSavable);  // another maker's font
    // U+3042 is the hiragana letter A, expected as the first character for a Japanese font. The
    // current edit record must hold that same code together with its glyph and outline.
    EXPECT_EQ(doc.m_nInitCode, 0x3042);
    const CCharData &record = doc.m_aEditRecord[doc.m_nCurRecord].m_charData;
    EXPECT_EQ(record.m_wCode, 0x3042);
    EXPECT_EQ(record.m_nCodeKind, CODE_UNICODE);
    EXPECT_EQ(record.m_wGlyphIndex, doc.GetGlyphIndex(0x3042, CODE_UNICODE, false));
    EXPECT_FALSE(record.m_aPoints.empty());
    EXPECT_FALSE(doc.m_strFamilyE.empty());
    EXPECT_FALSE(doc.m_strFamilyJ.empty());
    // Konatu's 'mort' is the vertical-forms layout: its pairs are read.
    EXPECT_EQ(doc.m_aVertPair.size(), 608u);
    EXPECT_FALSE(doc.m_bBinarySearchVertPairs);
    uint16_t comma = doc.GetGlyphIndex(0x3001, CODE_UNICODE, false);
    EXPECT_TRUE(doc.HasVerticalGlyph(comma));
    EXPECT_NE(doc.GetGlyphIndex(0x3001, CODE_UNICODE, true), comma);
    EXPECT_EQ(doc.GetGlyphIndex(0x3001, CODE_SJIS, false), 0);  // a Shift-JIS code below 0x100 is that byte
    // The ideographic comma is reached by three codes: U+3001, Shift-JIS 8141 and JIS 2122. All of
    // them have to end at the same glyph index.
    EXPECT_EQ(doc.GetGlyphIndex(0x8141, CODE_SJIS, false), comma);
    EXPECT_EQ(doc.GetGlyphIndex(0x2122, CODE_JIS, false), comma);
    EXPECT_EQ(konatu->host.glyphOpened, std::vector<bool>{false});
    EXPECT_EQ(konatu->host.progressPositions.back(), 100);
    // A depth of 0 means that each start of the wait cursor was matched by an end.
    EXPECT_EQ(konatu->host.waitCursorDepth, 0);
}

TEST(FontReader, FontsOfAKindNotSupportedAreRefused)
{
    // A (3, 10) cmap record is not supported.
    auto ipa = Open(kIpaGothic);
    EXPECT_FALSE(ipa->ok);
    EXPECT_EQ(MessagesOf(*ipa), std::vector<std::string>{"このﾌｧｲﾙ形式には対応していません。"});
    // The end of the wait cursor has to be the last event, so that a refusal does not leave the
    // cursor waiting.
    EXPECT_EQ(ipa->host.events.back(), "wait end");
}

TEST(FontReader, DamagedFontIsRefusedWithTheDamageMessage)
{
    // mona.ttf: loca is one entry short.
    auto mona = Open("/usr/share/fonts/truetype/mona/mona.ttf");
    EXPECT_FALSE(mona->ok);
    EXPECT_EQ(MessagesOf(*mona), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
    EXPECT_EQ(mona->host.waitCursorDepth, 0);
    // The position of this event is not fixed, because other events may follow it; the test asks
    // only that the progress display was closed at all.
    EXPECT_NE(std::find(mona->host.events.begin(), mona->host.events.end(), "progress end"), mona->host.events.end());
}

TEST(FontReader, CffCollectionIsNotTrueType)
{
    // The queued 0 answers the member dialog with the first member. The refusal therefore comes
    // after the choice, for a member whose outlines are CFF, and not from the collection as such.
    auto noto = Open("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                     [](Opened &o) { o.host.memberChoices.push_back(0); });
    EXPECT_FALSE(noto->ok);
    ASSERT_EQ(noto->host.memberLists.size(), 1u);
    EXPECT_GT(noto->host.memberLists[0].size(), 1u);
    EXPECT_EQ(MessagesOf(*noto), std::vector<std::string>{CKalmioDoc::kNotTrueTypeMessage});
}

TEST(FontReader, CollectionMembersByDialogNameAndIndex)
{
    // The dialog lists every member by its full name; cancelling fails silently.
    auto cancelled = Open(kWqy);
    EXPECT_FALSE(cancelled->ok);
    EXPECT_TRUE(cancelled->host.messages.empty());
    ASSERT_EQ(cancelled->host.memberLists.size(), 1u);
    const std::vector<std::string> names = cancelled->host.memberLists[0];
    ASSERT_EQ(names.size(), 3u);

    // Quiet documents take the member from the automation request: a name, an index
    // (beyond the members: the first), nothing else.
    struct Case {
        CollectionOpenOption option;
        int member;     // -1: the read fails
    };
    // The dialog and the request name a member in code page 932, as the font does.
    const std::string thirdName = names[2];
    ASSERT_FALSE(thirdName.empty());
    // The collection has three members, numbered 0 to 2. The third name gives 2 and index 1 gives
    // 1, while index 7 lies past the end and falls back to 0. An unknown name has no such fallback
    // and fails, as does an empty request.
    const Case cases[] = {{thirdName, 2}, {std::string("no such face"), -1}, {1, 1}, {7, 0}, {std::monostate{}, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        // wqy-zenhei has a (3, 10) cmap: the table reading still chooses the member.
        auto opened = Open(kWqy, [&](Opened &o) {
            o.doc->m_bQuiet = true;
            o.host.openOption = c.option;
        });
        // A quiet document must not show the dialog, whatever the request says. The result in ok
        // is not tested, because the member can be chosen rightly and the font still be refused
        // for its cmap.
        EXPECT_TRUE(opened->host.memberLists.empty());
        if (c.member < 0) {
            EXPECT_TRUE(opened->host.messages.empty());
        } else {
            EXPECT_EQ(opened->doc->m_nTtcIndex, c.member);
            EXPECT_FALSE(opened->doc->m_bSavable);
            EXPECT_EQ(opened->doc->GetMemberFullName(), names[c.member]);
        }
    }
}

// fontTools' map of a font's (platform, encoding) subtable: code to glyph id.
std::map<unsigned, unsigned> FontToolsCmap(const char *path, int platform, int encoding)
{
    // The script stands between double quotes for the shell and the path between single quotes for
    // Python, so the path may contain neither. The line breaks separate the Python statements. If
    // the font lacks the subtable, getcmap gives None and the script ends with an error.
    std::string command = std::string("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
                                      "f = TTFont('") + path + "', lazy=True)\n"
                          "for code, name in sorted(f['cmap'].getcmap(" + std::to_string(platform) + ", " +
                          std::to_string(encoding) + ").cmap.items()): print(code, f.getGlyphID(name))\"";
    std::map<unsigned, unsigned> map;
    FILE *pipe = popen(command.c_str(), "r");
    // An empty map is returned here, which the caller's check on the size turns into a failure.
    if (!pipe)
        return map;
    unsigned code, glyph;
    // Reading stops at the end of the output or at the first line that is not two numbers.
    while (fscanf(pipe, "%u %u", &code, &glyph) == 2)
        map[code] = glyph;
    EXPECT_EQ(pclose(pipe), 0);
    return map;
}

TEST(FontReader, KeptSubtablesMapEveryCodeAsFontToolsDoes)
{
    // sawarabi-gothic's (3, 2) subtable is format 2; ipag's (3, 1) one is format 4.
    struct Case {
        const char *path;
        int encoding;
        bool format2;
    };
    for (const Case &c : {Case{kSawarabi, 2, true}, Case{kIpaGothic, 1, false}}) {
        SCOPED_TRACE(c.path);
        CRecordingHost host;
        CKalmioDoc doc(host);
        CDiskFile file(c.path, CDiskFile::modeRead);
        // ReadTables is used instead of ReadFont because ipag is refused as a whole, yet its (3,
        // 1) subtable can still be compared.
        ReadTables(doc, file);
        const CMAP_TABLE &cmap = doc.m_cmap_tbl;
        int record = c.format2 ? cmap.format2.encodingRecord : cmap.format4.encodingRecord;
        // A negative index means that no such subtable was kept, so this has to be asserted before
        // the index is used.
        ASSERT_GE(record, 0);
        EXPECT_EQ(cmap.encodingRecords[record].platformID, 3);
        EXPECT_EQ(cmap.encodingRecords[record].encodingID, c.encoding);
        std::map<unsigned, unsigned> expected = FontToolsCmap(c.path, 3, c.encoding);
        ASSERT_GT(expected.size(), 100u);
        // The counter is wider than 16 bits on purpose: a uint16_t would wrap from 0xFFFF to 0 and
        // the loop would not end.
        for (unsigned code = 0; code < 0x10000; ++code) {
            auto found = expected.find(code);
            uint16_t glyph = c.format2 ? cmap.format2.Lookup(uint16_t(code)) : cmap.format4.Lookup(uint16_t(code));
            // A code that fontTools does not list must give glyph 0. The assertion stops at the
            // first difference, which avoids up to 65536 failures for one wrong table.
            ASSERT_EQ(glyph, found == expected.end() ? 0 : found->second) << std::hex << code;
        }
    }
}

}  // namespace
