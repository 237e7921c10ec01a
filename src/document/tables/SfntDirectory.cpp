/*
 * Loads the collection header and the table directory, and maps tags to KnownTable values that
 * index the records.
 */
#include "document/tables/SfntDirectory.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed by KnownTable, so the order must match the enum's.
constexpr const char *kTags[TBL_COUNT] = {
    "glyf", "cmap", "head", "hhea", "maxp", "loca", "hmtx", "name", "OS/2", "post",
    "fpgm", "prep", "cvt ", "mort", "gasp", "vhea", "vmtx", "GSUB", "DSIG",
};

}  // namespace

const char *KnownTableTag(KnownTable table)
{
    // Requires a table below TBL_COUNT.
    return kTags[table];
}

KnownTable FindKnownTable(const uint8_t tag[4])
{
    for (int t = 0; t < TBL_COUNT; ++t) {
        size_t letters = t == TBL_CVT ? 3 : 4;
        if (std::memcmp(tag, kTags[t], letters) == 0)
            return static_cast<KnownTable>(t);
    }
    return TBL_COUNT;
}

void TTC_HEADER::Read(CByteFile &file)
{
    ReadBigEndianExact(file, TTCTag, 1, sizeof TTCTag);
    ReadBigEndianExact(file, &version, 4, 1);
    ReadBigEndianExact(file, &numFonts, 4, 1);
    // The min keeps a position past the end from wrapping the unsigned difference.
    uint64_t left = file.GetLength() - std::min(file.GetLength(), file.GetPosition());
    // Multiplied in 64 bits: 0x40000000 fonts would give 0 in 32.
    if (uint64_t(numFonts) * 4 > left)
        throw CFileException(FE_END_OF_FILE, file.GetFilePath());
    offsetTable.assign(numFonts, 0);
    ReadBigEndianExact(file, offsetTable.data(), 4, numFonts);
}

void TABLE_DIRECTORY::Read(CByteFile &file, int count)
{
    // Clears indices left by an earlier Read.
    index.fill(-1);
    records.assign(count, TABLE_RECORD{});
    for (int i = 0; i < count; ++i) {
        records[i].Read(file);
        KnownTable known = FindKnownTable(records[i].tag);
        if (known != TBL_COUNT)
            index[known] = i;
    }
}
