#pragma once

#include <functional>

class CCommandTarget;
class IPointEditSite;

// The active character window as the point commands reach it: null without one.
using ActiveSiteProvider = std::function<IPointEditSite *()>;

// Registers the point editing commands and their update handlers on the document's
// command target: the Edit menu's select, delete, cut, conversions, add point, reverse,
// coincident points, overlap removal, undo and redo, and the point menu's commands on
// the point the last right click picked (popupPoint). beforeCommand runs first in every
// handler (it finishes a pending nudge of the view).
void RegisterPointCommands(CCommandTarget &target, ActiveSiteProvider site, std::function<int()> popupPoint,
                           std::function<void()> beforeCommand = {});
