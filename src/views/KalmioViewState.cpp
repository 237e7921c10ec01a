/*
 * Keeps zoom, scale and two scroll bars in step for a page of 2048 by 1024 pixels at zoom 1. Zoom
 * is the source value: the scale and the scroll ranges derive from it. SetZoom and FitToWindow
 * therefore store the new zoom first, recompute the scale, and set the bars last. Scroll and wheel
 * events only move a position within the current range, and Mapping combines all of this into the
 * origin and scale for painting.
 */
#include "views/KalmioViewState.h"

#include <algorithm>
#include <cmath>

namespace {

// trunc toward zero into an int, saturated (a double out of range is undefined as int).
int TruncInt(double v)
{
    // NaN is the one value unequal to itself; std::clamp would hand it on to the cast.
    if (!(v == v))
        return 0;
    return int(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
}

} // namespace

CViewMapping CKalmioViewState::Mapping(const CViewMetrics &metrics) const
{
    CViewMapping m;
    m.scale = m_dScale;
    m.zoom = m_dZoom;
    m.mapped = metrics.glyphShown;
    const int r = m_bShowRulers ? kRulerSize : 0;
    m.originX = TruncInt(m_dZoom * 175 - m_hBar.position) + r;
    // With ascent 880, scale 0.25, zoom 1 and position 102 the baseline lies at 220 + 140 - 102 =
    // 258, plus the ruler.
    m.originY = TruncInt(metrics.ascent * m_dScale + m_dZoom * 140 - m_vBar.position) + r;
    return m;
}

void CKalmioViewState::UpdateScale(const CViewMetrics &metrics)
{
    // unitsPerEm comes from the file; a zero would make every coordinate infinite.
    const int upem = metrics.unitsPerEm != 0 ? metrics.unitsPerEm : 1024;
    // The em spans 256 pixels at zoom 1 whatever its units: 1024 units give a scale of 0.25.
    m_dScale = m_dZoom * 256 / upem;
}

void CKalmioViewState::SetZoom(double z, const CViewMetrics &metrics)
{
    const double oldZoom = m_dZoom;
    // The small addend keeps 1.999999999 (a product of earlier steps) at 2.00.
    double zoom = std::trunc(std::clamp(z * 100 + 0.000001, 0.0, 1e6)) * 0.01;
    // Written as a negation so that NaN also ends at the minimum.
    if (!(zoom >= kMinZoom))
        zoom = kMinZoom;
    if (zoom > kMaxZoom)
        zoom = kMaxZoom;
    m_dZoom = zoom;
    UpdateScale(metrics);
    const int w = DrawWidth(), h = DrawHeight();
    // Scales the point in the middle, then steps back half an area. From zoom 1 to 2 with w 400
    // and position 128, the middle 328 becomes 656 and the position 456.
    const int hPos = TruncInt(TruncInt(m_hBar.position * zoom / oldZoom) - (w - zoom * w / oldZoom) * 0.5);
    const int vPos = TruncInt(TruncInt(m_vBar.position * zoom / oldZoom) - (h - zoom * h / oldZoom) * 0.5);
    UpdateScrollBars(hPos, vPos);
}

void CKalmioViewState::SetBar(CScrollBarState &bar, double range, int area, int pos, bool limitBelow)
{
    if (area >= range) {
        bar = CScrollBarState();
        return;
    }
    bar.maximum = TruncInt(range);
    bar.page = area;
    // Range 2048 with area 800 allows at most 1248. A negative pos survives unless limitBelow is
    // set.
    bar.position = TruncInt(std::min<double>(pos, range - area));
    if (limitBelow)
        bar.position = std::max(0, bar.position);
}

void CKalmioViewState::UpdateScrollBars(int hPos, int vPos)
{
    SetBar(m_hBar, HRange(), DrawWidth(), hPos, true);
    SetBar(m_vBar, VRange(), DrawHeight(), vPos, true);
}

void CKalmioViewState::OnSize(int cx, int cy, const CViewMetrics &metrics)
{
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    // A resize measures the page from the whole client area, rulers included.
    SetBar(m_hBar, HRange(), cx, m_hBar.position, false);
    SetBar(m_vBar, VRange(), cy, m_vBar.position, false);
    // The fit reads the sizes stored above and sets the bars again without the rulers. If it
    // returns early, the bars set here stay.
    if (m_bFitMode)
        FitToWindow(metrics);
}

void CKalmioViewState::FitToWindow(const CViewMetrics &metrics)
{
    if (!metrics.hasHorizontalMetrics || !m_bVisible)
        return;
    const int w = DrawWidth(), h = DrawHeight();
    // Taken before the zoom changes, since the box corner below is measured at the old zoom.
    const CViewMapping map = Mapping(metrics);
    const int width = metrics.emBoxWidth ? metrics.unitsPerEm : metrics.advanceWidth;
    int left = 0, right = TruncInt(width * m_dScale);
    int top = TruncInt(metrics.ascent * m_dScale), bottom = TruncInt(-metrics.descent * m_dScale);
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    // Eight pixels of margin on each side, with y pointing up. An em of 1024 at scale 0.25 gives a
    // box 272 wide.
    left -= 8;
    right += 8;
    top += 8;
    bottom -= 8;
    const int boxWidth = right - left, boxHeight = top - bottom;   // at least 16 each
    const double f = std::min(double(w) / boxWidth, double(h) / boxHeight);
    const double oldZoom = m_dZoom;
    // Rounds down so that the box does not outgrow the area: 600 / 272 at zoom 1 gives 2.20. An
    // empty area gives 0 and ends at kMinZoom.
    double zoom = std::trunc(std::clamp(f * oldZoom * 100, 0.0, 1e6)) * 0.01;
    if (zoom > kMaxZoom)
        zoom = kMaxZoom;
    if (!(zoom >= kMinZoom))
        zoom = kMinZoom;

    QPoint corner = map.LogicalToDevice(-8, TruncInt(metrics.ascent * m_dScale + 8));
    if (m_bShowRulers)
        corner -= QPoint(kRulerSize, kRulerSize);
    // Adding the scroll position turns the corner into a place on the page, which scales with the
    // zoom; half the leftover space is then taken off to centre the box.
    const int x = TruncInt((m_hBar.position + corner.x()) * zoom / oldZoom);
    const int y = TruncInt((m_vBar.position + corner.y()) * zoom / oldZoom);
    const int hPos = TruncInt(x - (w - boxWidth * zoom / oldZoom) * 0.5);
    const int vPos = TruncInt(y - (h - boxHeight * zoom / oldZoom) * 0.5);
    m_dZoom = zoom;
    UpdateScale(metrics);
    UpdateScrollBars(hPos, vPos);
}

bool CKalmioViewState::OnScroll(bool horizontal, ScrollCode code, int thumbPos)
{
    CScrollBarState &bar = horizontal ? m_hBar : m_vBar;
    const double range = horizontal ? HRange() : VRange();
    int pos = bar.position;
    switch (code) {
    // Integer division: a page of 800 moves 40 pixels, one below 20 moves none.
    case ScrollCode::LineUp: pos -= bar.page / 20; break;
    case ScrollCode::LineDown: pos += bar.page / 20; break;
    case ScrollCode::PageUp: pos -= bar.page / 2; break;
    case ScrollCode::PageDown: pos += bar.page / 2; break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: pos = thumbPos; break;
    case ScrollCode::Top: pos = 0; break;
    case ScrollCode::Bottom: pos = TruncInt(range - bar.page); break;
    case ScrollCode::EndScroll: return false;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    bar.position = std::clamp(pos, 0, std::max(0, TruncInt(range - bar.page)));
    return true;
}

bool CKalmioViewState::OnMouseWheel(int delta)
{
    // Only the sign of delta counts, and 0 scrolls up like a positive one.
    const int step = m_vBar.page / 20;
    const int pos = std::clamp(m_vBar.position + (delta < 0 ? step : -step), 0,
                               std::max(0, TruncInt(VRange() - m_vBar.page)));
    if (pos == m_vBar.position)
        return false;
    m_vBar.position = pos;
    return true;
}

void CKalmioViewState::SetHScrollPos(int pos)
{
    m_hBar.position = std::clamp(pos, 0, std::max(0, TruncInt(HRange() - m_hBar.page)));
}

void CKalmioViewState::SetVScrollPos(int pos)
{
    m_vBar.position = std::clamp(pos, 0, std::max(0, TruncInt(VRange() - m_vBar.page)));
}
