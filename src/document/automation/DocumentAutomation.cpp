/*
 * Reads and edits an open font document on behalf of automation calls, mostly through the
 * character in the active window. Doc() resolves the weak document reference and Active() goes on
 * from there to the character's data; when either gives null, getters return a neutral value and
 * setters do nothing. Setters make their lock and range checks before the first write, so a
 * refused call leaves the data as it was. Character edits finish in Changed(), while the ascent
 * and descent, which concern the whole font, mark the document and repaint all outlines.
 */
#include "document/automation/DocumentAutomation.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "document/automation/AutomationError.h"

#include <algorithm>
#include <filesystem>

namespace {

// Takes an int so that a sum of two 16-bit values can be tested before it is narrowed.
bool Fits16(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Both bounds are allowed values.
void CheckRange(int value, int low, int high)
{
    if (value < low || value > high)
        RaiseAutomationError(automation_error::OutOfRange);
}

}  // namespace

// The temporary shared pointer ends with the statement, so the result keeps nothing alive: it is
// valid only while another owner holds the document. Null once the document is gone.
CKalmioDoc *CDocumentAutomation::Doc() const
{
    return m_doc.lock().get();
}

// Null when there is no document, no active record, or an index outside the edit records. The
// pointer leads into m_aEditRecord itself, so fetch it anew for each call instead of keeping it.
CCharData *CDocumentAutomation::Active() const
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return nullptr;
    const std::optional<int> record = doc->Host().GetActiveRecordIndex();
    if (!record || *record < 0 || size_t(*record) >= doc->m_aEditRecord.size())
        return nullptr;
    return &doc->m_aEditRecord[size_t(*record)].m_charData;
}

// Call it after the edit is complete, as it refreshes the outline. It uses Doc() without a null
// check, which holds for callers that got their data from Active().
void CDocumentAutomation::Changed(CCharData &data) const
{
    data.m_bChanged = true;
    Doc()->SetModifiedFlag();
    Doc()->Host().RefreshActiveOutline();
}

std::string CDocumentAutomation::FullName() const
{
    CKalmioDoc *doc = Doc();
    return doc ? doc->GetPathName() : std::string();
}

std::string CDocumentAutomation::Name() const
{
    const std::string path = FullName();
    const size_t slash = path.rfind('/');
    // "/fonts/a.ttf" gives "a.ttf"; a path without a slash is already the name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CDocumentAutomation::Path() const
{
    const std::string path = FullName();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// A missing document counts as not saved.
bool CDocumentAutomation::Saved() const
{
    CKalmioDoc *doc = Doc();
    return doc && !doc->IsModified();
}

int16_t CDocumentAutomation::Width() const
{
    const CCharData *data = Active();
    return data ? int16_t(data->m_nAdvanceWidth) : 0;
}

void CDocumentAutomation::SetWidth(int16_t value)
{
    CCharData *data = Active();
    if (!data)
        return;
    CKalmioDoc &doc = *Doc();
    // Refused before the range is looked at, so a locked character reports NotForThisChar even for
    // a bad value.
    if (doc.Host().IsGaijiMode() || data->m_bLockWidth)
        RaiseAutomationError(automation_error::NotForThisChar);
    CheckRange(value, 0, 30000);
    data->m_nAdvanceWidth = uint16_t(value);
    // The width lives in two places, the edit record and the document's own metrics; both must be
    // set or they disagree.
    doc.SetAdvanceWidth(data->m_wGlyphIndex, uint16_t(value));
    // The centre follows the width by integer division, 1001 giving 500, unless the centre is
    // locked.
    if (!data->m_bLockCenter && doc.m_bVertCenterIsHalfWidth)
        data->m_nVertCenter = int16_t(value / 2);
    Changed(*data);
}

int16_t CDocumentAutomation::LeftSideBearing() const
{
    const CCharData *data = Active();
    return data ? CKalmioDoc::GetOutlineBox(data->m_aPoints).xMin : 0;
}

int16_t CDocumentAutomation::RightSideBearing() const
{
    const CCharData *data = Active();
    // The gap between the outline's right edge and the advance width: a width of 1000 and xMax of
    // 950 give 50. It is negative when the outline reaches past the width.
    return data ? int16_t(data->m_nAdvanceWidth - CKalmioDoc::GetOutlineBox(data->m_aPoints).xMax) : 0;
}

int16_t CDocumentAutomation::TopSideBearing() const
{
    const CCharData *data = Active();
    return data ? int16_t(data->m_nTopLine - CKalmioDoc::GetOutlineBox(data->m_aPoints).yMax) : 0;
}

int16_t CDocumentAutomation::BottomSideBearing() const
{
    const CCharData *data = Active();
    // The bottom line is held as a distance below the baseline, while yMin is a signed coordinate,
    // hence the addition: 200 and -150 leave a gap of 50.
    return data ? int16_t(data->m_nBottomLine + CKalmioDoc::GetOutlineBox(data->m_aPoints).yMin) : 0;
}

int16_t CDocumentAutomation::VerticalCenter() const
{
    const CCharData *data = Active();
    return data ? data->m_nVertCenter : 0;
}

void CDocumentAutomation::SetVerticalCenter(int16_t value)
{
    CCharData *data = Active();
    if (!data)
        return;
    CKalmioDoc &doc = *Doc();
    // The width lock matters here too, because setting the centre can also change the width.
    if (doc.Host().IsGaijiMode() || data->m_bLockWidth || data->m_bLockCenter)
        RaiseAutomationError(automation_error::NotForThisChar);
    CheckRange(value, -30000, 30000);
    if (value <= 0)
        return;
    if (doc.m_bVertCenterIsHalfWidth) {
        // The reverse of SetWidth()'s halving. The value is between 1 and 30000 here, so the
        // double is at most 60000 and fits the unsigned field.
        data->m_nAdvanceWidth = uint16_t(2 * value);
        doc.SetAdvanceWidth(data->m_wGlyphIndex, data->m_nAdvanceWidth);
    }
    data->m_nVertCenter = value;
    Changed(*data);
}

int16_t CDocumentAutomation::Ascent() const
{
    CKalmioDoc *doc = Doc();
    return doc ? int16_t(doc->m_nAscent) : 0;
}

int16_t CDocumentAutomation::Descent() const
{
    CKalmioDoc *doc = Doc();
    return doc ? int16_t(doc->m_nDescent) : 0;
}

void CDocumentAutomation::SetAscent(int16_t value)
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    if (!doc->m_bSavable)
        RaiseAutomationError(automation_error::NotSavable);
    CheckRange(value, 512, 1024);
    // The same ascent is repeated in the hhea, vhea and OS/2 tables, which have to stay in step
    // with m_nAscent.
    doc->m_nAscent = uint16_t(value);
    doc->m_hhea_tbl.ascender = value;
    doc->m_vhea_tbl.vertTypoAscender = value;
    doc->m_OS2_tbl.sTypoAscender = value;
    doc->m_OS2_tbl.usWinAscent = uint16_t(value);
    doc->SetModifiedFlag();
    doc->Host().RepaintAllOutlines();
}

void CDocumentAutomation::SetDescent(int16_t value)
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    if (!doc->m_bSavable)
        RaiseAutomationError(automation_error::NotSavable);
    CheckRange(value, 0, 512);
    doc->m_nDescent = uint16_t(value);
    // The sign differs by field: a descent of 200 is stored as 200 in usWinDescent but as -200 in
    // sTypoDescender and the hhea descender.
    doc->m_OS2_tbl.usWinDescent = uint16_t(value);
    doc->m_vhea_tbl.vertTypoDescender = value;
    doc->m_OS2_tbl.sTypoDescender = int16_t(-value);
    doc->m_hhea_tbl.descender = int16_t(-value);
    doc->SetModifiedFlag();
    doc->Host().RepaintAllOutlines();
}

int32_t CDocumentAutomation::TotalPoint() const
{
    const CCharData *data = Active();
    return data ? int32_t(data->m_aPoints.size()) : 0;
}

int16_t CDocumentAutomation::UnitsPerEm() const
{
    CKalmioDoc *doc = Doc();
    return doc ? int16_t(doc->m_head_tbl.unitsPerEm) : 0;
}

void CDocumentAutomation::Save()
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    if (!doc->m_bSavable)
        RaiseAutomationError(automation_error::NotSavable);
    // A failed save keeps the document modified and its path; the caller must learn of it.
    if (!doc->DoFileSave())
        RaiseAutomationError(automation_error::SaveFailed);
}

void CDocumentAutomation::SaveAs(const std::string &path)
{
    CKalmioDoc *doc = Doc();
    if (!doc || doc->Host().IsGaijiMode())
        return;
    if (!doc->m_bSavable)
        RaiseAutomationError(automation_error::NotSavable);
    // A relative path would depend on whatever folder the program happens to run in.
    if (!std::filesystem::path(path).is_absolute())
        RaiseAutomationError(automation_error::RelativePath);
    if (!doc->DoSave(path))
        RaiseAutomationError(automation_error::SaveFailed);
    // Reached only after a successful save, so a failed one leaves the character list open and the
    // installed-font mark unchanged.
    doc->Host().CloseCharList();
    doc->m_bInstalledFont = false;
}

// With save false the changes are discarded. With save true a modified, savable document is
// written first, to path if one is given and otherwise through Save(); an unmodified one is closed
// without writing, and path is then ignored.
void CDocumentAutomation::Close(bool save, const std::string &path)
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    if (!save)
        doc->SetModifiedFlag(false);
    else if (doc->IsModified() && doc->m_bSavable) {
        // Each raises when the save fails: the document then stays open with its changes.
        if (!path.empty())
            SaveAs(path);
        else
            Save();
    }
    doc->Host().CloseDocument(*doc);
}

// Asks only when there are changes that can be saved; otherwise it closes at once and returns
// CLOSE_UNCHANGED. CLOSE_CANCELLED is the one result after which a document is still open.
int32_t CDocumentAutomation::CloseAskSave()
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return CLOSE_UNCHANGED;
    IDocumentHost &host = doc->Host();
    int32_t result = CLOSE_UNCHANGED;
    if (doc->IsModified() && doc->m_bSavable) {
        host.ActivateMainWindow();
        switch (host.ShowMessage(kCloseQuestion, MessageIcon::Exclamation, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A save that failed or was cancelled keeps the document and its changes.
            if (!doc->DoFileSave())
                return CLOSE_CANCELLED;
            result = CLOSE_SAVED;
            break;
        case MessageAnswer::No: result = CLOSE_DISCARDED; break;
        default: return CLOSE_CANCELLED;
        }
        // Reached after a successful save or a "No"; cancelling has already returned with the flag
        // intact.
        doc->SetModifiedFlag(false);
    }
    // The changes of a font that cannot be saved are dropped by the close, which says so.
    host.CloseDocument(*doc);
    return result;
}

void CDocumentAutomation::Activate()
{
    CKalmioDoc *doc = Doc();
    // Index 0 is valid only if the document has an outline view, hence the check for an empty
    // list.
    if (doc && !doc->Host().GetOutlineViewRecords().empty())
        doc->Host().ActivateOutlineView(0);
}

// Appends one point to the outline's end, which either continues the open last contour or begins a
// new one. The flags are the automation's FLAG_ bits and are translated to the PT_ bits the
// outline stores.
void CDocumentAutomation::AddPoint(int16_t x, int16_t y, int16_t flags)
{
    CCharData *data = Active();
    if (!data)
        return;
    std::vector<COutlinePoint> &points = data->m_aPoints;
    // An empty outline counts as closed, since the next point has to begin a contour in both
    // cases.
    const bool closed = points.empty() || points.back().IsLast();
    if (!points.empty()) {
        if ((flags & FLAG_START) && !closed)
            RaiseAutomationError(automation_error::ContourNotClosedForStart);
        if (!(flags & FLAG_START) && (flags & FLAG_END)) {
            // Walks back to the first point of the last contour. If that is also the last point,
            // the contour has one point so far and an end would close it with two. With the start
            // at index 4, an end is refused as point 5 but accepted as point 6.
            int start = int(points.size()) - 1;
            while (start > 0 && !points[size_t(start)].IsFirst())
                --start;
            if (start == int(points.size()) - 1)
                RaiseAutomationError(automation_error::ContourTooShortForEnd);
        }
    }
    // After a closed contour the caller's flags are replaced: even flags of 0 give an on-curve
    // start point.
    const int used = closed ? (FLAG_ONCURVE | FLAG_START) : flags;
    COutlinePoint point{x, y, 0};
    // A start is on the curve whatever the other bits say, and an end bit given with it is
    // dropped.
    if (used & FLAG_START)
        point.flags = PT_ONCURVE | PT_FIRST;
    else
        point.flags = uint16_t(((used & FLAG_END) ? PT_LAST : 0) | ((used & FLAG_ONCURVE) ? PT_ONCURVE : 0));
    points.push_back(point);

    // The drawing state follows as the pen tools leave it.
    if (used & FLAG_START) {
        data->m_nTool = TOOL_ONCURVE_PEN;
        data->m_bNewContour = false;
        // The index of the point just pushed, so this has to come after push_back().
        data->m_nContourStart = int32_t(points.size()) - 1;
    } else if (used & FLAG_END) {
        data->m_nTool = TOOL_SELECT;
        data->m_bNewContour = true;
    } else {
        data->m_nTool = (used & FLAG_ONCURVE) ? TOOL_ONCURVE_PEN : TOOL_OFFCURVE_PEN;
        data->m_bNewContour = false;
    }
    Changed(*data);
}

// Empty when there is no active character; a bad index raises instead. The stored PT_ bits come
// back as the FLAG_ bits that AddPoint() takes, so a contour's first on-curve point reads as
// FLAG_ONCURVE | FLAG_START.
std::optional<CDocumentAutomation::Point> CDocumentAutomation::GetPoint(int32_t index) const
{
    const CCharData *data = Active();
    if (!data)
        return std::nullopt;
    if (index < 0 || size_t(index) >= data->m_aPoints.size())
        RaiseAutomationError(automation_error::NoSuchPoint);
    const COutlinePoint &p = data->m_aPoints[size_t(index)];
    return Point{p.x, p.y,
                 int16_t((p.IsOnCurve() ? FLAG_ONCURVE : 0) | (p.IsFirst() ? FLAG_START : 0) |
                         (p.IsLast() ? FLAG_END : 0))};
}

void CDocumentAutomation::MovePoint(int32_t index, int16_t x, int16_t y)
{
    CCharData *data = Active();
    if (!data)
        return;
    if (index < 0 || size_t(index) >= data->m_aPoints.size())
        RaiseAutomationError(automation_error::NoSuchPoint);
    // Only the coordinates change; the point keeps its flags, and its neighbours stay in place.
    data->m_aPoints[size_t(index)].x = x;
    data->m_aPoints[size_t(index)].y = y;
    Changed(*data);
}

void CDocumentAutomation::MoveSelectedPoint(int16_t dx, int16_t dy)
{
    CCharData *data = Active();
    if (!data)
        return;
    // A point pushed past the 16-bit range would wrap to the far side of the em square.
    for (const COutlinePoint &p : data->m_aPoints)
        if (p.IsSelected() && (!Fits16(p.x + dx) || !Fits16(p.y + dy)))
            RaiseAutomationError(automation_error::OutOfRange);
    // A second pass, so that one point out of range stops the move before any point has shifted.
    // For example, x = 32000 with dx = 1000 would be 33000, above the limit of 32767.
    for (COutlinePoint &p : data->m_aPoints)
        if (p.IsSelected()) {
            p.x = int16_t(p.x + dx);
            p.y = int16_t(p.y + dy);
        }
    Changed(*data);
}

// The checks shared by both side bearing setters; lock selects which of the character's lock flags
// forbids the change. Null means there is no active character and the caller just returns, while a
// character that cannot be changed raises. An empty outline is refused because it has no box to
// measure from.
CCharData *CDocumentAutomation::SideBearingChar(bool CCharData::*lock, int16_t first, int16_t second) const
{
    CCharData *data = Active();
    if (!data)
        return nullptr;
    if (Doc()->Host().IsGaijiMode() || data->*lock)
        RaiseAutomationError(automation_error::NotForThisChar);
    if (data->m_aPoints.empty())
        RaiseAutomationError(automation_error::EmptyOutline);
    CheckRange(first, -30000, 30000);
    CheckRange(second, -30000, 30000);
    return data;
}

// Sets both bearings by shifting the outline and recomputing the width. An outline from x = 100 to
// 700 with bearings 50 and 60 gets a width of 50 + 600 + 60 = 710 and a shift of -50, so it then
// runs from 50 to 650.
void CDocumentAutomation::SetLeftRightSideBearing(int16_t lsb, int16_t rsb, bool moveCentre)
{
    CCharData *data = SideBearingChar(&CCharData::m_bLockWidth, lsb, rsb);
    if (!data)
        return;
    CKalmioDoc &doc = *Doc();

    const CKalmioDoc::GlyphBox box = CKalmioDoc::GetOutlineBox(data->m_aPoints);
    const int width = lsb + (box.xMax - box.xMin) + rsb;
    const int shift = lsb - box.xMin;
    int centre = data->m_nVertCenter;
    // An unlocked centre becomes half the new width if the document ties the two, whatever
    // moveCentre says; otherwise it moves with the outline only on request. A width of 710 gives
    // 355, while a centre of 400 shifted by -50 gives 350.
    if (!data->m_bLockCenter) {
        if (doc.m_bVertCenterIsHalfWidth)
            centre = width >> 1;
        else if (moveCentre)
            centre += shift;
    }
    // Every result must fit its 16-bit field before anything changes.
    CheckRange(width, 0, UINT16_MAX);
    CheckRange(centre, INT16_MIN, INT16_MAX);
    for (const COutlinePoint &p : data->m_aPoints)
        if (!Fits16(p.x + shift))
            RaiseAutomationError(automation_error::OutOfRange);

    data->m_nAdvanceWidth = uint16_t(width);
    doc.SetAdvanceWidth(data->m_wGlyphIndex, uint16_t(width));
    data->m_nVertCenter = int16_t(centre);
    if (shift != 0)
        for (COutlinePoint &p : data->m_aPoints)
            p.x = int16_t(p.x + shift);
    Changed(*data);
}

// Unlike the horizontal setter, this leaves the points in place and moves the top and bottom lines
// around them. With vertical metrics, an outline from y = -100 to 800 with bearings 50 and 70 gets
// a height of 1020, a top line of 850 and a bottom line of 170.
void CDocumentAutomation::SetTopBottomSideBearing(int16_t top, int16_t bottom)
{
    CCharData *data = SideBearingChar(&CCharData::m_bLockTopBottom, top, bottom);
    if (!data)
        return;
    CKalmioDoc &doc = *Doc();

    const CKalmioDoc::GlyphBox box = CKalmioDoc::GetOutlineBox(data->m_aPoints);
    const int height = top + (box.yMax - box.yMin) + bottom;
    // Both tables are needed; with either one absent the lines fall back to the font's ascent and
    // descent, and the bearings do not affect them.
    const bool verticalMetrics = doc.HasTable(TBL_VHEA) && doc.HasTable(TBL_VMTX);
    // The lines as a new character's are set up from the vertical metrics.
    const int topLine = verticalMetrics ? box.yMax + top : doc.m_nAscent;
    // Height less top line equals bottom - yMin, the distance below the baseline that
    // BottomSideBearing() expects: 170 + (-100) gives back 70.
    const int bottomLine = verticalMetrics ? height - topLine : doc.m_nDescent;
    CheckRange(height, 0, UINT16_MAX);
    CheckRange(topLine, INT16_MIN, INT16_MAX);
    CheckRange(bottomLine, INT16_MIN, INT16_MAX);

    const uint16_t glyph = doc.GetGlyphIndex(data->m_wCode, data->m_nCodeKind, true);
    doc.SetTopSideBearing(glyph, top);
    doc.SetAdvanceHeight(glyph, uint16_t(height));
    data->m_nTopLine = int16_t(topLine);
    data->m_nBottomLine = int16_t(bottomLine);
    Changed(*data);
}
