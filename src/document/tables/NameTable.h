#pragma once

#include "document/tables/TableFields.h"

#include <vector>

// One record of the 'name' table, with its string's bytes as stored.
struct NAME_RECORD : FixedLayoutTable<NAME_RECORD> {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t languageID = 0;
    uint16_t nameID = 0;
    uint16_t length = 0;        // clamped to NAME_TABLE::kMaxStringBytes on reading
    uint16_t offset = 0;        // from the start of the string storage
    std::vector<uint8_t> string;    // length bytes; not one of the record's file fields

    template <class Self, class Visit>
    static void Fields(Self &t, Visit &&v)
    {
        v(t.platformID), v(t.encodingID), v(t.languageID), v(t.nameID), v(t.length), v(t.offset);
    }
};

// The 'name' table.
struct NAME_TABLE {
    static constexpr uint16_t kMaxStringBytes = 512;

    uint16_t format = 0;
    uint16_t count = 0;
    uint16_t stringOffset = 0;
    std::vector<NAME_RECORD> records;

    // Reads the table whose length bytes start at tableOffset. Every record and string
    // must lie inside the table, else the damage error is thrown.
    void Read(CByteFile &file, uint64_t tableOffset, uint32_t tableLength);
    // Writes the header, the records and each string at its own offset (records keep
    // their offsets: the program's fonts reserve the room).
    void Write(CByteFile &file, uint64_t tableOffset) const;
};
