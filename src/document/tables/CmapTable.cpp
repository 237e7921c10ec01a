/*
 * Reads the character-to-glyph subtables of a font and looks codes up in them. CMAP_TABLE::Read
 * loads the encoding records first, then visits the subtable each one names and hands formats 2
 * and 4 to their own readers, passing the bytes left in the table as the limit. Each reader checks
 * the subtable's length before it sizes its arrays, and the lookups still check computed indexes,
 * since offsets inside a subtable are not checked on reading. A lookup gives 0 wherever no glyph
 * is found.
 */
#include "document/tables/CmapTable.h"

#include <algorithm>

namespace {

// Reads count 16-bit items into a fresh vector.
std::vector<uint16_t> ReadWords(CByteFile &file, size_t count)
{
    std::vector<uint16_t> words(count);
    ReadBigEndianExact(file, words.data(), 2, count);
    return words;
}

// Whether a new format 4 subtable takes the place of the one held.
bool Format4Replaces(const CMAP_ENCODING_RECORD *held, const CMAP_ENCODING_RECORD &next)
{
    if (!held)
        return true;
    if (held->platformID == 3 && next.platformID != 3)
        return false;
    // For records (0,3), (3,1), (3,0) in this order the first is taken, the second replaces it and
    // the third is refused here.
    if (held->platformID == 3 && held->encodingID == 1 && next.platformID == 3 && next.encodingID != 1)
        return false;
    return true;
}

}  // namespace

void CMAP_FORMAT4::Read(CByteFile &file, uint64_t room)
{
    ReadBigEndianExact(file, &format, 2, 1);
    ReadBigEndianExact(file, &length, 2, 1);
    ReadBigEndianExact(file, &language, 2, 1);
    ReadBigEndianExact(file, &segCountX2, 2, 1);
    ReadBigEndianExact(file, &searchRange, 2, 1);
    ReadBigEndianExact(file, &entrySelector, 2, 1);
    ReadBigEndianExact(file, &rangeShift, 2, 1);
    // The fixed part is 14 bytes of header and 2 of pad, and each segment adds 8, so two segments
    // need a length of at least 32.
    size_t segCount = segCountX2 / 2;
    // The four segment arrays and the pad must fit the subtable, the subtable the table.
    if (length > room || length < 16 + 8 * segCount)
        ThrowFontDamaged(file);
    endCode = ReadWords(file, segCount);
    ReadBigEndianExact(file, &reservedPad, 2, 1);
    startCode = ReadWords(file, segCount);
    idDelta = ReadWords(file, segCount);
    // Takes the rest of the subtable. With 2 segments and a length of 40 this is (40 - 16 - 12) /
    // 2 = 6 words: 2 range offsets and 4 glyph ids.
    idRangeOffset = ReadWords(file, (length - 16 - 3 * segCount * 2) / 2);
    endCodesAscending = std::is_sorted(endCode.begin(), endCode.end());
}

uint16_t CMAP_FORMAT4::Lookup(uint16_t code) const
{
    // The first segment that ends at or above the code decides; with the end codes in
    // order (as the format requires) it is found by bisection.
    size_t seg = 0;
    if (endCodesAscending)
        seg = size_t(std::lower_bound(endCode.begin(), endCode.end(), code) - endCode.begin());
    // Without ascending end codes seg starts at 0 and this loop searches one by one; after a
    // bisection its first pass decides.
    for (; seg < endCode.size(); ++seg) {
        if (endCode[seg] == 0xFFFF)
            return 0;
        if (endCode[seg] < code)
            continue;
        if (startCode[seg] > code)
            return 0;
        // The sum wraps at 16 bits, which is how a delta lowers a code: 0x0041 + 0xFFE2 gives
        // glyph 0x0023.
        if (idRangeOffset[seg] == 0)
            return uint16_t(code + idDelta[seg]);
        // The offset is in bytes from its own entry, hence the halving and the added seg. In
        // segment 1 of 3, an offset of 4 and a code 3 past the start give 1 + 2 + 3 = 6, the
        // fourth glyph id.
        size_t at = seg + idRangeOffset[seg] / 2 + (code - startCode[seg]);
        if (at >= idRangeOffset.size())
            return 0;
        uint16_t id = idRangeOffset[at];
        return id == 0 ? 0 : uint16_t(id + idDelta[seg]);
    }
    return 0;
}

void CMAP_FORMAT2::Read(CByteFile &file, uint64_t room)
{
    uint64_t start = file.GetPosition();
    ReadBigEndianExact(file, &format, 2, 1);
    ReadBigEndianExact(file, &length, 2, 1);
    ReadBigEndianExact(file, &language, 2, 1);
    ReadBigEndianExact(file, subHeaderKeys, 2, 256);
    // Keys are subheader indexes times 8, so a largest key of 24 means 4 subheaders and a length
    // of at least 518 + 32 = 550.
    size_t count = *std::max_element(std::begin(subHeaderKeys), std::end(subHeaderKeys)) / 8 + 1;
    if (length > room || length < 6 + 512 + 8 * count)
        ThrowFontDamaged(file);
    subHeaders.resize(count);
    for (auto &sub : subHeaders) {
        ReadBigEndianExact(file, &sub.firstCode, 2, 1);
        ReadBigEndianExact(file, &sub.entryCount, 2, 1);
        ReadBigEndianExact(file, &sub.idDelta, 2, 1);
        ReadBigEndianExact(file, &sub.idRangeOffset, 2, 1);
    }
    // Goes back to the subtable's first byte, because Lookup turns byte offsets counted from there
    // into indexes of words.
    file.Seek(int64_t(start), CByteFile::begin);
    words = ReadWords(file, length / 2);
}

uint16_t CMAP_FORMAT2::Lookup(uint16_t code) const
{
    unsigned k = subHeaderKeys[code >> 8];
    bool singleByte = code < 0x100;
    // Subheader 0 serves single-byte codes only: a two-byte code whose high byte has key 0 has no
    // glyph.
    if (!(k >= 8 || (singleByte && k == 0)) || k / 8 >= subHeaders.size())
        return 0;
    const SUBHEADER &sub = subHeaders[k / 8];
    unsigned b = code & 0xFF;
    if (b < sub.firstCode || b >= unsigned(sub.firstCode) + sub.entryCount)
        return 0;
    // The subheader's idRangeOffset field lies at byte 524 + 8 * (k / 8) of the subtable.
    size_t byte = 524 + 8 * size_t(k / 8) + sub.idRangeOffset + 2 * size_t(b - sub.firstCode);
    // Subheader 2 with a range offset of 20 and a byte 3 past firstCode gives 524 + 16 + 20 + 6 =
    // 566, which is word 283.
    if (byte % 2 != 0 || byte / 2 >= words.size())
        return 0;
    uint16_t id = words[byte / 2];
    return id == 0 ? 0 : uint16_t(id + sub.idDelta);
}

void CMAP_TABLE::Read(CByteFile &file, uint64_t tableOffset, uint32_t tableLength)
{
    *this = CMAP_TABLE{};
    RequireWithin(file, 0, 4, tableLength);
    file.Seek(int64_t(tableOffset), CByteFile::begin);
    ReadBigEndianExact(file, &version, 2, 1);
    ReadBigEndianExact(file, &numTables, 2, 1);
    int kept = std::min<int>(numTables, kMaxEncodingRecords);
    RequireWithin(file, 4, uint64_t(kept) * 8, tableLength);
    encodingRecords.resize(kept);
    for (auto &record : encodingRecords)
        record.Read(file);
    for (int i = 0; i < kept; ++i) {
        const CMAP_ENCODING_RECORD &record = encodingRecords[i];
        RequireWithin(file, record.offset, 2, tableLength);
        // Relies on the check above: an offset beyond tableLength would make this unsigned
        // difference wrap to a huge room.
        uint64_t room = tableLength - record.offset;
        file.Seek(int64_t(tableOffset + record.offset), CByteFile::begin);
        uint16_t format = 0;
        ReadBigEndianExact(file, &format, 2, 1);
        // The format word was only peeked at; the readers start with it again, so the position
        // must return to it.
        file.Seek(int64_t(tableOffset + record.offset), CByteFile::begin);
        if (format == 4 && Format4Replaces(RecordOf(format4.encodingRecord), record)) {
            format4.Read(file, room);
            format4.present = true;
            format4.encodingRecord = i;
        } else if (format == 2) {
            format2.Read(file, room);
            format2.present = true;
            format2.encodingRecord = i;
        }
    }
}
