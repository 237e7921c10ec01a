/*
 * Runs commands from the registered table against a recorded point site and reads back the
 * contour, the chosen tool and the button states. The site is looked up through a callback, so
 * clearing the flag is enough to disable the commands.
 */
#include "app/CommandIds.h"
#include "app/ToolCommandTable.h"

#include "support/OneTargetRouting.h"
#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

TEST(ToolCommandTable, ToolsAndContourCommandsOnTheActiveWindow)
{
    CRecordingPointSite site;
    site.record.m_charData.m_aPoints = ClosedContour({{100, 0}, {100, 100}, {301, 100}}, true);
    bool active = true;
    CCommandTarget doc;
    RegisterToolCommands(doc, [&]() -> IPointEditSite * { return active ? &site : nullptr; },
                         [] { return CCentringMetrics{1000, 800, -200}; });

    EXPECT_TRUE(Update(doc, cmd::ID_CENTER_LEFT_RIGHT).m_bEnabled);
    EXPECT_TRUE(Execute(doc, cmd::ID_CENTER_LEFT_RIGHT));
    // The contour spans 100 to 301, so its middle is 200.5. Moving that to 500 takes 299.5,
    // rounded to 300, and the first point goes from 100 to 400.
    EXPECT_EQ(site.record.m_charData.m_aPoints[0].x, 400);

    EXPECT_TRUE(Execute(doc, cmd::ID_TOOL_RECTANGLE));
    const CCmdUI rect = Update(doc, cmd::ID_TOOL_RECTANGLE);
    EXPECT_TRUE(rect.m_bEnabled && rect.m_bChecked);
    EXPECT_FALSE(site.record.m_charData.m_aPoints[0].IsSelected());
    EXPECT_TRUE(Execute(doc, 32877));
    EXPECT_EQ(site.record.m_charData.m_nRectStyle, 7);

    active = false;
    EXPECT_FALSE(Update(doc, cmd::ID_TOOL_RECTANGLE).m_bEnabled);
    EXPECT_FALSE(Update(doc, cmd::ID_JOIN_CONTOURS).m_bEnabled);
    EXPECT_FALSE(Update(doc, cmd::ID_ALIGN_VERTICAL).m_bEnabled);
}
