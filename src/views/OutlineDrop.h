#pragma once

#include "document/CharData.h"
#include "document/clipboard/DragGeometryRecord.h"

#include <QPoint>

// Where an outline drag lands and what it does there: pure geometry, so that every rule
// runs in a table test. Font units of the target unless said otherwise.

enum class DropEffect { None, Copy, Move };

// Alt without Ctrl moves; otherwise a drag over its own view moves and any other copies.
DropEffect ChooseDropEffect(bool alt, bool ctrl, bool ownView);

using DropRect = CGlyphEditState::Rect;

// The feedback of a drag within its own record: the selection box moved by p - start.
DropRect OwnDropRect(const DropRect &box, QPoint start, QPoint p);

// The feedback of a drag from another record: the source box, rescaled to unitsPerEm, with
// the pointer on the spot it grabbed.
DropRect ForeignDropRect(const SHARED_DRAG_DATA &source, QPoint p, uint16_t unitsPerEm);

// How far the pasted contours, rescaled from the source em, move so that their box lies on
// the feedback rectangle.
QPoint ForeignDropOffset(const SHARED_DRAG_DATA &source, const DropRect &feedback, uint16_t unitsPerEm);
