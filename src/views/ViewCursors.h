#pragma once

#include "views/OutlineHitTest.h"

#include <QCursor>

// The mouse pointer of the outline view for a tool, or for the zone of the transform box
// under it: Qt's own shapes where one means the same, small drawn pointers for the rest.
// Needs the GUI application; the drawn ones are made once, on first use.
QCursor OutlineViewCursor(ViewCursor cursor, TransformZone zone);
