#pragma once

#include "document/CharData.h"
#include "document/PointCommands.h"

// An outline the editor and the writer can work with: contours start with a first point,
// a last point ends its contour, and only the outline's last contour may still be open,
// where the drawing state says it starts (the pens go on drawing there).
inline bool IsWellFormedOutline(const CCharData &c)
{
    const std::vector<COutlinePoint> &points = c.m_aPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        const bool starts = i == 0 || points[i - 1].IsLast();
        if (starts != points[i].IsFirst())
            return false;
    }
    if (c.m_bNewContour)
        return points.empty() || points.back().IsLast();
    return !points.empty() && !points.back().IsLast()
           && c.m_nContourStart == ContourFirstPoint(points, int(points.size()) - 1);
}
