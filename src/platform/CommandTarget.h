#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

// The state an update handler gives a menu item or toolbar button. A command nobody
// answers for is disabled; `text` stays empty unless a handler renames the item.
struct CCmdUI
{
    int m_nID = 0;
    bool m_bEnabled = false;
    bool m_bChecked = false;
    bool m_bVisible = true; // items of variable lists (recent files) hide when unused
    std::optional<std::string> m_text; // UTF-8

    void Enable(bool enable = true) { m_bEnabled = enable; }
    void SetCheck(bool check = true) { m_bChecked = check; }
    void SetText(std::string text) { m_text = std::move(text); }
    void Show(bool visible) { m_bVisible = visible; }
};

// One link of the command chain (view, document, child frame, main frame, application).
// A target answers for command ids through pairs of a handler and an optional update
// handler; registering a pair is one call. Ranges serve id blocks such as the filter
// and user-tool commands, whose handlers receive the id.
class CCommandTarget
{
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI &)>;
    using RangeHandler = std::function<void(int id)>;

    virtual ~CCommandTarget() = default;

    void OnCommand(int id, Handler handler, UpdateHandler update = {});
    void OnUpdate(int id, UpdateHandler update);
    void OnCommandRange(int first, int last, RangeHandler handler, UpdateHandler update = {});

    // Runs the command when this target handles it; true when it did.
    virtual bool ExecuteCommand(int id);
    // Whether this target has a command handler for the id.
    virtual bool HasCommandHandler(int id) const;
    // Calls this target's update handler for ui.m_nID; false when it has none.
    virtual bool UpdateCommand(CCmdUI &ui);

private:
    struct Entry
    {
        Handler handler;
        UpdateHandler update;
    };
    struct Range
    {
        int last;
        RangeHandler handler;
        UpdateHandler update;
    };
    const Range *FindRange(int id) const;

    std::map<int, Entry> m_entries;
    std::map<int, Range> m_ranges; // keyed by first id
};

// Routes through targets in order, as the framework's command routing does: the first
// target with a handler runs the command; the first update handler decides the state,
// and without one the command is enabled exactly when some target handles it.
template <typename Targets>
bool RouteCommand(const Targets &targets, int id)
{
    for (CCommandTarget *target : targets)
        if (target && target->ExecuteCommand(id))
            return true;
    return false;
}

template <typename Targets>
void RouteUpdate(const Targets &targets, CCmdUI &ui)
{
    for (CCommandTarget *target : targets)
        if (target && target->UpdateCommand(ui))
            return;
    ui.m_bEnabled = false;
    for (CCommandTarget *target : targets)
        if (target && target->HasCommandHandler(ui.m_nID))
        {
            ui.m_bEnabled = true;
            return;
        }
}
