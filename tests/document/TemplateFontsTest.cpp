// The generated template fonts: the marks of the program's own fonts, the layout the
// writer relies on, the character set of each kind, and the independent validators.
#include "FontFiles.h"
#include "FontValidators.h"

#include "document/ByteFile.h"
#include "document/OwnFont.h"
#include "document/StemFontProgram.h"
#include "document/tables/CmapTable.h"
#include "document/tables/HeadTable.h"
#include "document/tables/MaxpTable.h"
#include "document/tables/MortTable.h"
#include "document/tables/NameTable.h"
#include "document/tables/OS2Table.h"
#include "document/tables/SfntDirectory.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The table must be in the directory, since the result of Find is dereferenced at once. The font
// is left positioned where Read stopped, which the check of the mort pairs depends on.
template <class Table>
Table ReadTable(CMemFile &font, const TABLE_DIRECTORY &dir, KnownTable which)
{
    Table table;
    font.Seek(dir.Find(which)->offset, CByteFile::begin);
    table.Read(font);
    return table;
}

class TemplateFonts : public testing::TestWithParam<TemplateFont> {};

TEST_P(TemplateFonts, AreTheProgramsOwnAndLaidOutForTheWriter)
{
    const TemplateFont &t = GetParam();
    CMemFile font(LoadFile(TemplatePath(t.file)));
    // The sfnt header alone takes 12 bytes, so a file no longer than that has no table records to
    // check.
    ASSERT_GT(font.GetLength(), 12u);
    OFFSET_TABLE offsets;
    offsets.Read(font);
    EXPECT_EQ(offsets.sfntVersion, 0x00010000u);
    TABLE_DIRECTORY dir;
    dir.Read(font, offsets.numTables);

    // Only known tables, sorted by tag, glyf last in the file, reaching its end.
    const TABLE_RECORD *glyf = dir.Find(TBL_GLYF);
    ASSERT_NE(glyf, nullptr);
    // With glyf at the very end, glyph data can grow without moving the offset of another table.
    EXPECT_EQ(glyf->offset + glyf->length, font.GetLength());
    for (size_t i = 0; i < dir.records.size(); ++i) {
        const TABLE_RECORD &r = dir.records[i];
        EXPECT_NE(FindKnownTable(r.tag), TBL_COUNT) << std::string(r.tag, r.tag + 4);
        // A digital signature covers the font's contents and would no longer match once glyphs are
        // written into it.
        EXPECT_NE(FindKnownTable(r.tag), TBL_DSIG);
        if (i > 0) {
            // Tags are four bytes with no terminator, so the strings are built from a range. The
            // strict comparison also rules out two records with the same tag.
            EXPECT_LT(std::string(dir.records[i - 1].tag, dir.records[i - 1].tag + 4),
                      std::string(r.tag, r.tag + 4));
        }
        if (&r != glyf) {
            EXPECT_LE(r.offset + r.length, glyf->offset);
        }
    }
    if (t.kind == TemplateKind::Gaiji) {
        // The count is asserted first because the loop indexes kOwnGaijiTables by record number.
        ASSERT_EQ(int(dir.records.size()), kOwnGaijiTableCount);
        for (size_t i = 0; i < dir.records.size(); ++i)
            EXPECT_EQ(std::string(dir.records[i].tag, dir.records[i].tag + 4), kOwnGaijiTables[i]);
    }
    // Comparing for equality tests both directions: a Japanese template must have these four
    // tables and the other kinds must lack them.
    EXPECT_EQ(dir.Has(TBL_VHEA), t.kind == TemplateKind::Japanese);
    EXPECT_EQ(dir.Has(TBL_VMTX), t.kind == TemplateKind::Japanese);
    EXPECT_EQ(dir.Has(TBL_MORT), t.kind == TemplateKind::Japanese);
    EXPECT_EQ(dir.Has(TBL_GSUB), t.kind == TemplateKind::Japanese);

    // The own-file marks.
    const auto head = ReadTable<HEAD_TABLE>(font, dir, TBL_HEAD);
    EXPECT_TRUE(IsOwnFontRevision(head.fontRevision));
    EXPECT_EQ(head.unitsPerEm, 1024);
    // Format 1 means 32-bit loca offsets, which is why loca is read below in units of four bytes.
    EXPECT_EQ(head.indexToLocFormat, 1);
    const auto os2 = ReadTable<OS2_TABLE>(font, dir, TBL_OS2);
    EXPECT_TRUE(IsOwnVendorID(os2.achVendID));
    // This PANOSE byte is the proportion, where 9 stands for monospaced.
    EXPECT_EQ(os2.panose[3] == 9, t.fixedPitch);

    // The hinting functions, and room for every value a glyph program pushes.
    const auto maxp = ReadTable<MAXP_TABLE>(font, dir, TBL_MAXP);
    EXPECT_GE(maxp.maxFunctionDefs, kStemFunctionDefs);
    EXPECT_GE(maxp.maxStackElements, kStemMaxPushedValues);
    const TABLE_RECORD *fpgm = dir.Find(TBL_FPGM);
    ASSERT_NE(fpgm, nullptr);
    const auto &bytes = font.GetBytes();
    // The bytes must match exactly, because glyph programs call these functions by number and rely
    // on their stack use.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + fpgm->offset,
                                   bytes.begin() + fpgm->offset + fpgm->length),
              BuildStemFontProgram());

    // .notdef has no contours, every other glyph no data.
    const TABLE_RECORD *loca = dir.Find(TBL_LOCA);
    // loca has one entry more than there are glyphs, the last giving the end of the final glyph.
    // Three glyphs would take 16 bytes.
    ASSERT_EQ(loca->length, 4u * (maxp.numGlyphs + 1));
    font.Seek(loca->offset, CByteFile::begin);
    std::vector<uint32_t> offsetsOfGlyphs(maxp.numGlyphs + 1);
    ReadBigEndianExact(font, offsetsOfGlyphs.data(), 4, offsetsOfGlyphs.size());
    EXPECT_EQ(offsetsOfGlyphs[0], 0u);
    // A glyph's data runs from its own entry to the next. If glyf were 12 bytes long, three glyphs
    // would give 0, 12, 12, 12: glyph 0 owns the whole table and the others are empty.
    EXPECT_EQ(std::set<uint32_t>(offsetsOfGlyphs.begin() + 1, offsetsOfGlyphs.end()),
              std::set<uint32_t>{glyf->length});
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + glyf->offset, bytes.end()),
              std::vector<uint8_t>(glyf->length, 0));

    // Name records with room up to the next record for the longest strings.
    const TABLE_RECORD *nameRecord = dir.Find(TBL_NAME);
    NAME_TABLE name;
    name.Read(font, nameRecord->offset, nameRecord->length);
    // Records may share a string, so the map keeps each distinct start once, in order. Only the
    // keys matter.
    std::map<uint16_t, uint32_t> starts;
    for (const NAME_RECORD &r : name.records)
        starts[r.offset] = 0;
    std::set<std::pair<uint16_t, uint16_t>> languageAndId;
    for (const NAME_RECORD &r : name.records) {
        EXPECT_EQ(r.platformID, 3);
        EXPECT_EQ(r.encodingID, t.kind == TemplateKind::Symbol ? 0 : 1);
        auto next = starts.upper_bound(r.offset);
        // Offsets count from the start of the string storage. With starts 0 and 256 in a storage
        // of 900 bytes, the first string has room for 256 bytes and the last for 644.
        uint32_t room = (next == starts.end() ? nameRecord->length - name.stringOffset : next->first)
            - r.offset;
        // Indexed by nameID, in bytes. The 0 for ID 2 reserves nothing, so that string only needs
        // its own length.
        const uint32_t needed[] = {256, 62, 0, 62, 62, 512};
        ASSERT_LT(r.nameID, 6);
        EXPECT_GE(room, std::max<uint32_t>(needed[r.nameID], r.length)) << r.nameID;
        languageAndId.insert({r.languageID, r.nameID});
    }
    const bool japanese = t.kind == TemplateKind::Japanese || t.kind == TemplateKind::Gaiji;
    // Language 1033 is US English and 1041 is Japanese. ID 2 is not required here.
    for (uint16_t id : {0, 1, 3, 4, 5}) {
        EXPECT_TRUE(languageAndId.count({1033, id})) << id;
        EXPECT_EQ(languageAndId.count({1041, id}), japanese ? 1u : 0u) << id;
    }
}

// Builds the expected characters from the template's kind, without looking at the font, then
// requires a separate, real glyph for each of them in the format 4 subtable.
TEST_P(TemplateFonts, MapTheirCharacterSet)
{
    const TemplateFont &t = GetParam();
    CMemFile font(LoadFile(TemplatePath(t.file)));
    OFFSET_TABLE offsets;
    offsets.Read(font);
    TABLE_DIRECTORY dir;
    dir.Read(font, offsets.numTables);
    const auto maxp = ReadTable<MAXP_TABLE>(font, dir, TBL_MAXP);
    CMAP_TABLE cmap;
    cmap.Read(font, dir.Find(TBL_CMAP)->offset, dir.Find(TBL_CMAP)->length);
    ASSERT_TRUE(cmap.format4.present);
    const CMAP_ENCODING_RECORD *record = cmap.RecordOf(cmap.format4.encodingRecord);
    EXPECT_EQ(record->platformID, 3);
    EXPECT_EQ(record->encodingID, t.kind == TemplateKind::Symbol ? 0 : 1);

    std::set<char16_t> expected;
    // Both ends are included. The counter is wider than char16_t so that a range ending at 0xFFFF
    // would still finish.
    auto range = [&](char16_t a, char16_t b) { for (char32_t c = a; c <= b; ++c) expected.insert(char16_t(c)); };
    switch (t.kind) {
    case TemplateKind::Japanese:
        // Codes below 0x100 are single bytes; the rest split into lead and trail byte, as 0x82A0
        // does into 0x82 and 0xA0 for U+3042. Codes without a Unicode value are skipped, and the
        // set absorbs characters that have more than one code.
        for (uint32_t code = 0x20; code <= 0xFCFC; ++code)
            if (code < 0x100 ? code < 0x7F || (code >= 0xA1 && code <= 0xDF)
                             : cp932::IsLeadByte(uint8_t(code >> 8)) && cp932::IsTrailByte(uint8_t(code)))
                if (auto u = cp932::ToUnicode(uint16_t(code)))
                    expected.insert(*u);
        range(0xE000, 0xE757);
        break;
    case TemplateKind::OneByte:
        range(0x20, 0x7E);
        expected.insert({0x20AC, 0x2019, 0x0178, 0x2219, 0x00E9, 0x00FF});
        break;
    case TemplateKind::Symbol:
        range(0xF020, 0xF0FF);
        break;
    case TemplateKind::Gaiji:
        range(0xE000, 0xE757);
        break;
    }
    std::set<uint16_t> glyphs;
    for (char16_t c : expected) {
        uint16_t g = cmap.format4.Lookup(c);
        EXPECT_TRUE(g > 0 && g < maxp.numGlyphs) << std::hex << int(c);
        glyphs.insert(g);
    }
    // Equal sizes mean that no two characters share a glyph.
    EXPECT_EQ(glyphs.size(), expected.size());
    if (t.kind == TemplateKind::Japanese) {
        // These two checks guard the expected set itself: were the conversion to yield too little,
        // the lookups above would pass with hardly anything tested.
        EXPECT_GT(expected.size(), 9000u);
        EXPECT_TRUE(expected.count(0x3042) && expected.count(0x4E00) && expected.count(0xFF71));
        // Vertical forms: one pair per vertical-form character, sorted by glyph.
        auto mort = ReadTable<MORT_TABLE>(font, dir, TBL_MORT);
        ASSERT_TRUE(mort.HasVerticalPairs());
        EXPECT_EQ(mort.binSrchHeader.nUnits, 112);
        std::vector<uint16_t> pairs(2 * mort.binSrchHeader.nUnits);
        // Reads on from where the mort header ended, so nothing may move the font's position after
        // ReadTable.
        ReadBigEndianExact(font, pairs.data(), 2, pairs.size());
        EXPECT_EQ(pairs[0], cmap.format4.Lookup(0x2010));
        // Steps through the first glyph of each pair; a binary search needs them in ascending
        // order.
        for (size_t i = 0; i + 2 < pairs.size(); i += 2)
            EXPECT_LT(pairs[i], pairs[i + 2]);
        EXPECT_EQ(pairs.back(), maxp.numGlyphs - 1);
        // GSUB's vertical features substitute the same pairs, as fontTools reads them.
        std::string gsub, expectedPairs;
        // The script prints the feature tags on one line and the pairs on the next. It sorts by
        // glyph ID because fontTools maps glyph names, whose order can differ from that of the
        // IDs.
        fontcheck::Run("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f = TTFont('"
                           + TemplatePath(t.file) + "'); o = f.getGlyphOrder(); g = f['GSUB'].table; "
                           "print(sorted(r.FeatureTag for r in g.FeatureList.FeatureRecord)); "
                           "m = g.LookupList.Lookup[0].SubTable[0].mapping; "
                           "print(' '.join('%d:%d' % (f.getGlyphID(a), f.getGlyphID(b)) for a, b in sorted(m.items(), key=lambda p: f.getGlyphID(p[0]))))\"",
                       gsub);
        for (size_t i = 0; i < pairs.size(); i += 2)
            expectedPairs += (i ? " " : "") + std::to_string(pairs[i]) + ":" + std::to_string(pairs[i + 1]);
        EXPECT_EQ(gsub, "['vert', 'vrt2']\n" + expectedPairs + "\n");
    }
}

TEST_P(TemplateFonts, PassTheIndependentValidators)
{
    EXPECT_EQ(fontcheck::AllValidators(TemplatePath(GetParam().file)), "");
}

// Every test above runs once per template. gtest requires the generated names to be unique and
// free of punctuation.
INSTANTIATE_TEST_SUITE_P(All, TemplateFonts, testing::ValuesIn(kTemplateFonts),
                         [](const auto &info) { return TemplateTestName(info.param); });

}  // namespace
