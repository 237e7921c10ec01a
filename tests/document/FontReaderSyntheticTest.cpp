// Opening fonts built in code: directory, names, savable decision, damage.
#include "document/ByteFile.h"
#include "document/KalmioDoc.h"
#include "document/OwnFont.h"
#include "support/SyntheticFont.h"
#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// A Japanese font the reader accepts: U+3042 is glyph 1.
FontOptions SupportedFont()
{
    FontOptions o;
    o.glyphs = {SquareGlyph(), SquareGlyph(300), SquareGlyph()};
    o.cmap = {{3, 1, CmapFormat4({{0x3042, 1}, {0x41, 2}})}};
    o.names = {{3, 1, 1033, 4, Utf16Be("Test Font")}, {3, 1, 1033, 0, Utf16Be("(c) Test")}};
    return o;
}

struct ReadResult {
    // The host has to stay above the document: members are initialised in order of declaration,
    // and the document receives the host in its constructor.
    CRecordingHost host;
    std::unique_ptr<CKalmioDoc> doc = std::make_unique<CKalmioDoc>(host);
    bool ok = false;
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto &m : host.messages)
            texts.push_back(m.text);
        return texts;
    }
};

// Gaiji mode is set before reading because it affects how the font opens. The memory file ends
// with this function, so a test that opens further characters afterwards must first give the
// document a path to read from.
std::unique_ptr<ReadResult> ReadBytes(std::vector<uint8_t> bytes, bool gaiji = false)
{
    auto result = std::make_unique<ReadResult>();
    result->host.gaijiMode = gaiji;
    CMemFile file(std::move(bytes));
    result->ok = result->doc->ReadFont(file);
    return result;
}

TEST(FontReaderSynthetic, SniffRefusesOtherFormats)
{
    std::vector<uint8_t> font = MakeFont(SupportedFont()).Build();
    for (const char *tag : {"true", "OTTO", "ttcg"}) {
        std::vector<uint8_t> bytes = font;
        // Replaces the four version bytes at the start and leaves the rest a valid font, so the
        // refusal can come from the tag alone.
        std::memcpy(bytes.data(), tag, 4);
        auto r = ReadBytes(bytes);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kNotTrueTypeMessage});
    }
    EXPECT_EQ(ReadBytes({})->Messages(), std::vector<std::string>{CKalmioDoc::kNotTrueTypeMessage});
}

TEST(FontReaderSynthetic, AFontWithoutGlyphOutlinesIsNotTrueType)
{
    SyntheticFont font = MakeFont(SupportedFont());
    font.Remove("glyf");
    auto r = ReadBytes(font.Build());
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kNotTrueTypeMessage});
}

TEST(FontReaderSynthetic, EveryTruncationIsRefusedCleanly)
{
    std::vector<uint8_t> font = MakeFont(SupportedFont()).Build();
    // The whole font must open first; otherwise the refusals below would prove nothing about the
    // missing bytes.
    ASSERT_TRUE(ReadBytes(font)->ok);
    for (size_t length = 0; length < font.size(); ++length) {
        SCOPED_TRACE(length);
        auto r = ReadBytes(std::vector<uint8_t>(font.begin(), font.begin() + length));
        ASSERT_FALSE(r->ok);
        ASSERT_EQ(r->host.messages.size(), 1u);
        std::string text = r->host.messages[0].text;
        EXPECT_TRUE(text == CKalmioDoc::kNotTrueTypeMessage || text == CKalmioDoc::kDamagedFontMessage) << text;
        // A refusal leaves the reader early, and the wait cursor must be restored on that path
        // too.
        EXPECT_EQ(r->host.waitCursorDepth, 0);
    }
}

TEST(FontReaderSynthetic, CountsThatReachPastTheirTableAreDamage)
{
    struct Case {
        const char *tag;
        size_t at;          // byte of the table to overwrite
        uint16_t value;
    };
    // Offsets count from the start of the table. In name, a 6-byte header and 10 bytes into the
    // first record lead to 16. In cmap, a 4-byte header and one 8-byte record put the subtable at
    // 12, with segCountX2 six bytes further. A format 4 subtable takes 16 bytes plus four times
    // that value, so 10 calls for 56 bytes.
    const Case cases[] = {
        {"maxp", 4, 60000},     // numGlyphs: loca and hmtx too short
        {"hhea", 34, 9},        // numberOfHMetrics beyond hmtx
        {"name", 2, 500},       // record count
        {"name", 16, 700},      // a string's offset
        {"cmap", 18, 0x1006},   // a subtable's segCountX2: segments beyond its length
        {"cmap", 18, 10},       // segments that leave no room for idRangeOffset
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.at));
        SyntheticFont font = MakeFont(SupportedFont());
        CBytes *table = font.Find(c.tag);
        // Font tables are big-endian, so the high byte goes first.
        table->data[c.at] = uint8_t(c.value >> 8);
        table->data[c.at + 1] = uint8_t(c.value);
        auto r = ReadBytes(font.Build());
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
    }
}

TEST(FontReaderSynthetic, DirectoryKeepsFortyRecordsAndLaterDuplicatesWin)
{
    SyntheticFont font = MakeFont(SupportedFont());     // ten tables
    // A copy, because adding tables below may move the one that Find points to.
    CBytes post = *font.Find("post");
    // Ten tables and these 29 make 39, which places the second post at index 39, the last record
    // kept.
    for (int i = 0; i < 29; ++i)
        font.tables.emplace_back("x" + std::to_string(100 + i), CBytes().U32(uint32_t(i)));
    CBytes latePost = post;
    // Bytes 4 to 7 of post hold the angle, so changing the lowest one makes it read 0x77 and shows
    // which of the two tables was used.
    latePost.data[7] = 0x77;    // italicAngle tells the two apart
    font.tables.emplace_back("post", latePost);     // the 40th record
    font.tables.emplace_back("DSIG", CBytes().U32(1));    // the 41st: not read
    for (int i = 0; i < 4; ++i)
        font.tables.emplace_back("y" + std::to_string(100 + i), CBytes().U32(0));
    ASSERT_EQ(font.tables.size(), 45u);
    CRecordingHost host;
    CKalmioDoc doc(host);
    CMemFile file(font.Build());
    // The steps of opening are called singly so that the state between them can be checked. Each
    // relies on the one before: the directory is read with the table count, already limited to 40,
    // that the offset table left behind.
    doc.SniffFontFile(file);
    doc.ReadOffsetTable(file);
    EXPECT_EQ(doc.m_offset_tbl.numTables, 40);
    ASSERT_EQ(doc.ReadTableDirectory(file), 0);
    EXPECT_EQ(doc.m_table_dir.records.size(), 40u);
    EXPECT_FALSE(doc.HasTable(TBL_DSIG));
    EXPECT_EQ(doc.m_table_dir.index[TBL_POST], 39);
    doc.ReadPost(file);
    EXPECT_EQ(doc.m_post_tbl.italicAngle, 0x77u);
    // The records without a known tag are bounds-checked too.
    EXPECT_TRUE(doc.CheckTableBounds(file));
    // Record 20 is one of the added tables with unknown tags. A length equal to the whole file
    // must overrun it, since the table doesn't start at byte 0.
    doc.m_table_dir.records[20].length = uint32_t(file.GetLength());
    EXPECT_FALSE(doc.CheckTableBounds(file));
}

TEST(FontReaderSynthetic, FontStringsFollowTheirRecords)
{
    auto japanese = [](const std::vector<uint8_t> &utf16) { return NameEntry{3, 1, 1041, 4, utf16}; };
    // 300 times U+3042 in UTF-16, 600 bytes in all, to go beyond the limit on stored strings.
    const std::vector<uint8_t> hiragana600 = [] {
        std::vector<uint8_t> s;
        for (int i = 0; i < 300; ++i)
            s.push_back(0x30), s.push_back(0x42);
        return s;
    }();
    struct Case {
        std::vector<NameEntry> names;
        std::string familyJ, familyE, copyrightJ, copyrightE, version;
    };
    const std::string a511(511, 'A');
    // The same character takes two bytes in Shift_JIS. 255 of them fill 510 bytes; one more would
    // need 512, over the limit of 511, and half a character must not be kept.
    std::string hiragana510;
    for (int i = 0; i < 255; ++i)
        hiragana510 += "\x82\xA0";
    const Case cases[] = {
        // No Japanese records: the English strings serve both.
        {{{3, 1, 1033, 4, Utf16Be("Eng")}, {3, 1, 1033, 0, Utf16Be("C1")}, {3, 1, 1033, 0, Utf16Be("C2")},
          {3, 1, 1033, 5, Utf16Be("1.0")}},
         "Eng", "Eng", "C2", "C2", "1.0"},
        {{japanese(Utf16Be("Jpn")), {3, 1, 1033, 4, Utf16Be("Eng")}, {3, 1, 1041, 0, Utf16Be("JC")},
          {3, 1, 1041, 5, Utf16Be("J1")}, {3, 1, 1033, 5, Utf16Be("E1")}},
         "Jpn", "Eng", "JC", "JC", "J1"},     // any language's copyright serves English
        // Without a (3, 1033) full name: the Macintosh one as stored, else any Windows one.
        {{{1, 0, 0, 4, {'M', 'a', 'c'}}, {1, 0, 0, 5, {'v', '2'}}, {3, 1, 1031, 4, Utf16Be("Deu")}},
         "Mac", "Mac", "", "", "v2"},
        {{{3, 1, 1031, 4, Utf16Be("Deu")}, {3, 1, 1031, 0, Utf16Be("DC")}}, "Deu", "Deu", "DC", "DC", ""},
        // A first match that converts to nothing gives way to the next matching record.
        {{japanese({}), japanese(Utf16Be("Jpn")), {3, 1, 1033, 4, Utf16Be("Eng")}}, "Jpn", "Eng", "", "", ""},
        // The English version is read whether or not an English full name exists.
        {{{1, 0, 0, 4, {'M', 'a', 'c'}}, {1, 0, 0, 5, {'v', '2'}}, {3, 1, 1033, 5, Utf16Be("E5")}},
         "Mac", "Mac", "", "", "E5"},
        // Strings end at their first zero byte and keep at most 511 bytes, whole characters.
        {{{1, 0, 0, 4, {'a', 0, 'b'}}}, "a", "a", "", "", ""},
        {{{1, 0, 0, 4, std::vector<uint8_t>(600, 'A')}}, a511, a511, "", "", ""},
        {{japanese(hiragana600)}, hiragana510, hiragana510, "", "", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        CRecordingHost host;
        CKalmioDoc doc(host);
        SyntheticFont font = MakeFont(SupportedFont());
        font.Set("name", Name(c.names));
        CMemFile file(font.Build());
        doc.SniffFontFile(file);
        doc.ReadOffsetTable(file);
        doc.ReadTableDirectory(file);
        doc.ReadName(file);
        // Takes no file: it chooses from what ReadName has stored in the document, so it has to
        // come after it.
        doc.ChooseFontStrings();
        EXPECT_EQ(doc.m_strFamilyJ, c.familyJ);
        EXPECT_EQ(doc.m_strFamilyE, c.familyE);
        EXPECT_EQ(doc.m_strCopyrightJ, c.copyrightJ);
        EXPECT_EQ(doc.m_strCopyrightE, c.copyrightE);
        EXPECT_EQ(doc.m_strVersion, c.version);
        for (const auto &record : doc.m_name_tbl.records)
            EXPECT_LE(record.length, 512);
    }
}

TEST(FontReaderSynthetic, OnlyTheProgramsOwnFontsAreSavable)
{
    auto own = [] {
        FontOptions o = SupportedFont();
        o.vendor = kOwnVendorID;
        o.fontRevision = kOwnFontRevision;
        return o;
    };
    auto ownFont = MakeFont(own());
    {
        auto r = ReadBytes(ownFont.Build());
        ASSERT_TRUE(r->ok) << testing::PrintToString(r->Messages());
        EXPECT_TRUE(r->doc->m_bSavable);
    }
    FontOptions edge = own();
    // The highest revision still counts as the program's own; one more, in the cases below,
    // doesn't.
    edge.fontRevision = kOwnRevisionMax;
    EXPECT_TRUE(ReadBytes(MakeFont(edge).Build())->doc->m_bSavable);
    struct Case {
        const char *what;
        // A case can alter the options, which must be settled before the font is made, or leave
        // tables in the second argument to be applied to the finished font. An empty table there
        // means that the table is to be removed.
        std::function<void(FontOptions &, SyntheticFont &)> change;
        bool gaiji = false;
    };
    const Case cases[] = {
        {"vendor", [](FontOptions &o, SyntheticFont &) { o.vendor = "KLMO"; }},
        {"revision", [](FontOptions &o, SyntheticFont &) { o.fontRevision = kOwnRevisionMax + 1; }},
        {"DSIG", [](FontOptions &, SyntheticFont &f) { f.Set("DSIG", CBytes().U32(1).U32(0)); }},
        {"no OS/2", [](FontOptions &, SyntheticFont &f) { f.Set("OS/2", CBytes()); }},
        {"gaiji table count", [](FontOptions &, SyntheticFont &) {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FontOptions o = own();
        // Only collects the tables a case asks for and is never built itself.
        SyntheticFont probe;
        c.change(o, probe);
        SyntheticFont font = MakeFont(o);
        for (auto &[tag, bytes] : probe.tables) {
            if (bytes.Size() == 0)
                font.Remove(tag);
            else
                font.Set(tag, bytes);
        }
        if (c.gaiji) {
            // A gaiji file opens on its first user-area character.
            FontOptions g = o;
            g.cmap = {{3, 1, CmapFormat4({{0xE000, 1}})}};
            // Makes the font anew from the options, so table changes applied above are lost; the
            // one gaiji case has none.
            font = MakeFont(g);
        }
        auto r = ReadBytes(font.Build(), c.gaiji);
        // Not being savable is no error: each of these fonts must still open.
        ASSERT_TRUE(r->ok) << testing::PrintToString(r->Messages());
        EXPECT_FALSE(r->doc->m_bSavable);
    }
}

TEST(FontReaderSynthetic, OriginalOS2VersionZeroTakesItsMetricsFromHhea)
{
    // The original version 0 of 68 bytes ends after usLastCharIndex.
    auto withOS2 = [](uint16_t version, size_t length) {
        FontOptions o = SupportedFont();
        o.vendor = kOwnVendorID;
        o.fontRevision = kOwnFontRevision;
        SyntheticFont font = MakeFont(o);
        CBytes *os2 = font.Find("OS/2");
        // At 68 bytes the table ends just before the typographic and Windows metrics, which is why
        // ascent and descent have to be found elsewhere.
        os2->data.resize(length);
        os2->data[0] = uint8_t(version >> 8), os2->data[1] = uint8_t(version);
        return font.Build();
    };
    std::vector<uint8_t> bytes = withOS2(0, 68);
    CRecordingHost host;
    CKalmioDoc doc(host);
    CMemFile file(bytes);
    ASSERT_TRUE(doc.ReadFont(file)) << (host.messages.empty() ? "" : host.messages[0].text);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(doc.m_OS2_tbl.usLastCharIndex, 0xFFFF);
    EXPECT_EQ(std::memcmp(doc.m_OS2_tbl.achVendID, kOwnVendorID, 4), 0);
    // From hhea come 880 and -120. The document keeps the descent as a positive 120, while the
    // OS/2 field keeps the sign.
    EXPECT_EQ(doc.m_nAscent, 880);
    EXPECT_EQ(doc.m_nDescent, 120);
    EXPECT_EQ(doc.m_OS2_tbl.sTypoDescender, -120);
    // Vendor and revision are the program's own here, so the short table alone makes the font
    // unsavable.
    EXPECT_FALSE(doc.m_bSavable);
    // Its writer puts back the 68 bytes and nothing after them.
    doc.WriteOS2(file);
    EXPECT_EQ(file.GetBytes(), bytes);

    // The same version with 78 bytes has room for the Windows ascent, and that 900 is preferred to
    // the 880 of hhea.
    EXPECT_EQ(ReadBytes(withOS2(0, 78))->doc->m_nAscent, 900);  // the usWinAscent of the table
    // 67 bytes is one short of the smallest table accepted, and version 1 needs 86 bytes, so 78
    // are too few for it.
    for (auto [version, length] : {std::pair{0, 67}, {1, 78}}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(ReadBytes(withOS2(uint16_t(version), size_t(length)))->Messages(),
                  std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
    }
}

TEST(FontReaderSynthetic, CollectionMembers)
{
    auto member = [](const char *english, bool windowsName) {
        FontOptions o = SupportedFont();
        o.vendor = kOwnVendorID;
        o.fontRevision = kOwnFontRevision;
        o.names = {{windowsName ? 3u : 1u, 1, 1033, 4, windowsName ? Utf16Be(english) : std::vector<uint8_t>{'M'}}};
        return MakeFont(o);
    };
    {
        auto r = std::make_unique<ReadResult>();
        // Queued before reading, because the reader asks for a member in the middle of ReadFont.
        // Members count from 0, so 1 is "Second".
        r->host.memberChoices.push_back(1);
        SyntheticFont japanese = member("Japanese", true);
        japanese.Set("name", Name({{3, 1, 1041, 4, {0x30, 0x42, 0x4E, 0x00}}}));
        CMemFile file(BuildCollection({member("First", true), member("Second", true), member("", false), japanese}));
        ASSERT_TRUE(r->doc->ReadFont(file)) << testing::PrintToString(r->Messages());
        EXPECT_EQ(r->host.memberLists,
                  (std::vector<std::vector<std::string>>{{"First", "Second", "????", "\x82\xA0\x88\xEA"}}));  // あ一
        EXPECT_EQ(r->doc->m_nTtcIndex, 1);
        EXPECT_EQ(r->doc->m_strFamilyE, "Second");
        EXPECT_FALSE(r->doc->m_bSavable);  // a collection, though made by the program
    }
    // A member whose table reaches beyond the file: the damage message, no dialog.
    SyntheticFont damaged = member("Second", true);
    std::vector<uint8_t> bytes = BuildCollection({member("First", true), damaged});
    bytes.resize(bytes.size() - 8);
    auto r = ReadBytes(bytes);
    EXPECT_FALSE(r->ok);
    // The first member is intact, yet no list is offered: the members are checked before the user
    // is asked.
    EXPECT_TRUE(r->host.memberLists.empty());
    EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});

    // A collection of no fonts is damaged too: no empty chooser, in a dialog or quietly.
    for (bool quiet : {false, true}) {
        auto empty = std::make_unique<ReadResult>();
        empty->doc->m_bQuiet = quiet;
        // The tag, version 1.0 and a font count of zero, 12 bytes in all.
        CMemFile file(std::vector<uint8_t>{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(empty->doc->ReadFont(file));
        EXPECT_TRUE(empty->host.memberLists.empty());
        EXPECT_EQ(empty->Messages(), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
    }
}

TEST(FontReaderSynthetic, FirstCharacterMetricLinesAndLocks)
{
    // A proportional Japanese font without vhea: lines at ascent and descent, all locked
    // but the width of a letter that is not an ideograph.
    FontOptions o = SupportedFont();
    // U+4E00 and the letter A share glyph 2, so the different width locks checked at the end can
    // only come from the character codes.
    o.cmap = {{3, 1, CmapFormat4({{0x3042, 1}, {0x41, 2}, {0x4E00, 2}})}};
    o.hmtx = {{1000, 0}, {640, 20}, {500, 10}};
    auto r = ReadBytes(MakeFont(o).Build());
    ASSERT_TRUE(r->ok);
    CKalmioDoc &doc = *r->doc;
    const CCharData &first = doc.m_aEditRecord[0].m_charData;
    EXPECT_EQ(first.m_nTopLine, 900);
    EXPECT_EQ(first.m_nBottomLine, 200);
    // The font opens on U+3042, glyph 1, although A has the lower code. Its advance is 640, and
    // the vertical centre is half of that, 320.
    EXPECT_EQ(first.m_nAdvanceWidth, 640);
    EXPECT_EQ(first.m_nVertCenter, 320);
    EXPECT_TRUE(first.m_bLockTopBottom);
    EXPECT_TRUE(first.m_bLockCenter);
    EXPECT_FALSE(first.m_bLockWidth);
    CGlyphEditState ideograph, letter;
    doc.SetupCharMetrics(ideograph, 0x4E00, CODE_UNICODE, false, 900, 500);
    doc.SetupCharMetrics(letter, 0x41, CODE_UNICODE, false, 900, 500);
    EXPECT_TRUE(ideograph.m_charData.m_bLockWidth);
    EXPECT_FALSE(letter.m_charData.m_bLockWidth);
}

TEST(FontReaderSynthetic, MalformedFirstGlyphStillOpensTheFont)
{
    FontOptions o = SupportedFont();
    o.glyphs[1] = CBytes().S16(1).S16(0);   // header cut short
    // The glyph now has 6 bytes, while a glyph header alone takes 10.
    o.glyphs[1].Zeros(2);
    auto r = ReadBytes(MakeFont(o).Build());
    // Damage within one glyph is reported but doesn't refuse the font, unlike damage to a table;
    // the character just opens without points.
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
    EXPECT_TRUE(r->doc->m_aEditRecord[0].m_charData.m_aPoints.empty());
}

TEST(FontReaderSynthetic, AMalformedCharacterOpensOnTheAscentNotOnItsDamagedHeader)
{
    // A header that claims a top of 5000, then end points that decrease.
    CBytes damaged;
    // Two contours, a box from 0, 0 to 9, 5000, end points 3 and 2, and no instructions. The
    // header can be read in full, so its top could be taken by mistake before the end points prove
    // wrong.
    damaged.S16(2).S16(0).S16(0).S16(9).S16(5000).U16(3).U16(2).U16(0);
    FontOptions o = SupportedFont();
    o.glyphs.push_back(damaged);
    o.cmap = {{3, 1, CmapFormat4({{0x3042, 1}, {0x41, 2}, {0x42, 3}})}};
    SyntheticFont font = MakeFont(o);
    CBytes vhea, vmtx;
    // The count of 4 closes the 36-byte vhea and matches the four vmtx entries, one per glyph,
    // each with an advance of 1000 and a top bearing of 100.
    vhea.U32(0x00011000).Zeros(30).U16(4);
    for (int g = 0; g < 4; ++g)
        vmtx.U16(1000).S16(100);
    font.Set("vhea", vhea);
    font.Set("vmtx", vmtx);
    const std::vector<uint8_t> bytes = font.Build();
    CTempFolder folder;
    WriteBytes(folder.File("damaged.ttf"), std::string(bytes.begin(), bytes.end()));

    auto r = ReadBytes(bytes);
    ASSERT_TRUE(r->ok);
    // Opening another character reads the font again from this path, so the same bytes were
    // written to disk above.
    r->doc->m_strFontPath = folder.File("damaged.ttf");
    r->doc->OpenChar(false, 0x42, CODE_UNICODE, false);
    const CCharData &opened = r->doc->m_aEditRecord[size_t(r->doc->m_nCurRecord)].m_charData;
    EXPECT_EQ(opened.m_wCode, 0x42);
    EXPECT_TRUE(opened.m_aPoints.empty());
    // The top line is the top of the glyph plus its bearing of 100. With the damaged header it
    // would be 5100; the ascent stands in for the top instead.
    EXPECT_EQ(opened.m_nTopLine, r->doc->m_nAscent + 100);
    // One message in all: the font opened quietly on the sound U+3042, and the report came with
    // the damaged character.
    EXPECT_EQ(r->Messages(), std::vector<std::string>{CKalmioDoc::kDamagedFontMessage});
}

}  // namespace
