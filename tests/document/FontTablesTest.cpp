// The table structs read real fonts and their writers put back the very same bytes.
#include "FontFiles.h"

#include "document/ByteFile.h"
#include "document/tables/HeadTable.h"
#include "document/tables/HheaTable.h"
#include "document/tables/MaxpTable.h"
#include "document/tables/NameTable.h"
#include "document/tables/OS2Table.h"
#include "document/tables/PostTable.h"
#include "document/tables/SfntDirectory.h"
#include "document/tables/VheaTable.h"

#include <gtest/gtest.h>

namespace {

// Reads a fixed-layout table at its place, writes it into an empty file and compares the
// bytes with the font's own.
template <class Table>
void ExpectRoundTrip(CMemFile &font, const TABLE_DIRECTORY &dir, KnownTable which)
{
    // The assertion leaves only this helper, so the remaining tables of the font are still tried
    // when one is absent.
    const TABLE_RECORD *record = dir.Find(which);
    ASSERT_NE(record, nullptr) << KnownTableTag(which);
    font.Seek(record->offset, CByteFile::begin);
    Table table;
    table.Read(font);
    CMemFile out;
    table.Write(out);
    // The length is checked first because FileSize() also decides how many original bytes are
    // compared. Bytes of the font's table beyond that size take no part.
    ASSERT_EQ(out.GetLength(), table.FileSize());
    const auto &bytes = font.GetBytes();
    std::vector<uint8_t> original(bytes.begin() + record->offset,
                                  bytes.begin() + record->offset + table.FileSize());
    EXPECT_EQ(out.GetBytes(), original) << KnownTableTag(which);
}

TEST(FontTables, FixedTablesWriteBackTheirBytes)
{
    for (const char *path : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                             "/usr/share/fonts/truetype/konatu/Konatu.ttf"}) {
        SCOPED_TRACE(path);
        CMemFile font(LoadFile(path));
        OFFSET_TABLE offsets;
        offsets.Read(font);
        EXPECT_EQ(offsets.sfntVersion, 0x00010000u);
        TABLE_DIRECTORY dir;
        dir.Read(font, offsets.numTables);
        ExpectRoundTrip<HEAD_TABLE>(font, dir, TBL_HEAD);
        ExpectRoundTrip<MAXP_TABLE>(font, dir, TBL_MAXP);
        ExpectRoundTrip<HHEA_TABLE>(font, dir, TBL_HHEA);
        ExpectRoundTrip<VHEA_TABLE>(font, dir, TBL_VHEA);
        ExpectRoundTrip<OS2_TABLE>(font, dir, TBL_OS2);
        ExpectRoundTrip<POST_TABLE>(font, dir, TBL_POST);

        const TABLE_RECORD *name = dir.Find(TBL_NAME);
        NAME_TABLE names;
        // The name table is not compared as a whole, as its strings may be laid out in another
        // way. Each string is checked where its record says it starts, counted from the table's
        // start: name->offset in the font and 0 in the written file.
        names.Read(font, name->offset, name->length);
        CMemFile out;
        names.Write(out, 0);
        const auto &bytes = font.GetBytes();
        for (const auto &record : names.records) {
            size_t at = names.stringOffset + record.offset;
            // The end of the string must lie inside the output before the comparison below may
            // read there.
            ASSERT_LE(at + record.length, out.GetLength());
            EXPECT_TRUE(std::equal(record.string.begin(), record.string.end(),
                                   bytes.begin() + name->offset + at));
            EXPECT_TRUE(std::equal(record.string.begin(), record.string.end(),
                                   out.GetBytes().begin() + at));
        }
    }
}

TEST(FontTables, Os2Version0HasNoCodePageRanges)
{
    OS2_TABLE os2;
    // A new table has version 0. Version 1 adds two 32-bit code page fields, so the size grows
    // from 78 to 86 bytes.
    EXPECT_EQ(os2.FileSize(), 78u);
    os2.version = 1;
    EXPECT_EQ(os2.FileSize(), 86u);
}

TEST(FontTables, KnownTagsAndTheCvtPrefix)
{
    // The fourth byte is an x where the standard tag has a space, and the table must still be
    // recognised by its first three letters.
    const uint8_t cvt[4] = {'c', 'v', 't', 'x'};
    const uint8_t os2[4] = {'O', 'S', '/', '2'};
    const uint8_t other[4] = {'G', 'P', 'O', 'S'};
    EXPECT_EQ(FindKnownTable(cvt), TBL_CVT);
    EXPECT_EQ(FindKnownTable(os2), TBL_OS2);
    // TBL_COUNT is the answer for a tag that is not among the known tables.
    EXPECT_EQ(FindKnownTable(other), TBL_COUNT);
}

}  // namespace
