/*
 * Runs one filter plug-in over the active character and stores the new outline. RunFilter does the
 * work and describes the outcome in a FilterRun, while ApplyFilter turns that into a message and a
 * changed flag. The outline is replaced only when the conversion succeeded.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/filter/GlyphFilter.h"

bool CKalmioDoc::ApplyFilter(const std::filesystem::path &library)
{
    const FilterRun run = RunFilter(library);
    if (!run.failure.empty() && run.shown)
        m_host.ShowMessage(run.failure, run.exclamation ? MessageIcon::Exclamation : MessageIcon::None);
    return run.changed;
}

CKalmioDoc::FilterRun CKalmioDoc::RunFilter(const std::filesystem::path &library)
{
    CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return {};
    CCharData &data = record->m_charData;
    // An empty outline is let through, since a plug-in may produce contours from nothing.
    if (!data.m_aPoints.empty() && !::IsOutlineClosed(data.m_aPoints))
        return {false, kFilterOpenContourMessage, true};
    CGlyphFilter filter;
    if (!filter.Load(library))
        return {false, kFilterFailedMessage, false, false};
    std::vector<COutlinePoint> result;
    // This initial value also covers a Begin that fails, which then reports its error text like a
    // failed Convert.
    FilterStatus status = FilterStatus::Failed;
    if (filter.Begin()) {
        const CFilterMetrics metrics{m_head_tbl.unitsPerEm, m_nAscent, m_nDescent,
                                     GetAdvanceWidth(data.m_wGlyphIndex)};
        status = filter.Convert(data.m_aPoints, metrics, result);
        // The plug-in can be shut down before the switch because result and the error text are the
        // host's own copies.
        filter.End();
    }
    switch (status) {
    case FilterStatus::Converted: break;
    case FilterStatus::NothingToDo: return {};
    case FilterStatus::Refused: return {false, kFilterOutputRefusedMessage, true};
    case FilterStatus::Failed:
        // A plug-in that fails without a reason still gets its failure told.
        return {false, filter.ErrorText().empty() ? kFilterFailedMessage : filter.ErrorText(), false};
    }
    data.m_aPoints = std::move(result);
    RecordOutlineChange(*record, true);
    return {true, {}, false};
}
