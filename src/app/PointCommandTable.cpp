/*
 * Binds each point command id to an action and an optional enabling test. The local helper add
 * wraps the pair into the two handlers that OnCommand takes, one to run the command and one to
 * update its menu item. Both ask for the active site at the time of the call and build a
 * CPointCommands on it just for that call, so they follow the user from window to window. The
 * popup index goes to every action and test, but only the point menu's entries use it.
 */
#include "app/PointCommandTable.h"

#include "app/CommandIds.h"
#include "document/PointCommands.h"
#include "platform/CommandTarget.h"

namespace {

// Menu ids of the point menu that the command table does not name.
constexpr int ID_POPUP_DELETE_POINT = 32808;
constexpr int ID_POPUP_INSERT_ONCURVE = 32809;
constexpr int ID_POPUP_INSERT_OFFCURVE = 32810;
constexpr int ID_POPUP_EDIT_COORDS = 32851;
constexpr int ID_POPUP_TO_ONCURVE = 32924;
constexpr int ID_POPUP_TO_OFFCURVE = 32925;

} // namespace

void RegisterPointCommands(CCommandTarget &target, ActiveSiteProvider site, std::function<int()> popupPoint,
                           std::function<void()> beforeCommand)
{
    using Action = std::function<void(CPointCommands &, int popup)>;
    using Test = std::function<bool(const CPointCommands &, int popup)>;
    // The handlers capture by copy, because the parameters are gone when a command runs. Whatever
    // the passed functions refer to must still exist then.
    auto add = [&](int id, Action action, Test enabled) {
        target.OnCommand(
            id,
            [site, popupPoint, beforeCommand, action] {
                // Comes before site() and the action, so that the command works on the state it
                // leaves behind. It runs even when no site is active, but not from the update
                // handler below, so refreshing a menu does not trigger it.
                if (beforeCommand)
                    beforeCommand();
                if (IPointEditSite *s = site()) {
                    CPointCommands commands(*s);
                    action(commands, popupPoint());
                }
            },
            [site, popupPoint, enabled](CCmdUI &ui) {
                IPointEditSite *s = site();
                // Without a site the item is disabled and the test is not called. An empty test
                // enables the item whenever there is a site. The test sees a const object, so it
                // can call const methods only.
                ui.Enable(s && (!enabled || enabled(CPointCommands(*s), popupPoint())));
            });
    };
    add(cmd::ID_EDIT_SELECT_ALL, [](auto &c, int) { c.SelectAllPoints(); }, [](auto &c, int) { return c.CanSelectAll(); });
    add(cmd::ID_EDIT_DESELECT_ALL, [](auto &c, int) { c.DeselectAllPoints(); }, [](auto &c, int) { return c.CanDeselectAll(); });
    add(cmd::ID_EDIT_DELETE, [](auto &c, int) { c.DeleteSelectedPoints(); }, [](auto &c, int) { return c.CanDelete(); });
    add(cmd::ID_EDIT_CUT, [](auto &c, int) { c.OnEditCut(); }, [](auto &c, int) { return c.CanCut(); });
    // The empty test leaves this command, the two inserts and the coordinate entry enabled as long
    // as a site exists.
    add(ID_POPUP_DELETE_POINT, [](auto &c, int p) { c.OnPopupDeletePoint(p); }, {});
    // One method serves both inserts; the flag is true for an on-curve point.
    add(ID_POPUP_INSERT_ONCURVE, [](auto &c, int p) { c.InsertPoint(p, true); }, {});
    add(ID_POPUP_INSERT_OFFCURVE, [](auto &c, int p) { c.InsertPoint(p, false); }, {});
    // These two conversions act on the point picked for the menu, whereas ID_EDIT_TO_ONCURVE and
    // ID_EDIT_TO_OFFCURVE below take no index and depend on the selection.
    add(ID_POPUP_TO_ONCURVE, [](auto &c, int p) { c.OnPopupToOnCurve(p); }, [](auto &c, int p) { return c.CanPopupToOnCurve(p); });
    add(ID_POPUP_TO_OFFCURVE, [](auto &c, int p) { c.OnPopupToOffCurve(p); }, [](auto &c, int p) { return c.CanPopupToOffCurve(p); });
    add(ID_POPUP_EDIT_COORDS, [](auto &c, int p) { c.EditPointCoords(p); }, {});
    add(cmd::ID_EDIT_TO_ONCURVE, [](auto &c, int) { c.OnEditToOnCurve(); }, [](auto &c, int) { return c.HasSelectedPoint(); });
    add(cmd::ID_EDIT_TO_OFFCURVE, [](auto &c, int) { c.OnEditToOffCurve(); }, [](auto &c, int) { return c.HasSelectedPoint(); });
    add(cmd::ID_EDIT_ADD_POINT, [](auto &c, int) { c.AddControlPoint(); }, [](auto &c, int) { return c.CanAddControlPoint(); });
    add(cmd::ID_EDIT_REVERSE_CONTOURS, [](auto &c, int) { c.ReverseSelectedContours(); },
        [](auto &c, int) { return c.HasWholeSelectedContour(); });
    add(cmd::ID_EDIT_DELETE_DUPLICATES, [](auto &c, int) { c.DeleteDuplicatePoints(); },
        [](auto &c, int) { return c.HasWholeSelectedContour(); });
    add(cmd::ID_EDIT_DELETE_OVERLAP, [](auto &c, int) { c.DeleteOverlapOutlines(); }, [](auto &c, int) { return c.IsOutlineClosed(); });
    add(cmd::ID_EDIT_UNDO, [](auto &c, int) { c.UndoEdit(); }, [](auto &c, int) { return c.CanUndo(); });
    add(cmd::ID_EDIT_REDO, [](auto &c, int) { c.RedoEdit(); }, [](auto &c, int) { return c.CanRedo(); });
}
