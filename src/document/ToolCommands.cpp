/*
 * Maps command ids to the current drawing tool and shape style, and edits the outline by joining,
 * cutting, mirroring and centring contours. Two constant tables drive the tool and style commands,
 * so handling a command and updating its menu state read the same tool entry. All of it works on
 * the character data in the edit record. The edits that move or add points first commit a pending
 * cell edit through the site, then change the points, and leave recording the change to
 * CPointCommands. Join and cut share the helpers that copy points and swap in the new outline.
 */
#include "document/ToolCommands.h"

#include "document/OutlineSelection.h"
#include "platform/Int16Range.h"

#include <algorithm>
#include <limits>

namespace {

// The state of the outline in which a tool may be chosen. The two OpenContour values test
// m_bNewContour, which is false while a contour is being drawn; the Closed values test the
// outline's points instead.
enum class Enabled { Always, NoOpenContour, OpenContour, ClosedOrEmpty, Closed };

struct ToolCommand {
    int id;
    int tool;
    bool stickyOnRepeat;   // chosen twice in a row, the tool stays after each use
    Enabled enabled;
};

constexpr ToolCommand kToolCommands[] = {
    {32773, TOOL_SELECT, false, Enabled::NoOpenContour},
    {33017, TOOL_HAND, false, Enabled::Always},
    {32786, TOOL_ONCURVE_PEN, false, Enabled::Always},
    {32776, TOOL_OFFCURVE_PEN, false, Enabled::OpenContour},
    {32821, TOOL_LINE, false, Enabled::Always},
    {32822, TOOL_POLYGON, true, Enabled::Always},
    {32818, TOOL_RECTANGLE, true, Enabled::ClosedOrEmpty},
    {32820, TOOL_ELLIPSE, true, Enabled::ClosedOrEmpty},
    {33012, TOOL_PENCIL, true, Enabled::ClosedOrEmpty},
    {33007, TOOL_INSERT_ONCURVE, true, Enabled::Closed},
    {33008, TOOL_INSERT_OFFCURVE, true, Enabled::Closed},
    {33010, TOOL_ERASER, true, Enabled::Closed},
    {33009, TOOL_GUIDE, true, Enabled::ClosedOrEmpty},
};

// Null means the id is not a tool command; the callers then report it as unhandled or return a
// default state.
const ToolCommand *FindToolCommand(int id)
{
    for (const ToolCommand &c : kToolCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// One style value reached by two ids, one for each shape: 32870 gives the rectangle style 2, 32886
// gives the ellipse the same style.
struct StyleCommand {
    int rectangleId;
    int ellipseId;
    int style;
};

constexpr StyleCommand kStyleCommands[] = {
    {32869, 32868, 0}, {32870, 32886, 2}, {32871, 32887, 4}, {32873, 32888, 6},
    {32874, 32889, 1}, {32875, 32890, 3}, {32876, 32891, 5}, {32877, 32879, 7},
};

} // namespace

// ---- Tools ------------------------------------------------------------------------------

bool CToolCommands::OnToolCommand(int id)
{
    const ToolCommand *c = FindToolCommand(id);
    if (!c)
        return false;
    CCharData &data = m_record.m_charData;
    if (c->tool == TOOL_HAND) {
        // Choosing the hand again only makes it sticky. Storing m_nPrevTool here too would
        // overwrite the tool to go back to with the hand itself. The early return also keeps the
        // selected points selected.
        if (data.m_nTool == TOOL_HAND) {
            data.m_bStickyTool = true;
        } else {
            data.m_bStickyTool = false;
            data.m_nPrevTool = data.m_nTool;
            data.m_nTool = TOOL_HAND;
        }
        return true;
    }
    // Must run before m_nTool is assigned, or the comparison would always hold. Choosing the
    // polygon tool from another tool clears the sticky flag, choosing it a second time sets it.
    // Tools without stickyOnRepeat leave the flag as it was.
    if (c->stickyOnRepeat)
        data.m_bStickyTool = data.m_nTool == c->tool;
    data.m_nTool = c->tool;
    // The plain shape commands go back to style 0; the other styles come from OnShapeStyleCommand,
    // which does not change the tool.
    if (c->tool == TOOL_RECTANGLE)
        data.m_nRectStyle = 0;
    if (c->tool == TOOL_ELLIPSE)
        data.m_nEllipseStyle = 0;
    if (c->tool != TOOL_SELECT)
        CPointCommands(m_site).DeselectAllPoints();
    return true;
}

CCommandState CToolCommands::UpdateToolCommand(int id) const
{
    const ToolCommand *c = FindToolCommand(id);
    if (!c)
        return {};
    const CCharData &data = m_record.m_charData;
    const bool closed = IsOutlineClosed(data.m_aPoints);
    bool enabled = true;
    // An empty outline does not count as closed, so ClosedOrEmpty has to test for it separately.
    switch (c->enabled) {
    case Enabled::Always: break;
    case Enabled::NoOpenContour: enabled = data.m_bNewContour; break;
    case Enabled::OpenContour: enabled = !data.m_bNewContour; break;
    case Enabled::ClosedOrEmpty: enabled = closed || data.m_aPoints.empty(); break;
    case Enabled::Closed: enabled = closed; break;
    }
    return {enabled, data.m_nTool == c->tool};
}

bool CToolCommands::OnShapeStyleCommand(int id)
{
    // Ids are unique across both columns, so the matching column alone decides which shape's style
    // is set.
    for (const StyleCommand &c : kStyleCommands) {
        if (c.rectangleId != id && c.ellipseId != id)
            continue;
        (c.rectangleId == id ? m_record.m_charData.m_nRectStyle : m_record.m_charData.m_nEllipseStyle) = c.style;
        CPointCommands(m_site).DeselectAllPoints();
        return true;
    }
    return false;
}

// ---- Join and cut -----------------------------------------------------------------------

std::pair<int, int> CContourCommands::SelectedPair() const
{
    // Gives the selected indices in ascending order, a before b, with -1 for a missing one. With
    // more than two selected points b would end up as the last of them, so callers check
    // CanJoinContours or CanCutContour first.
    const auto &points = m_record.m_charData.m_aPoints;
    int a = -1, b = -1;
    for (int i = 0; i < int(points.size()); ++i)
        if (points[i].IsSelected())
            (a < 0 ? a : b) = i;
    return {a, b};
}

bool CContourCommands::CanJoinContours() const
{
    return m_record.m_charData.m_nTool == TOOL_SELECT && COutlineSelection(m_record).CanJoinContours();
}

bool CContourCommands::CanCutContour() const
{
    return m_record.m_charData.m_nTool == TOOL_SELECT && COutlineSelection(m_record).CanCutContour();
}

namespace {

// Takes a copy without its contour end marks, so that it can stand in the middle of a contour. The
// other flags stay; ReplacePoints clears the selection later.
COutlinePoint Inner(COutlinePoint p)
{
    p.flags &= uint16_t(~(PT_FIRST | PT_LAST));
    return p;
}

// Both ends are included; first > last appends nothing, as happens when the chosen point is the
// last of its contour.
void AppendInner(std::vector<COutlinePoint> &out, const std::vector<COutlinePoint> &from, int first, int last)
{
    for (int k = first; k <= last; ++k)
        out.push_back(Inner(from[k]));
}

void ClearSelection(std::vector<COutlinePoint> &points)
{
    for (COutlinePoint &p : points)
        p.flags &= uint16_t(~PT_SELECTED);
}

// Join and cut work on closed contours, so a contour being drawn lies after them and its
// start moves by the points they added.
void ReplacePoints(CCharData &data, std::vector<COutlinePoint> out)
{
    ClearSelection(out);
    // Join and cut each duplicate two points, so a start of 8 becomes 10.
    if (!data.m_bNewContour)
        data.m_nContourStart += int32_t(out.size()) - int32_t(data.m_aPoints.size());
    data.m_aPoints = std::move(out);
}

} // namespace

// Links two contours by a bridge from A to B and back, which makes one contour with both points
// doubled. With contours 0..3 and 4..7, a = 1 and b = 6, the new order is 0 1 6 7 4 5 6 1 2 3.
void CContourCommands::OnJoinContours()
{
    if (!CanJoinContours())
        return;
    m_site.EndPointTableEdit();
    // Read after the cell edit is committed, so that the copy below includes the typed coordinate.
    const auto [a, b] = SelectedPair();
    const std::vector<COutlinePoint> old = Points();
    const int endA = ContourLastPoint(old, a);
    const int startB = ContourFirstPoint(old, b), endB = ContourLastPoint(old, b);
    std::vector<COutlinePoint> out(old.begin(), old.begin() + a + 1);
    out.back().flags &= uint16_t(~PT_LAST);
    // Around the second contour from B back to B, then back to A and on around the first.
    out.push_back(Inner(old[b]));
    AppendInner(out, old, b + 1, endB);
    AppendInner(out, old, startB, b);
    out.push_back(Inner(old[a]));
    AppendInner(out, old, a + 1, endA);
    // The end mark was stripped if A was the last point of its contour, since the final point is
    // then the second copy of A.
    out.back().flags |= PT_LAST;
    // Contours lying between the two move behind the joined one; the range is empty when they are
    // neighbours.
    out.insert(out.end(), old.begin() + endA + 1, old.begin() + startB);
    out.insert(out.end(), old.begin() + endB + 1, old.end());
    ReplacePoints(m_record.m_charData, std::move(out));
    CPointCommands(m_site).ChangeEpilogue();
}

// Splits one contour along the line A-B. With contour 0..5, a = 1 and b = 4, the first result is 0
// 1 4 5 and the second 1 2 3 4.
void CContourCommands::OnCutContour()
{
    if (!CanCutContour())
        return;
    m_site.EndPointTableEdit();
    const auto [a, b] = SelectedPair();
    const std::vector<COutlinePoint> old = Points();
    const int end = ContourLastPoint(old, a);
    // The first contour keeps ..A and B.., the second is A..B; the edge A-B is in both.
    std::vector<COutlinePoint> out(old.begin(), old.begin() + a + 1);
    // When B ends the old contour, its copy must close the first part. Otherwise the old end point
    // follows and brings its own end mark.
    out.push_back({old[b].x, old[b].y, uint16_t(b == end ? PT_LAST | PT_ONCURVE : PT_ONCURVE)});
    if (b != end)
        out.insert(out.end(), old.begin() + b + 1, old.begin() + end + 1);
    out.push_back({old[a].x, old[a].y, PT_FIRST | PT_ONCURVE});
    out.insert(out.end(), old.begin() + a + 1, old.begin() + b + 1);
    // Assigned rather than combined, so B closes the second part whatever flags it had before.
    out.back().flags = PT_LAST | PT_ONCURVE;
    out.insert(out.end(), old.begin() + end + 1, old.end());
    ReplacePoints(m_record.m_charData, std::move(out));
    CPointCommands(m_site).ChangeEpilogue();
}

// ---- Alignment tools --------------------------------------------------------------------

bool CContourCommands::HasSelectedPoint() const
{
    return COutlineSelection(m_record).HasSelectedPoint();
}

void CContourCommands::ChooseAlignTool(int tool)
{
    if (!HasSelectedPoint())
        return;
    m_record.m_charData.m_nTool = tool;
    m_record.m_bBoxShown = false;
    m_site.RepaintOutline();
}

// Not const: when the selection disappears while this alignment tool is active, the update itself
// switches back to TOOL_SELECT.
CCommandState CContourCommands::UpdateAlignCommand(int tool)
{
    const int other = tool == TOOL_VERT_ALIGN ? TOOL_HORZ_ALIGN : TOOL_VERT_ALIGN;
    int &current = m_record.m_charData.m_nTool;
    const bool selected = HasSelectedPoint();
    if (current == TOOL_SELECT || current == other)
        return {selected, false};
    if (current != tool)
        return {};
    if (!selected)
        current = TOOL_SELECT;
    return {selected, selected};
}

// ---- Mirror and centre ------------------------------------------------------------------

bool CContourCommands::CanMirror() const
{
    return m_record.m_bBoxShown && HasWholeSelectedContour(m_record.m_charData.m_aPoints);
}

void CContourCommands::Mirror(bool horizontal)
{
    if (!CanMirror())
        return;
    m_site.EndPointTableEdit();
    auto &points = Points();
    // Computed in 64 bits because 2 * c - v can leave the 16-bit range before it is brought back:
    // c = 30000 and v = -30000 give 90000. With c = 100, a point at 130 goes to 70.
    const int64_t c = int16_t(horizontal ? m_record.m_ptXformCenter.x : m_record.m_ptXformCenter.y);
    for (int s = 0; s < int(points.size());) {
        const int e = ContourLastPoint(points, s);
        // Contours that are open or only partly selected stay where they are.
        const bool whole = points[e].IsLast() && std::all_of(points.begin() + s, points.begin() + e + 1,
                                                            [](const COutlinePoint &p) { return p.IsSelected(); });
        for (int k = s; whole && k <= e; ++k) {
            int16_t &v = horizontal ? points[k].x : points[k].y;
            v = SaturateToInt16(2 * c - v);
        }
        s = e + 1;
    }
    // A flip turns the winding over; reversing restores it.
    CPointCommands(m_site).ReverseSelectedContours();
    COutlineSelection(m_record).RecalcSelectionBox();
}

// Moves the selected points together so that the middle of their extent lands on target. Selected
// x from 100 to 301 has its middle at 200, so target 500 shifts them by 300. Off-curve points
// count towards the extent.
void CContourCommands::CenterSelection(bool horizontal, int target)
{
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (const COutlinePoint &p : Points()) {
        if (!p.IsSelected())
            continue;
        lo = std::min<int>(lo, horizontal ? p.x : p.y);
        hi = std::max<int>(hi, horizontal ? p.x : p.y);
    }
    // The starting limits are still crossed only when no point is selected.
    if (lo > hi)
        return;
    const int shift = target - (lo + hi) / 2;
    // Already centred: returning here leaves no undo step behind.
    if (shift == 0)
        return;
    m_site.EndPointTableEdit();
    for (COutlinePoint &p : Points()) {
        if (!p.IsSelected())
            continue;
        int16_t &v = horizontal ? p.x : p.y;
        v = SaturateToInt16(int64_t(v) + shift);
    }
    CPointCommands(m_site).ChangeEpilogue();
    COutlineSelection(m_record).RefreshSelectionBox(true, m_site.PartSelectEnabled());
}

void CContourCommands::OnCenterLeftRight(uint16_t advance)
{
    CenterSelection(true, advance >> 1);
}

void CContourCommands::OnCenterTopBottom(int ascent, int descent)
{
    const CCharData &data = m_record.m_charData;
    // The arguments count only while m_bLockTopBottom is set; otherwise the height comes from the
    // glyph's own lines.
    const int height = data.m_bLockTopBottom ? ascent - descent : data.m_nTopLine - data.m_nBottomLine;
    CenterSelection(false, height / 2);
}
