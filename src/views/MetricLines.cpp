/*
 * Writes a dragged metric line into the record's advance, centre, top or bottom value, shifts the
 * outline when the origin is dropped, and finds guide offsets. Sums are formed in wider integers
 * and then limited to the 16-bit fields.
 */
#include "views/MetricLines.h"

#include "platform/Int16Range.h"
#include "views/OutlineHitTest.h"

#include <algorithm>
#include <cmath>

namespace {

uint16_t SaturateToUint16(int64_t v) { return uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF)); }

} // namespace

std::optional<uint16_t> MoveMetricLine(CCharData &data, MetricLine line, int x, int y, bool centreIsHalfWidth,
                                       int16_t &originPos)
{
    switch (line) {
    case MetricLine::Advance: {
        const uint16_t a = SaturateToUint16(std::max(x, 0));
        data.m_nAdvanceWidth = a;
        if (centreIsHalfWidth)
            data.m_nVertCenter = SaturateToInt16(a / 2);
        return a;
    }
    case MetricLine::Origin:
        originPos = SaturateToInt16(std::min<int>(data.m_nAdvanceWidth, x));
        return std::nullopt;
    case MetricLine::Centre:
        data.m_nVertCenter = SaturateToInt16(x);
        if (!centreIsHalfWidth)
            return std::nullopt;
        // Computed from the stored centre, so both agree after limiting: 300 gives 600, and a
        // negative x gives 0.
        data.m_nAdvanceWidth = x < 0 ? 0 : SaturateToUint16(2 * int64_t(data.m_nVertCenter));
        return data.m_nAdvanceWidth;
    case MetricLine::Top:
        // m_nBottomLine is a depth, so the line lies at its negative: with 144 stored, a top
        // dragged to -200 stops at -144.
        data.m_nTopLine = SaturateToInt16(std::max(y, -int(data.m_nBottomLine)));
        return std::nullopt;
    case MetricLine::Bottom:
        data.m_nBottomLine = SaturateToInt16(-int64_t(std::min<int>(data.m_nTopLine, y)));
        return std::nullopt;
    case MetricLine::None: break;
    }
    return std::nullopt;
}

uint16_t DropOriginLine(CCharData &data, int x, bool centreIsHalfWidth)
{
    // Advance 1000 and x 100 shift the points by -100 and leave 900; x -50 widens it to 1050.
    const int64_t shift = -int64_t(std::min<int>(data.m_nAdvanceWidth, x));
    for (COutlinePoint &p : data.m_aPoints)
        p.x = SaturateToInt16(p.x + shift);
    data.m_nAdvanceWidth = SaturateToUint16(data.m_nAdvanceWidth + shift);
    if (centreIsHalfWidth)
        data.m_nVertCenter = SaturateToInt16(data.m_nAdvanceWidth >> 1);
    return data.m_nAdvanceWidth;
}

int16_t GuideOffsetThrough(const CGuideLine &guide, bool vertical, int x, int y)
{
    // Vertical guides measure their angle from the y axis. The offset is where the guide crosses
    // the other axis's zero.
    const double t = std::tan(OutlineHitTest::Pi() * guide.m_dAngle / 180);
    return TruncateToInt16(vertical ? x + t * y : y - t * x);
}
