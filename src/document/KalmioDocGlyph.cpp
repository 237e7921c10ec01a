#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/FileItems.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Flags of a simple glyph's points.
enum : uint8_t {
    ON_CURVE_POINT = 0x01,
    X_SHORT_VECTOR = 0x02,
    Y_SHORT_VECTOR = 0x04,
    REPEAT_FLAG = 0x08,
    X_IS_SAME_OR_POSITIVE = 0x10,
    Y_IS_SAME_OR_POSITIVE = 0x20,
};

// Flags of a composite glyph's components.
enum : uint16_t {
    ARG_1_AND_2_ARE_WORDS = 0x0001,
    WE_HAVE_A_SCALE = 0x0008,
    MORE_COMPONENTS = 0x0020,
    WE_HAVE_AN_X_AND_Y_SCALE = 0x0040,
    WE_HAVE_A_TWO_BY_TWO = 0x0080,
    WE_HAVE_INSTRUCTIONS = 0x0100,
};

// Bytes readable after a glyph's data, so that a coordinate is read without a test.
// Their values are never used.
constexpr size_t kGlyphDataPadding = 2;

// How one coordinate is stored, by the two flag bits of its axis: a signed 16-bit delta,
// the previous value, or one byte subtracted or added. The delta is read as a big-endian
// word w in every form: ((w >> shift) & mask), negated where negate is -1.
struct CoordinateForm {
    uint8_t size;
    uint8_t shift;      // 8 for a byte: the word's first byte
    int16_t mask;       // 0xFF for a byte, -1 for a word, 0 for none
    int32_t negate;     // -1 for a byte that is subtracted
};

constexpr CoordinateForm MakeForm(bool isShort, bool sameOrPositive)
{
    if (isShort)
        return {1, 8, 0xFF, sameOrPositive ? 0 : -1};
    return sameOrPositive ? CoordinateForm{0, 0, 0, 0} : CoordinateForm{2, 0, -1, 0};
}

// The x and y forms of every flag byte, and the bytes of both coordinates together (x in
// the low half, y in the high one), so that the flags pass sums them with one lookup.
struct FlagForms {
    CoordinateForm x[256], y[256];
    uint64_t sizes[256];
    constexpr FlagForms() : x{}, y{}, sizes{}
    {
        for (int f = 0; f < 256; ++f) {
            x[f] = MakeForm(f & X_SHORT_VECTOR, f & X_IS_SAME_OR_POSITIVE);
            y[f] = MakeForm(f & Y_SHORT_VECTOR, f & Y_IS_SAME_OR_POSITIVE);
            sizes[f] = x[f].size | uint64_t(y[f].size) << 32;
        }
    }
};
constexpr FlagForms kFlagForms;

// The delta of one coordinate at p, moving p past it. The form is applied without a
// branch, so that glyphs of mixed forms decode at an even pace. Reads two bytes at p,
// which the padding allows at the end of the data.
inline int32_t CoordinateDelta(const uint8_t *&p, const CoordinateForm &form)
{
    int32_t word = int16_t(p[0] << 8 | p[1]);
    int32_t delta = (word >> form.shift) & form.mask;
    p += form.size;
    return (delta ^ form.negate) - form.negate;
}

// Room for n more points at the end of the used part of room, which grows (and is
// zeroed) only when a glyph needs more than any before it.
COutlinePoint *ExtendPoints(std::vector<COutlinePoint> &room, size_t &used, size_t n)
{
    if (room.size() < used + n)
        room.resize(std::max(used + n, 2 * room.size()));
    COutlinePoint *at = room.data() + used;
    used += n;
    return at;
}

int16_t Saturate16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

// A bounds-checked big-endian reader over a glyph's bytes: a read past the end fails
// the glyph instead of reaching outside the buffer.
class CGlyphBytes {
public:
    CGlyphBytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool Skip(size_t count)
    {
        if (count > m_size - m_pos)
            return m_ok = false;
        m_pos += count;
        return true;
    }
    uint8_t U8()
    {
        if (m_pos >= m_size) {
            m_ok = false;
            return 0;
        }
        return m_data[m_pos++];
    }
    uint16_t U16()
    {
        if (m_size - m_pos < 2) {
            m_ok = false;
            m_pos = m_size;
            return 0;
        }
        uint16_t v = uint16_t(m_data[m_pos] << 8 | m_data[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    int16_t S16() { return int16_t(U16()); }
    bool Ok() const { return m_ok; }
    size_t Position() const { return m_pos; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

GLYPH_HEADER ReadGlyphHeader(CGlyphBytes &in)
{
    GLYPH_HEADER h;
    h.numberOfContours = in.S16();
    h.xMin = in.S16();
    h.yMin = in.S16();
    h.xMax = in.S16();
    h.yMax = in.S16();
    return h;
}

}  // namespace

// ---- Where a glyph lies ---------------------------------------------------------------

int64_t CKalmioDoc::GetGlyphOffset(uint16_t code, int codeKind, bool vertical) const
{
    uint16_t glyph = GetGlyphIndex(code, codeKind, vertical);
    return glyph == 0 ? 0 : LocaOffset(glyph);
}

int64_t CKalmioDoc::GetNextGlyphOffset(uint16_t code, int codeKind, bool vertical) const
{
    uint16_t glyph = GetGlyphIndex(code, codeKind, vertical);
    if (glyph == 0 || (m_head_tbl.indexToLocFormat != 0 && m_head_tbl.indexToLocFormat != 1))
        return 0;
    if (glyph >= m_maxp_tbl.numGlyphs)
        return -1;
    return LocaOffset(size_t(glyph) + 1);
}

bool CKalmioDoc::LoadGlyphBytes(CByteFile &file, int64_t offset, int64_t end, std::vector<uint8_t> &buffer,
                                GlyphBytes &glyph) const
{
    glyph = GlyphBytes{};
    const TABLE_RECORD *glyf = m_table_dir.Find(TBL_GLYF);
    // The glyph's data is held to its loca range and to the glyf table.
    if (glyf)
        end = std::min<int64_t>(end, glyf->length);
    if (!glyf || offset < 0 || offset > end)
        return false;
    size_t size = size_t(end - offset);
    uint64_t at = uint64_t(glyf->offset) + uint64_t(offset);
    // Read in place where the file holds its bytes; the position ends after the glyph
    // either way.
    file.Seek(int64_t(at + size), CByteFile::begin);
    if (const uint8_t *bytes = file.Peek(at, size + kGlyphDataPadding)) {
        glyph = {bytes, size};
        return true;
    }
    buffer.resize(size + kGlyphDataPadding);
    std::fill(buffer.begin() + ptrdiff_t(size), buffer.end(), 0);
    file.Seek(int64_t(at), CByteFile::begin);
    if (file.Read(buffer.data(), size) != size)
        return false;
    glyph = {buffer.data(), size};
    return true;
}

// ---- Reading a glyph ------------------------------------------------------------------

bool CKalmioDoc::ReadGlyph(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                           CByteFile &file, int64_t offset)
{
    uint16_t glyph = GetGlyphIndex(code, codeKind, vertical);
    int64_t end = std::numeric_limits<int64_t>::max();
    if (offset == 0) {
        offset = GetGlyphOffset(code, codeKind, vertical);
        if (glyph != 0)
            end = LocaOffset(size_t(glyph) + 1);
    }
    return ReadGlyphData(record, glyph, file, offset, end);
}

bool CKalmioDoc::ReadGlyphByIndex(CGlyphEditState &record, uint16_t glyph, CByteFile &file)
{
    if (glyph >= m_maxp_tbl.numGlyphs) {
        record.m_charData.m_aPoints.clear();
        return false;
    }
    return ReadGlyphData(record, glyph, file, LocaOffset(glyph), LocaOffset(size_t(glyph) + 1));
}

bool CKalmioDoc::ReadGlyphData(CGlyphEditState &record, uint16_t glyph, CByteFile &file,
                               int64_t offset, int64_t end)
{
    record.m_charData.m_aPoints.clear();
    m_nGlyphPoints = 0;
    m_glyph_header = GLYPH_HEADER{};
    if (!LoadGlyphBytes(file, offset, end, m_aGlyphData, m_glyphBytes))
        return ReportMalformedGlyph(record);
    if (m_glyphBytes.size == 0)
        return true;    // a glyph without data is empty
    CGlyphBytes in(m_glyphBytes.data, m_glyphBytes.size);
    m_glyph_header = ReadGlyphHeader(in);
    if (!in.Ok())
        return ReportMalformedGlyph(record);
    if (m_glyph_header.numberOfContours == 0)
        return true;
    bool ok = m_glyph_header.numberOfContours < 0
                  ? SetCompositeGlyphData(file)
                  : DecodeSimpleGlyph(m_glyphBytes.data, m_glyphBytes.size);
    if (!ok)
        return ReportMalformedGlyph(record);
    // The points are decoded in the scratch room and copied once: the record gets exactly
    // the room it needs, in one allocation, however many components it has.
    record.m_charData.m_aPoints.assign(m_aGlyphPoints.begin(), m_aGlyphPoints.begin() + ptrdiff_t(m_nGlyphPoints));
    MoveToLsb(record, m_glyph_header.xMin, GetLeftSideBearing(glyph));
    return true;
}

bool CKalmioDoc::ReportMalformedGlyph(CGlyphEditState &record)
{
    record.m_charData.m_aPoints.clear();
    if (!m_bQuietGlyphDamage)
        m_host.ShowMessage(kDamagedFontMessage);
    return false;
}

bool CKalmioDoc::DecodeSimpleGlyph(const uint8_t *data, size_t size)
{
    CGlyphBytes in(data, size);
    int contours = ReadGlyphHeader(in).numberOfContours;
    if (contours <= 0)
        return false;
    m_aEndPtsOfContours.resize(size_t(contours));
    int previous = -1;
    for (auto &endPt : m_aEndPtsOfContours) {
        endPt = in.U16();
        if (int(endPt) <= previous)
            return false;   // end points must increase
        previous = endPt;
    }
    if (!in.Skip(in.U16()) || !in.Ok())    // instructions: not kept
        return false;
    size_t count = size_t(previous) + 1;

    const uint8_t *p = data + in.Position();
    const uint8_t *end = data + size;
    m_aGlyphFlags.resize(count);
    uint8_t *flags = m_aGlyphFlags.data();
    // The coordinates' size follows from the flags: it is checked once, then the
    // coordinates decode without a test per byte, x and y streams side by side.
    uint64_t bytes = 0;     // x in the low half, y in the high one: at most 2 * 65536 each
    for (size_t i = 0; i < count;) {
        if (p == end)
            return false;
        uint8_t flag = *p++;
        size_t run = 1;
        flags[i] = flag;    // most flags stand alone: no loop for them
        if (flag & REPEAT_FLAG) {
            if (p == end)
                return false;
            run += std::min<size_t>(*p++, count - i - 1);     // never beyond the last point
            std::memset(flags + i + 1, flag, run - 1);
        }
        i += run;
        bytes += run * kFlagForms.sizes[flag];
    }
    size_t xBytes = size_t(bytes & 0xFFFFFFFF), yBytes = size_t(bytes >> 32);
    if (size_t(end - p) < xBytes + yBytes)
        return false;
    // On failure nothing stays appended.
    size_t first = m_nGlyphPoints;
    COutlinePoint *points = ExtendPoints(m_aGlyphPoints, m_nGlyphPoints, count);
    const uint8_t *px = p, *py = p + xBytes;
    int32_t x = 0, y = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t flag = flags[i];
        x += CoordinateDelta(px, kFlagForms.x[flag]);
        y += CoordinateDelta(py, kFlagForms.y[flag]);
        // Deltas are summed in 32 bits (as FreeType does); a point beyond the 16-bit range
        // is damage, never wrapped into another place.
        if (x != int16_t(x) || y != int16_t(y)) {
            m_nGlyphPoints = first;
            return false;
        }
        points[i] = COutlinePoint{int16_t(x), int16_t(y), uint16_t(flag & ON_CURVE_POINT)};
    }

    // A contour of one or two points encloses nothing: it is dropped, and the contours
    // after it move up. Each kept contour starts on its first on-curve point; the points
    // before it move, in order, to the end. A contour without one stays as it is.
    size_t start = 0, kept = 0;
    for (uint16_t endPt : m_aEndPtsOfContours) {
        size_t last = endPt;
        if (last - start >= 2) {
            COutlinePoint *from = points + start, *to = points + last + 1;
            if (!from->IsOnCurve()) {
                COutlinePoint *on = std::find_if(from, to, [](const COutlinePoint &pt) { return pt.IsOnCurve(); });
                if (on != to)
                    std::rotate(from, on, to);
            }
            if (kept != start)
                std::copy(from, to, points + kept);
            points[kept].flags = PT_FIRST | PT_ONCURVE;
            kept += last - start + 1;
            points[kept - 1].flags |= PT_LAST;
        }
        start = last + 1;
    }
    m_nGlyphPoints = first + kept;
    return true;
}

bool CKalmioDoc::SetCompositeGlyphData(CByteFile &file)
{
    const GLYPH_HEADER composite = m_glyph_header;
    const GlyphBytes bytes = m_glyphBytes;
    // The components are read into the other buffer, so a composite that had to be copied
    // keeps its bytes.
    m_aCompositeData.swap(m_aGlyphData);
    CGlyphBytes in(bytes.data, bytes.size);
    in.Skip(10);
    uint16_t flags;
    bool ok = true;
    do {
        flags = in.U16();
        uint16_t glyphIndex = in.U16();
        int16_t dx, dy;
        if (flags & ARG_1_AND_2_ARE_WORDS) {
            dx = in.S16();
            dy = in.S16();
        } else {
            dx = int8_t(in.U8());
            dy = int8_t(in.U8());
        }
        int16_t xscale = 0x4000, scale01 = 0, scale10 = 0, yscale = 0x4000;
        if (flags & WE_HAVE_A_SCALE) {
            xscale = yscale = in.S16();
        } else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
            xscale = in.S16();
            yscale = in.S16();
        } else if (flags & WE_HAVE_A_TWO_BY_TWO) {
            xscale = in.S16();
            scale01 = in.S16();
            scale10 = in.S16();
            yscale = in.S16();
        }
        if (!in.Ok() || glyphIndex >= m_maxp_tbl.numGlyphs) {
            ok = false;
            break;
        }
        size_t before = m_nGlyphPoints;
        if (!ReadComponentGlyph(file, glyphIndex)) {
            ok = false;
            break;
        }
        bool twoByTwo = !(flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE)) && (flags & WE_HAVE_A_TWO_BY_TWO);
        bool scaled = flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO);
        for (size_t i = before; i < m_nGlyphPoints; ++i) {
            COutlinePoint &p = m_aGlyphPoints[i];
            int32_t x = p.x, y = p.y;
            if (twoByTwo) {
                x = MulF2Dot14(p.x, xscale) + MulF2Dot14(p.y, scale10);
                y = MulF2Dot14(p.x, scale01) + MulF2Dot14(p.y, yscale);
            } else if (scaled) {
                x = MulF2Dot14(p.x, xscale);
                y = MulF2Dot14(p.y, yscale);
            }
            p.x = Saturate16(x + dx);
            p.y = Saturate16(y + dy);
        }
    } while (flags & MORE_COMPONENTS);
    m_glyph_header = composite;
    m_glyphBytes = bytes;
    m_aCompositeData.swap(m_aGlyphData);
    if (ok && (flags & WE_HAVE_INSTRUCTIONS))
        m_bGlyphHasInstructions = true;     // the instructions themselves are not kept
    return ok;
}

bool CKalmioDoc::ReadComponentGlyph(CByteFile &file, uint16_t glyphIndex)
{
    if (!m_bTrueType)
        return true;
    if (m_head_tbl.indexToLocFormat != 0 && m_head_tbl.indexToLocFormat != 1) {
        m_host.ShowMessage("'head'テーブルの'indexToLocFormat'が不適当です");
        return true;
    }
    GlyphBytes component;
    if (!LoadGlyphBytes(file, LocaOffset(glyphIndex), LocaOffset(size_t(glyphIndex) + 1), m_aGlyphData, component))
        return false;
    if (component.size == 0)
        return true;
    CGlyphBytes in(component.data, component.size);
    GLYPH_HEADER header = ReadGlyphHeader(in);
    if (!in.Ok())
        return false;
    // A component that is itself composite, or empty, adds nothing.
    if (header.numberOfContours <= 0)
        return true;
    return DecodeSimpleGlyph(component.data, component.size);
}

int16_t CKalmioDoc::AlignGlyphToLsb(CGlyphEditState &record, int16_t xMin, uint16_t code, int codeKind,
                                    bool vertical) const
{
    int16_t lsb = GetLsb(code, codeKind, vertical);
    MoveToLsb(record, xMin, lsb);
    return lsb;
}

void CKalmioDoc::MoveToLsb(CGlyphEditState &record, int16_t xMin, int16_t lsb)
{
    if (lsb != xMin)
        for (COutlinePoint &p : record.m_charData.m_aPoints)
            p.x = Saturate16(int32_t(p.x) + lsb - xMin);
}

int16_t CKalmioDoc::GetLsb(uint16_t code, int codeKind, bool vertical) const
{
    return GetLeftSideBearing(GetGlyphIndex(code, codeKind, vertical));
}

// ---- Metrics --------------------------------------------------------------------------
// Glyphs after the last long entry share its advance and have a side bearing of their own
// in the trailing array.

namespace {

void SetAdvanceOf(std::vector<LONG_METRIC> &metrics, uint16_t glyph, uint16_t advance)
{
    if (!metrics.empty())
        metrics[std::min<size_t>(glyph, metrics.size() - 1)].advance = advance;
}

}  // namespace

uint16_t CKalmioDoc::GetAdvanceWidth(uint16_t glyph) const { return AdvanceOf(m_aLongHorMetric, glyph); }
void CKalmioDoc::SetAdvanceWidth(uint16_t glyph, uint16_t width) { SetAdvanceOf(m_aLongHorMetric, glyph, width); }
uint16_t CKalmioDoc::GetAdvanceHeight(uint16_t glyph) const { return AdvanceOf(m_aLongVerMetric, glyph); }
void CKalmioDoc::SetAdvanceHeight(uint16_t glyph, uint16_t height) { SetAdvanceOf(m_aLongVerMetric, glyph, height); }

int16_t CKalmioDoc::GetLeftSideBearing(uint16_t glyph) const
{
    const int16_t *lsb = SideBearingOf(m_aLongHorMetric, m_aLeftSideBearing, glyph);
    return lsb ? *lsb : 0;
}

void CKalmioDoc::SetLeftSideBearing(uint16_t glyph, int16_t lsb)
{
    if (int16_t *at = SideBearingOf(m_aLongHorMetric, m_aLeftSideBearing, glyph))
        *at = lsb;
}

int16_t CKalmioDoc::GetTopSideBearing(uint16_t glyph) const
{
    const int16_t *tsb = SideBearingOf(m_aLongVerMetric, m_aTopSideBearing, glyph);
    return tsb ? *tsb : 0;
}

void CKalmioDoc::SetTopSideBearing(uint16_t glyph, int16_t tsb)
{
    if (int16_t *at = SideBearingOf(m_aLongVerMetric, m_aTopSideBearing, glyph))
        *at = tsb;
}

void CKalmioDoc::SetVerticalMetricsFromLines(const CCharData &data)
{
    // Glyph 0 is no character's: a character without a vertical form keeps the metrics.
    const uint16_t vertical = GetGlyphIndex(data.m_wCode, data.m_nCodeKind, true);
    if (vertical == 0)
        return;
    const int32_t top = data.m_nTopLine;
    SetAdvanceHeight(vertical, uint16_t(std::clamp<int32_t>(top + data.m_nBottomLine, 0, UINT16_MAX)));
    SetTopSideBearing(vertical, int16_t(std::clamp<int32_t>(top - GetOutlineBox(data.m_aPoints).yMax,
                                                               INT16_MIN, INT16_MAX)));
}
