/*
 * Reads a TrueType font or a collection member into the document's table structures, and writes
 * several of those tables back in place. ReadFont checks the signature, ReadFontFile picks the
 * member and reads its directory, and ReadTableModel then loads the tables in an order where later
 * ones use counts and formats from earlier ones. FinishRead prepares the first character. Counts
 * and offsets are checked against the file or table before they size a buffer. Along the way
 * m_bSavable is only ever cleared, so a single objection is enough to make the font read-only.
 */
#include "document/KalmioDoc.h"

#include "document/CodeConversion.h"
#include "document/DocumentHost.h"
#include "document/FileItems.h"
#include "document/OwnFont.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

// ---- Directory ------------------------------------------------------------------------

void CKalmioDoc::SniffFontFile(CByteFile &file)
{
    // Both signatures need all four bytes, so a shorter file matches neither. A collection counts
    // as TrueType for now; its chosen member is examined in ReadTrueTypeDirectory.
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
    // The member offsets read here are the ones MemberOffset looks up.
    file.SeekToBegin();
    m_ttc_header.Read(file);
}

uint64_t CKalmioDoc::MemberOffset() const
{
    // A single font starts at offset 0. An index outside the collection's list gives 0 as well,
    // and not an access past the vector.
    if (!m_bCollection)
        return 0;
    if (m_nTtcIndex < 0 || size_t(m_nTtcIndex) >= m_ttc_header.offsetTable.size())
        return 0;
    return m_ttc_header.offsetTable[m_nTtcIndex];
}

void CKalmioDoc::ReadOffsetTable(CByteFile &file)
{
    uint64_t start = MemberOffset();
    // The fixed header is 12 bytes long, and the table records follow straight after it.
    RequireWithin(file, start, 12, file.GetLength());
    file.Seek(int64_t(start), CByteFile::begin);
    m_offset_tbl.Read(file);
    // Capped to what the directory structure can hold, so that ReadTableDirectory never asks for
    // more records than that.
    m_offset_tbl.numTables = std::min<uint16_t>(m_offset_tbl.numTables, TABLE_DIRECTORY::kMaxRecords);
}

int CKalmioDoc::ReadTableDirectory(CByteFile &file)
{
    uint64_t start = MemberOffset() + 12;
    // Cleared first, so that no record of a previously read collection member can be found by
    // mistake, even when this one lists no tables.
    m_table_dir = TABLE_DIRECTORY{};
    if (m_offset_tbl.numTables == 0)
        return -1;
    // Each record takes 16 bytes: 20 tables starting at offset 12 need a file of at least 12 + 320
    // = 332 bytes.
    RequireWithin(file, start, uint64_t(m_offset_tbl.numTables) * 16, file.GetLength());
    file.Seek(int64_t(start), CByteFile::begin);
    m_table_dir.Read(file, m_offset_tbl.numTables);
    return 0;
}

bool CKalmioDoc::CheckTableBounds(CByteFile &file) const
{
    uint64_t length = file.GetLength();
    // Added in 64 bits, because a damaged record could wrap around in 32: 0xFFFFFFF0 + 0x20 would
    // come out as 0x10 and seem to fit.
    for (const auto &record : m_table_dir.records)
        if (uint64_t(record.offset) + record.length > length)
            return false;
    return true;
}

const TABLE_RECORD *CKalmioDoc::SeekTable(CByteFile &file, KnownTable table) const
{
    // On success the file stands at the start of the table, which the fixed-layout readers and
    // writers rely on. For an absent table the position is unchanged and the result is null.
    const TABLE_RECORD *record = m_table_dir.Find(table);
    if (record)
        file.Seek(record->offset, CByteFile::begin);
    return record;
}

// ---- Fixed-layout tables --------------------------------------------------------------

namespace {

// Reads a fixed-layout table at its place into a copy of blank; the fields must lie
// inside the table.
template <class Table>
bool ReadFixedTable(const CKalmioDoc &doc, CByteFile &file, KnownTable which, Table &table,
                    const Table &blank = Table{})
{
    // Reset even when the table is absent, so that the values of an earlier font or member do not
    // stay behind.
    table = blank;
    const TABLE_RECORD *record = doc.SeekTable(file, which);
    if (!record)
        return false;
    // Checked before reading with the size that blank implies, so a table too short for its basic
    // layout is not read into its neighbour.
    RequireWithin(file, 0, table.FileSize(), record->length);
    table.Read(file);
    // A version that adds fields (OS/2 1 and later) is known only now.
    RequireWithin(file, 0, table.FileSize(), record->length);
    return true;
}

template <class Table>
void WriteFixedTable(const CKalmioDoc &doc, CByteFile &file, KnownTable which, const Table &table)
{
    // Overwrites the table where the directory places it. A table the font does not have is
    // skipped, never added.
    if (doc.SeekTable(file, which))
        table.Write(file);
}

}  // namespace

void CKalmioDoc::ReadHead(CByteFile &file)
{
    ReadFixedTable(*this, file, TBL_HEAD, m_head_tbl);
    // The revision is 16.16 fixed point: 0x00018000 becomes 1.5.
    m_dFontRevision = FixedToDouble(int32_t(m_head_tbl.fontRevision));
}

// The glyph count read here sizes loca and both metrics tables, so this has to run before them.
void CKalmioDoc::ReadMaxp(CByteFile &file) { ReadFixedTable(*this, file, TBL_MAXP, m_maxp_tbl); }
void CKalmioDoc::ReadHhea(CByteFile &file) { ReadFixedTable(*this, file, TBL_HHEA, m_hhea_tbl); }
void CKalmioDoc::ReadVhea(CByteFile &file) { ReadFixedTable(*this, file, TBL_VHEA, m_vhea_tbl); }
void CKalmioDoc::ReadPost(CByteFile &file) { ReadFixedTable(*this, file, TBL_POST, m_post_tbl); }

void CKalmioDoc::ReadOS2(CByteFile &file)
{
    OS2_TABLE blank;
    const TABLE_RECORD *record = m_table_dir.Find(TBL_OS2);
    // A table shorter than the normal layout is taken as the original version 0. The flag travels
    // in blank because ReadFixedTable copies blank before it asks for the size to check.
    blank.bOriginalVersion0 = record && record->length < blank.FileSize();
    if (!ReadFixedTable(*this, file, TBL_OS2, m_OS2_tbl, blank))
        return;
    // Needs ReadHhea to have run already.
    if (m_OS2_tbl.IsOriginalVersion0()) {
        // The metrics the original table lacks are those of hhea, which the systems it
        // was made for used.
        m_OS2_tbl.sTypoAscender = m_hhea_tbl.ascender;
        m_OS2_tbl.sTypoDescender = m_hhea_tbl.descender;
        m_OS2_tbl.sTypoLineGap = m_hhea_tbl.lineGap;
        // These fields are unsigned and the descender is normally negative, so it is negated and
        // both are held at 0 or above: a descender of -200 gives 200, one of 50 gives 0.
        m_OS2_tbl.usWinAscent = uint16_t(std::max<int>(m_hhea_tbl.ascender, 0));
        m_OS2_tbl.usWinDescent = uint16_t(std::max<int>(-m_hhea_tbl.descender, 0));
        // The program's own fonts carry the whole table; this one has no room for the
        // ascent and descent the program keeps there.
        m_bSavable = false;
    }
    m_nAscent = m_OS2_tbl.usWinAscent;
    // Some fonts may hold the descent as a negative 16-bit number. 0xFF38 is read as -200 and
    // becomes 200.
    m_nDescent = uint16_t(std::abs(int16_t(m_OS2_tbl.usWinDescent)));
    // In PANOSE for Latin text this digit is the proportion, and 9 means monospaced. Other values
    // leave the flag as it was.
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
    // Emptied first, so that a collection member without a name table does not show the names of
    // the one read before it.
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
    // A table too short for its header is treated like a missing one and leaves no pairs.
    if (!record || record->length < header.FileSize())
        return;
    header.Read(file);
    // The header is kept even when the pairs are not understood.
    m_mort_tbl = header;
    // A 'mort' of another layout carries no pairs that this reader understands.
    if (!header.HasVerticalPairs())
        return;
    uint16_t count = header.binSrchHeader.nUnits;
    // The count comes from the file, so the space it claims is checked before the buffers are
    // sized from it.
    RequireWithin(file, header.FileSize(), uint64_t(count) * MORT_TABLE::kPairSize, record->length);
    std::vector<uint16_t> words(size_t(count) * 2);
    ReadBigEndianExact(file, words.data(), 2, words.size());
    m_aVertPair.resize(count);
    // The words come in twos, the glyph first and then its partner in the pair.
    for (size_t i = 0; i < count; ++i)
        m_aVertPair[i] = VERT_PAIR{words[2 * i], words[2 * i + 1]};
    // Up to 9,999 pairs stay in file order. From 10,000 on they are sorted by glyph, which a
    // binary search requires; the stable sort keeps pairs for the same glyph in their file order.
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
    // There is one entry more than there are glyphs, because each glyph ends where the next
    // begins. With 300 glyphs the short format takes 301 entries, or 602 bytes. The count and
    // format come from maxp and head, which must be read first.
    size_t count = size_t(m_maxp_tbl.numGlyphs) + 1;
    size_t itemSize = m_head_tbl.indexToLocFormat == 0 ? 2 : 4;
    RequireWithin(file, 0, uint64_t(count) * itemSize, record->length);
    m_aLoca.resize(count);
    if (itemSize == 4) {
        ReadBigEndianExact(file, m_aLoca.data(), 4, count);
        return;
    }
    // Short entries are widened but not doubled. They stay in the file's units of two bytes, so
    // code using m_aLoca has to take indexToLocFormat into account.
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
    // The reverse of ReadLoca: the entries are already in units of two bytes and must fit in 16
    // bits.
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
    // Glyphs past the long metrics store only a bearing. With 1 long metric and 300 glyphs, 299
    // bearings follow, and the table needs 4 + 598 = 602 bytes. More long metrics than glyphs
    // leaves 0 here instead of a wrapped difference.
    size_t trailing = numGlyphs > longCount ? numGlyphs - longCount : 0;
    RequireWithin(file, 0, uint64_t(longCount) * 4 + uint64_t(trailing) * 2, record.length);
    std::vector<uint16_t> words(size_t(longCount) * 2);
    ReadBigEndianExact(file, words.data(), 2, words.size());
    longMetrics.resize(longCount);
    // Each pair is an unsigned advance followed by a signed bearing.
    for (size_t i = 0; i < longCount; ++i)
        longMetrics[i] = LONG_METRIC{words[2 * i], int16_t(words[2 * i + 1])};
    sideBearings.resize(trailing);
    ReadBigEndianExact(file, sideBearings.data(), 2, trailing);
}

void WriteMetrics(CByteFile &file, const std::vector<LONG_METRIC> &longMetrics,
                  const std::vector<int16_t> &sideBearings)
{
    // Laid out big-endian in one buffer and written at once.
    std::vector<uint8_t> bytes(4 * longMetrics.size() + 2 * sideBearings.size());
    uint8_t *out = bytes.data();
    // Signed bearings keep their bit pattern through the cast, so -2 is written as FF FE.
    auto put = [&](uint16_t value) {
        *out++ = uint8_t(value >> 8);
        *out++ = uint8_t(value);
    };
    for (const auto &m : longMetrics) {
        put(m.advance);
        put(uint16_t(m.sideBearing));
    }
    for (int16_t bearing : sideBearings)
        put(uint16_t(bearing));
    file.Write(bytes.data(), bytes.size());
}

}  // namespace

void CKalmioDoc::ReadHmtx(CByteFile &file)
{
    // Emptied even when the font has no hmtx. The sizes come from hhea and maxp, so both must be
    // read before this.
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
    // The number of long metrics is in vhea, so without that table a vmtx cannot be split into its
    // two parts and is ignored.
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
    // The same condition as in ReadVmtx, so a table that was ignored on reading is not
    // overwritten.
    if (HasTable(TBL_VHEA) && SeekTable(file, TBL_VMTX))
        WriteMetrics(file, m_aLongVerMetric, m_aTopSideBearing);
}

// ---- Collection members ---------------------------------------------------------------

std::string CKalmioDoc::GetMemberFullName() const
{
    // Takes the Japanese full name for Windows first, then the first Windows full name in any
    // language.
    const NAME_RECORD *found = nullptr;
    for (const auto &r : m_name_tbl.records)
        if (r.platformID == 3 && r.languageID == 1041 && r.nameID == 4) {
            found = &r;
            break;
        }
    for (const auto &r : m_name_tbl.records)
        if (!found && r.platformID == 3 && r.nameID == 4)
            found = &r;
    // A placeholder and not an empty result, so that a nameless member still shows as an entry in
    // the list of members.
    if (!found)
        return "????";
    return FontString(*found, true);
}

bool CKalmioDoc::ReadMemberNames(CByteFile &file, int member)
{
    // Moves the document to this member: the index, directory and name table are replaced and stay
    // so afterwards. Whoever loops over members must set the index again and reread the directory.
    m_nTtcIndex = member;
    ReadOffsetTable(file);
    ReadTableDirectory(file);
    if (!CheckTableBounds(file))
        return false;
    ReadName(file);
    return true;
}

int CKalmioDoc::FindCollectionFontByName(const std::string &name, CByteFile &file)
{
    // The first exact match wins. A member with tables outside the file ends the search, even if a
    // later one has the name.
    for (uint32_t member = 0; member < m_ttc_header.numFonts; ++member) {
        if (!ReadMemberNames(file, int(member)))
            return -1;
        if (GetMemberFullName() == name)
            return int(member);
    }
    return -1;
}

bool CKalmioDoc::ListCollectionMembers(CByteFile &file, std::vector<std::string> &names)
{
    // Each member adds exactly one name, so a position in the list is also the member's number.
    names.clear();
    for (uint32_t member = 0; member < m_ttc_header.numFonts; ++member) {
        if (!ReadMemberNames(file, int(member)))
            return false;
        names.push_back(GetMemberFullName());
    }
    return true;
}

bool CKalmioDoc::ChooseCollectionMember(CByteFile &file)
{
    // A collection without members is damaged, not a font to choose from.
    if (m_ttc_header.numFonts == 0) {
        m_host.ShowMessage(kDamagedFontMessage);
        return false;
    }
    // Stays -1 for no choice, which refuses the file below without a further message.
    int member = -1;
    if (m_bQuiet) {
        // In quiet mode an unknown name leaves no choice, whereas an index out of range falls back
        // to the first member: index 5 of 3 fonts opens member 0. An option that is neither also
        // leaves -1.
        CollectionOpenOption option = m_host.GetOpenOption();
        if (const std::string *name = std::get_if<std::string>(&option))
            member = FindCollectionFontByName(*name, file);
        else if (const int *index = std::get_if<int>(&option))
            member = *index >= 0 && uint32_t(*index) < m_ttc_header.numFonts ? *index : 0;
    } else {
        std::vector<std::string> names;
        if (!ListCollectionMembers(file, names)) {
            m_host.ShowMessage(kDamagedFontMessage);
            return false;
        }
        // A cancelled dialog counts as no choice, as does an index beyond the list.
        member = m_host.ChooseCollectionMember(names).value_or(-1);
        if (member >= int(names.size()))
            member = -1;
    }
    if (member < 0)
        return false;
    // Needed even after a listing, which leaves the index on the last member: with 3 fonts it
    // stands at 2 whatever was chosen.
    m_nTtcIndex = member;
    return true;
}

// ---- The font strings -----------------------------------------------------------------

std::string CKalmioDoc::FontString(const NAME_RECORD &record, bool convert)
{
    // Records converted here hold big-endian UTF-16; the others are taken byte for byte.
    std::string text = convert ? Utf16BeToSjis(record.string)
                               : std::string(record.string.begin(), record.string.end());
    // The text ends at the first NUL. Without one, find returns npos and the minimum keeps the
    // whole length.
    text.resize(std::min(text.find('\0'), text.size()));
    // At most 511 bytes, cut before a character rather than inside one.
    size_t kept = 0;
    // With 510 bytes kept and a two-byte character next, the end would be 512, so the text is cut
    // at 510.
    while (kept < text.size()) {
        size_t next = kept + cp932::CharLength(text, kept);
        if (next > kMaxFontStringBytes)
            break;
        kept = next;
    }
    text.resize(kept);
    return text;
}

void CKalmioDoc::ChooseFontStrings()
{
    const auto &records = m_name_tbl.records;
    // A negative language matches any language.
    auto matches = [](const NAME_RECORD &r, int platform, int language, int nameId) {
        return r.platformID == platform && (language < 0 || r.languageID == language) && r.nameID == nameId;
    };
    auto exists = [&](int platform, int language, int nameId) {
        return std::any_of(records.begin(), records.end(),
                           [&](const NAME_RECORD &r) { return matches(r, platform, language, nameId); });
    };
    auto last = [&](int platform, int language, int nameId) -> const NAME_RECORD * {
        const NAME_RECORD *found = nullptr;
        for (const auto &r : records)
            if (matches(r, platform, language, nameId))
                found = &r;
        return found;
    };
    // A first-match rule takes matching records in turn while the string is still empty,
    // so a record that converts to nothing gives way to the next.
    auto fill = [&](std::string &target, int platform, int language, int nameId) {
        for (const auto &r : records)
            if (target.empty() && matches(r, platform, language, nameId))
                target = FontString(r, r.platformID == 3);
    };

    // The version prefers the Japanese record; the later calls fill it only while it is still
    // empty.
    std::string fullJ, fullE, version, copyrightJ, copyrightE;
    fill(fullJ, 3, 1041, 4);
    fill(version, 3, 1041, 5);
    fill(fullE, 3, 1033, 4);
    fill(version, 3, 1033, 5);
    // Without an English Windows full name, the Macintosh records are tried, and only when those
    // have none either, Windows records in any language. The test is for a record's existence, so
    // an English record with empty text still prevents the fallback.
    if (!exists(3, 1033, 4)) {
        if (exists(1, -1, 4)) {
            fill(fullE, 1, -1, 4);
            fill(version, 1, -1, 5);
        } else {
            fill(fullE, 3, -1, 4);
            fill(version, 3, -1, 5);
        }
    }
    const NAME_RECORD *japaneseCopyright = last(3, 1041, 0);
    if (japaneseCopyright)
        copyrightJ = FontString(*japaneseCopyright, true);
    // Follows the same order of preference as the names: English Windows, Macintosh, then Windows
    // in any language.
    const NAME_RECORD *englishCopyright = last(3, 1033, 0);
    if (!englishCopyright)
        englishCopyright = last(1, -1, 0);
    if (!englishCopyright)
        englishCopyright = last(3, -1, 0);
    if (englishCopyright)
        copyrightE = FontString(*englishCopyright, englishCopyright->platformID == 3);

    // A font without Japanese records shows its English strings in both places, so one named only
    // "Foo" in English gets "Foo" for both families.
    m_strFamilyJ = exists(3, 1041, 4) ? fullJ : fullE;
    m_strFamilyE = fullE;
    m_strVersion = version;
    m_strCopyrightJ = japaneseCopyright ? copyrightJ : copyrightE;
    m_strCopyrightE = copyrightE;
}

// ---- Reading a whole font -------------------------------------------------------------

namespace {

// Ends the status-bar progress however the read ends.
class CProgressScope {
public:
    CProgressScope(IDocumentHost &host, const std::string &text) : m_host(host)
    {
        m_host.ShowStatusProgress(PROGRESS_START, 0, text);
    }
    ~CProgressScope() { End(); }
    CProgressScope(const CProgressScope &) = delete;
    CProgressScope &operator=(const CProgressScope &) = delete;

    void Set(int position) { m_host.ShowStatusProgress(PROGRESS_POSITION, position); }
    // Can be called early and again by the destructor; m_running makes sure the end is sent only
    // once.
    void End()
    {
        if (m_running)
            m_host.ShowStatusProgress(PROGRESS_END);
        m_running = false;
    }

private:
    IDocumentHost &m_host;
    bool m_running = true;
};

}  // namespace

bool CKalmioDoc::ReadFont(CByteFile &file)
{
    // Sets both format flags before anything else is read, since MemberOffset and the refusal
    // below depend on them.
    SniffFontFile(file);
    if (!m_bTrueType) {
        m_host.ShowMessage(kNotTrueTypeMessage);
        return false;
    }
    try {
        return ReadFontFile(file);
    } catch (const CFileException &e) {
        // Other causes are real trouble with the file and not its contents, so they go on to the
        // caller.
        if (e.m_cause != FE_END_OF_FILE)
            throw;
        // A count or offset that reaches past the data: the font is damaged.
        m_host.ShowMessage(kDamagedFontMessage);
        return false;
    }
}

bool CKalmioDoc::ReadTrueTypeDirectory(CByteFile &file, const std::string &refusal)
{
    // Uses the current member index, so for a collection the member must be chosen first. The
    // offset table supplies the record count for the directory.
    ReadOffsetTable(file);
    ReadTableDirectory(file);
    if (!CheckTableBounds(file)) {
        m_host.ShowMessage(kDamagedFontMessage);
        return false;
    }
    // Only TrueType outlines: a CFF member of a collection passes the sniff.
    if (m_offset_tbl.sfntVersion != 0x00010000 || !HasTable(TBL_GLYF) || !HasTable(TBL_LOCA)) {
        m_host.ShowMessage(refusal);
        return false;
    }
    return true;
}

bool CKalmioDoc::ReadFontFile(CByteFile &file)
{
    if (m_bCollection) {
        // A collection member can be opened but not saved back.
        m_bSavable = false;
        ReadTtcHeader(file);
        if (!ChooseCollectionMember(file))
            return false;
    }
    if (!ReadTrueTypeDirectory(file, kNotTrueTypeMessage))
        return false;
    // In gaiji mode a file with a different number of tables is not one of the program's own, so
    // it opens read-only.
    if (m_host.IsGaijiMode() && m_offset_tbl.numTables != kOwnGaijiTableCount)
        m_bSavable = false;

    CWaitCursor wait(m_host);
    CProgressScope progress(m_host, m_host.IsGaijiMode() && m_host.IsEudcFileCreated() ? "初期化中..." : "読み込み中...");
    ReadTableModel(file, [&progress](int position) { progress.Set(position); });
    // A font without OS/2 has no vendor ID, so it is not one of the program's own either.
    if (m_bSavable && (!IsOwnFontRevision(m_head_tbl.fontRevision) || HasTable(TBL_DSIG) || !HasTable(TBL_OS2)))
        m_bSavable = false;

    // An unsupported font is still read to the end, and only then refused, once the progress
    // display is gone.
    bool supported = FinishRead(file);
    progress.Set(100);
    ChooseFontStrings();
    // Ended by hand, because the messages below would otherwise appear while the progress is still
    // showing.
    progress.End();
    if (!supported) {
        m_host.ShowMessage("このﾌｧｲﾙ形式には対応していません。");
        return false;
    }
    // The answer is kept, so once ShowNotice returns true this document does not show the notice
    // again.
    if (m_bGlyphHasInstructions && !m_bInstructionNoticeOff && !m_bQuiet)
        m_bInstructionNoticeOff = m_host.ShowNotice(NoticeKind::UnsupportedGlyph);
    m_aEditRecord[m_nCurRecord].ResetUndo();
    m_host.PostGlyphOpened(false);
    return true;
}

void CKalmioDoc::ReadTableModel(CByteFile &file, const std::function<void(int)> &progress)
{
    // The order is part of the work: loca needs head and maxp, hmtx needs hhea and maxp, an
    // original OS/2 borrows from hhea, and vmtx needs vhea.
    progress(5);
    ReadCmap(file), progress(10);
    ReadHead(file), progress(15);
    ReadMaxp(file), progress(20);
    ReadHhea(file), progress(30);
    ReadLoca(file), progress(40);
    ReadHmtx(file), progress(50);
    ReadOS2(file), progress(60);
    ReadName(file), progress(70);
    ReadMort(file), progress(80);
    ReadVhea(file), progress(85);
    ReadVmtx(file), progress(90);
}

bool CKalmioDoc::FinishRead(CByteFile &file)
{
    DetectDisplayCodeKind();
    bool supported = DetectFontKind();
    m_bNoSymbolRange = CheckSymbolRange();

    std::optional<uint16_t> initial = FindInitialCharacter();
    if (!initial)
        supported = false;
    // With no usable character the font counts as unsupported, but the rest of this method still
    // needs a code, so 0x2A stands in.
    m_nInitCode = initial.value_or(0x2A);

    CGlyphEditState &record = m_aEditRecord[m_nCurRecord];
    uint16_t glyph = GetGlyphIndex(m_nInitCode, CODE_UNICODE, false);
    // Cleared before the glyph is read, so the notice in ReadFontFile concerns this glyph and not
    // an earlier one.
    m_bGlyphHasInstructions = false;
    int16_t topBase = int16_t(m_nAscent);
    // A malformed glyph reads as an empty outline and keeps the ascent as its base.
    if (HasGlyphOutline(m_nInitCode, CODE_UNICODE, false) && ReadGlyph(record, m_nInitCode, CODE_UNICODE, false, file, 0))
        topBase = m_glyph_header.yMax;
    // Set whether or not an outline was read, so that a record with an empty outline still names
    // its character.
    record.m_charData.m_wCode = m_nInitCode;
    record.m_charData.m_nCodeKind = CODE_UNICODE;
    record.m_charData.m_bVertical = false;
    record.m_charData.m_wGlyphIndex = glyph;
    SetupCharMetrics(record, m_nInitCode, CODE_UNICODE, false, topBase, GetAdvanceWidth(glyph));
    return supported;
}

std::optional<uint16_t> CKalmioDoc::FindInitialCharacter() const
{
    auto has = [this](unsigned code) { return HasGlyph(uint16_t(code), CODE_UNICODE, -1); };
    auto firstIn = [&](unsigned from, unsigned to) -> std::optional<uint16_t> {
        for (unsigned code = from; code <= to; ++code)
            if (has(code))
                return uint16_t(code);
        return std::nullopt;
    };
    // Gaiji mode looks only at the 1,880 codes to which code page 932 maps its user-defined
    // characters.
    if (m_host.IsGaijiMode())
        return firstIn(0xE000, 0xE757);
    // The same three codes that start a new font, tried in this order: a font with both hiragana
    // and Latin letters opens on 0x3042.
    for (unsigned code : {0x3042u, 0x41u, 0xF041u})
        if (has(code))
            return uint16_t(code);
    // The wider ranges serve fonts that have none of the three: Latin-1 first, then symbols, then
    // user-defined characters. Finding nothing there makes FinishRead report the font as
    // unsupported.
    if (auto code = firstIn(0x21, 0xFF))
        return code;
    if (auto code = firstIn(0xF021, 0xF0FF))
        return code;
    return firstIn(0xE000, 0xE757);
}
