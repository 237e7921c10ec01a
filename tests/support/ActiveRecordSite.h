#pragma once

#include "document/KalmioDoc.h"
#include "support/RecordingPointSite.h"

// The active character window's point-edit site: the commands reach the document's record
// and its metrics.
struct CActiveRecordSite : CRecordingPointSite {
    CKalmioDoc *doc = nullptr;
    CGlyphEditState &Record() override { return *doc->GetActiveRecord(); }
    void SetModifiedFlag() override
    {
        CRecordingPointSite::SetModifiedFlag();
        doc->SetModifiedFlag();
    }
    void SetAdvanceWidth(uint16_t glyph, uint16_t width) override { doc->SetAdvanceWidth(glyph, width); }
    void SetVerticalMetrics(const CCharData &data) override { doc->SetVerticalMetricsFromLines(data); }
};
