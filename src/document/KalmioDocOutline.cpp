/*
 * Holds the shared start and end of commands that change an outline: one hands out the active
 * record or refuses, the other records the finished change.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"

CGlyphEditState *CKalmioDoc::GetClosedOutlineRecord(const char *refusal)
{
    CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return nullptr;
    const std::vector<COutlinePoint> &points = record->m_charData.m_aPoints;
    // An empty outline passes; only a contour left open is refused with a message.
    if (!points.empty() && !::IsOutlineClosed(points)) {
        m_host.ShowMessage(refusal, MessageIcon::Exclamation);
        return nullptr;
    }
    return record;
}

void CKalmioDoc::RecordOutlineChange(CGlyphEditState &record, bool centreTransform)
{
    CCharData &data = record.m_charData;
    // Set before PushUndo, so the pushed copy includes them.
    data.m_nTool = TOOL_SELECT;
    data.m_bNewContour = true;
    data.m_bChanged = true;
    SetModifiedFlag();
    COutlineSelection selection(record);
    if (centreTransform)
        selection.RefreshSelectionBox(true, m_bEnablePartSelect);
    else
        selection.RecalcSelectionBox();
    record.PushUndo(data);
    m_host.RefreshActiveOutline();
}
