/*
 * Each command id is bound to two closures, one that acts and one that sets the state of its menu
 * item or button. Both call site() when they run, not at registration, so a single registration
 * follows whichever character window is active. The command objects are temporaries built around
 * that site for one call and keep nothing between calls.
 */
#include "app/ToolCommandTable.h"

#include "app/CommandIds.h"
#include "document/ToolCommands.h"
#include "platform/CommandTarget.h"

namespace {

// The ids have gaps and are out of order (32872 is absent, 32868 follows 32877), so a loop from
// first to last would not cover the same set.
constexpr int kShapeStyleIds[] = {32869, 32870, 32871, 32873, 32874, 32875, 32876, 32877,
                                  32868, 32886, 32887, 32888, 32889, 32890, 32891, 32879};

} // namespace

void RegisterToolCommands(CCommandTarget &target, ActiveSiteProvider site, std::function<CCentringMetrics()> metrics,
                          std::function<void()> beforeCommand)
{
    // Wraps an action as a parameterless handler. It captures copies because the handler outlives
    // this call. beforeCommand runs before the site is looked up, so the action gets the site as
    // it is afterwards; it also runs when there turns out to be no site.
    auto run = [site, beforeCommand](auto action) {
        return [site, beforeCommand, action] {
            if (beforeCommand)
                beforeCommand();
            if (IPointEditSite *s = site())
                action(*s);
        };
    };
    for (int id : {cmd::ID_TOOL_SELECT, cmd::ID_TOOL_HAND, cmd::ID_TOOL_ONCURVE_PEN, cmd::ID_TOOL_OFFCURVE_PEN,
                   cmd::ID_TOOL_LINE, cmd::ID_TOOL_POLYGON, cmd::ID_TOOL_RECTANGLE, cmd::ID_TOOL_ELLIPSE,
                   cmd::ID_TOOL_PENCIL, cmd::ID_TOOL_INSERT_ONCURVE, cmd::ID_TOOL_INSERT_OFFCURVE, cmd::ID_TOOL_ERASER,
                   cmd::ID_TOOL_GUIDE}) {
        target.OnCommand(
            id, run([id](IPointEditSite &s) { CToolCommands(s).OnToolCommand(id); }),
            [site, id](CCmdUI &ui) {
                IPointEditSite *s = site();
                const CCommandState state = s ? CToolCommands(*s).UpdateToolCommand(id) : CCommandState{};
                ui.Enable(state.enabled);
                ui.SetCheck(state.checked);
            });
    }
    for (int id : kShapeStyleIds)
        target.OnCommand(id, run([id](IPointEditSite &s) { CToolCommands(s).OnShapeStyleCommand(id); }),
                         [site](CCmdUI &ui) { ui.Enable(site() != nullptr); });

    using Action = std::function<void(CContourCommands &)>;
    using Test = std::function<bool(const CContourCommands &)>;
    // The outer lambda may hold references because it is used only during registration; the two
    // closures it registers hold copies. The null test on s comes first, since enabled needs a
    // command object built on the site.
    auto add = [&](int id, Action action, Test enabled) {
        target.OnCommand(id, run([action](IPointEditSite &s) {
                             CContourCommands commands(s);
                             action(commands);
                         }),
                         [site, enabled](CCmdUI &ui) {
                             IPointEditSite *s = site();
                             ui.Enable(s && enabled(CContourCommands(*s)));
                         });
    };
    add(cmd::ID_JOIN_CONTOURS, [](auto &c) { c.OnJoinContours(); }, [](auto &c) { return c.CanJoinContours(); });
    add(cmd::ID_CUT_CONTOUR, [](auto &c) { c.OnCutContour(); }, [](auto &c) { return c.CanCutContour(); });
    add(cmd::ID_MIRROR_HORIZONTAL, [](auto &c) { c.OnMirrorHorizontal(); }, [](auto &c) { return c.CanMirror(); });
    add(cmd::ID_MIRROR_VERTICAL, [](auto &c) { c.OnMirrorVertical(); }, [](auto &c) { return c.CanMirror(); });
    // metrics is called when the command runs, so the advance is that of the glyph current at that
    // moment.
    add(cmd::ID_CENTER_LEFT_RIGHT, [metrics](auto &c) { c.OnCenterLeftRight(metrics().advance); },
        [](auto &c) { return c.HasSelectedPoint(); });
    add(cmd::ID_CENTER_TOP_BOTTOM,
        [metrics](auto &c) {
            // One call supplies both values, so ascent and descent belong to the same glyph.
            const CCentringMetrics m = metrics();
            c.OnCenterTopBottom(m.ascent, m.descent);
        },
        [](auto &c) { return c.HasSelectedPoint(); });
    // The int casts give both pairs the same type, which the braced list needs to deduce its
    // element type.
    for (auto [id, tool] : {std::pair{cmd::ID_ALIGN_VERTICAL, int(TOOL_VERT_ALIGN)},
                            std::pair{cmd::ID_ALIGN_HORIZONTAL, int(TOOL_HORZ_ALIGN)}}) {
        target.OnCommand(
            id,
            run([tool](IPointEditSite &s) {
                CContourCommands c(s);
                tool == TOOL_VERT_ALIGN ? c.OnAlignVertical() : c.OnAlignHorizontal();
            }),
            [site, tool](CCmdUI &ui) {
                IPointEditSite *s = site();
                const CCommandState state = s ? CContourCommands(*s).UpdateAlignCommand(tool) : CCommandState{};
                ui.Enable(state.enabled);
                ui.SetCheck(state.checked);
            });
    }
}
