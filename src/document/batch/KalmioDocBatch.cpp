/*
 * Holds the document operations that work without a visible window: loading a font's tables,
 * moving glyphs through record 0, filtering that record and taking over another font's names.
 * ReadFontTables comes first, since the others use the tables it loads. The glyph transfer methods
 * only forward to GlyphTransfer, and ApplyFilterToWorkGlyph needs the record 0 that SetWorkGlyph
 * creates.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/filter/GlyphFilter.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

constexpr const char *kUnsuitableFileMessage = "ファイル%1が不適当です";

}  // namespace

bool CKalmioDoc::ReadFontTables(CByteFile &file, std::optional<int> member)
{
    const std::string unsuitable = FormatString(kUnsuitableFileMessage, {file.GetFilePath()});
    SniffFontFile(file);
    if (!m_bTrueType) {
        m_host.ShowMessage(unsuitable);
        return false;
    }
    try {
        if (m_bCollection) {
            m_bSavable = false;
            ReadTtcHeader(file);
            if (member) {
                // Members count from 0, so a collection of two fonts accepts 0 and 1. Without a
                // member the choice is left to ChooseCollectionMember.
                if (*member < 0 || uint32_t(*member) >= m_ttc_header.numFonts) {
                    m_host.ShowMessage(unsuitable);
                    return false;
                }
                m_nTtcIndex = *member;
            } else if (!ChooseCollectionMember(file)) {
                return false;
            }
        }
        if (!ReadTrueTypeDirectory(file, unsuitable))
            return false;
        CWaitCursor wait(m_host);
        ReadTableModel(file);
    } catch (const CFileException &e) {
        // Running past the end of the file means a damaged font and becomes a message and false;
        // other file errors go on to the caller.
        if (e.m_cause != FE_END_OF_FILE)
            throw;
        m_host.ShowMessage(kDamagedFontMessage);
        return false;
    }
    // Without OS/2 there is no vendor ID to know the program's own fonts by.
    if (HasTable(TBL_DSIG) || !HasTable(TBL_OS2))
        m_bSavable = false;
    DetectDisplayCodeKind();
    // A map of a kind that opening refuses ((3, 10) beside (3, 1)) still leaves the
    // format 4 or 2 subtable every lookup uses: the caller asks for that.
    DetectFontKind();
    m_bNoSymbolRange = CheckSymbolRange();
    return true;
}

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

FilterStatus CKalmioDoc::ApplyFilterToWorkGlyph(CGlyphFilter &filter)
{
    CCharData &data = m_aEditRecord.at(0).m_charData;
    const uint16_t glyph = data.m_wGlyphIndex;
    // The filter writes to a separate vector, so the record keeps its outline unless the status is
    // Converted.
    std::vector<COutlinePoint> result;
    const CFilterMetrics metrics{m_head_tbl.unitsPerEm, m_nAscent, m_nDescent, GetAdvanceWidth(glyph)};
    const FilterStatus status = filter.Convert(data.m_aPoints, metrics, result);
    if (status == FilterStatus::Failed)
        m_host.ShowMessage(filter.ErrorText().empty() ? kFilterFailedMessage : filter.ErrorText());
    if (status != FilterStatus::Converted)
        return status;
    // The top side bearing keeps the outline's top where the metrics put it.
    if (GlyphTransfer::HasVerticalMetrics(*this)) {
        // Must run while data still holds the old outline. The difference is negative when the
        // outline gets taller: with yMax going from 700 to 720 it is -20, a bearing of 100 becomes
        // 80, and the top stays at 800.
        const int32_t grown = int32_t(GetOutlineBox(data.m_aPoints).yMax) - GetOutlineBox(result).yMax;
        SetTopSideBearing(glyph, int16_t(std::clamp<int32_t>(GetTopSideBearing(glyph) + grown, INT16_MIN,
                                                             INT16_MAX)));
    }
    data.m_aPoints = std::move(result);
    return status;
}

bool CKalmioDoc::CopyNameTable(const CKalmioDoc &source)
{
    // NameStringsFit looks at the document's own table, so the source's names are put in place
    // before the test and the old ones moved back if they do not fit.
    NAME_TABLE own = std::move(m_name_tbl);
    m_name_tbl = source.m_name_tbl;
    if (NameStringsFit())
        return true;
    m_name_tbl = std::move(own);
    return false;
}
