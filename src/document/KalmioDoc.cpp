#include "document/KalmioDoc.h"

#include <algorithm>
#include <cstdint>

CKalmioDoc::CKalmioDoc(IDocumentHost &host)
    : m_aEditRecord(1), m_host(host)
{
}

CKalmioDoc::~CKalmioDoc() = default;

void CKalmioDoc::SetupCharMetrics(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                                  int16_t topBase, uint16_t advance)
{
    CCharData &data = record.m_charData;
    uint16_t horizontal = GetGlyphIndex(code, codeKind, false);
    bool hasSubstitute = HasVerticalGlyph(horizontal);
    uint16_t substitute = GetVerticalGlyph(horizontal);
    bool verticalForm = IsVerticalFormChar(code, codeKind, m_nFontKind);
    // A horizontal character shows the metrics of its vertical substitute.
    bool useSubstitute = !vertical && hasSubstitute && !verticalForm && m_nVert == 0;
    bool verticalMetrics = HasTable(TBL_VHEA) && HasTable(TBL_VMTX);

    if (!verticalMetrics) {
        data.m_nTopLine = int16_t(m_nAscent);
        data.m_nBottomLine = int16_t(m_nDescent);
    } else {
        uint16_t g = vertical ? data.m_wGlyphIndex : useSubstitute ? substitute : horizontal;
        int32_t top = int32_t(topBase) + GetTopSideBearing(g);
        data.m_nTopLine = int16_t(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX));
        data.m_nBottomLine = int16_t(std::clamp<int32_t>(int32_t(GetAdvanceHeight(g)) - top, INT16_MIN, INT16_MAX));
    }
    int32_t centre;
    if (useSubstitute)
        centre = GetAdvanceWidth(substitute) / 2 + GetLeftSideBearing(horizontal) - GetLeftSideBearing(substitute);
    else
        centre = GetAdvanceWidth(vertical ? GetGlyphIndex(code, codeKind, true) : horizontal) / 2;
    data.m_nVertCenter = int16_t(std::clamp<int32_t>(centre, INT16_MIN, INT16_MAX));
    if (m_nFontKind != FONT_JAPANESE)
        data.m_bVertMetrics = false;
    data.m_nAdvanceWidth = advance;

    bool fixedLines = m_nFontKind != FONT_JAPANESE || m_bFixedPitch || !verticalMetrics;
    data.m_bLockWidth = m_bFixedPitch || vertical ||
                        (!m_bBinarySearchVertPairs && IsCjkIdeograph(code, codeKind, m_nFontKind));
    data.m_bLockTopBottom = fixedLines || (!vertical && (!hasSubstitute || m_nVert != 0 || verticalForm));
    data.m_bLockCenter = fixedLines || (!vertical && !hasSubstitute) || m_nVert != 0 || verticalForm;
}
