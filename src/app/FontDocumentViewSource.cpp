#include "app/FontDocumentViewSource.h"

#include "document/KalmioDoc.h"
#include "views/CodeDisplay.h"
#include "views/OutlinePainter.h"

CGlyphEditState *CFontDocumentViewSource::EditRecord(int index)
{
    if (index < 0 || size_t(index) >= m_document.m_aEditRecord.size())
        return nullptr;
    return &m_document.m_aEditRecord[size_t(index)];
}

CViewMetrics CFontDocumentViewSource::Metrics(const CGlyphEditState &record) const
{
    CViewMetrics metrics;
    if (m_document.m_head_tbl.unitsPerEm != 0)
        metrics.unitsPerEm = m_document.m_head_tbl.unitsPerEm;
    metrics.ascent = m_document.m_nAscent;
    metrics.descent = m_document.m_nDescent;
    metrics.glyphShown = record.m_charData.m_wGlyphIndex != 0;
    metrics.hasHorizontalMetrics = true;
    metrics.advanceWidth = record.m_charData.m_nAdvanceWidth;
    return metrics;
}

void CFontDocumentViewSource::FillPaintState(COutlinePaintState &state) const
{
    state.gridSize = m_nGridSize;
}

CCodeConversions CFontDocumentViewSource::Conversions() const
{
    const CKalmioDoc *doc = &m_document;
    return CCodeConversions{
        [doc](uint16_t code, int kind, int font) { return doc->CodeToUnicode(code, kind, font); },
        [doc](uint16_t code, int kind, int font) { return doc->CodeToSjis(code, kind, font); },
        [doc](uint16_t code, int kind, int font) { return doc->CodeToJis(code, kind, font); },
    };
}
