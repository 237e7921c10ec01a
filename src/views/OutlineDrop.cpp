/*
 * Works out which effect a drag has and where its outline lands, in font units and without
 * touching a view. The feedback rectangle is computed first, and for a foreign drag the paste
 * offset is then derived from it.
 */
#include "views/OutlineDrop.h"

#include <cmath>
#include <limits>

namespace {

int32_t Trunc(double v)
{
    // Written as a negated test so that NaN also ends up here; converting NaN to an integer would
    // be undefined.
    if (!(v > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

} // namespace

DropEffect ChooseDropEffect(bool alt, bool ctrl, bool ownView)
{
    if (alt && !ctrl)
        return DropEffect::Move;
    return ownView ? DropEffect::Move : DropEffect::Copy;
}

DropRect OwnDropRect(const DropRect &box, QPoint start, QPoint p)
{
    const int64_t dx = int64_t(p.x()) - start.x(), dy = int64_t(p.y()) - start.y();
    return {Trunc(double(box.x1 + dx)), Trunc(double(box.y1 + dy)), Trunc(double(box.x2 + dx)),
            Trunc(double(box.y2 + dy))};
}

DropRect ForeignDropRect(const SHARED_DRAG_DATA &s, QPoint p, uint16_t unitsPerEm)
{
    const double width = double(s.x2) - s.x1, height = double(s.y2) - s.y1;
    if (s.unitsPerEm == unitsPerEm) {
        const double left = double(p.x()) - s.grabDx, bottom = double(p.y()) - s.grabDy;
        return {Trunc(left), Trunc(bottom), Trunc(left + width), Trunc(bottom + height)};
    }
    // From 1000 to 2048 units, r is 2.048: grabbed 100 units in with the pointer at 500, the left
    // edge is 295.2, cut to 295.
    const double r = double(unitsPerEm) / s.unitsPerEm;
    const int32_t left = Trunc(p.x() - s.grabDx * r), bottom = Trunc(p.y() - s.grabDy * r);
    return {left, bottom, Trunc(r * width + left), Trunc(r * height + bottom)};
}

QPoint ForeignDropOffset(const SHARED_DRAG_DATA &s, const DropRect &feedback, uint16_t unitsPerEm)
{
    if (s.unitsPerEm == unitsPerEm)
        return {Trunc(double(feedback.x1) - s.x1), Trunc(double(feedback.y1) - s.y1)};
    const double r = double(unitsPerEm) / s.unitsPerEm;
    return {Trunc(feedback.x1 - r * s.x1), Trunc(feedback.y1 - r * s.y1)};
}
