/*
 * Adapts one font document to the interface through which outline views read and edit it. A view
 * gets a record by index, then asks for the metrics and paint settings that go with that record.
 * Values are read from the document at each call, so changed options show at the next paint.
 */
#include "app/FontDocumentViewSource.h"

#include "document/DocumentHost.h"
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
    // A zero em size leaves the default of CViewMetrics in place.
    if (m_document.m_head_tbl.unitsPerEm != 0)
        metrics.unitsPerEm = m_document.m_head_tbl.unitsPerEm;
    metrics.ascent = m_document.m_nAscent;
    metrics.descent = m_document.m_nDescent;
    metrics.glyphShown = record.m_charData.m_wGlyphIndex != 0;
    metrics.hasHorizontalMetrics = !m_document.m_aLongHorMetric.empty();
    metrics.advanceWidth = record.m_charData.m_nAdvanceWidth;
    // A gaiji window of a font the program cannot save measures the em, not the advance.
    metrics.emBoxWidth = !m_document.m_bSavable && m_document.Host().IsGaijiMode();
    return metrics;
}

void CFontDocumentViewSource::FillPaintState(COutlinePaintState &state) const
{
    state.gridSize = m_document.m_nGridSize;
    state.boundingBoxOffset = m_document.m_nBoundingBoxOffset;
    // The grid and box offset above are set in any case; only the template outline depends on
    // these conditions, and without them the template fields stay as the caller passed them.
    if (!state.view || !state.view->m_bShowTemplate || !m_document.m_bTemplateFont || !state.record)
        return;
    const CCharData &c = state.record->m_charData;
    const char32_t code = m_document.CodeToUnicode(c.m_wCode, c.m_nCodeKind, m_document.m_nFontKind);
    state.templatePoints =
        m_template.Outline(m_document.m_strTemplateFace, code, state.templateUnitsPerEm, state.templateCellAscent);
}

CCodeConversions CFontDocumentViewSource::Conversions() const
{
    // The functions keep this pointer, so the returned set must not be used after the document is
    // gone.
    const CKalmioDoc *doc = &m_document;
    return CCodeConversions{
        [doc](uint16_t code, int kind, int font) { return doc->CodeToUnicode(code, kind, font); },
        [doc](uint16_t code, int kind, int font) { return doc->CodeToSjis(code, kind, font); },
        [doc](uint16_t code, int kind, int font) { return doc->CodeToJis(code, kind, font); },
    };
}
