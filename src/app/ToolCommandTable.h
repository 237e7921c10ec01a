#pragma once

#include "app/PointCommandTable.h"

#include <cstdint>
#include <functional>

// The font metrics the centring commands need of the active character's glyph.
struct CCentringMetrics {
    uint16_t advance = 0;
    int ascent = 0;
    int descent = 0;
};

// Registers the drawing toolbar's tool commands, the shape palettes' style commands and
// the contour commands (join, cut, alignment tools, mirror, centring) with their update
// handlers on the document's command target. Without an active character window they do
// nothing and are disabled. beforeCommand runs first in every handler.
void RegisterToolCommands(CCommandTarget &target, ActiveSiteProvider site, std::function<CCentringMetrics()> metrics,
                          std::function<void()> beforeCommand = {});
