#pragma once

#include "document/OutlinePoint.h"

#include <cstdint>
#include <optional>
#include <vector>

class CKalmioDoc;

// One glyph on its way from one font document to another: the outline of the working
// record with the metrics that travel with it, in the units of the font that made it.
struct CGlyphTransfer {
    uint16_t unitsPerEm = 0;
    uint16_t advanceWidth = 0;
    uint16_t advanceHeight = 0;     // 0 unless the making font has vhea and vmtx
    int16_t topSideBearing = 0;     // 0 unless the making font has vhea and vmtx
    std::vector<COutlinePoint> points;
};

// Moves glyphs between two documents that are never shown, through their working record
// (record 0), as a batch copy does.
namespace GlyphTransfer {

// The font has vertical metrics (vhea and vmtx) for the transfer to carry.
bool HasVerticalMetrics(const CKalmioDoc &doc);

// Record 0 alone, holding the character (code, codeKind, vertical) without points.
void SetWorkGlyph(CKalmioDoc &doc, uint16_t code, int codeKind, bool vertical);
// Nothing for an empty working outline.
std::optional<CGlyphTransfer> Make(const CKalmioDoc &doc, uint16_t advanceWidth, uint16_t advanceHeight,
                                   int16_t topSideBearing);
// Appends the glyph to record 0, rescaled to the document's em, contours repaired so each
// starts on-curve and none ends on its first or second point; sets the glyph's metrics
// unless the document is fixed-pitch. emWidth asks for an advance of one em.
void Apply(CKalmioDoc &doc, const std::optional<CGlyphTransfer> &transfer, bool emWidth);

}  // namespace GlyphTransfer
