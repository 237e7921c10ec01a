/*
 * Checks how a command id and the state of its menu item travel along an ordered list of targets:
 * the first target that handles the id settles it, and later ones have no say. The tests register
 * small lambdas on a chain of view, document and frame, then route ids through it and look at what
 * ran or what state came back.
 */
#include "platform/CommandTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Chain
{
    CCommandTarget view, document, frame;
    // The null entry stands for a missing target; routing has to step over it to reach the frame.
    std::vector<CCommandTarget *> Targets() { return {&view, &document, nullptr, &frame}; }
};

CCmdUI UpdateOf(Chain &chain, int id)
{
    CCmdUI ui;
    ui.m_nID = id;
    // Starting enabled means that a disabled result can only come from the routing itself.
    ui.m_bEnabled = true; // whatever the item showed before
    RouteUpdate(chain.Targets(), ui);
    return ui;
}

} // namespace

TEST(CommandTarget, FirstTargetWithAHandlerRunsTheCommand)
{
    Chain chain;
    std::vector<const char *> ran;
    chain.document.OnCommand(1, [&] { ran.push_back("document"); });
    chain.frame.OnCommand(1, [&] { ran.push_back("frame"); });
    chain.frame.OnCommand(2, [&] { ran.push_back("frame"); });
    EXPECT_TRUE(RouteCommand(chain.Targets(), 1));
    EXPECT_TRUE(RouteCommand(chain.Targets(), 2));
    EXPECT_FALSE(RouteCommand(chain.Targets(), 3));
    EXPECT_EQ(ran, (std::vector<const char *>{"document", "frame"}));
}

TEST(CommandTarget, UpdateStateFollowsTheFrameworkRules)
{
    Chain chain;
    chain.view.OnCommand(10, [] {}); // handler only: enabled
    chain.document.OnCommand(11, [] {}, [](CCmdUI &ui) { ui.Enable(false); });
    chain.frame.OnCommand(11, [] {}); // a later handler does not enable what the document disables
    chain.frame.OnUpdate(12, [](CCmdUI &ui) { ui.SetCheck(); ui.SetText("text"); }); // update only
    // The updater sees the id being asked for, so one handler gives 104 enabled and 105 disabled.
    chain.view.OnCommandRange(100, 109, [](int) {}, [](CCmdUI &ui) { ui.Enable(ui.m_nID % 2 == 0); });

    EXPECT_TRUE(UpdateOf(chain, 10).m_bEnabled);
    EXPECT_FALSE(UpdateOf(chain, 11).m_bEnabled);
    const CCmdUI checked = UpdateOf(chain, 12);
    EXPECT_TRUE(checked.m_bEnabled && checked.m_bChecked);
    EXPECT_EQ(checked.m_text, "text");
    EXPECT_FALSE(UpdateOf(chain, 13).m_bEnabled) << "a command nobody handles is disabled";
    EXPECT_TRUE(UpdateOf(chain, 104).m_bEnabled);
    EXPECT_FALSE(UpdateOf(chain, 105).m_bEnabled);
    EXPECT_FALSE(UpdateOf(chain, 110).m_bEnabled) << "past the range";
    EXPECT_FALSE(UpdateOf(chain, 99).m_bEnabled);
}

TEST(CommandTarget, RangeHandlerReceivesTheId)
{
    CCommandTarget target;
    int got = 0;
    target.OnCommandRange(200, 249, [&](int id) { got = id; });
    // 249 is the last id given at registration, so this shows that the upper bound is inclusive.
    EXPECT_TRUE(target.ExecuteCommand(249));
    EXPECT_EQ(got, 249);
    EXPECT_FALSE(target.ExecuteCommand(250));
}
