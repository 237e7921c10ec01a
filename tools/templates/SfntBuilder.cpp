/*
 * Collects tables and serialises them as big-endian bytes. AddTable only stores its input; Build
 * works on a sorted copy, so it can be called again after more tables are added. It lays out the
 * table data first, noting the offsets, then fills in the directory, and patches head last because
 * that value depends on every other byte.
 */
#include "SfntBuilder.h"

#include "document/FileItems.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

void PutU16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutU32(std::vector<uint8_t> &out, uint32_t v)
{
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v));
}

void SetU32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (24 - 8 * i));
}

constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr size_t kHeadCheckSumAdjustment = 8;

}  // namespace

void CSfntBuilder::AddTable(const std::string &tag, std::vector<uint8_t> data)
{
    if (tag.size() != 4)
        throw std::invalid_argument("table tag " + tag);
    m_tables.push_back({tag, std::move(data)});
}

std::vector<uint8_t> CSfntBuilder::Build() const
{
    std::vector<Table> byTag = m_tables;
    std::sort(byTag.begin(), byTag.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    std::vector<const Table *> inFileOrder;
    for (const Table &t : byTag)
        if (t.tag != "glyf")
            inFileOrder.push_back(&t);
    for (const Table &t : byTag)
        if (t.tag == "glyf")
            inFileOrder.push_back(&t);

    const auto numTables = uint16_t(byTag.size());
    // With 10 tables, bit_width gives 4, so entrySelector is 3, searchRange 128 and the last field
    // 160 - 128 = 32.
    const uint16_t entrySelector = uint16_t(std::bit_width(numTables) - 1);
    const uint16_t searchRange = uint16_t(16u << entrySelector);
    std::vector<uint8_t> file;
    PutU32(file, 0x00010000);
    PutU16(file, numTables);
    PutU16(file, searchRange);
    PutU16(file, entrySelector);
    PutU16(file, uint16_t(numTables * 16 - searchRange));
    // Leaves zeroed room for the directory, whose offsets aren't known until the tables are
    // placed.
    file.resize(12 + 16 * size_t(numTables));

    std::vector<uint32_t> offsets(byTag.size());
    size_t headOffset = 0;
    for (const Table *t : inFileOrder) {
        file.resize((file.size() + 3) & ~size_t(3));
        // The pointer difference gives the index in byTag, so offsets follow tag order although
        // glyf is written last.
        offsets[size_t(t - byTag.data())] = uint32_t(file.size());
        if (t->tag == "head")
            headOffset = file.size();
        file.insert(file.end(), t->data.begin(), t->data.end());
    }
    file.resize((file.size() + 3) & ~size_t(3));

    for (size_t i = 0; i < byTag.size(); ++i) {
        const Table &t = byTag[i];
        std::vector<uint8_t> record(t.tag.begin(), t.tag.end());
        PutU32(record, CalcTableChecksum(t.data.data(), t.data.size()));
        PutU32(record, offsets[i]);
        // The length excludes the padding.
        PutU32(record, uint32_t(t.data.size()));
        std::copy(record.begin(), record.end(), file.begin() + 12 + 16 * i);
    }
    // Zero means no head table, as table data starts at 12 or later. The sum covers the adjustment
    // field as supplied, so callers must pass it zeroed.
    if (headOffset)
        SetU32(file, headOffset + kHeadCheckSumAdjustment,
               kChecksumMagic - CalcTableChecksum(file.data(), file.size()));
    return file;
}
