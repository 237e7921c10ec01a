#pragma once

#include "platform/CommandTarget.h"

#include <array>

// A command routed to one target alone, as the window's chain would route it there: the
// command tables are tested without a window around them.
inline CCmdUI Update(CCommandTarget &target, int id)
{
    CCmdUI ui;
    ui.m_nID = id;
    const std::array<CCommandTarget *, 1> chain{&target};
    RouteUpdate(chain, ui);
    return ui;
}

inline bool Execute(CCommandTarget &target, int id)
{
    const std::array<CCommandTarget *, 1> chain{&target};
    return RouteCommand(chain, id);
}
