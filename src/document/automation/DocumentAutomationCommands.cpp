/*
 * Carries out the editing, import, export and filter commands of the automation object on the
 * active character. The selection and outline commands get their edit site from ClosedOutlineSite
 * and do nothing when it gives none, while the imports, the export and DoFilter first ask Active.
 * What may be refused is checked before the work starts, in a fixed order that decides which error
 * a script sees when several apply. Failures of the work itself are raised afterwards from the
 * result it returns.
 */
#include "document/automation/DocumentAutomation.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "document/OutlineSelection.h"
#include "document/PointCommands.h"
#include "document/automation/AutomationError.h"
#include "document/clipboard/ClipboardCommands.h"
#include "platform/Cp932.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <filesystem>

namespace {

// A relative path would depend on whatever folder the program happens to run in.
void RequireAbsolutePath(const std::string &path)
{
    if (!std::filesystem::path(path).is_absolute())
        RaiseAutomationError(automation_error::RelativePath);
}

// The commands that change an outline refuse one whose last contour is still being drawn.
void RefuseOpenContour(const CKalmioDoc &doc)
{
    // The outline states told apart here are 0 for no outline, 1 for all contours closed and 2 for
    // an open contour.
    if (doc.GetOutlineState() == 2)
        RaiseAutomationError(automation_error::ContourOpen);
}

}  // namespace

IPointEditSite *CDocumentAutomation::ClosedOutlineSite(bool acceptEmpty) const
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return nullptr;
    // This comes before the state is tested, so an open contour is an error for the script,
    // whereas an outline in the wrong state otherwise just gives nullptr and the command does
    // nothing.
    RefuseOpenContour(*doc);
    const int state = doc->GetOutlineState();
    // With state 0, SelectAll gets nullptr and does nothing, but Paste passes acceptEmpty and gets
    // the site.
    return state == 1 || (acceptEmpty && state == 0) ? doc->Host().GetActivePointEditSite() : nullptr;
}

void CDocumentAutomation::SelectAll()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).SelectAllPoints();
}

void CDocumentAutomation::UnSelectAll()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).DeselectAllPoints();
}

void CDocumentAutomation::Select(int32_t from, int32_t to)
{
    IPointEditSite *site = ClosedOutlineSite();
    if (!site)
        return;
    CGlyphEditState &record = site->Record();
    std::vector<COutlinePoint> &points = record.m_charData.m_aPoints;
    // A negative start selects nothing and must not reach the loop, where the cast to size_t would
    // turn it into a huge index. The refresh below still runs.
    if (from >= 0) {
        // Earlier selections stay; an end past the last point stops there.
        const int64_t last = std::min<int64_t>(to, int64_t(points.size()) - 1);
        // With 10 points, from 3 and to 50 give last 9, so points 3 to 9 are marked. From 5 and to
        // 2 mark none.
        for (int64_t i = from; i <= last; ++i)
            points[size_t(i)].flags |= PT_SELECTED;
    }
    // The flags were set directly in the record, so the selection box and the view have to be
    // brought up to date here.
    COutlineSelection(record).RefreshSelectionBox(true, Doc()->m_bEnablePartSelect);
    site->RepaintOutline();
    site->CommitPointTableEdit();
    site->FocusOutlineView();
}

void CDocumentAutomation::Cut()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).OnEditCut();
}

void CDocumentAutomation::Copy()
{
    // Copying leaves the outline as it is, yet it passes the same check and so raises on an open
    // contour too.
    if (IPointEditSite *site = ClosedOutlineSite())
        site->CopySelection();
}

void CDocumentAutomation::Paste()
{
    // An empty outline is accepted, so that a blank character can be filled from the clipboard.
    if (IPointEditSite *site = ClosedOutlineSite(true))
        Doc()->Clipboard(*site).PasteFromClipboard(Doc()->Host().ReadClipboard());
}

void CDocumentAutomation::Delete()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).DeleteSelectedPoints();
}

void CDocumentAutomation::Reverse()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).ReverseSelectedContours();
}

void CDocumentAutomation::DeleteOverlapOutline()
{
    if (IPointEditSite *site = ClosedOutlineSite())
        CPointCommands(*site).DeleteOverlapOutlines();
}

void CDocumentAutomation::ImportBMPFile(const std::string &path)
{
    // Without an active character even a relative path passes silently, because this test comes
    // before the path check.
    if (!Active())
        return;
    RequireAbsolutePath(path);
    switch (Doc()->Host().ImportBitmapFile(path)) {
    case BitmapImportEnd::Imported:
        return;
    case BitmapImportEnd::NotOpened:
        RaiseAutomationError(automation_error::OpenFailed);
    case BitmapImportEnd::Stopped:
        RaiseAutomationError(automation_error::UserStopped);
    case BitmapImportEnd::NoMemory:
        // Running out of memory shares its error number with an empty trace, so a script can tell
        // the two apart only by the description.
        RaiseAutomationError(automation_error::EmptyOutline, std::string(LoadStringResource(IDS_OUT_OF_MEMORY)));
    case BitmapImportEnd::NothingTraced:
        RaiseAutomationError(automation_error::EmptyOutline);
    }
}

void CDocumentAutomation::ImportCSVFile(const std::string &path)
{
    if (!Active())
        return;
    RequireAbsolutePath(path);
    RefuseOpenContour(*Doc());
    if (!Doc()->ReadGlyphCsv(path, false))
        RaiseAutomationError(automation_error::CsvFailed);
}

void CDocumentAutomation::ExportCSVFile(const std::string &path, bool widths)
{
    if (!Active())
        return;
    RequireAbsolutePath(path);
    if (!Doc()->WriteGlyphCsv(path, widths))
        RaiseAutomationError(automation_error::CsvFailed);
}

void CDocumentAutomation::DoFilter(const std::string &name)
{
    if (!Active())
        return;
    CKalmioDoc &doc = *Doc();
    // The menu names are the plug-ins' own code page 932 bytes.
    const std::optional<std::string> bytes = cp932::FromUtf8(name);
    // The iterator found below points into this vector, which must therefore live until RunFilter
    // has been given the path.
    const std::vector<CFilterEntry> filters = doc.Host().GetFilters();
    // A name that has no code page 932 form leaves bytes empty and matches no filter, so it ends
    // as BadFilterName like an unknown one.
    const auto filter = std::ranges::find_if(filters, [&](const CFilterEntry &f) { return bytes && f.name == *bytes; });
    if (filter == filters.end())
        RaiseAutomationError(automation_error::BadFilterName);
    RefuseOpenContour(doc);
    if (IPointEditSite *site = doc.Host().GetActivePointEditSite())
        site->EndPointTableEdit();
    // No box may wait for a click during a call: the refusal goes back to the caller.
    const CKalmioDoc::FilterRun run = doc.RunFilter(filter->path);
    // An empty failure text means that the filter succeeded.
    if (!run.failure.empty())
        RaiseAutomationError(automation_error::FilterFailed, run.failure);
}
