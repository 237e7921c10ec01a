// The font writer: the changed characters and the tables written back into the font image.
#include "document/KalmioDoc.h"

#include "document/CodeConversion.h"
#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>

namespace {

constexpr const char *kSavingText = "保存中...";
constexpr const char *kGaijiRangeMessage =
    "シフトJIS %4X\n輪郭点が有効範囲をはみ出しています。\n"
    "外字ファイルの輪郭点は、X=-100～1124、Y=-512～1124の範囲になければなりません。";
// An outline the glyph format cannot hold: more than 65,535 points, or a step from one
// point to the next beyond 16 bits.
constexpr const char *kOutlineTooLargeMessage =
    "SJIS=%4X, Unicode=%4X\n輪郭点が多すぎるか点の間隔が大きすぎるため、保存できません。";
// Said once per save before the characters are written: their open contours are left out.
constexpr const char *kOpenContourCharacter = "SJIS=%4X, Unicode=%4X\n";
constexpr const char *kOpenContourNotice = "閉じていない輪郭は保存されません。";
constexpr const char *kBoundsNotice =
    "SJIS=%4X, Unicode=%4X, %s\nX最小値=%d, X最大値=%d, Y最小値=%d, Y最大値=%d";

// The range every point of a gaiji character must lie in.
constexpr int kGaijiXMin = -100, kGaijiXMax = 1124, kGaijiYMin = -512, kGaijiYMax = 1124;

// FinishFontChecksums subtracts the font's own sum from this to get checkSumAdjustment.
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr uint64_t kShortLocaLimit = 0x1FFFE;   // half of it must fit 16 bits
// Counted in bytes after encoding, so a UTF-16 string keeps at most 128 code units. The number is
// even, so the cut does not split a unit.
constexpr size_t kMaxNameCopyright = 256;

// Simple-glyph flags.
constexpr uint8_t ON_CURVE = 0x01, X_SHORT = 0x02, Y_SHORT = 0x04, REPEAT = 0x08,
                  X_SAME_OR_POSITIVE = 0x10, Y_SAME_OR_POSITIVE = 0x20;

// A plain cast would wrap, turning 40,000 into -25,536; here it becomes 32,767.
int16_t Saturate16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

// Formats twice: the first call only measures, the second fills the string, its terminator landing
// on the string's own. A format error gives a negative size, taken as an empty text.
template <class... Args>
std::string Format(const char *format, Args... args)
{
    int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(size_t(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

void PutU16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// PT_SKIP is a working mark: MarkOpenContours sets it and ClearSkipMarks removes it. Counting,
// boxes and encoding then pass over the marked points, so point numbers and steps are those of the
// kept points alone.
bool Skipped(const COutlinePoint &p) { return p.flags & PT_SKIP; }

// The tags of the directory in the order the writer puts them back (sorted, as the
// format's binary search needs).
constexpr KnownTable kDirectoryOrder[] = {
    TBL_GSUB, TBL_OS2, TBL_CMAP, TBL_CVT, TBL_FPGM, TBL_GASP, TBL_GLYF, TBL_HEAD, TBL_HHEA,
    TBL_HMTX, TBL_LOCA, TBL_MAXP, TBL_MORT, TBL_NAME, TBL_POST, TBL_PREP, TBL_VHEA, TBL_VMTX,
};

}  // namespace

// ---- Outlines --------------------------------------------------------------------------

int CKalmioDoc::MarkOpenContours(std::vector<COutlinePoint> &points)
{
    // Marks each point that belongs to no closed contour and returns how many points stay
    // unmarked. With F for first and L for last, the points F . L F . F . L give one open contour:
    // its two points are marked and 6 is returned. Marks are only added here, so callers run
    // ClearSkipMarks first.
    size_t i = 0;
    while (i < points.size()) {
        if (!points[i].IsFirst()) {
            points[i++].flags |= PT_SKIP;   // outside any contour
            continue;
        }
        // Starts after the first point, so an end flag on that point itself does not close the
        // contour.
        size_t end = i + 1;
        while (end < points.size() && !points[end].IsLast() && !points[end].IsFirst())
            ++end;
        // A point with both flags counts as the start of the next contour, not as the end of this
        // one. The contour before it is then open, and the outer loop resumes at that point.
        if (end < points.size() && points[end].IsLast() && !points[end].IsFirst()) {
            i = end + 1;
            continue;
        }
        // Open: another contour starts, or the points run out, before an end.
        for (; i < end && i < points.size(); ++i)
            points[i].flags |= PT_SKIP;
    }
    return int(std::count_if(points.begin(), points.end(), [](const auto &p) { return !Skipped(p); }));
}

// Relies on the marks: run before MarkOpenContours, it would count the open contours too.
int CKalmioDoc::CountContours(const std::vector<COutlinePoint> &points)
{
    return int(std::count_if(points.begin(), points.end(),
                             [](const auto &p) { return p.IsFirst() && !Skipped(p); }));
}

void CKalmioDoc::ClearSkipMarks(std::vector<COutlinePoint> &points)
{
    for (COutlinePoint &p : points)
        p.flags &= ~PT_SKIP;
}

CKalmioDoc::GlyphBox CKalmioDoc::GetOutlineBox(const std::vector<COutlinePoint> &points)
{
    GlyphBox box;
    bool any = false;
    for (const COutlinePoint &p : points) {
        if (Skipped(p))
            continue;
        if (!any) {
            // The first kept point seeds all four sides. Starting from zero would pull the origin
            // into the box of an outline that lies away from it.
            box = {p.x, p.y, p.x, p.y};
            any = true;
        }
        box.xMin = std::min(box.xMin, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.xMax = std::max(box.xMax, p.x);
        box.yMax = std::max(box.yMax, p.y);
    }
    return box;
}

// m_aInstruction is one buffer for all glyphs, and the returned length says how many bytes at its
// front belong to this one. EncodeSimpleGlyph copies them out before another glyph can be hinted.
size_t CKalmioDoc::MakeGlyphInstruction(const std::vector<COutlinePoint> &points)
{
    return m_hintGenerator.MakeGlyphInstruction(points, m_aInstruction);
}

// Builds the complete glyf entry of one character: header, contour ends, instructions, flags, x
// steps, y steps. box receives the bounds of the outline as stored, after the shift, and callers
// derive the side bearings from it.
std::vector<uint8_t> CKalmioDoc::EncodeSimpleGlyph(const CGlyphEditState &record, int xShift,
                                                   GlyphBox &box)
{
    // The record keeps its outline: marks and the shift go to a copy.
    std::vector<COutlinePoint> points = record.m_charData.m_aPoints;
    // A mark carried over from the record would make a closed contour disappear from the glyph.
    ClearSkipMarks(points);
    MarkOpenContours(points);
    box = {};
    const int contours = CountContours(points);
    // No closed contour: the glyph takes no bytes, so two equal loca entries stand for it, and box
    // stays {}.
    if (contours == 0)
        return {};
    for (COutlinePoint &p : points) {
        p.x = Saturate16(int64_t(p.x) + xShift);
        // A contour ends at its first end flag after its start; an end flag on the start
        // point itself does not count, so endPtsOfContours has one entry per contour.
        if (p.IsFirst())
            p.flags &= ~PT_LAST;
    }
    box = GetOutlineBox(points);

    std::vector<uint8_t> glyph;
    PutU16(glyph, uint16_t(contours));
    for (int16_t v : {box.xMin, box.yMin, box.xMax, box.yMax})
        PutU16(glyph, uint16_t(v));
    uint16_t number = 0;
    for (const COutlinePoint &p : points) {
        if (Skipped(p))
            continue;
        // Writes the number of the contour's last point, counted from 0 over all kept points:
        // contours of 4 and 3 points give 3 and 6.
        if (p.IsLast())
            PutU16(glyph, number);
        ++number;
    }
    const size_t instructionLength = MakeGlyphInstruction(points);
    PutU16(glyph, uint16_t(instructionLength));
    glyph.insert(glyph.end(), m_aInstruction.begin(), m_aInstruction.begin() + instructionLength);

    std::vector<uint8_t> flags, xs, ys;
    int16_t prevX = 0, prevY = 0;
    // Packs one step. A step of 0 takes no bytes and sets only sameBit; up to 255 either way it
    // takes one byte for the size, with sameBit meaning positive; beyond that it takes two signed
    // bytes and neither bit. So -3 gives shortBit and the byte 03, and 300 gives the bytes 01 2C.
    auto delta = [](int32_t d, uint8_t shortBit, uint8_t sameBit, uint8_t &flag, std::vector<uint8_t> &out) {
        if (d == 0) {
            flag |= sameBit;
        } else if (d >= -255 && d <= 255) {
            flag |= shortBit;
            if (d > 0)
                flag |= sameBit;
            out.push_back(uint8_t(d > 0 ? d : -d));
        } else {
            // The cast keeps the value: the callers' outlines have passed OutlineFitsGlyphFormat,
            // and one shift for all points, saturated or not, does not widen the step between two
            // of them.
            PutU16(out, uint16_t(int16_t(d)));
        }
    };
    // The format keeps flags, x and y in three separate arrays, so one walk fills three vectors
    // that are appended in turn. The first step is taken from (0, 0).
    for (const COutlinePoint &p : points) {
        if (Skipped(p))
            continue;
        uint8_t flag = p.IsOnCurve() ? ON_CURVE : 0;
        delta(int32_t(p.x) - prevX, X_SHORT, X_SAME_OR_POSITIVE, flag, xs);
        delta(int32_t(p.y) - prevY, Y_SHORT, Y_SAME_OR_POSITIVE, flag, ys);
        prevX = p.x;
        prevY = p.y;
        flags.push_back(flag);
    }
    // Runs of equal flags: the flag with REPEAT and a count of up to 255 more.
    for (size_t i = 0; i < flags.size();) {
        size_t run = 1;
        // The run stops at 256, which leaves 255 for the count byte. 300 equal flags become runs
        // of 256 and 44, with count bytes 255 and 43.
        while (i + run < flags.size() && flags[i + run] == flags[i] && run <= 255)
            ++run;
        if (run == 1) {
            glyph.push_back(flags[i]);
        } else {
            glyph.push_back(flags[i] | REPEAT);
            glyph.push_back(uint8_t(run - 1));
        }
        i += run;
    }
    glyph.insert(glyph.end(), xs.begin(), xs.end());
    glyph.insert(glyph.end(), ys.begin(), ys.end());
    // Pads with zeros to a multiple of 4, 13 bytes becoming 16. A short loca stores offsets
    // halved, so a glyph of odd length would put the next one at an offset it cannot express.
    glyph.resize((glyph.size() + 3) & ~size_t(3));
    return glyph;
}

// ---- Glyphs in glyf --------------------------------------------------------------------

bool CKalmioDoc::RewriteGlyph(GlyphRewrites &rewrites, const CGlyphEditState &record,
                              uint16_t glyph, int xShift, GlyphBox &box)
{
    // Only the encoded bytes are stored here, not the image. A second call for the same glyph
    // replaces the first. When memory runs out the user is told and the glyph stays unmarked, as
    // its mark is set after the encoding.
    try {
        rewrites.data[glyph] = EncodeSimpleGlyph(record, xShift, box);
        rewrites.rewritten[glyph] = true;
        rewrites.first = std::min<size_t>(rewrites.first, glyph);
        return true;
    } catch (const std::bad_alloc &) {
        ShowErrorBox(Host(), IDS_OUT_OF_MEMORY);
        return false;
    }
}

CKalmioDoc::GlyphRewrites CKalmioDoc::NoGlyphRewrites() const
{
    GlyphRewrites rewrites;
    rewrites.data.resize(m_maxp_tbl.numGlyphs);
    rewrites.rewritten.assign(m_maxp_tbl.numGlyphs, false);
    // One past the last glyph means that nothing is rewritten: PlanGlyf and ApplyGlyphRewrites
    // then find no glyph to handle.
    rewrites.first = m_maxp_tbl.numGlyphs;
    return rewrites;
}

// Returns the numGlyphs + 1 byte offsets glyf will have after the rewrites. Old offsets 0, 100,
// 200, 300 with glyph 1 rewritten to 40 bytes become 0, 100, 140, 240. Nothing is changed, so the
// caller can still refuse the result.
std::vector<uint64_t> CKalmioDoc::PlanGlyf(const GlyphRewrites &rewrites) const
{
    const size_t n = m_maxp_tbl.numGlyphs;
    std::vector<uint64_t> offsets(n + 1);
    for (size_t g = 0; g <= n; ++g)
        offsets[g] = LocaOffset(g);
    uint64_t oldStart = rewrites.first < n ? offsets[rewrites.first] : 0;
    for (size_t g = rewrites.first; g < n; ++g) {
        // offsets is overwritten as the loop goes, so the old end is taken first and carried on as
        // the next glyph's old start.
        const uint64_t oldEnd = offsets[g + 1];
        const uint64_t length = rewrites.rewritten[g] ? rewrites.data[g].size() : oldEnd - oldStart;
        offsets[g + 1] = offsets[g] + length;
        oldStart = oldEnd;
    }
    return offsets;
}

// newOffsets must come from PlanGlyf for the same rewrites. LocaOffset still gives the old places
// throughout the copying, which is why m_aLoca is replaced only at the end.
void CKalmioDoc::ApplyGlyphRewrites(CByteFile &image, const GlyphRewrites &rewrites,
                                    const std::vector<uint64_t> &newOffsets)
{
    const size_t n = m_maxp_tbl.numGlyphs;
    if (rewrites.first < n) {
        // Everything from the first rewritten glyph to the end of the image is built
        // once, the unchanged glyphs and the bytes after the last one moved along. Glyph
        // data lies in glyph order, so unchanged glyphs in a row are one run of bytes.
        const uint64_t glyf = m_table_dir.Find(TBL_GLYF)->offset;
        const uint64_t from = glyf + LocaOffset(rewrites.first);
        std::vector<uint8_t> storage;
        // For an image in memory this is a view into the image itself. The new bytes are therefore
        // collected in rebuilt, and the image is written only when old is no longer needed.
        const std::span<const uint8_t> old = ReadSpan(image, from, size_t(image.GetLength() - from), storage);
        auto oldAt = [&](size_t glyph) { return old.begin() + (LocaOffset(glyph) - LocaOffset(rewrites.first)); };
        std::vector<uint8_t> rebuilt;
        // When glyf shrinks the unsigned difference wraps, and the addition wraps it back: 1000 +
        // (40 - 100) still reserves 940.
        rebuilt.reserve(old.size() + (newOffsets[n] - LocaOffset(n)));
        size_t unchanged = rewrites.first;      // the first glyph of the run not yet copied
        for (size_t g = rewrites.first; g < n; ++g) {
            if (rewrites.rewritten[g]) {
                // Copies the run of unchanged glyphs that ends before g; the run is empty when the
                // glyph before g was rewritten too.
                rebuilt.insert(rebuilt.end(), oldAt(unchanged), oldAt(g));
                rebuilt.insert(rebuilt.end(), rewrites.data[g].begin(), rewrites.data[g].end());
                unchanged = g + 1;
            }
        }
        rebuilt.insert(rebuilt.end(), oldAt(unchanged), old.end());
        image.Seek(int64_t(from), CByteFile::begin);
        image.Write(rebuilt.data(), rebuilt.size());
        // Cuts the old tail when the glyphs have become smaller in total.
        image.SetLength(from + rebuilt.size());
    }
    // A short loca holds half of each offset, so 140 is stored as 70.
    for (size_t g = 0; g <= n; ++g)
        m_aLoca[g] = uint32_t(m_head_tbl.indexToLocFormat == 0 ? newOffsets[g] / 2 : newOffsets[g]);
}

// ---- Checks before anything is written ---------------------------------------------------

bool CKalmioDoc::CheckWriterLayout(const CByteFile &image) const
{
    // Tells whether the font can be rewritten in place. The tables keep their offsets and only
    // glyf changes its length, so it must be the last table. The methods that write afterwards use
    // the results of Find for glyf, loca and name without testing them, relying on this check.
    const TABLE_RECORD *glyf = m_table_dir.Find(TBL_GLYF);
    const TABLE_RECORD *loca = m_table_dir.Find(TBL_LOCA);
    if (!glyf || !loca || !HasTable(TBL_HEAD) || !HasTable(TBL_MAXP) || !HasTable(TBL_NAME))
        return false;
    // Only known tables, each once, and glyf after all of them up to the image's end.
    std::set<int> known;
    for (const TABLE_RECORD &r : m_table_dir.records) {
        // WriteTableDirectory puts back just the tables of kDirectoryOrder, one record each. An
        // unknown, repeated or DSIG record would be lost and the records after it would move up.
        const KnownTable table = FindKnownTable(r.tag);
        if (table == TBL_COUNT || table == TBL_DSIG || !known.insert(table).second)
            return false;
        // The sum is taken in 64 bits, since a 32-bit offset plus length could wrap and pass the
        // test.
        if (&r != glyf && uint64_t(r.offset) + r.length > glyf->offset)
            return false;
    }
    if (uint64_t(glyf->offset) + glyf->length > image.GetLength())
        return false;
    // No table overlaps the directory or another table: writing one would overwrite the other.
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    // An empty table occupies no bytes, so its offset may lie anywhere before glyf.
    for (const TABLE_RECORD &r : m_table_dir.records)
        if (r.length > 0)
            spans.emplace_back(r.offset, uint64_t(r.offset) + r.length);
    std::sort(spans.begin(), spans.end());
    // The directory is a 12-byte header and 16 bytes for each table; with 10 tables the first span
    // may start 172 bytes after MemberOffset() at the earliest.
    uint64_t end = MemberOffset() + 12 + 16 * uint64_t(m_table_dir.records.size());
    for (const auto &[from, to] : spans) {
        if (from < end)
            return false;
        // With the spans sorted by start, comparing each with the end of the one before is enough
        // to find an overlap.
        end = to;
    }
    // Glyph data in glyph order, inside glyf.
    const size_t n = m_maxp_tbl.numGlyphs;
    if (m_aLoca.size() != n + 1 || (m_head_tbl.indexToLocFormat != 0 && m_head_tbl.indexToLocFormat != 1))
        return false;
    // PlanGlyf and ApplyGlyphRewrites subtract neighbouring offsets without a sign, so a falling
    // pair would become a huge length.
    for (size_t g = 0; g < n; ++g)
        if (LocaOffset(g) > LocaOffset(g + 1))
            return false;
    return LocaOffset(n) <= glyf->length;
}

bool CKalmioDoc::NameStringsFit() const
{
    // Needs CheckWriterLayout to have passed, which makes sure that there is a name table. The
    // strings go back to their old offsets, so a new one may not reach into the next.
    const TABLE_RECORD *table = m_table_dir.Find(TBL_NAME);
    const uint64_t storage = table->length;
    std::set<uint64_t> starts;
    for (const NAME_RECORD &r : m_name_tbl.records)
        starts.insert(uint64_t(m_name_tbl.stringOffset) + r.offset);
    for (const NAME_RECORD &r : m_name_tbl.records) {
        const uint64_t start = uint64_t(m_name_tbl.stringOffset) + r.offset;
        // The next higher start, so records that share one string do not limit each other. With
        // starts 100 and 140 the first string has room for 40 bytes; the last one has the rest of
        // the table.
        auto next = starts.upper_bound(start);
        const uint64_t room = (next == starts.end() ? storage : *next) - std::min(start, storage);
        // UpdateNameStrings caps length at 0xFFFF, so a longer string shows up here as a length
        // that differs from its size.
        if (r.string.size() > room || r.length != r.string.size())
            return false;
    }
    // Records that share their place must share their string.
    for (size_t i = 0; i < m_name_tbl.records.size(); ++i)
        for (size_t j = i + 1; j < m_name_tbl.records.size(); ++j)
            if (m_name_tbl.records[i].offset == m_name_tbl.records[j].offset
                && m_name_tbl.records[i].string != m_name_tbl.records[j].string)
                return false;
    // The header of 6 bytes and the records of 12 bytes each must fit too: 10 records need 126.
    return uint64_t(6) + 12 * m_name_tbl.records.size() <= storage;
}

// Takes the points by value because the marks must not reach the record. Open contours are left
// out of both tests, just as EncodeSimpleGlyph leaves them out.
bool CKalmioDoc::OutlineFitsGlyphFormat(std::vector<COutlinePoint> points)
{
    ClearSkipMarks(points);
    // Point numbers are 16-bit, and so is the step from one point to the next.
    if (MarkOpenContours(points) > 0xFFFF)
        return false;
    // Starts from (0, 0) like the encoder, so the first point's own coordinates are tested as a
    // step.
    int32_t x = 0, y = 0;
    for (const COutlinePoint &p : points) {
        if (Skipped(p))
            continue;
        if (std::abs(p.x - x) > 0x7FFF || std::abs(p.y - y) > 0x7FFF)
            return false;
        x = p.x;
        y = p.y;
    }
    return true;
}

// Runs over all changed characters before anything is encoded and stops at the first that does not
// fit.
bool CKalmioDoc::OutlinesFitTheGlyphFormat()
{
    for (const CGlyphEditState &record : m_aEditRecord) {
        const CCharData &c = record.m_charData;
        if (!c.m_bChanged || OutlineFitsGlyphFormat(c.m_aPoints))
            continue;
        // The font is the program's own: the message names the character that cannot be written.
        Host().ShowMessage(Format(kOutlineTooLargeMessage, CodeToSjis(c.m_wCode, c.m_nCodeKind, m_nFontKind),
                                  CodeToUnicode(c.m_wCode, c.m_nCodeKind, m_nFontKind)));
        return false;
    }
    return true;
}

void CKalmioDoc::NoticeOpenContours()
{
    std::string characters;
    for (const CGlyphEditState &record : m_aEditRecord) {
        const CCharData &c = record.m_charData;
        if (!c.m_bChanged)
            continue;
        std::vector<COutlinePoint> points = c.m_aPoints;
        ClearSkipMarks(points);
        // Fewer unmarked points than points means that something will be dropped. The characters
        // are gathered into one message, and the save goes on after it.
        if (MarkOpenContours(points) == int(points.size()))
            continue;
        characters += Format(kOpenContourCharacter, CodeToSjis(c.m_wCode, c.m_nCodeKind, m_nFontKind),
                             CodeToUnicode(c.m_wCode, c.m_nCodeKind, m_nFontKind));
    }
    if (!characters.empty())
        Host().ShowMessage(characters + kOpenContourNotice, MessageIcon::Exclamation);
}

bool CKalmioDoc::CheckGaijiRange()
{
    for (const CGlyphEditState &record : m_aEditRecord) {
        const CCharData &c = record.m_charData;
        if (!c.m_bChanged || c.m_aPoints.empty())
            continue;
        // The marks are cleared so that points of open contours count as well, although the
        // encoder will not write them. The limits themselves are allowed values.
        std::vector<COutlinePoint> all = c.m_aPoints;
        ClearSkipMarks(all);
        const GlyphBox box = GetOutlineBox(all);
        if (box.xMin < kGaijiXMin || box.xMax > kGaijiXMax || box.yMin < kGaijiYMin || box.yMax > kGaijiYMax) {
            Host().ShowMessage(Format(kGaijiRangeMessage, CodeToSjis(c.m_wCode, c.m_nCodeKind, m_nFontKind)),
                               MessageIcon::Stop);
            m_bSaveAborted = true;
            return false;
        }
    }
    return true;
}

void CKalmioDoc::WarnGlyphBounds(const CGlyphEditState &record, bool vertical, const GlyphBox &box)
{
    const CCharData &c = record.m_charData;
    const std::string detail = Format(kBoundsNotice, CodeToSjis(c.m_wCode, c.m_nCodeKind, m_nFontKind),
                                      CodeToUnicode(c.m_wCode, c.m_nCodeKind, m_nFontKind),
                                      vertical ? "縦書き" : "横書き", box.xMin, box.xMax, box.yMin, box.yMax);
    // The host's answer becomes the switch that CheckGlyphBounds tests, so a true answer silences
    // the notice for the characters that follow.
    m_bNoBoundsWarning = Host().ShowNotice(NoticeKind::DataRange, detail);
}

void CKalmioDoc::CheckGlyphBounds(const CGlyphEditState &record, bool vertical, const GlyphBox &box)
{
    if (m_bNoBoundsWarning)
        return;
    // m_nPointLimit holds x minimum, x maximum, y minimum and y maximum, in that order. Going
    // beyond them brings a notice but does not stop the save.
    if (box.xMin < m_nPointLimit[0] || box.xMax > m_nPointLimit[1] || box.yMin < m_nPointLimit[2]
        || box.yMax > m_nPointLimit[3])
        WarnGlyphBounds(record, vertical, box);
}

// ---- Summaries -------------------------------------------------------------------------

void CKalmioDoc::RecalcFontMetrics(CByteFile &image)
{
    // The glyph headers are read from the table as a whole, not glyph by glyph.
    const TABLE_RECORD &glyfRecord = *m_table_dir.Find(TBL_GLYF);
    // Reads the glyphs back from the image, so the new glyph data, the new m_aLoca and the new
    // glyf length must be in place; WriteGlyphsAndTables sees to that order.
    std::vector<uint8_t> storage;
    const std::span<const uint8_t> glyf = ReadSpan(image, glyfRecord.offset, glyfRecord.length, storage);
    const bool vertical = HasTable(TBL_VHEA) && HasTable(TBL_VMTX) && !m_aLongVerMetric.empty();
    // Minima start at the top of the 16-bit range and maxima at the bottom, so that the first
    // glyph counted replaces them.
    int32_t maxPoints = 0, maxContours = 0, maxInstructions = 0;
    int32_t minLsb = 0x7FFF, minRsb = 0x7FFF, maxXExtent = -0x8000;
    int32_t minTsb = 0x7FFF, minBsb = 0x7FFF, maxYExtent = -0x8000;
    int32_t xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x8000, yMax = -0x8000;
    int32_t maxAdvance = 0, maxAdvanceHeight = 0;
    bool anyOutline = false;
    // A glyph without a side bearing entry counts as 0.
    auto bearing = [](const auto &metrics, const auto &trailing, size_t g) {
        const int16_t *b = SideBearingOf(metrics, trailing, uint16_t(g));
        return b ? int32_t(*b) : 0;
    };
    for (size_t g = 0; g < m_maxp_tbl.numGlyphs; ++g) {
        // The largest advances are those of every glyph, outline or not.
        maxAdvance = std::max<int32_t>(maxAdvance, AdvanceOf(m_aLongHorMetric, uint16_t(g)));
        if (vertical)
            maxAdvanceHeight = std::max<int32_t>(maxAdvanceHeight, AdvanceOf(m_aLongVerMetric, uint16_t(g)));
        if (g == 0)
            continue;   // .notdef does not count for the outline summaries
        const uint64_t start = LocaOffset(g), end = LocaOffset(g + 1);
        // Shorter than the 10-byte glyph header: there is no outline to summarise.
        if (end < start + 10)
            continue;
        auto within = [&](uint64_t to) {
            // loca can point past the glyf bytes read; the throw comes before any byte there is
            // touched.
            if (to > glyf.size())
                throw CFileException(FE_END_OF_FILE, image.GetFilePath());
        };
        within(start + 10);
        const uint8_t *header = glyf.data() + start;
        auto s16 = [&](const uint8_t *b) { return int16_t(b[0] << 8 | b[1]); };
        const int16_t contours = s16(header);
        // Simple glyphs have a positive contour count; composites have a negative one and are
        // passed over. The entry must also hold the contour ends and the instruction length: with
        // 3 contours, 12 + 6 = 18 bytes.
        if (contours <= 0 || end < start + 12 + 2 * uint64_t(contours))
            continue;
        within(start + 12 + 2 * uint64_t(contours));
        // Points at the last contour end, with the instruction length in the two bytes after it.
        // With 2 contours that is header + 12; a last point number of 7 there means 8 points.
        const uint8_t *tail = header + 10 + 2 * (contours - 1);
        const int32_t gxMin = s16(header + 2), gyMin = s16(header + 4), gxMax = s16(header + 6),
                      gyMax = s16(header + 8);
        anyOutline = true;
        maxPoints = std::max(maxPoints, int32_t(uint16_t(s16(tail))) + 1);
        maxContours = std::max<int32_t>(maxContours, contours);
        maxInstructions = std::max<int32_t>(maxInstructions, uint16_t(s16(tail + 2)));
        const int32_t aw = AdvanceOf(m_aLongHorMetric, uint16_t(g));
        const int32_t lsb = bearing(m_aLongHorMetric, m_aLeftSideBearing, g);
        minLsb = std::min(minLsb, lsb);
        // The right bearing is what the advance leaves after left bearing and outline width: an
        // advance of 1000, a bearing of 50 and x from 60 to 900 give 1000 - 50 - 840 = 110, and an
        // extent of 890.
        minRsb = std::min(minRsb, aw - lsb - (gxMax - gxMin));
        maxXExtent = std::max(maxXExtent, lsb + (gxMax - gxMin));
        if (vertical) {
            const int32_t ah = AdvanceOf(m_aLongVerMetric, uint16_t(g));
            const int32_t tsb = bearing(m_aLongVerMetric, m_aTopSideBearing, g);
            minTsb = std::min(minTsb, tsb);
            minBsb = std::min(minBsb, ah - tsb - (gyMax - gyMin));
            maxYExtent = std::max(maxYExtent, tsb + (gyMax - gyMin));
        }
        xMin = std::min(xMin, gxMin);
        yMin = std::min(yMin, gyMin);
        xMax = std::max(xMax, gxMax);
        yMax = std::max(yMax, gyMax);
    }
    if (!anyOutline)   // no side bearing to speak of: none is claimed
        minLsb = minRsb = maxXExtent = minTsb = minBsb = maxYExtent = 0;
    m_maxp_tbl.maxPoints = uint16_t(maxPoints);
    m_maxp_tbl.maxContours = uint16_t(maxContours);
    m_maxp_tbl.maxSizeOfInstructions = uint16_t(maxInstructions);
    m_hhea_tbl.advanceWidthMax = uint16_t(maxAdvance);
    m_hhea_tbl.minLeftSideBearing = Saturate16(minLsb);
    m_hhea_tbl.minRightSideBearing = Saturate16(minRsb);
    m_hhea_tbl.xMaxExtent = Saturate16(maxXExtent);
    if (vertical) {
        m_vhea_tbl.advanceHeightMax = uint16_t(maxAdvanceHeight);
        m_vhea_tbl.minTopSideBearing = Saturate16(minTsb);
        m_vhea_tbl.minBottomSideBearing = Saturate16(minBsb);
        m_vhea_tbl.yMaxExtent = Saturate16(maxYExtent);
    }
    // The font box is widened to take in x = 0, the largest advance, the ascender and the
    // descender. This also replaces the starting values when no glyph has an outline.
    m_head_tbl.xMin = Saturate16(std::min(xMin, 0));
    m_head_tbl.yMin = Saturate16(std::min<int32_t>(yMin, m_hhea_tbl.descender));
    m_head_tbl.xMax = Saturate16(std::max(xMax, maxAdvance));
    m_head_tbl.yMax = Saturate16(std::max<int32_t>(yMax, m_hhea_tbl.ascender));
}

// Averages the advances of a to z. A letter without a glyph adds nothing but still counts among
// the 26: 13 letters of 1000 give 500.
int16_t CKalmioDoc::CalcAvgCharWidth() const
{
    uint16_t sum = 0;
    for (uint16_t c = 'a'; c <= 'z'; ++c)
        if (uint16_t g = GetGlyphIndex(c, CODE_UNICODE, false))
            sum = uint16_t(sum + GetAdvanceWidth(g));
    return int16_t(sum / 26);
}

// ---- Names -----------------------------------------------------------------------------

void CKalmioDoc::UpdateNameStrings()
{
    // Without a line break find_first_of returns npos, and substr then keeps the whole text.
    auto firstLine = [](const std::string &text) { return text.substr(0, text.find_first_of("\r\n")); };
    auto cut = [](std::vector<uint8_t> bytes) {
        bytes.resize(std::min(bytes.size(), kMaxNameCopyright));
        return bytes;
    };
    auto bytesOf = [](const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    for (NAME_RECORD &r : m_name_tbl.records) {
        const bool windows = r.platformID == 3;
        const bool japanese = windows && m_nFontKind == FONT_JAPANESE && r.languageID == 1041;
        const std::string &family = japanese ? m_strFamilyJ : m_strFamilyE;
        const std::string &copyright = japanese ? m_strCopyrightJ : m_strCopyrightE;
        // Records of platform 3 are encoded as UTF-16 from the Shift-JIS text; the others take its
        // bytes unchanged.
        auto encode = [&](const std::string &text) { return windows ? SjisToUtf16Be(text) : bytesOf(text); };
        switch (r.nameID) {
        case 0: {
            const std::string line = firstLine(copyright);
            // An empty setting leaves the string read from the image as it is; the version below
            // is treated the same way.
            if (line.empty())
                continue;
            r.string = cut(encode(line));
            break;
        }
        case 1: case 3: case 4: case 6: case 7:
            r.string = encode(family);
            break;
        case 5:
            if (m_strVersion.empty())
                continue;
            r.string = encode(m_strVersion);
            break;
        default:
            continue;
        }
        // Capped instead of wrapped; NameStringsFit then refuses the string, since the length no
        // longer matches its size.
        r.length = uint16_t(std::min<size_t>(r.string.size(), 0xFFFF));
    }
}

void CKalmioDoc::WriteName(CByteFile &image) const
{
    const TABLE_RECORD *table = m_table_dir.Find(TBL_NAME);
    if (!table)
        return;
    // The whole table is cleared first, so that a string shorter than the old one leaves no old
    // characters behind it.
    image.Seek(table->offset, CByteFile::begin);
    const std::vector<uint8_t> zeros(table->length, 0);
    image.Write(zeros.data(), zeros.size());
    m_name_tbl.Write(image, table->offset);
}

// ---- Directory and checksums -----------------------------------------------------------

void CKalmioDoc::WriteTableRecord(CByteFile &image, int index) const
{
    // A negative index stands for a table the font does not have. The record goes to the current
    // position, so the caller sets the order.
    if (index >= 0)
        m_table_dir.records[size_t(index)].Write(image);
}

// Writes the records one after another behind the 12-byte header, in tag order, with absent tables
// leaving no gap. Without seek the caller must already stand at the first record.
void CKalmioDoc::WriteTableDirectory(CByteFile &image, bool seek) const
{
    if (seek)
        image.Seek(int64_t(MemberOffset() + 12), CByteFile::begin);
    for (KnownTable table : kDirectoryOrder)
        WriteTableRecord(image, m_table_dir.index[table]);
}

uint32_t CKalmioDoc::CalcTableChecksumInFile(CByteFile &image, int index) const
{
    if (index < 0)
        return 0;
    const TABLE_RECORD &r = m_table_dir.records[size_t(index)];
    std::vector<uint8_t> storage;
    const std::span<const uint8_t> bytes = ReadSpan(image, r.offset, r.length, storage);
    uint32_t sum = CalcTableChecksum(bytes.data(), bytes.size());
    // The head checksum is defined with checkSumAdjustment as zero. The field is one aligned word
    // of the table, so subtracting it has that effect, provided the image holds the value in
    // m_head_tbl.
    if (index == m_table_dir.index[TBL_HEAD])
        sum -= m_head_tbl.checkSumAdjustment;
    return sum;
}

// Sums the bytes found in the image, so the tables must have been written before.
void CKalmioDoc::UpdateTableChecksums(CByteFile &image)
{
    for (KnownTable table : kDirectoryOrder)
        if (TABLE_RECORD *r = m_table_dir.Find(table))
            r->checkSum = CalcTableChecksumInFile(image, m_table_dir.index[table]);
}

uint32_t CKalmioDoc::SumTableChecksums() const
{
    // Wraps modulo 2^32 on purpose, like the table checksums it adds up.
    uint32_t sum = 0;
    for (KnownTable table : kDirectoryOrder)
        if (const TABLE_RECORD *r = m_table_dir.Find(table))
            sum += r->checkSum;
    return sum;
}

// The order matters: the table checksums go into the directory, the directory is written and read
// back for its own sum, and only then is the adjustment known. Writing head once more leaves its
// checksum right, because that leaves the adjustment out.
void CKalmioDoc::FinishFontChecksums(CByteFile &image)
{
    UpdateTableChecksums(image);
    WriteTableDirectory(image, true);
    std::vector<uint8_t> directory(12 + 16 * size_t(m_offset_tbl.numTables));
    image.Seek(int64_t(MemberOffset()), CByteFile::begin);
    image.ReadExact(directory.data(), directory.size());
    const uint32_t d = CalcTableChecksum(directory.data(), directory.size());
    m_head_tbl.checkSumAdjustment = kChecksumMagic - (d + SumTableChecksums());
    WriteHead(image);
}

// ---- The whole save --------------------------------------------------------------------

CKalmioDoc::SavedTableModel CKalmioDoc::SaveTableModel() const
{
    // A full copy of what a save may change in memory, with the changed marks listed in the order
    // of m_aEditRecord.
    SavedTableModel s{m_ttc_header, m_offset_tbl, m_table_dir, m_head_tbl, m_maxp_tbl, m_hhea_tbl,
                      m_vhea_tbl, m_OS2_tbl, m_name_tbl, m_aLoca, m_aLongHorMetric,
                      m_aLeftSideBearing, m_aLongVerMetric, m_aTopSideBearing, {}};
    for (const CGlyphEditState &record : m_aEditRecord)
        s.changed.push_back(record.m_charData.m_bChanged);
    return s;
}

// Moves the tables out of s, so a snapshot can be restored once. The changed marks return by
// position, which supposes that the records have kept their order.
void CKalmioDoc::RestoreTableModel(SavedTableModel &&s)
{
    m_ttc_header = std::move(s.ttc);
    m_offset_tbl = s.offset;
    m_table_dir = std::move(s.directory);
    m_head_tbl = s.head;
    m_maxp_tbl = s.maxp;
    m_hhea_tbl = s.hhea;
    m_vhea_tbl = s.vhea;
    m_OS2_tbl = s.os2;
    m_name_tbl = std::move(s.name);
    m_aLoca = std::move(s.loca);
    m_aLongHorMetric = std::move(s.horMetrics);
    m_aLeftSideBearing = std::move(s.leftSideBearings);
    m_aLongVerMetric = std::move(s.verMetrics);
    m_aTopSideBearing = std::move(s.topSideBearings);
    for (size_t i = 0; i < s.changed.size() && i < m_aEditRecord.size(); ++i)
        m_aEditRecord[i].m_charData.m_bChanged = s.changed[i];
}

// Wraps WriteFontImage so that the tables in memory and the changed marks return to their old
// state if it fails. The bytes of the image are not put back here.
bool CKalmioDoc::WriteFont(CByteFile &image)
{
    if (!m_bSavable) {
        Host().ShowMessage(kNotSavableMessage);
        return false;
    }
    m_bSaveAborted = false;
    // Drops the snapshot of an earlier save, so RevertFontWrite cannot go back past this one.
    m_savedTableModel.reset();
    Host().ShowStatusProgress(PROGRESS_START, 0, kSavingText);
    SavedTableModel saved = SaveTableModel();
    bool written = false;
    try {
        // WriteFontImage changes names, bearings and offsets in memory as it goes. Running out of
        // memory is reported here and handled as a plain failure below; any other exception goes
        // to the caller after the tables are restored.
        written = WriteFontImage(image);
    } catch (const std::bad_alloc &) {
        ShowErrorBox(Host(), IDS_OUT_OF_MEMORY);
    } catch (...) {
        RestoreTableModel(std::move(saved));
        Host().ShowStatusProgress(PROGRESS_END);
        throw;
    }
    Host().ShowStatusProgress(PROGRESS_END);
    if (!written) {
        RestoreTableModel(std::move(saved));
        return false;
    }
    // The list is refreshed while m_bChanged still marks the characters just written.
    Host().RefreshCharList();
    for (CGlyphEditState &record : m_aEditRecord)
        record.m_charData.m_bChanged = false;
    // Kept after success so that RevertFontWrite can still bring back the old tables and mark the
    // characters as changed again.
    m_savedTableModel = std::move(saved);
    return true;
}

void CKalmioDoc::RevertFontWrite()
{
    // Does nothing unless the last WriteFont succeeded, nor when called a second time.
    if (m_savedTableModel)
        RestoreTableModel(std::move(*m_savedTableModel));
    m_savedTableModel.reset();
}

bool CKalmioDoc::WriteFontImage(CByteFile &image)
{
    // The directory and the names as the image has them.
    if (m_bCollection) {
        // In a collection the font's own directory is found through the collection header, so that
        // is read first.
        image.SeekToBegin();
        ReadTtcHeader(image);
    }
    ReadOffsetTable(image);
    Host().ShowStatusProgress(PROGRESS_POSITION, 5);
    // The order counts: the directory is read, then its bounds are tested, then the layout the
    // later steps build on.
    if (ReadTableDirectory(image) < 0 || !CheckTableBounds(image) || !CheckWriterLayout(image)) {
        Host().ShowMessage(kNotSavableMessage);
        return false;
    }
    // Read again so that UpdateNameStrings starts from the strings in the image, and records it
    // passes over keep them.
    ReadName(image);
    if (Host().IsGaijiMode() && !CheckGaijiRange())
        return false;
    UpdateNameStrings();
    if (!NameStringsFit()) {
        Host().ShowMessage(kNotSavableMessage);
        return false;
    }
    if (!OutlinesFitTheGlyphFormat())
        return false;
    // Comes after the checks above, so a save they refuse does not show this notice first.
    NoticeOpenContours();
    Host().ShowStatusProgress(PROGRESS_POSITION, 10);

    // Every changed glyph encoded, vertical records first; nothing is written yet.
    GlyphRewrites rewrites = NoGlyphRewrites();
    const bool verticalMetrics = HasTable(TBL_VHEA) && HasTable(TBL_VMTX) && !m_aLongVerMetric.empty();
    const int total = int(std::count_if(m_aEditRecord.begin(), m_aEditRecord.end(),
                                        [](const auto &r) { return r.m_charData.m_bChanged; }));
    int done = 0;
    std::set<uint16_t> verticalGlyphs;  // written from vertical records of this save
    auto progress = [&](const char *text) {
        ++done;
        // Spreads the characters over the positions 10 to 50: with 4 of them the bar shows 20, 30,
        // 40 and 50. The maximum keeps the divisor from being zero.
        Host().ShowStatusProgress(PROGRESS_POSITION, 10 + ((done - 1) * 40 + 40) / std::max(total, 1),
                                  Format(text, total - done));
    };
    auto topBearing = [](const GlyphBox &box, int top) {
        // The distance from the top line down to the outline: a line at 880 and a yMax of 800 give
        // 80. A glyph without an outline gets 0.
        return box == GlyphBox{} ? int16_t(0) : Saturate16(int64_t(top) - box.yMax);
    };
    for (const CGlyphEditState &record : m_aEditRecord) {
        const CCharData &c = record.m_charData;
        if (!c.m_bChanged || !c.m_bVertical)
            continue;
        const uint16_t g = GetGlyphIndex(c.m_wCode, c.m_nCodeKind, true);
        // 0 means that the font has no glyph for the character; going on would overwrite .notdef.
        if (g == 0)
            continue;
        GlyphBox box;
        if (!RewriteGlyph(rewrites, record, g, 0, box))
            return false;
        // Remembered so that the horizontal pass below does not replace this glyph with a shifted
        // copy of the horizontal form.
        verticalGlyphs.insert(g);
        CheckGlyphBounds(record, true, box);
        // Set in memory only; WriteHmtx and WriteVmtx put the bearings into the image later.
        SetLeftSideBearing(g, box.xMin);
        if (verticalMetrics)
            SetTopSideBearing(g, topBearing(box, c.m_nTopLine));
        progress("縦書き文字残り%d");
    }
    for (const CGlyphEditState &record : m_aEditRecord) {
        const CCharData &c = record.m_charData;
        if (!c.m_bChanged || c.m_bVertical)
            continue;
        const uint16_t g = GetGlyphIndex(c.m_wCode, c.m_nCodeKind, false);
        if (g == 0)
            continue;
        // Looked up before the rewrite; 0 stands for no vertical substitute.
        const uint16_t v = HasVerticalGlyph(g) ? GetVerticalGlyph(g) : 0;
        GlyphBox box;
        if (!RewriteGlyph(rewrites, record, g, 0, box))
            return false;
        CheckGlyphBounds(record, false, box);
        SetLeftSideBearing(g, box.xMin);
        if (verticalMetrics)
            SetTopSideBearing(g, topBearing(box, m_nAscent));
        // The vertical substitute follows the horizontal form, centred on its advance,
        // unless its own record was written in this save.
        if (v != 0 && v < m_maxp_tbl.numGlyphs && !IsVerticalFormChar(c.m_wCode, c.m_nCodeKind, m_nFontKind)
            && m_nVert == 0 && !verticalGlyphs.count(v)) {
            // Moves the character's centre onto the middle of the substitute's advance: an advance
            // of 1000 and a centre of 480 give a shift of 20.
            const int shift = GetAdvanceWidth(v) / 2 - c.m_nVertCenter;
            GlyphBox moved;
            if (!RewriteGlyph(rewrites, record, v, shift, moved))
                return false;
            // Uses the box of the shifted copy, since its xMin differs from that of the horizontal
            // glyph.
            SetLeftSideBearing(v, moved.xMin);
            if (verticalMetrics)
                SetTopSideBearing(v, topBearing(moved, c.m_nTopLine));
        }
        progress("横書き文字残り%d");
    }
    // Only the first progress step carries the text, replacing the countdown of characters; later
    // steps just move the bar.
    bool first = true;
    return WriteGlyphsAndTables(image, rewrites, true, [&](int position) {
        Host().ShowStatusProgress(PROGRESS_POSITION, position,
                                  first ? std::optional<std::string>(kSavingText) : std::nullopt);
        first = false;
    });
}

bool CKalmioDoc::WriteGlyphsAndTables(CByteFile &image, const GlyphRewrites &rewrites, bool writeNames,
                                      const std::function<void(int)> &progress)
{
    // The offsets are worked out in advance so that a glyf too large for loca is refused while the
    // image is untouched. The loca format is kept: a short one reaches 0x1FFFE, stored as 0xFFFF,
    // and a long one 32 bits.
    const std::vector<uint64_t> newOffsets = PlanGlyf(rewrites);
    const uint64_t limit = m_head_tbl.indexToLocFormat == 0 ? kShortLocaLimit : 0xFFFFFFFFu;
    if (newOffsets.back() > limit) {
        Host().ShowMessage(kNotSavableMessage);
        return false;
    }

    // From here on the image is written.
    if (writeNames)
        WriteName(image);
    // Replaces m_aLoca as well, so WriteLoca has to follow it.
    ApplyGlyphRewrites(image, rewrites, newOffsets);
    WriteLoca(image);
    progress(55);
    TABLE_RECORD *glyf = m_table_dir.Find(TBL_GLYF);
    // glyf is the last table and runs to the end of the image, so its length follows from the
    // image's new length. RecalcFontMetrics reads that many bytes.
    glyf->length = uint32_t(image.GetLength() - glyf->offset);
    RecalcFontMetrics(image);
    progress(60);
    WriteMaxp(image);
    progress(65);
    WriteHhea(image);
    progress(75);
    WriteVhea(image);
    progress(80);
    // Still carries the old checkSumAdjustment; FinishFontChecksums allows for that and writes
    // head again with the new one.
    WriteHead(image);
    progress(85);
    WriteHmtx(image);
    progress(90);
    WriteVmtx(image);
    progress(95);
    // A symbol font keeps the average width it already has.
    if (m_nFontKind != FONT_SYMBOL)
        m_OS2_tbl.xAvgCharWidth = CalcAvgCharWidth();
    WriteOS2(image);
    progress(98);
    // Has to come last, because a table written after it would no longer match its checksum.
    FinishFontChecksums(image);
    progress(100);
    return true;
}

// ---- Many glyphs of a font that is never shown --------------------------------------------

bool CKalmioDoc::BeginGlyphRewrites(CByteFile &image)
{
    // First of three steps: this call, then RewriteGlyph for each character, then WriteFontTables.
    // Old rewrites are dropped at once, so after a refusal RewriteGlyph fails too. The directory
    // and the names must already be loaded, as nothing is read here.
    m_pendingRewrites.reset();
    if (!HasTable(TBL_GLYF) || !CheckTableBounds(image) || !CheckWriterLayout(image) || !NameStringsFit()) {
        Host().ShowMessage(kNotSavableMessage);
        return false;
    }
    m_pendingRewrites = NoGlyphRewrites();
    return true;
}

// Encodes one character into the pending rewrites. The side bearings are not set here, unlike in
// WriteFontImage; box hands the caller the shifted bounds to derive them from.
bool CKalmioDoc::RewriteGlyph(const CGlyphEditState &record, bool vertical, int xShift, GlyphBox &box)
{
    const CCharData &c = record.m_charData;
    const uint16_t glyph = GetGlyphIndex(c.m_wCode, c.m_nCodeKind, vertical);
    box = {};
    // Returns false without a message when BeginGlyphRewrites has not succeeded or the font has no
    // glyph for the character.
    if (!m_pendingRewrites || glyph == 0 || glyph >= m_pendingRewrites->data.size())
        return false;
    if (!OutlineFitsGlyphFormat(c.m_aPoints)) {
        Host().ShowMessage(Format(kOutlineTooLargeMessage, CodeToSjis(c.m_wCode, c.m_nCodeKind, m_nFontKind),
                                  CodeToUnicode(c.m_wCode, c.m_nCodeKind, m_nFontKind)));
        return false;
    }
    return RewriteGlyph(*m_pendingRewrites, record, glyph, xShift, box);
}

bool CKalmioDoc::WriteFontTables(CByteFile &image, bool writeNames)
{
    // Without pending rewrites the tables are still written and summed again, with the glyphs left
    // as they are. The pending set is moved out and reset, so a second call does not apply it
    // twice.
    GlyphRewrites rewrites = m_pendingRewrites ? std::move(*m_pendingRewrites) : NoGlyphRewrites();
    m_pendingRewrites.reset();
    return WriteGlyphsAndTables(image, rewrites, writeNames, [](int) {});
}
