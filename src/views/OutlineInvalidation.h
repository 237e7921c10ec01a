#pragma once

#include "document/CharData.h"
#include "views/ViewMapping.h"

#include <QRect>

#include <vector>

// The device rectangles that the outline view repaints after a small change, so that
// adding or moving a point repaints what changed and not the whole window. Points get
// 4 pixels on each side; while point numbers are shown, a margin for the number (4
// average characters to the right, one line below) is added outside that.
class COutlineInvalidation {
public:
    COutlineInvalidation(const CViewMapping &map, const CGlyphEditState &record, bool pointNumbers,
                         int averageCharWidth, int lineHeight)
        : m_map(map), m_record(record), m_bNumbers(pointNumbers), m_nCharWidth(averageCharWidth),
          m_nLineHeight(lineHeight)
    {
    }

    // The box with its handles (23 pixels on every side) and the 32 x 32 cell of the
    // transform centre.
    std::vector<QRect> SelectionBox() const;
    // The mark of every selected point.
    std::vector<QRect> SelectedPoints() const;
    // One point; empty for an index that names none.
    QRect Point(int index) const;
    // The last point and the points before it back to the nearest on-curve point: the
    // piece a new point changes.
    QRect LastPiece() const;
    // The last three points (fewer when there are fewer).
    QRect LastSegment() const;
    // The rectangle of two font-unit corners.
    QRect UnitRect(int x1, int y1, int x2, int y2) const;

private:
    // The device bounding box of font points, grown by g pixels and the number margin.
    QRect Around(const std::vector<QPoint> &fontPoints, int g, bool numbers) const;
    QRect PointsFrom(int first) const;

    CViewMapping m_map;
    const CGlyphEditState &m_record;
    bool m_bNumbers;
    int m_nCharWidth;
    int m_nLineHeight;
};
