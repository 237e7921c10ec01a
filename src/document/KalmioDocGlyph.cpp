#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/FileItems.h"

#include <algorithm>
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

int64_t CKalmioDoc::LocaOffset(size_t entry) const
{
    if (entry >= m_aLoca.size())
        return 0;
    if (m_head_tbl.indexToLocFormat == 0)
        return int64_t(m_aLoca[entry]) * 2;
    if (m_head_tbl.indexToLocFormat == 1)
        return m_aLoca[entry];
    return 0;
}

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

bool CKalmioDoc::LoadGlyphBytes(CByteFile &file, int64_t offset, int64_t end, std::vector<uint8_t> &bytes) const
{
    bytes.clear();
    const TABLE_RECORD *glyf = m_table_dir.Find(TBL_GLYF);
    if (!glyf)
        return false;
    // The glyph's data is held to its loca range and to the glyf table.
    end = std::min<int64_t>(end, glyf->length);
    if (offset < 0 || offset > end)
        return false;
    bytes.resize(size_t(end - offset));
    file.Seek(int64_t(glyf->offset) + offset, CByteFile::begin);
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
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
    std::vector<COutlinePoint> &points = record.m_charData.m_aPoints;
    points.clear();
    m_glyph_header = GLYPH_HEADER{};
    if (!LoadGlyphBytes(file, offset, end, m_aGlyphData))
        return ReportMalformedGlyph(record);
    if (m_aGlyphData.empty())
        return true;    // a glyph without data is empty
    CGlyphBytes in(m_aGlyphData.data(), m_aGlyphData.size());
    m_glyph_header = ReadGlyphHeader(in);
    if (!in.Ok())
        return ReportMalformedGlyph(record);
    if (m_glyph_header.numberOfContours == 0)
        return true;
    bool ok = m_glyph_header.numberOfContours < 0
                  ? SetCompositeGlyphData(record, file)
                  : DecodeSimpleGlyph(m_aGlyphData.data(), m_aGlyphData.size()) && (SetSimpleGlyphData(record), true);
    if (!ok)
        return ReportMalformedGlyph(record);
    MoveToLsb(record, m_glyph_header.xMin, GetLeftSideBearing(glyph));
    return true;
}

bool CKalmioDoc::ReportMalformedGlyph(CGlyphEditState &record)
{
    record.m_charData.m_aPoints.clear();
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

    m_aGlyphFlags.resize(count);
    for (size_t i = 0; i < count;) {
        uint8_t flag = in.U8();
        m_aGlyphFlags[i++] = flag;
        if (flag & REPEAT_FLAG)
            for (size_t repeat = in.U8(); repeat > 0 && i < count; --repeat)
                m_aGlyphFlags[i++] = flag;
    }
    auto decode = [&](std::vector<int16_t> &values, uint8_t shortBit, uint8_t sameBit) {
        values.resize(count);
        int32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            uint8_t flag = m_aGlyphFlags[i];
            if (flag & shortBit)
                value += (flag & sameBit) ? in.U8() : -int32_t(in.U8());
            else if (!(flag & sameBit))
                value += in.S16();
            values[i] = int16_t(value);     // coordinates wrap at 16 bits, as in the file
        }
    };
    decode(m_aGlyphX, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE);
    decode(m_aGlyphY, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE);
    if (!in.Ok())
        return false;

    // Each contour starts on its first on-curve point; the points before it move, in
    // order, to the end. A contour without one stays as it is.
    size_t start = 0;
    for (uint16_t endPt : m_aEndPtsOfContours) {
        size_t last = endPt;
        if (!(m_aGlyphFlags[start] & ON_CURVE_POINT)) {
            size_t on = start;
            while (on <= last && !(m_aGlyphFlags[on] & ON_CURVE_POINT))
                ++on;
            if (on <= last) {
                std::rotate(m_aGlyphFlags.begin() + start, m_aGlyphFlags.begin() + on, m_aGlyphFlags.begin() + last + 1);
                std::rotate(m_aGlyphX.begin() + start, m_aGlyphX.begin() + on, m_aGlyphX.begin() + last + 1);
                std::rotate(m_aGlyphY.begin() + start, m_aGlyphY.begin() + on, m_aGlyphY.begin() + last + 1);
            }
        }
        start = last + 1;
    }
    return true;
}

void CKalmioDoc::SetSimpleGlyphData(CGlyphEditState &record) const
{
    std::vector<COutlinePoint> &points = record.m_charData.m_aPoints;
    points.reserve(points.size() + m_aGlyphFlags.size());
    size_t start = 0;
    for (uint16_t endPt : m_aEndPtsOfContours) {
        size_t last = endPt;
        // A contour of one or two points encloses nothing: it is dropped.
        if (last - start >= 2) {
            for (size_t i = start; i <= last; ++i) {
                uint16_t flags = m_aGlyphFlags[i] & ON_CURVE_POINT;
                if (i == start)
                    flags = PT_FIRST | PT_ONCURVE;
                else if (i == last)
                    flags |= PT_LAST;
                points.push_back(COutlinePoint{m_aGlyphX[i], m_aGlyphY[i], flags});
            }
        }
        start = last + 1;
    }
}

bool CKalmioDoc::SetCompositeGlyphData(CGlyphEditState &record, CByteFile &file)
{
    const GLYPH_HEADER composite = m_glyph_header;
    // The components are read into the scratch buffers, so the composite keeps its own.
    std::vector<uint8_t> bytes;
    bytes.swap(m_aGlyphData);
    CGlyphBytes in(bytes.data(), bytes.size());
    in.Skip(10);
    std::vector<COutlinePoint> &points = record.m_charData.m_aPoints;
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
        size_t before = points.size();
        if (!ReadComponentGlyph(record, file, glyphIndex)) {
            ok = false;
            break;
        }
        bool twoByTwo = !(flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE)) && (flags & WE_HAVE_A_TWO_BY_TWO);
        bool scaled = flags & (WE_HAVE_A_SCALE | WE_HAVE_AN_X_AND_Y_SCALE | WE_HAVE_A_TWO_BY_TWO);
        for (size_t i = before; i < points.size(); ++i) {
            COutlinePoint &p = points[i];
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
    bytes.swap(m_aGlyphData);
    if (ok && (flags & WE_HAVE_INSTRUCTIONS))
        m_bGlyphHasInstructions = true;     // the instructions themselves are not kept
    return ok;
}

bool CKalmioDoc::ReadComponentGlyph(CGlyphEditState &record, CByteFile &file, uint16_t glyphIndex)
{
    if (!m_bTrueType)
        return true;
    if (m_head_tbl.indexToLocFormat != 0 && m_head_tbl.indexToLocFormat != 1) {
        m_host.ShowMessage("'head'テーブルの'indexToLocFormat'が不適当です");
        return true;
    }
    return ReadSimpleGlyph(record, file, LocaOffset(glyphIndex), LocaOffset(size_t(glyphIndex) + 1));
}

bool CKalmioDoc::ReadSimpleGlyph(CGlyphEditState &record, CByteFile &file, int64_t offset, int64_t end)
{
    if (!LoadGlyphBytes(file, offset, end, m_aGlyphData))
        return false;
    if (m_aGlyphData.empty())
        return true;
    CGlyphBytes in(m_aGlyphData.data(), m_aGlyphData.size());
    GLYPH_HEADER header = ReadGlyphHeader(in);
    if (!in.Ok())
        return false;
    // A component that is itself composite, or empty, adds nothing.
    if (header.numberOfContours <= 0)
        return true;
    if (!DecodeSimpleGlyph(m_aGlyphData.data(), m_aGlyphData.size()))
        return false;
    SetSimpleGlyphData(record);
    return true;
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

uint16_t AdvanceOf(const std::vector<LONG_METRIC> &metrics, uint16_t glyph)
{
    if (metrics.empty())
        return 0;
    return metrics[std::min<size_t>(glyph, metrics.size() - 1)].advance;
}

void SetAdvanceOf(std::vector<LONG_METRIC> &metrics, uint16_t glyph, uint16_t advance)
{
    if (!metrics.empty())
        metrics[std::min<size_t>(glyph, metrics.size() - 1)].advance = advance;
}

// The side bearing entry of a glyph, nullptr past both arrays.
template <class Metrics, class Trailing>
auto SideBearingOf(Metrics &metrics, Trailing &trailing, uint16_t glyph) -> decltype(trailing.data())
{
    if (glyph < metrics.size())
        return &metrics[glyph].sideBearing;
    size_t k = glyph - metrics.size();
    return k < trailing.size() ? &trailing[k] : nullptr;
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
