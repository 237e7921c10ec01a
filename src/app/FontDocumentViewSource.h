#pragma once

#include "views/OutlineViewSource.h"
#include "views/TemplateGlyph.h"

class CKalmioDoc;
struct CCodeConversions;

// The open font document as its character windows see it: the edit records, the font's
// metrics and the grid of the settings.
class CFontDocumentViewSource : public IOutlineViewSource
{
public:
    CFontDocumentViewSource(CKalmioDoc &document, int gridSize) : m_document(document), m_nGridSize(gridSize) {}

    CGlyphEditState *EditRecord(int index) override;
    CViewMetrics Metrics(const CGlyphEditState &record) const override;
    void FillPaintState(COutlinePaintState &state) const override;
    CKalmioDoc *Document() const override { return &m_document; }

    // The document's code conversions for the caption and the code bar.
    CCodeConversions Conversions() const;

private:
    CKalmioDoc &m_document;
    int m_nGridSize;
    mutable CTemplateGlyph m_template;
};
