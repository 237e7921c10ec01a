#pragma once

#include "document/tables/TableFields.h"

#include <array>
#include <cstdint>
#include <vector>

// The collection header of a .ttc file, at offset 0.
struct TTC_HEADER {
    uint8_t TTCTag[4] = {};                 // "ttcf"
    uint32_t version = 0;
    uint32_t numFonts = 0;
    std::vector<uint32_t> offsetTable;      // numFonts member offsets, from the file's start

    // Reads the header at the file's position; numFonts is checked against the file's
    // length before anything is allocated (a damaged count throws FE_END_OF_FILE).
    void Read(CByteFile &file);
};

// The offset table that starts a font (or a collection member).
struct OFFSET_TABLE : FixedLayoutTable<OFFSET_TABLE> {
    uint32_t sfntVersion = 0;
    uint16_t numTables = 0;     // clamped to TABLE_DIRECTORY::kMaxRecords after reading
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.sfntVersion), v(t.numTables), v(t.searchRange), v(t.entrySelector), v(t.rangeShift);
    }
};

// One record of the table directory.
struct TABLE_RECORD : FixedLayoutTable<TABLE_RECORD> {
    uint8_t tag[4] = {};        // as stored
    uint32_t checkSum = 0;
    uint32_t offset = 0;        // from the start of the file, also in a collection
    uint32_t length = 0;

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.tag), v(t.checkSum), v(t.offset), v(t.length);
    }
};

// The tables the document knows, in the order of its index list.
enum KnownTable : int {
    TBL_GLYF, TBL_CMAP, TBL_HEAD, TBL_HHEA, TBL_MAXP, TBL_LOCA, TBL_HMTX, TBL_NAME,
    TBL_OS2, TBL_POST, TBL_FPGM, TBL_PREP, TBL_CVT, TBL_MORT, TBL_GASP, TBL_VHEA,
    TBL_VMTX, TBL_GSUB, TBL_DSIG,
    TBL_COUNT
};

// The four-byte tag of a known table ("cvt " with its blank).
const char *KnownTableTag(KnownTable table);

// The known table a tag names, or TBL_COUNT; "cvt" matches on its first three letters.
KnownTable FindKnownTable(const uint8_t tag[4]);

// The table directory: the records as read and, for each known table, the index of its
// record (-1 when absent; of a tag that occurs twice, the later record).
struct TABLE_DIRECTORY {
    static constexpr int kMaxRecords = 40;  // later records are not read

    std::vector<TABLE_RECORD> records;
    std::array<int, TBL_COUNT> index;

    TABLE_DIRECTORY() { index.fill(-1); }

    bool Has(KnownTable table) const { return index[table] >= 0; }
    // The record of a known table, or nullptr when the font lacks it.
    const TABLE_RECORD *Find(KnownTable table) const
    {
        return Has(table) ? &records[index[table]] : nullptr;
    }
    TABLE_RECORD *Find(KnownTable table)
    {
        return Has(table) ? &records[index[table]] : nullptr;
    }

    // Replaces the records by count records read at the file's position and assigns the
    // known indices.
    void Read(CByteFile &file, int count);
};
