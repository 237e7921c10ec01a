/*
 * Registers the point commands on a bare command target and drives them by id through Update and
 * Execute. The handlers reach the test only through three lambdas, which read or change its
 * locals. So a change of active shows at once in handlers already registered, and nudges counts
 * how often they asked for a pending nudge to be finished.
 */
#include "app/CommandIds.h"
#include "app/PointCommandTable.h"

#include "support/OneTargetRouting.h"
#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

TEST(PointCommandTable, RoutesToTheActiveWindowAndDisablesWithoutOne)
{
    CRecordingPointSite site;
    site.record.m_charData.m_aPoints = ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    // Called once the outline is in place, so that the square is the starting state and undo has
    // nothing to offer below.
    site.record.ResetUndo();
    bool active = true;
    int popup = 1;
    int nudges = 0;
    CCommandTarget doc;
    RegisterPointCommands(doc, [&]() -> IPointEditSite * { return active ? &site : nullptr; }, [&] { return popup; },
                          [&] { ++nudges; });

    EXPECT_TRUE(Update(doc, cmd::ID_EDIT_SELECT_ALL).m_bEnabled);
    EXPECT_FALSE(Update(doc, cmd::ID_EDIT_DELETE).m_bEnabled);
    EXPECT_FALSE(Update(doc, cmd::ID_EDIT_UNDO).m_bEnabled);
    EXPECT_FALSE(Update(doc, 32924).m_bEnabled) << "the popup point is on-curve";
    EXPECT_TRUE(Update(doc, 32925).m_bEnabled);

    ASSERT_TRUE(Execute(doc, cmd::ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Update(doc, cmd::ID_EDIT_DELETE).m_bEnabled);
    EXPECT_TRUE(Update(doc, cmd::ID_EDIT_REVERSE_CONTOURS).m_bEnabled);
    ASSERT_TRUE(Execute(doc, 32925));   // point 1 off-curve
    EXPECT_FALSE(site.record.m_charData.m_aPoints[1].IsOnCurve());
    EXPECT_TRUE(Update(doc, cmd::ID_EDIT_UNDO).m_bEnabled);
    ASSERT_TRUE(Execute(doc, cmd::ID_EDIT_UNDO));
    EXPECT_TRUE(site.record.m_charData.m_aPoints[1].IsOnCurve());
    EXPECT_TRUE(Update(doc, cmd::ID_EDIT_REDO).m_bEnabled);
    // Three commands ran: select all, 32925 and undo. The Update calls in between added nothing.
    EXPECT_EQ(nudges, 3) << "every command finishes a pending nudge first";

    // From here the site lambda returns null.
    active = false;
    for (int id : {cmd::ID_EDIT_SELECT_ALL, cmd::ID_EDIT_REDO, cmd::ID_EDIT_ADD_POINT, 32808, 32851})
        EXPECT_FALSE(Update(doc, id).m_bEnabled) << id;
    EXPECT_TRUE(Execute(doc, cmd::ID_EDIT_REDO)) << "handled, and nothing done";
    EXPECT_TRUE(site.record.m_charData.m_aPoints[1].IsOnCurve());
}
