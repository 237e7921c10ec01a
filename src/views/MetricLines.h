#pragma once

#include "document/CharData.h"
#include "views/GuideLine.h"

#include <optional>

// The character's metric lines as the select tool drags them with Shift, and the guides
// it drags: the rules of each move and drop on the record, without the window.

enum class MetricLine { None, Advance, Origin, Centre, Top, Bottom };

// One move of a line drag to the font point (x, y). The advance never goes negative and
// the top and bottom lines never cross; with centreIsHalfWidth the centre line and the
// advance follow each other. The origin line only moves its drawn position until the
// drop. Returns the new advance when the move changed it.
std::optional<uint16_t> MoveMetricLine(CCharData &data, MetricLine line, int x, int y, bool centreIsHalfWidth,
                                       int16_t &originPos);

// The origin line dropped at x (never past the advance line): every point shifts so that
// the origin lies there, and the advance shrinks or grows by as much. Returns the advance.
uint16_t DropOriginLine(CCharData &data, int x, bool centreIsHalfWidth);

// The offset that puts a guide of its angle through the font point (x, y).
int16_t GuideOffsetThrough(const CGuideLine &guide, bool vertical, int x, int y);
