#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/filter/GlyphFilter.h"

bool CKalmioDoc::ApplyFilter(const std::filesystem::path &library)
{
    CGlyphEditState *record = GetClosedOutlineRecord(kFilterOpenContourMessage);
    if (!record)
        return false;
    CCharData &data = record->m_charData;
    CGlyphFilter filter;
    if (!filter.Load(library))
        return false;
    std::vector<COutlinePoint> result;
    FilterStatus status = FilterStatus::Failed;
    if (filter.Begin()) {
        const CFilterMetrics metrics{m_head_tbl.unitsPerEm, m_nAscent, m_nDescent,
                                     GetAdvanceWidth(data.m_wGlyphIndex)};
        status = filter.Convert(data.m_aPoints, metrics, result);
        filter.End();
    }
    switch (status) {
    case FilterStatus::Converted: break;
    case FilterStatus::NothingToDo: return false;
    case FilterStatus::Refused: m_host.ShowMessage(kFilterOutputRefusedMessage, MessageIcon::Exclamation); return false;
    case FilterStatus::Failed:
        // A plug-in that fails without a reason still gets its failure told.
        m_host.ShowMessage(filter.ErrorText().empty() ? kFilterFailedMessage : filter.ErrorText());
        return false;
    }
    data.m_aPoints = std::move(result);
    RecordOutlineChange(*record, true);
    return true;
}
