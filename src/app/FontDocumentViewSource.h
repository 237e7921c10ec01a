#pragma once

#include "views/OutlineViewSource.h"
#include "views/TemplateGlyph.h"

class CKalmioDoc;
struct CCodeConversions;

// The open font document as its character windows see it: the edit records, the font's
// metrics and the document's grid and real-body offsets, as the options last applied them.
class CFontDocumentViewSource : public IOutlineViewSource
{
public:
    explicit CFontDocumentViewSource(CKalmioDoc &document) : m_document(document) {}

    CGlyphEditState *EditRecord(int index) override;
    CViewMetrics Metrics(const CGlyphEditState &record) const override;
    void FillPaintState(COutlinePaintState &state) const override;
    CKalmioDoc *Document() const override { return &m_document; }

    // The document's code conversions for the caption and the code bar.
    CCodeConversions Conversions() const;

private:
    CKalmioDoc &m_document;
    mutable CTemplateGlyph m_template;
};
