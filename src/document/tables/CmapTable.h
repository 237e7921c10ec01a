#pragma once

#include "document/tables/TableFields.h"

#include <vector>

struct CMAP_ENCODING_RECORD : FixedLayoutTable<CMAP_ENCODING_RECORD> {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint32_t offset = 0;        // from the start of the cmap table

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.platformID), v(t.encodingID), v(t.offset);
    }
};

// A format 4 subtable (segment mapping to delta values).
struct CMAP_FORMAT4 {
    bool present = false;
    int encodingRecord = -1;    // index of the encoding record that named it
    uint16_t format = 4;
    uint16_t length = 0;
    uint16_t language = 0;
    uint16_t segCountX2 = 0;
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
    std::vector<uint16_t> endCode;
    uint16_t reservedPad = 0;
    std::vector<uint16_t> startCode;
    std::vector<uint16_t> idDelta;
    // idRangeOffset[segCount] followed by glyphIdArray, one array up to the subtable's end,
    // as idRangeOffset values count from their own place onwards.
    std::vector<uint16_t> idRangeOffset;
    bool endCodesAscending = false;     // derived: segments can be bisected

    // Reads the subtable that starts at the file's position and may take at most room
    // bytes; a subtable whose own length or segments do not fit throws the damage error.
    void Read(CByteFile &file, uint64_t room);
    // The glyph id of a code (not yet held against numGlyphs); 0 for none.
    uint16_t Lookup(uint16_t code) const;
};

// A format 2 subtable (high-byte mapping through tables), as double-byte fonts use it.
struct CMAP_FORMAT2 {
    struct SUBHEADER {
        uint16_t firstCode = 0;
        uint16_t entryCount = 0;
        uint16_t idDelta = 0;
        uint16_t idRangeOffset = 0;     // bytes from this field to the first glyph id
    };

    bool present = false;
    int encodingRecord = -1;
    uint16_t format = 2;
    uint16_t length = 0;
    uint16_t language = 0;
    uint16_t subHeaderKeys[256] = {};   // subheader index times 8
    std::vector<SUBHEADER> subHeaders;  // as many as the largest key / 8 + 1
    std::vector<uint16_t> words;        // the whole subtable again, length / 2 words

    void Read(CByteFile &file, uint64_t room);
    uint16_t Lookup(uint16_t code) const;
};

// The cmap table: its encoding records and the one format 4 and one format 2 subtable
// that the lookups use.
struct CMAP_TABLE {
    static constexpr int kMaxEncodingRecords = 10;  // later records are not read

    uint16_t version = 0;
    uint16_t numTables = 0;
    std::vector<CMAP_ENCODING_RECORD> encodingRecords;
    CMAP_FORMAT4 format4;
    CMAP_FORMAT2 format2;

    // Reads the table and keeps one subtable of each format: of several format 4
    // subtables a (3, 1) one wins, a platform 3 one wins over the others, and otherwise
    // the later one; of several format 2 subtables the later one.
    void Read(CByteFile &file, uint64_t tableOffset, uint32_t tableLength);

    // The encoding record of the kept subtable, or nullptr.
    const CMAP_ENCODING_RECORD *RecordOf(int encodingRecord) const
    {
        return encodingRecord >= 0 ? &encodingRecords[encodingRecord] : nullptr;
    }
};
