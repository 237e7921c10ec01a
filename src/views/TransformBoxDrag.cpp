/*
 * Turns a mouse drag on the selection's transform box into changes of the outline points. Press
 * stores the zone, the box and a copy of the points, which Move and Release measure from, so it
 * must come first. Moving, rotating and slanting change the points during the drag, while sizing
 * shows just a rectangle until Release scales the points. SizeBoxByHandle computes that rectangle
 * and ScaleForHandle turns it into an anchor and ratios.
 */
#include "views/TransformBoxDrag.h"

#include "document/OutlineSelection.h"

#include <algorithm>
#include <array>
#include <cmath>

using Rect = CGlyphEditState::Rect;

std::optional<Rect> SizeBoxByHandle(const Rect &b, int handle, int x, int y, bool shift, bool alt)
{
    // y grows upwards, so y2 is the top edge. With Alt the box is mirrored about its middle: for
    // the box (0, 0)-(100, 50), handle 3 at (120, 60) gives (-20, -10)-(120, 60).
    const int mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2;
    const bool left = alt ? x < mx : x < b.x2, right = alt ? x > mx : x > b.x1;
    const bool top = alt ? y > my : y > b.y1, bottom = alt ? y < my : y < b.y2;
    Rect r = b;
    switch (handle) {
    case 1: if (!(left && top)) return std::nullopt; r = alt ? Rect{x, 2 * my - y, 2 * mx - x, y} : Rect{x, b.y1, b.x2, y}; break;
    case 2: if (!top) return std::nullopt; r = alt ? Rect{b.x1, 2 * my - y, b.x2, y} : Rect{b.x1, b.y1, b.x2, y}; break;
    case 3: if (!(right && top)) return std::nullopt; r = alt ? Rect{2 * mx - x, 2 * my - y, x, y} : Rect{b.x1, b.y1, x, y}; break;
    case 4: if (!right) return std::nullopt; r = alt ? Rect{2 * mx - x, b.y1, x, b.y2} : Rect{b.x1, b.y1, x, b.y2}; break;
    case 5: if (!(right && bottom)) return std::nullopt; r = alt ? Rect{2 * mx - x, y, x, 2 * my - y} : Rect{b.x1, y, x, b.y2}; break;
    case 6: if (!bottom) return std::nullopt; r = alt ? Rect{b.x1, y, b.x2, 2 * my - y} : Rect{b.x1, y, b.x2, b.y2}; break;
    case 7: if (!(left && bottom)) return std::nullopt; r = alt ? Rect{x, y, 2 * mx - x, 2 * my - y} : Rect{x, y, b.x2, b.y2}; break;
    case 8: if (!left) return std::nullopt; r = alt ? Rect{x, b.y1, 2 * mx - x, b.y2} : Rect{x, b.y1, b.x2, b.y2}; break;
    default: return std::nullopt;
    }
    // Even handles sit on the sides and change one direction, so Shift has no effect there.
    if (!shift || handle % 2 == 0)
        return r;
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    // A flat box has no aspect ratio, and the divisions below need nonzero sizes.
    if (w <= 0 || h <= 0)
        return r;
    // The larger stretch wins: for the box (0, 0)-(100, 50), handle 3 at (150, 60) gives ratios
    // 1.5 and 1.2, so the result is 150 by 75.
    const double ratio = std::max(double(std::abs(r.x2 - r.x1)) / w, double(std::abs(r.y2 - r.y1)) / h);
    // Limited before the cast, since converting a double outside int's range is undefined.
    auto t = [](double v) { return int(std::clamp(std::trunc(v), -1e9, 1e9)); };
    if (alt)
        return Rect{t(mx - ratio * (w / 2)), t(my - ratio * (h / 2)), t(mx + ratio * (w / 2)), t(my + ratio * (h / 2))};
    const int dw = t(w * ratio), dh = t(ratio * h);
    // The corner opposite the handle stays where it is.
    switch (handle) {
    case 1: return Rect{b.x2 - dw, b.y1, b.x2, b.y1 + dh};
    case 3: return Rect{b.x1, b.y1, b.x1 + dw, b.y1 + dh};
    case 5: return Rect{b.x1, b.y2 - dh, b.x1 + dw, b.y2};
    default: return Rect{b.x2 - dw, b.y2 - dh, b.x2, b.y2};
    }
}

std::optional<CBoxScale> ScaleForHandle(const Rect &b, const Rect &r, int handle, bool alt)
{
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    const int mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2;
    // The Alt rectangle is symmetric about the middle, so its full size over the old one is the
    // ratio: -20..120 against 0..100 gives 140 / 100. A side handle leaves the other direction at
    // 1 / 1.
    if (alt) {
        const bool sx = handle != 2 && handle != 6, sy = handle != 4 && handle != 8;
        if (handle < 1 || handle > 8)
            return std::nullopt;
        return CBoxScale{mx, my, sx ? r.x2 - r.x1 : 1, sx ? w : 1, sy ? r.y2 - r.y1 : 1, sy ? h : 1};
    }
    // Here the anchor lies on the edge or corner opposite the handle, and each numerator is the
    // distance from it to the dragged edge. Handle 4 taken from 100 to 150 gives 150 / 100 across
    // and 1 / 1 upwards.
    switch (handle) {
    case 1: return CBoxScale{b.x2, b.y1, b.x2 - r.x1, w, r.y2 - b.y1, h};
    case 2: return CBoxScale{b.x1, b.y1, 1, 1, r.y2 - b.y1, h};
    case 3: return CBoxScale{b.x1, b.y1, r.x2 - b.x1, w, r.y2 - b.y1, h};
    case 4: return CBoxScale{b.x1, b.y1, r.x2 - b.x1, w, 1, 1};
    case 5: return CBoxScale{b.x1, b.y2, r.x2 - b.x1, w, b.y2 - r.y1, h};
    case 6: return CBoxScale{b.x1, b.y2, 1, 1, b.y2 - r.y1, h};
    case 7: return CBoxScale{b.x2, b.y2, b.x2 - r.x1, w, b.y2 - r.y1, h};
    case 8: return CBoxScale{b.x2, b.y1, b.x2 - r.x1, w, 1, 1};
    default: return std::nullopt;
    }
}

void CTransformBoxDrag::Press(TransformZone zone, int handle, const CToolEvent &ev)
{
    CGlyphEditState &record = m_host.Record();
    m_zone = zone;
    m_nHandle = handle;
    m_ptStart = ev.snapped;
    m_rcBox = m_rcRubber = record.m_rcSelBox;
    m_snapshot = record.m_charData;
    // Stored here as well, so that Abandon before the first Move has the press position to release
    // at.
    m_lastEvent = ev;
}

QPoint CTransformBoxDrag::MovedBy(const CToolEvent &ev) const
{
    // Used for the Move zone, which follows the snapped position; the other zones take the raw
    // one.
    if (!ev.shift)
        return ev.snapped;
    const auto p = ConstrainTo45(m_ptStart.x(), m_ptStart.y(), ev.snapped.x(), ev.snapped.y());
    return QPoint(p.x, p.y);
}

void CTransformBoxDrag::Move(const CToolEvent &ev)
{
    m_lastEvent = ev;
    CGlyphEditState &record = m_host.Record();
    COutlineSelection selection(record);
    m_host.ShowCursorPos(ev.snapped.x(), ev.snapped.y());
    const int ax = m_ptStart.x(), ay = m_ptStart.y(), bx = ev.raw.x(), by = ev.raw.y();
    std::array<QPoint, 4> quad;
    auto boxQuad = [](const Rect &r) {
        return std::array<QPoint, 4>{QPoint(r.x1, r.y2), QPoint(r.x2, r.y2), QPoint(r.x2, r.y1), QPoint(r.x1, r.y1)};
    };
    // Turns the four corners of the box at the press with the point version of the selection's own
    // transform, so the band follows the points.
    auto turned = [&](auto pointBy) {
        std::array<QPoint, 4> q = boxQuad(m_rcBox);
        for (QPoint &p : q) {
            const auto t = (selection.*pointBy)(ax, ay, bx, by, p.x(), p.y());
            p = QPoint(t.x, t.y);
        }
        return q;
    };
    switch (m_zone) {
    case TransformZone::Move: {
        const QPoint d = MovedBy(ev) - m_ptStart;
        const Rect moved{m_rcBox.x1 + d.x(), m_rcBox.y1 + d.y(), m_rcBox.x2 + d.x(), m_rcBox.y2 + d.y()};
        // The points already carry the earlier moves, so only the difference is added: with the
        // box pressed at 10 and last shown at 15, a total of 8 gives 18 and a step of 3.
        selection.OffsetSelection(moved.x1 - m_rcRubber.x1, moved.y1 - m_rcRubber.y1);
        selection.OffsetTransformCenter(moved.x1 - m_rcRubber.x1, moved.y1 - m_rcRubber.y1);
        m_rcRubber = moved;
        quad = boxQuad(moved);
        break;
    }
    case TransformZone::Rotate:
        selection.RotateSelectionByDrag(m_snapshot, ax, ay, bx, by);
        quad = turned(&COutlineSelection::RotatePointByDrag);
        break;
    case TransformZone::SkewV:
        selection.SlantSelectionVByDrag(m_snapshot, ax, ay, bx, by);
        quad = turned(&COutlineSelection::SlantPointVByDrag);
        break;
    case TransformZone::SkewH:
        selection.SlantSelectionHByDrag(m_snapshot, ax, ay, bx, by);
        quad = turned(&COutlineSelection::SlantPointHByDrag);
        break;
    // The centre mark is no part of the outline, so no points change and no band is shown.
    case TransformZone::Centre:
        record.m_ptXformCenter = {bx, by};
        m_host.InvalidateView();
        m_host.UpdateWindow();
        return;
    case TransformZone::Arrow: return;
    default: {
        const auto sized = SizeBoxByHandle(m_rcBox, m_nHandle, bx, by, ev.shift, ev.alt);
        // Once the pointer has crossed over, the last valid rectangle stays in m_rcRubber, and
        // Release uses it.
        if (!sized)
            return;
        m_rcRubber = *sized;
        quad = boxQuad(*sized);
        break;
    }
    }
    m_host.InvalidateView();
    m_host.UpdateWindow();
    m_host.ShowQuadBand(quad);
}

void CTransformBoxDrag::Release(const CToolEvent &ev)
{
    CGlyphEditState &record = m_host.Record();
    COutlineSelection selection(record);
    const int ax = m_ptStart.x(), ay = m_ptStart.y(), bx = ev.raw.x(), by = ev.raw.y();
    switch (m_zone) {
    case TransformZone::Move: {
        // The total movement less what Move has already applied: 8 + (10 - 15) leaves 3, and 0
        // when the release is where the last move was.
        const QPoint d = MovedBy(ev) - m_ptStart + QPoint(m_rcBox.x1 - m_rcRubber.x1, m_rcBox.y1 - m_rcRubber.y1);
        selection.OffsetSelection(d.x(), d.y());
        selection.OffsetTransformCenter(d.x(), d.y());
        break;
    }
    // Computed again from the snapshot, this replaces the result of the last Move instead of
    // adding to it.
    case TransformZone::Rotate: selection.RotateSelectionByDrag(m_snapshot, ax, ay, bx, by); break;
    case TransformZone::SkewV: selection.SlantSelectionVByDrag(m_snapshot, ax, ay, bx, by); break;
    case TransformZone::SkewH: selection.SlantSelectionHByDrag(m_snapshot, ax, ay, bx, by); break;
    case TransformZone::Centre: record.m_ptXformCenter = {bx, by}; break;
    case TransformZone::Arrow: return;
    default:
        // The size comes from m_rcRubber, not from the release position; without a Move it is
        // still the old box and the ratios are w / w and h / h.
        if (const auto s = ScaleForHandle(m_rcBox, m_rcRubber, m_nHandle, ev.alt))
            selection.ScaleSelection(s->ax, s->ay, s->nx, s->dx, s->ny, s->dy);
        break;
    }
    if (m_zone != TransformZone::Centre) {
        // The box and the changed flag are brought up to date before the undo entry is pushed.
        selection.RecalcSelectionBox();
        record.m_charData.m_bChanged = true;
        m_host.SetModifiedFlag();
        record.PushUndo(record.m_charData);
        m_host.RefreshPointTable();
    }
    // With the zone back at Arrow, a second Release returns at once and a Move changes no points
    // until the next Press.
    m_zone = TransformZone::Arrow;
    m_host.InvalidateView();
}
