#include "document/KalmioDoc.h"

void CKalmioDoc::SetWorkGlyph(uint16_t code, int codeKind, bool vertical)
{
    GlyphTransfer::SetWorkGlyph(*this, code, codeKind, vertical);
}

std::optional<CGlyphTransfer> CKalmioDoc::MakeGlyphTransfer(uint16_t advanceWidth, uint16_t advanceHeight,
                                                            int16_t topSideBearing) const
{
    return GlyphTransfer::Make(*this, advanceWidth, advanceHeight, topSideBearing);
}

void CKalmioDoc::ApplyGlyphTransfer(const std::optional<CGlyphTransfer> &transfer, bool emWidth)
{
    GlyphTransfer::Apply(*this, transfer, emWidth);
}
