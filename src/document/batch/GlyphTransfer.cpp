/*
 * Carries one glyph's outline and metrics from one document to another through record 0 of each.
 * SetWorkGlyph replaces the records with a single one for a character, Make copies the source's
 * record 0 and the metrics it is handed into a CGlyphTransfer, and Apply appends that to the
 * target's record 0 in the target's units. SetWorkGlyph, or something else that leaves a record 0,
 * has to come first, because Make and Apply reach it with at(0), which throws on an empty list.
 */
#include "document/batch/GlyphTransfer.h"

#include "document/KalmioDoc.h"

namespace {

// A hand-made or damaged outline may carry contour marks that leave a contour without an
// on-curve start or shorter than three points: mark the contours afresh from first on.
void RepairContours(std::vector<COutlinePoint> &points, size_t first)
{
    // Counts the points already seen in the current contour, capped at 3. PT_LAST is honoured only
    // from the third point on, so a mark on the first or second point is cleared and the contour
    // runs on.
    int state = 0;
    for (size_t i = first; i < points.size(); ++i) {
        uint16_t &flags = points[i].flags;
        if (state == 0)
            flags = uint16_t((flags | PT_FIRST | PT_ONCURVE) & ~PT_LAST);
        else if (state == 1)
            flags = uint16_t(flags & ~(PT_FIRST | PT_LAST));
        else if (state == 2)
            flags = uint16_t(flags & ~PT_FIRST);
        state = (flags & PT_LAST) ? 0 : std::min(state + 1, 3);
    }
    // The last point must close a contour. If points 0 to 2 form a contour and a lone point 3
    // follows, 3 gets PT_LAST and loses PT_FIRST while 2 loses PT_LAST, which joins them into one
    // contour of four.
    const size_t n = points.size();
    if (n == 0)
        return;
    points[n - 1].flags = uint16_t((points[n - 1].flags | PT_LAST) & ~PT_FIRST);
    if (n >= 2)
        points[n - 2].flags = uint16_t(points[n - 2].flags & ~(PT_FIRST | PT_LAST));
    if (n >= 3)
        points[n - 3].flags = uint16_t(points[n - 3].flags & ~PT_LAST);
}

}  // namespace

namespace GlyphTransfer {

bool HasVerticalMetrics(const CKalmioDoc &doc)
{
    return doc.HasTable(TBL_VHEA) && doc.HasTable(TBL_VMTX);
}

void SetWorkGlyph(CKalmioDoc &doc, uint16_t code, int codeKind, bool vertical)
{
    doc.m_aEditRecord.clear();
    doc.m_aEditRecord.emplace_back();
    doc.m_aEditRecord[0].m_charData =
        CCharData(code, codeKind, vertical, doc.GetGlyphIndex(code, codeKind, vertical), 0, 0, 0);
}

std::optional<CGlyphTransfer> Make(const CKalmioDoc &doc, uint16_t advanceWidth, uint16_t advanceHeight,
                                   int16_t topSideBearing)
{
    const std::vector<COutlinePoint> &points = doc.m_aEditRecord.at(0).m_charData.m_aPoints;
    if (points.empty())
        return std::nullopt;
    const bool vertical = HasVerticalMetrics(doc);
    return CGlyphTransfer{doc.m_head_tbl.unitsPerEm, advanceWidth, uint16_t(vertical ? advanceHeight : 0),
                          int16_t(vertical ? topSideBearing : 0), points};
}

void Apply(CKalmioDoc &doc, const std::optional<CGlyphTransfer> &transfer, bool emWidth)
{
    if (!transfer || transfer->points.empty())
        return;
    // An absent or empty transfer has already returned, so the record, its changed flag and the
    // font's metrics are untouched in that case.
    CCharData &data = doc.m_aEditRecord.at(0).m_charData;
    std::vector<COutlinePoint> &points = data.m_aPoints;
    const size_t first = points.size();
    const uint16_t em = doc.m_head_tbl.unitsPerEm;
    // An em of 0 in the transfer would divide by zero, so such values pass unscaled. From 2048 to
    // 1000 units the ratio is 0.48828125, and 1024 becomes 500.
    const bool rescale = transfer->unitsPerEm != em && transfer->unitsPerEm != 0;
    const double ratio = rescale ? double(em) / transfer->unitsPerEm : 1.0;
    // Truncated toward zero, as the font units of the smaller em hold them.
    const auto scaled = [&](int v) { return rescale ? int(v * ratio) : v; };
    for (const COutlinePoint &p : transfer->points)
        points.push_back({int16_t(scaled(p.x)), int16_t(scaled(p.y)), uint16_t(p.flags & ~PT_SELECTED)});
    RepairContours(points, first);

    const uint16_t glyph = data.m_wGlyphIndex;
    // Glyph 0 stands for every character without a glyph of its own: its metrics stay.
    if (!doc.m_bFixedPitch && glyph != 0) {
        uint16_t width = uint16_t(scaled(transfer->advanceWidth));
        const uint16_t unicode = doc.CodeToUnicode(data.m_wCode, data.m_nCodeKind, doc.m_nFontKind);
        // Private use characters get a full em outside symbol fonts, whatever width came with the
        // glyph.
        if ((doc.m_nFontKind != FONT_SYMBOL && unicode >= 0xE000 && unicode <= 0xF8FF) || emWidth)
            width = em;
        // Ideographs of a Japanese font keep the advance they have, even when emWidth is set.
        if (!(doc.m_nFontKind == FONT_JAPANESE &&
              doc.IsCjkIdeograph(data.m_wCode, data.m_nCodeKind, doc.m_nFontKind))) {
            data.m_nAdvanceWidth = width;
            doc.SetAdvanceWidth(glyph, width);
        }
        if (HasVerticalMetrics(doc)) {
            doc.SetAdvanceHeight(glyph, uint16_t(scaled(transfer->advanceHeight)));
            doc.SetTopSideBearing(glyph, int16_t(scaled(transfer->topSideBearing)));
        }
    }
    data.m_bChanged = true;
}

}  // namespace GlyphTransfer
