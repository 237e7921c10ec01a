#pragma once

#include "views/OutlineDrawTools.h"

#include <optional>

// The rectangle a sizing handle (1..8, clockwise from the top-left) shows with the pointer
// at (x, y); nothing when the pointer has crossed the opposite edge (with Alt: the middle).
// Shift on a corner keeps the box's aspect ratio.
std::optional<CGlyphEditState::Rect> SizeBoxByHandle(const CGlyphEditState::Rect &box, int handle, int x, int y,
                                                     bool shift, bool alt);

// What the scaling at the release of a sizing drag passes on: the anchor and the two
// ratios as numerators and denominators (1 / 1 leaves that direction alone).
struct CBoxScale {
    int ax, ay, nx, dx, ny, dy;
};
std::optional<CBoxScale> ScaleForHandle(const CGlyphEditState::Rect &box, const CGlyphEditState::Rect &rubber,
                                        int handle, bool alt);

// Drags of the transform box's zones with the select tool: move, rotate, the two slants,
// the sizing handles and the centre mark. Rotation and slants start from the snapshot at
// every move, so rounding does not pile up; everything but the centre is one undo entry.
class CTransformBoxDrag {
public:
    explicit CTransformBoxDrag(IOutlineViewHost &host) : m_host(host) {}

    void Press(TransformZone zone, int handle, const CToolEvent &ev);
    void Move(const CToolEvent &ev);
    void Release(const CToolEvent &ev);
    // The drag lost the mouse: it ends where the last move put it.
    void Abandon() { Release(m_lastEvent); }

private:
    QPoint MovedBy(const CToolEvent &ev) const;

    IOutlineViewHost &m_host;
    TransformZone m_zone = TransformZone::Arrow;
    int m_nHandle = 0;
    QPoint m_ptStart;
    CGlyphEditState::Rect m_rcBox;      // the record's box at the press
    CGlyphEditState::Rect m_rcRubber;   // the box as last shown
    CCharData m_snapshot;
    CToolEvent m_lastEvent;
};
