/*
 * Checks the defaults and value copying of CCharData and the undo history of CGlyphEditState.
 * DataWithPoints builds records whose point count tells them apart, so a test can see which entry
 * an undo or an assignment brought back. The history starts with ResetUndo or a first push, grows
 * with PushUndo and is walked back with Undo, which replaces m_charData.
 */
#include "document/CharData.h"

#include <gtest/gtest.h>

namespace {

CCharData DataWithPoints(int n, int tool = TOOL_SELECT)
{
    CCharData d(0x889F, CODE_SJIS, false, 7, 880, 120, 1000);
    for (int i = 0; i < n; ++i)
        d.m_aPoints.push_back({int16_t(i), int16_t(i * 2), PT_ONCURVE});
    d.m_nTool = tool;
    return d;
}

TEST(CharData, DefaultsAndSevenArgumentConstructor)
{
    CCharData d;
    EXPECT_TRUE(d.m_bVertMetrics && d.m_bLockWidth && d.m_bLockTopBottom && d.m_bLockCenter
                && d.m_bNewContour);
    EXPECT_FALSE(d.m_bChanged);
    CCharData e(0x41, CODE_UNICODE, true, 3, 900, 100, 500);
    EXPECT_EQ(e.m_nVertCenter, 0);
    EXPECT_TRUE(e.m_bVertical);
    EXPECT_TRUE(e.m_bLockWidth);
    EXPECT_EQ(e.m_nAdvanceWidth, 500);
}

TEST(CharData, CopyOwnsItsPoints)
{
    CCharData src = DataWithPoints(3);
    CCharData copy = src;
    copy.m_aPoints[0].x = 99;
    EXPECT_EQ(src.m_aPoints[0].x, 0);
}

TEST(GlyphEditState, AssignmentCopiesCharacterDataOnly)
{
    CGlyphEditState a, b;
    a.m_charData = DataWithPoints(2);
    a.ResetUndo();
    b.m_charData = DataWithPoints(5);
    b.ResetUndo();
    // The second entry makes b's history differ from a's: two entries at position 1 against one at
    // position 0, so the later checks show which history survived.
    b.PushUndo(b.m_charData);
    b.m_bBoxShown = true;
    b.m_rcSelBox = {1, 2, 3, 4};
    b = a;
    EXPECT_EQ(b.m_charData.m_aPoints.size(), 2u);
    EXPECT_EQ(b.m_aUndo.size(), 2u);
    EXPECT_EQ(b.m_nUndoPos, 1);
    EXPECT_TRUE(b.m_bBoxShown);
    EXPECT_EQ(b.m_rcSelBox.x2, 3);
}

TEST(GlyphEditState, UndoHistoryRules)
{
    CGlyphEditState r;
    // A push on an empty history starts it at position 0.
    r.PushUndo(DataWithPoints(1, TOOL_PENCIL));
    EXPECT_EQ(r.m_nUndoPos, 0);
    EXPECT_EQ(r.m_aUndo.size(), 1u);
    EXPECT_EQ(r.m_aUndo[0].m_nTool, TOOL_SELECT) << "entries from Push carry tool 0";

    // Reset keeps the current tool.
    r.m_charData = DataWithPoints(1, TOOL_ELLIPSE);
    r.ResetUndo();
    EXPECT_EQ(r.m_aUndo[0].m_nTool, TOOL_ELLIPSE);
    EXPECT_FALSE(r.CanUndo());
    EXPECT_FALSE(r.Undo()) << "undo at position 0 changes nothing";

    for (int n = 2; n <= 4; ++n) {
        r.m_charData = DataWithPoints(n, TOOL_RECTANGLE);
        r.PushUndo(r.m_charData);
    }
    EXPECT_EQ(r.m_nUndoPos, 3);
    EXPECT_FALSE(r.Redo()) << "redo at the last entry changes nothing";

    // Positions 0 to 3 hold 1, 2, 3 and 4 points, so two undos from 3 stop at position 1, the
    // entry with 2 points.
    ASSERT_TRUE(r.Undo());
    ASSERT_TRUE(r.Undo());
    EXPECT_EQ(r.m_charData.m_aPoints.size(), 2u);
    EXPECT_EQ(r.m_charData.m_nTool, TOOL_SELECT) << "back to a Push entry: select tool";
    EXPECT_TRUE(r.CanRedo());

    // A push in the middle drops the redo entries.
    r.m_charData = DataWithPoints(9);
    // Positions 2 and 3 are cut off and the new entry lands at 2, which leaves three entries.
    r.PushUndo(r.m_charData);
    EXPECT_EQ(r.m_aUndo.size(), 3u);
    EXPECT_FALSE(r.CanRedo());

    ASSERT_TRUE(r.Undo());
    ASSERT_TRUE(r.Undo());
    EXPECT_EQ(r.m_charData.m_nTool, TOOL_ELLIPSE) << "the Reset entry keeps its tool";
}

} // namespace
