#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"
#include "document/filter/GlyphFilter.h"

bool CKalmioDoc::ApplyFilter(const std::filesystem::path &library)
{
    CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return false;
    CCharData &data = record->m_charData;
    if (!data.m_aPoints.empty() && !::IsOutlineClosed(data.m_aPoints)) {
        m_host.ShowMessage(kFilterOpenContourMessage, MessageIcon::Exclamation);
        return false;
    }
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
        if (!filter.ErrorText().empty())
            m_host.ShowMessage(filter.ErrorText());
        return false;
    }
    data.m_aPoints = std::move(result);
    data.m_nTool = TOOL_SELECT;
    data.m_bNewContour = true;
    data.m_bChanged = true;
    SetModifiedFlag();
    COutlineSelection(*record).RefreshSelectionBox(true, m_bEnablePartSelect);
    record->PushUndo(data);
    m_host.RefreshActiveOutline();
    return true;
}
