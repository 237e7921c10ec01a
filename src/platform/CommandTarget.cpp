/*
 * Keeps the commands a target answers for and looks them up by id. An entry for the exact id goes
 * before a range, but an entry lacking the handler asked for falls through to the range: an id
 * with just an OnUpdate entry is still executed by the range around it.
 */
#include "platform/CommandTarget.h"

void CCommandTarget::OnCommand(int id, Handler handler, UpdateHandler update)
{
    Entry &entry = m_entries[id];
    entry.handler = std::move(handler);
    // An empty update keeps the one already there, so OnUpdate may be called before or after
    // OnCommand.
    if (update)
        entry.update = std::move(update);
}

void CCommandTarget::OnUpdate(int id, UpdateHandler update)
{
    m_entries[id].update = std::move(update);
}

void CCommandTarget::OnCommandRange(int first, int last, RangeHandler handler, UpdateHandler update)
{
    m_ranges[first] = Range{last, std::move(handler), std::move(update)};
}

const CCommandTarget::Range *CCommandTarget::FindRange(int id) const
{
    // The last range starting at or below id is the only candidate, so ranges must not overlap.
    // With 100-110 and 200-210, id 150 steps back to 100 and fails against 110.
    auto it = m_ranges.upper_bound(id);
    if (it == m_ranges.begin())
        return nullptr;
    --it;
    return id <= it->second.last ? &it->second : nullptr;
}

bool CCommandTarget::ExecuteCommand(int id)
{
    if (auto it = m_entries.find(id); it != m_entries.end() && it->second.handler)
    {
        // Copy: the handler may re-register commands of this target.
        Handler handler = it->second.handler;
        handler();
        return true;
    }
    if (const Range *range = FindRange(id); range && range->handler)
    {
        RangeHandler handler = range->handler;
        handler(id);
        return true;
    }
    return false;
}

bool CCommandTarget::HasCommandHandler(int id) const
{
    if (auto it = m_entries.find(id); it != m_entries.end() && it->second.handler)
        return true;
    const Range *range = FindRange(id);
    return range && range->handler;
}

bool CCommandTarget::UpdateCommand(CCmdUI &ui)
{
    if (auto it = m_entries.find(ui.m_nID); it != m_entries.end() && it->second.update)
    {
        ui.m_bEnabled = true; // as the framework: an update handler starts from enabled
        it->second.update(ui);
        return true;
    }
    if (const Range *range = FindRange(ui.m_nID); range && range->update)
    {
        ui.m_bEnabled = true;
        range->update(ui);
        return true;
    }
    return false;
}
