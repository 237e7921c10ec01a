#include "document/KalmioDoc.h"

#include "document/FileItems.h"
#include "document/OwnFont.h"

#include <algorithm>
#include <cstdlib>

// ---- Directory ------------------------------------------------------------------------

void CKalmioDoc::SniffFontFile(CByteFile &file)
{
    static constexpr uint8_t kCollection[4] = {'t', 't', 'c', 'f'};
    static constexpr uint8_t kTrueType[4] = {0x00, 0x01, 0x00, 0x00};
    uint8_t tag[4] = {};
    file.SeekToBegin();
    size_t got = file.Read(tag, 4);
    m_bCollection = got == 4 && std::equal(tag, tag + 4, kCollection);
    m_bTrueType = m_bCollection || (got == 4 && std::equal(tag, tag + 4, kTrueType));
}

void CKalmioDoc::ReadTtcHeader(CByteFile &file)
{
    file.SeekToBegin();
    m_ttc_header.Read(file);
}

uint64_t CKalmioDoc::MemberOffset() const
{
    if (!m_bCollection)
        return 0;
    if (m_nTtcIndex < 0 || size_t(m_nTtcIndex) >= m_ttc_header.offsetTable.size())
        return 0;
    return m_ttc_header.offsetTable[m_nTtcIndex];
}

void CKalmioDoc::ReadOffsetTable(CByteFile &file)
{
    uint64_t start = MemberOffset();
    RequireWithin(file, start, 12, file.GetLength());
    file.Seek(int64_t(start), CByteFile::begin);
    m_offset_tbl.Read(file);
    m_offset_tbl.numTables = std::min<uint16_t>(m_offset_tbl.numTables, TABLE_DIRECTORY::kMaxRecords);
}

int CKalmioDoc::ReadTableDirectory(CByteFile &file)
{
    uint64_t start = MemberOffset() + 12;
    m_table_dir = TABLE_DIRECTORY{};
    if (m_offset_tbl.numTables == 0)
        return -1;
    RequireWithin(file, start, uint64_t(m_offset_tbl.numTables) * 16, file.GetLength());
    file.Seek(int64_t(start), CByteFile::begin);
    m_table_dir.Read(file, m_offset_tbl.numTables);
    return 0;
}

bool CKalmioDoc::CheckTableBounds(CByteFile &file) const
{
    uint64_t length = file.GetLength();
    for (const auto &record : m_table_dir.records)
        if (uint64_t(record.offset) + record.length > length)
            return false;
    return true;
}

const TABLE_RECORD *CKalmioDoc::SeekTable(CByteFile &file, KnownTable table) const
{
    const TABLE_RECORD *record = m_table_dir.Find(table);
    if (record)
        file.Seek(record->offset, CByteFile::begin);
    return record;
}

// ---- Fixed-layout tables --------------------------------------------------------------

namespace {

// Reads a fixed-layout table at its place; the fields must lie inside the table.
template <class Table>
bool ReadFixedTable(const CKalmioDoc &doc, CByteFile &file, KnownTable which, Table &table)
{
    table = Table{};
    const TABLE_RECORD *record = doc.SeekTable(file, which);
    if (!record)
        return false;
    RequireWithin(file, 0, table.FileSize(), record->length);
    table.Read(file);
    // A version that adds fields (OS/2 1 and later) is known only now.
    RequireWithin(file, 0, table.FileSize(), record->length);
    return true;
}

template <class Table>
void WriteFixedTable(const CKalmioDoc &doc, CByteFile &file, KnownTable which, const Table &table)
{
    if (doc.SeekTable(file, which))
        table.Write(file);
}

}  // namespace

void CKalmioDoc::ReadHead(CByteFile &file)
{
    ReadFixedTable(*this, file, TBL_HEAD, m_head_tbl);
    m_dFontRevision = FixedToDouble(int32_t(m_head_tbl.fontRevision));
}

void CKalmioDoc::ReadMaxp(CByteFile &file) { ReadFixedTable(*this, file, TBL_MAXP, m_maxp_tbl); }
void CKalmioDoc::ReadHhea(CByteFile &file) { ReadFixedTable(*this, file, TBL_HHEA, m_hhea_tbl); }
void CKalmioDoc::ReadVhea(CByteFile &file) { ReadFixedTable(*this, file, TBL_VHEA, m_vhea_tbl); }
void CKalmioDoc::ReadPost(CByteFile &file) { ReadFixedTable(*this, file, TBL_POST, m_post_tbl); }

void CKalmioDoc::ReadOS2(CByteFile &file)
{
    if (!ReadFixedTable(*this, file, TBL_OS2, m_OS2_tbl))
        return;
    m_nAscent = m_OS2_tbl.usWinAscent;
    m_nDescent = uint16_t(std::abs(int16_t(m_OS2_tbl.usWinDescent)));
    if (m_OS2_tbl.panose[3] == 9)
        m_bFixedPitch = true;
    if (!IsOwnVendorID(m_OS2_tbl.achVendID))
        m_bSavable = false;
}

void CKalmioDoc::WriteHead(CByteFile &file) const { WriteFixedTable(*this, file, TBL_HEAD, m_head_tbl); }
void CKalmioDoc::WriteMaxp(CByteFile &file) const { WriteFixedTable(*this, file, TBL_MAXP, m_maxp_tbl); }
void CKalmioDoc::WriteHhea(CByteFile &file) const { WriteFixedTable(*this, file, TBL_HHEA, m_hhea_tbl); }
void CKalmioDoc::WriteVhea(CByteFile &file) const { WriteFixedTable(*this, file, TBL_VHEA, m_vhea_tbl); }
void CKalmioDoc::WriteOS2(CByteFile &file) const { WriteFixedTable(*this, file, TBL_OS2, m_OS2_tbl); }

// ---- Variable tables ------------------------------------------------------------------

void CKalmioDoc::ReadName(CByteFile &file)
{
    m_name_tbl = NAME_TABLE{};
    if (const TABLE_RECORD *record = m_table_dir.Find(TBL_NAME))
        m_name_tbl.Read(file, record->offset, record->length);
}

void CKalmioDoc::ReadCmap(CByteFile &file)
{
    m_cmap_tbl = CMAP_TABLE{};
    if (const TABLE_RECORD *record = m_table_dir.Find(TBL_CMAP))
        m_cmap_tbl.Read(file, record->offset, record->length);
}

void CKalmioDoc::ReadMort(CByteFile &file)
{
    m_mort_tbl = MORT_TABLE{};
    m_aVertPair.clear();
    m_bBinarySearchVertPairs = false;
    MORT_TABLE header;
    const TABLE_RECORD *record = SeekTable(file, TBL_MORT);
    if (!record || record->length < header.FileSize())
        return;
    header.Read(file);
    m_mort_tbl = header;
    // A 'mort' of another layout carries no pairs that this reader understands.
    if (!header.HasVerticalPairs())
        return;
    uint16_t count = header.binSrchHeader.nUnits;
    RequireWithin(file, header.FileSize(), uint64_t(count) * MORT_TABLE::kPairSize, record->length);
    std::vector<uint16_t> words(size_t(count) * 2);
    ReadBigEndianExact(file, words.data(), 2, words.size());
    m_aVertPair.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_aVertPair[i] = VERT_PAIR{words[2 * i], words[2 * i + 1]};
    m_bBinarySearchVertPairs = count > 9999;
    if (m_bBinarySearchVertPairs)
        std::stable_sort(m_aVertPair.begin(), m_aVertPair.end(),
                         [](const VERT_PAIR &a, const VERT_PAIR &b) { return a.glyph < b.glyph; });
}

void CKalmioDoc::ReadLoca(CByteFile &file)
{
    m_aLoca.clear();
    const TABLE_RECORD *record = SeekTable(file, TBL_LOCA);
    if (!record)
        return;
    size_t count = size_t(m_maxp_tbl.numGlyphs) + 1;
    size_t itemSize = m_head_tbl.indexToLocFormat == 0 ? 2 : 4;
    RequireWithin(file, 0, uint64_t(count) * itemSize, record->length);
    m_aLoca.resize(count);
    if (itemSize == 4) {
        ReadBigEndianExact(file, m_aLoca.data(), 4, count);
        return;
    }
    std::vector<uint16_t> halves(count);
    ReadBigEndianExact(file, halves.data(), 2, count);
    std::copy(halves.begin(), halves.end(), m_aLoca.begin());
}

void CKalmioDoc::WriteLoca(CByteFile &file) const
{
    if (!SeekTable(file, TBL_LOCA))
        return;
    if (m_head_tbl.indexToLocFormat != 0) {
        WriteBigEndian(file, m_aLoca.data(), 4, m_aLoca.size());
        return;
    }
    std::vector<uint16_t> halves(m_aLoca.begin(), m_aLoca.end());
    WriteBigEndian(file, halves.data(), 2, halves.size());
}

namespace {

// Reads count long metrics and the side bearings of the glyphs after them, all of which
// must lie inside the table.
void ReadMetrics(CByteFile &file, const TABLE_RECORD &record, uint16_t longCount,
                 uint16_t numGlyphs, std::vector<LONG_METRIC> &longMetrics,
                 std::vector<int16_t> &sideBearings)
{
    size_t trailing = numGlyphs > longCount ? numGlyphs - longCount : 0;
    RequireWithin(file, 0, uint64_t(longCount) * 4 + uint64_t(trailing) * 2, record.length);
    std::vector<uint16_t> words(size_t(longCount) * 2);
    ReadBigEndianExact(file, words.data(), 2, words.size());
    longMetrics.resize(longCount);
    for (size_t i = 0; i < longCount; ++i)
        longMetrics[i] = LONG_METRIC{words[2 * i], int16_t(words[2 * i + 1])};
    sideBearings.resize(trailing);
    ReadBigEndianExact(file, sideBearings.data(), 2, trailing);
}

void WriteMetrics(CByteFile &file, const std::vector<LONG_METRIC> &longMetrics,
                  const std::vector<int16_t> &sideBearings)
{
    std::vector<uint16_t> words;
    words.reserve(longMetrics.size() * 2);
    for (const auto &m : longMetrics) {
        words.push_back(m.advance);
        words.push_back(uint16_t(m.sideBearing));
    }
    WriteBigEndian(file, words.data(), 2, words.size());
    WriteBigEndian(file, sideBearings.data(), 2, sideBearings.size());
}

}  // namespace

void CKalmioDoc::ReadHmtx(CByteFile &file)
{
    m_aLongHorMetric.clear();
    m_aLeftSideBearing.clear();
    if (const TABLE_RECORD *record = SeekTable(file, TBL_HMTX))
        ReadMetrics(file, *record, m_hhea_tbl.numberOfHMetrics, m_maxp_tbl.numGlyphs,
                    m_aLongHorMetric, m_aLeftSideBearing);
}

void CKalmioDoc::ReadVmtx(CByteFile &file)
{
    m_aLongVerMetric.clear();
    m_aTopSideBearing.clear();
    if (!HasTable(TBL_VHEA))
        return;
    if (const TABLE_RECORD *record = SeekTable(file, TBL_VMTX))
        ReadMetrics(file, *record, m_vhea_tbl.numOfLongVerMetrics, m_maxp_tbl.numGlyphs,
                    m_aLongVerMetric, m_aTopSideBearing);
}

void CKalmioDoc::WriteHmtx(CByteFile &file) const
{
    if (SeekTable(file, TBL_HMTX))
        WriteMetrics(file, m_aLongHorMetric, m_aLeftSideBearing);
}

void CKalmioDoc::WriteVmtx(CByteFile &file) const
{
    if (HasTable(TBL_VHEA) && SeekTable(file, TBL_VMTX))
        WriteMetrics(file, m_aLongVerMetric, m_aTopSideBearing);
}
