#pragma once

#include "views/KalmioViewState.h"

class CGlyphEditState;
class CKalmioDoc;
struct COutlinePaintState;

// What the outline view asks of the document it shows: the edit record it holds by
// index, the metrics that map and fit it, and the rest of a frame's paint state (grid,
// real-body frame, template character).
class IOutlineViewSource {
public:
    virtual ~IOutlineViewSource() = default;
    // Null when the index names no record.
    virtual CGlyphEditState *EditRecord(int index) = 0;
    virtual CViewMetrics Metrics(const CGlyphEditState &record) const = 0;
    // Fills the document's part of the paint state (record, view and metrics are set).
    virtual void FillPaintState(COutlinePaintState &state) const = 0;
    // The font document shown, for the commands that change it; null for other sources.
    virtual CKalmioDoc *Document() const { return nullptr; }
};
