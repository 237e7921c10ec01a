/*
 * Works on the points of one edit record that carry the selected flag, changing coordinates in
 * place and leaving point order and count alone. Selection state is counted afresh from the flags
 * on each query, while the box and the transform centre are stored in the record and go stale
 * until refreshed. Bounds are therefore recalculated before the centre is derived from them, and
 * rotating and slanting then read that centre. Typed transforms start from the current points,
 * whereas the drag variants start from a snapshot so that repeated mouse moves do not pile up
 * rounding.
 */
#include "document/OutlineSelection.h"

#include "document/PointCommands.h"
#include "platform/Int16Range.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const double kPi = std::acos(-1.0);

int32_t SaturateToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Rounds half away from zero, as the rotation's bias does.
double Biased(double v) { return v >= 0 ? v + 0.5 : v - 0.5; }

// How many points are selected and the box that bounds them (all 0 when none is).
struct SelectedBounds {
    int count = 0;
    CGlyphEditState::Rect box;
};

SelectedBounds BoundsOfSelected(const std::vector<COutlinePoint> &points)
{
    SelectedBounds b;
    for (const COutlinePoint &pt : points) {
        if (!pt.IsSelected())
            continue;
        // The first selected point seeds the box. Starting from the zero box instead would pull
        // the origin in: points (100, 50) and (300, 200) must give 100, 50, 300, 200.
        if (b.count++ == 0) {
            b.box = {pt.x, pt.y, pt.x, pt.y};
            continue;
        }
        b.box.x1 = std::min<int32_t>(b.box.x1, pt.x);
        b.box.y1 = std::min<int32_t>(b.box.y1, pt.y);
        b.box.x2 = std::max<int32_t>(b.box.x2, pt.x);
        b.box.y2 = std::max<int32_t>(b.box.y2, pt.y);
    }
    return b;
}

} // namespace

double DegreesToRadians(double degrees) { return kPi * degrees / 180.0; }

bool COutlineSelection::RecalcSelectionBox()
{
    const SelectedBounds b = BoundsOfSelected(m_record.m_charData.m_aPoints);
    // Leaving before the assignment keeps the previous box when the selection is empty or flat.
    if (b.count == 0 || b.box.x1 == b.box.x2 || b.box.y1 == b.box.y2)
        return false;
    m_record.m_rcSelBox = b.box;
    return true;
}

bool COutlineSelection::CanShowTransformBox(bool partSelect) const
{
    if (!partSelect)
        return IsWholeContourSelection();
    const SelectedBounds b = BoundsOfSelected(m_record.m_charData.m_aPoints);
    return b.count >= 3 && b.box.x1 != b.box.x2 && b.box.y1 != b.box.y2;
}

void COutlineSelection::RefreshSelectionBox(bool centre, bool partSelect)
{
    // Cleared first, so that the early return leaves the box hidden. The order matters further
    // down too: the stored box must be fresh before CenterTransform reads it. It may be updated
    // even when the box then stays hidden.
    m_record.m_bBoxShown = false;
    if (!RecalcSelectionBox() || !CanShowTransformBox(partSelect))
        return;
    if (centre)
        CenterTransform();
    m_record.m_bBoxShown = true;
}

void COutlineSelection::CenterTransform()
{
    // The sum is formed in 64 bits, so it cannot overflow. Halving drops the fraction towards
    // zero: edges 0 and 3 give 1, edges -3 and 0 give -1.
    const auto &box = m_record.m_rcSelBox;
    m_record.m_ptXformCenter = {SaturateToInt32((int64_t(box.x1) + box.x2) / 2),
                                SaturateToInt32((int64_t(box.y1) + box.y2) / 2)};
}

bool COutlineSelection::IsWholeContourSelection() const
{
    // Each first point sets the state that the rest of its contour must match, and one mismatch
    // ends the scan. An empty outline, or one with nothing selected, yields false because
    // anyContour is never set.
    bool anyContour = false;
    bool contourSelected = false;
    for (const COutlinePoint &pt : m_record.m_charData.m_aPoints) {
        if (pt.IsFirst()) {
            contourSelected = pt.IsSelected();
            anyContour |= contourSelected;
        } else if (pt.IsSelected() != contourSelected) {
            return false;
        }
    }
    return anyContour;
}

int COutlineSelection::CountSelected() const
{
    const auto &points = m_record.m_charData.m_aPoints;
    return int(std::count_if(points.begin(), points.end(),
                             [](const COutlinePoint &pt) { return pt.IsSelected(); }));
}

bool COutlineSelection::HasSelectedPoint() const
{
    const auto &points = m_record.m_charData.m_aPoints;
    return std::any_of(points.begin(), points.end(),
                       [](const COutlinePoint &pt) { return pt.IsSelected(); });
}

void COutlineSelection::ClearPointSelection()
{
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        pt.flags &= ~PT_SELECTED;
}

namespace {

// A contour still being drawn has no end yet: joined or cut, it would leave the pens a
// contour to go on with that is no longer the outline's last.
bool IsClosedAt(const std::vector<COutlinePoint> &points, int i)
{
    return points[size_t(ContourLastPoint(points, i))].IsLast();
}

// The two selected points with the contour number of each; false unless exactly two.
bool TwoSelected(const std::vector<COutlinePoint> &points, int index[2], int contour[2])
{
    // Indices come out in ascending order, which CanCutContour relies on. The point at index 0
    // opens contour 0 even without its first flag, so the number never stays at -1. A third
    // selected point ends the scan. On false the output arrays may be unset or half filled and
    // must not be read.
    int count = 0, current = -1;
    for (int i = 0; i < int(points.size()); ++i) {
        if (points[i].IsFirst() || i == 0)
            ++current;
        if (!points[i].IsSelected())
            continue;
        if (count == 2)
            return false;
        index[count] = i;
        contour[count] = current;
        ++count;
    }
    return count == 2;
}

} // namespace

bool COutlineSelection::CanJoinContours() const
{
    int index[2], contour[2];
    const std::vector<COutlinePoint> &points = m_record.m_charData.m_aPoints;
    // TwoSelected has to stay first in the chain, since index and contour are uninitialised until
    // it succeeds.
    return TwoSelected(points, index, contour) && contour[0] != contour[1] && IsClosedAt(points, index[0]) &&
           IsClosedAt(points, index[1]);
}

bool COutlineSelection::CanCutContour() const
{
    int index[2], contour[2];
    const std::vector<COutlinePoint> &points = m_record.m_charData.m_aPoints;
    // With points 4 and 5 selected the answer is false, with 4 and 6 it can be true. Both lie in
    // the same contour, so testing one of them for closure is enough.
    return TwoSelected(points, index, contour) && contour[0] == contour[1] && index[1] != index[0] + 1 &&
           IsClosedAt(points, index[0]);
}

std::array<COutlineSelection::Point, 9> COutlineSelection::GetNineAnchors() const
{
    const auto &box = m_record.m_rcSelBox;
    // Sorting the edges makes the anchors independent of which corner the stored box calls first.
    // As y grows upwards, the top is the larger y. The middle is halved as in CenterTransform, so
    // both agree for the same box.
    const int32_t l = std::min(box.x1, box.x2), r = std::max(box.x1, box.x2);
    const int32_t b = std::min(box.y1, box.y2), t = std::max(box.y1, box.y2);
    const int32_t mx = SaturateToInt32((int64_t(box.x1) + box.x2) / 2);
    const int32_t my = SaturateToInt32((int64_t(box.y1) + box.y2) / 2);
    return {{{l, t}, {mx, t}, {r, t}, {l, my}, {mx, my}, {r, my}, {l, b}, {mx, b}, {r, b}}};
}

void COutlineSelection::OffsetSelection(int dx, int dy)
{
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        if (pt.IsSelected()) {
            // Saturation cannot be undone by moving back: 32760 moved by 20 stops at 32767, and
            // moving by -20 then gives 32747.
            pt.x = SaturateToInt16(int64_t(pt.x) + dx);
            pt.y = SaturateToInt16(int64_t(pt.y) + dy);
        }
}

void COutlineSelection::OffsetTransformCenter(int dx, int dy)
{
    auto &c = m_record.m_ptXformCenter;
    c = {SaturateToInt32(int64_t(c.x) + dx), SaturateToInt32(int64_t(c.y) + dy)};
}

COutlineSelection::Point COutlineSelection::Rotate(double phi, int px, int py) const
{
    // The point is taken relative to the centre, turned, and biased before the centre is added
    // back. About (100, 100), a quarter turn takes (110, 100) to (100, 110).
    const auto c = m_record.m_ptXformCenter;
    const double x = px - double(c.x), y = py - double(c.y);
    const double rx = Biased(std::cos(phi) * x - std::sin(phi) * y);
    const double ry = Biased(std::sin(phi) * x + std::cos(phi) * y);
    return {TruncateToInt16(c.x + rx), TruncateToInt16(c.y + ry)};
}

void COutlineSelection::RotateSelection(double degrees)
{
    const double phi = DegreesToRadians(degrees);
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        if (pt.IsSelected()) {
            const Point r = Rotate(phi, pt.x, pt.y);
            pt.x = int16_t(r.x);
            pt.y = int16_t(r.y);
        }
}

namespace {

double DragAngle(CGlyphEditState::Point c, int ax, int ay, int bx, int by)
{
    // The difference may exceed half a turn, for example from -170 to 170 degrees gives 340. That
    // is harmless because Rotate uses only its sine and cosine, which are the same for -20.
    return std::atan2(double(by) - c.y, double(bx) - c.x) - std::atan2(double(ay) - c.y, double(ax) - c.x);
}

// Applies f to every selected point of the record, reading its start from the snapshot.
template <typename F>
void FromSnapshot(CGlyphEditState &record, const CCharData &snapshot, F f)
{
    auto &points = record.m_charData.m_aPoints;
    // Selection is read from the live record and coordinates from the snapshot, paired by index,
    // so both must hold the points in the same order. The shorter length limits the loop.
    const size_t n = std::min(points.size(), snapshot.m_aPoints.size());
    for (size_t i = 0; i < n; ++i)
        if (points[i].IsSelected()) {
            const auto p = f(snapshot.m_aPoints[i].x, snapshot.m_aPoints[i].y);
            points[i].x = int16_t(p.x);
            points[i].y = int16_t(p.y);
        }
}

} // namespace

void COutlineSelection::RotateSelectionByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by)
{
    const double phi = DragAngle(m_record.m_ptXformCenter, ax, ay, bx, by);
    FromSnapshot(m_record, snapshot, [&](int px, int py) { return Rotate(phi, px, py); });
}

COutlineSelection::Point COutlineSelection::RotatePointByDrag(int ax, int ay, int bx, int by, int px, int py) const
{
    return Rotate(DragAngle(m_record.m_ptXformCenter, ax, ay, bx, by), px, py);
}

void COutlineSelection::SlantSelectionV(double degrees)
{
    // Each point moves by its horizontal distance from the centre times the tangent. With the
    // centre at x = 100 and 10 degrees, a point at x = 300 rises by 35 (35.27 truncated) and one
    // at x = -100 drops by 35. Truncating the shift, not the sum, keeps both sides symmetric.
    const double t = std::tan(DegreesToRadians(degrees));
    const int cx = m_record.m_ptXformCenter.x;
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        if (pt.IsSelected() && pt.x != cx)
            pt.y = TruncateToInt16(pt.y + std::trunc((pt.x - double(cx)) * t));
}

void COutlineSelection::SlantSelectionH(double degrees)
{
    const double t = std::tan(DegreesToRadians(degrees));
    const int cy = m_record.m_ptXformCenter.y;
    // The minus sign sends points above the centre left for a positive angle, matching a
    // counter-clockwise lean.
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        if (pt.IsSelected() && pt.y != cy)
            pt.x = TruncateToInt16(pt.x - std::trunc((pt.y - double(cy)) * t));
}

COutlineSelection::Point COutlineSelection::SlantPointVByDrag(int, int ay, int bx, int by, int px, int py) const
{
    const int64_t cx = m_record.m_ptXformCenter.x;
    // A drag ending level with the centre in x gives no slope and would divide by zero, so the
    // point stays put.
    if (bx == cx)
        return {px, py};
    // Multiplying before dividing keeps the integer slope from collapsing to 0. With the centre at
    // x = 100 and a drag from y = 50 to (300, 90), point (200, 10) rises by 100 * 40 / 200 = 20 to
    // (200, 30).
    return {px, SaturateToInt16(py + (px - cx) * (int64_t(by) - ay) / (bx - cx))};
}

COutlineSelection::Point COutlineSelection::SlantPointHByDrag(int ax, int, int bx, int by, int px, int py) const
{
    const int64_t cy = m_record.m_ptXformCenter.y;
    if (by == cy)
        return {px, py};
    // The shift is added here, unlike in SlantSelectionH, because the direction comes from the
    // drag itself and not from an angle.
    return {SaturateToInt16(px + (py - cy) * (int64_t(bx) - ax) / (by - cy)), py};
}

void COutlineSelection::SlantSelectionVByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by)
{
    FromSnapshot(m_record, snapshot, [&](int px, int py) { return SlantPointVByDrag(ax, ay, bx, by, px, py); });
}

void COutlineSelection::SlantSelectionHByDrag(const CCharData &snapshot, int ax, int ay, int bx, int by)
{
    FromSnapshot(m_record, snapshot, [&](int px, int py) { return SlantPointHByDrag(ax, ay, bx, by, px, py); });
}

void COutlineSelection::ScaleSelection(int ax, int ay, int nx, int dx, int ny, int dy)
{
    if (dx == 0 || dy == 0)
        return;
    for (COutlinePoint &pt : m_record.m_charData.m_aPoints)
        if (pt.IsSelected()) {
            // The product is taken in double, so the ratio keeps its fraction: x = 151 about 100
            // by 3 / 2 gives 176.5, stored as 176. A negative ratio mirrors the points across the
            // fixed point.
            pt.x = TruncateToInt16((pt.x - double(ax)) * nx / dx + ax);
            pt.y = TruncateToInt16((pt.y - double(ay)) * ny / dy + ay);
        }
    auto &c = m_record.m_ptXformCenter;
    // The centre follows the same mapping, even when no point is selected, so it keeps its place
    // relative to the scaled shape.
    c = {TruncateToInt16(ax + double(nx) * (c.x - double(ax)) / dx),
         TruncateToInt16(ay + double(ny) * (c.y - double(ay)) / dy)};
}

CGlyphEditState::Point ConstrainTo45(int ax, int ay, int bx, int by)
{
    const int dx = SaturateToInt16(int64_t(bx) - ax), dy = SaturateToInt16(int64_t(by) - ay);
    // Already horizontal or vertical, or b equal to a: nothing to snap.
    if (dx == 0 || dy == 0)
        return {bx, by};
    const double theta = std::atan2(double(dy), double(dx)) * 180.0 / kPi;
    auto at = [&](int sx, int sy, int m) -> CGlyphEditState::Point {
        return {SaturateToInt16(ax + int64_t(sx) * m), SaturateToInt16(ay + int64_t(sy) * m)};
    };
    // The angle runs from -180 to 180, so the sector pointing left straddles the seam and needs
    // two tests.
    if ((theta >= -22.5 && theta < 22.5) || theta >= 157.5 || theta < -157.5)
        return {bx, ay};
    if (theta >= 22.5 && theta < 67.5)
        return at(1, 1, std::max(dx, dy));
    if ((theta >= 67.5 && theta < 112.5) || (theta >= -112.5 && theta < -67.5))
        return {ax, by};
    if (theta >= 112.5 && theta < 157.5)
        return at(-1, 1, std::max(-dx, dy));
    if (theta >= -157.5 && theta < -112.5)
        return at(-1, -1, std::max(-dx, -dy));
    // Only -67.5 up to -22.5 degrees is left here. Negating dy makes both lengths positive, so b =
    // (100, -60) from the origin becomes (100, -100).
    return at(1, -1, std::max(dx, -dy));
}
