/*
 * Turns parts of the record, held in font units, into the device rectangles to repaint. Nearly all
 * of them go through Around, which maps the points, bounds them and adds a margin. The record is
 * read at the time of the call, so a moved point's old place must be asked for before the move.
 */
#include "views/OutlineInvalidation.h"

#include <algorithm>

namespace {

constexpr int kPointMargin = 4;
// One more than the 22 pixels that the rotate and skew zones of HitTestTransformBox reach beyond
// the box.
constexpr int kBoxMargin = 23;
constexpr int kCentreCell = 32;

} // namespace

QRect COutlineInvalidation::Around(const std::vector<QPoint> &fontPoints, int g, bool numbers) const
{
    if (fontPoints.empty())
        return {};
    int left = 0, top = 0, right = 0, bottom = 0;
    for (size_t i = 0; i < fontPoints.size(); ++i) {
        const QPoint d = m_map.FontToDevice(fontPoints[i].x(), fontPoints[i].y());
        // Starting from the first point keeps device (0, 0) from being drawn into the bounds.
        if (i == 0) {
            left = right = d.x();
            top = bottom = d.y();
        }
        left = std::min(left, d.x());
        right = std::max(right, d.x());
        top = std::min(top, d.y());
        bottom = std::max(bottom, d.y());
    }
    // Right and bottom edges are exclusive, as a window's invalid rectangle is.
    left -= g, top -= g, right += g, bottom += g;
    if (numbers && m_bNumbers) {
        right += 4 * m_nCharWidth;
        bottom += m_nLineHeight;
    }
    // A lone point at (100, 50) with margin 4 gives 96 to 104 across, 8 wide before any room for
    // numbers.
    return QRect(left, top, right - left, bottom - top);
}

std::vector<QRect> COutlineInvalidation::SelectionBox() const
{
    const auto &box = m_record.m_rcSelBox;
    const auto &centre = m_record.m_ptXformCenter;
    const QPoint c = m_map.FontToDevice(centre.x, centre.y);
    // The centre has its own rectangle, which covers it even when it lies away from the box.
    return {Around({QPoint(box.x1, box.y1), QPoint(box.x2, box.y2)}, kBoxMargin, true),
            QRect(c.x() - kCentreCell / 2, c.y() - kCentreCell / 2, kCentreCell, kCentreCell)};
}

std::vector<QRect> COutlineInvalidation::SelectedPoints() const
{
    std::vector<QRect> rects;
    for (const COutlinePoint &p : m_record.m_charData.m_aPoints)
        if (p.IsSelected())
            rects.push_back(Around({QPoint(p.x, p.y)}, kPointMargin, true));
    return rects;
}

QRect COutlineInvalidation::Point(int index) const
{
    const auto &points = m_record.m_charData.m_aPoints;
    if (index < 0 || size_t(index) >= points.size())
        return {};
    return Around({QPoint(points[size_t(index)].x, points[size_t(index)].y)}, kPointMargin, true);
}

QRect COutlineInvalidation::PointsFrom(int first) const
{
    const auto &points = m_record.m_charData.m_aPoints;
    std::vector<QPoint> font;
    // A negative first means the whole list, which LastPiece and LastSegment rely on for short
    // outlines.
    for (size_t i = size_t(std::max(first, 0)); i < points.size(); ++i)
        font.emplace_back(points[i].x, points[i].y);
    return Around(font, kPointMargin, true);
}

QRect COutlineInvalidation::LastPiece() const
{
    const auto &points = m_record.m_charData.m_aPoints;
    const int last = int(points.size()) - 1;
    if (last < 0)
        return {};
    // Walks back to the previous on-curve point: with on, off, off, on it goes from 2 to 0, so the
    // whole curve is covered.
    int first = last - 1;
    while (first > 0 && !points[size_t(first)].IsOnCurve())
        --first;
    return PointsFrom(first);
}

QRect COutlineInvalidation::LastSegment() const
{
    return PointsFrom(int(m_record.m_charData.m_aPoints.size()) - 3);
}

QRect COutlineInvalidation::UnitRect(int x1, int y1, int x2, int y2) const
{
    return Around({QPoint(x1, y1), QPoint(x2, y2)}, kPointMargin, true);
}
