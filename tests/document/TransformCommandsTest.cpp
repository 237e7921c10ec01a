/*
 * Runs the rotate, slant, scale, move and centre commands on a 100 by 100 square and reads back
 * the points, the remembered settings and the undo list. Commands() builds a new command object
 * for each call, so whatever carries over between calls lives in the fixture's site and values.
 * The undo list holds one entry after set-up and grows by one with each command that changes the
 * outline, which is how the tests tell a real change from a call without effect.
 */
#include "document/TransformCommands.h"

#include "support/RecordingPointSite.h"

#include <gtest/gtest.h>

namespace {

struct TransformCommandsTest : ::testing::Test {
    CRecordingPointSite site;
    CTransformValues values;
    CTransformCommands Commands() { return CTransformCommands(site, values); }
    std::vector<COutlinePoint> &Points() { return site.record.m_charData.m_aPoints; }
    void SetUp() override
    {
        // A selected square 0..100 with its centre in the middle, as a band selection leaves it.
        Points() = ClosedContour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true);
        site.record.ResetUndo();
        site.record.m_rcSelBox = {0, 0, 100, 100};
        site.record.m_ptXformCenter = {50, 50};
        site.record.m_bBoxShown = true;
    }
    std::pair<int, int> At(int i) { return {Points()[i].x, Points()[i].y}; }
    size_t History() const { return site.record.m_aUndo.size(); }
};

} // namespace

TEST_F(TransformCommandsTest, RotateKeepsTheAngleModulo360)
{
    struct Case { int entered, kept; bool changes; std::pair<int, int> first; };
    const Case cases[] = {
        {360, 0, false, {0, 0}}, {-360, 0, false, {0, 0}}, {450, 90, true, {100, 0}}, {-90, -90, true, {0, 100}},
    };
    for (const Case &c : cases) {
        // gtest has already run SetUp once; running it again gives each case a fresh square and a
        // one-entry history. A positive angle turns counterclockwise about (50,50), so 90 degrees
        // takes the corner (0,0) to (100,0).
        SetUp();
        Commands().Rotate(c.entered);
        EXPECT_EQ(values.rotateAngle, c.kept) << c.entered;
        EXPECT_EQ(At(0), c.first) << c.entered;
        EXPECT_EQ(History(), c.changes ? 2u : 1u) << c.entered;
        EXPECT_EQ(site.record.m_charData.m_bChanged, c.changes) << c.entered;
        // SetUp does not reset this flag, so without this line the 450 case would already satisfy
        // the check of the -90 case.
        site.record.m_charData.m_bChanged = false;
    }
    EXPECT_TRUE(site.record.m_bBoxShown) << "the box stays shown";
}

TEST_F(TransformCommandsTest, SlantsAndTheirZero)
{
    Commands().VertSlant(0);
    EXPECT_EQ(History(), 1u);
    Commands().VertSlant(30);
    EXPECT_EQ(values.vertSlantAngle, 30);
    EXPECT_EQ(At(3), std::pair(100, 28));        // 50 right of the centre: up trunc(28.87)
    EXPECT_EQ(At(0), std::pair(0, -28));
    EXPECT_EQ(History(), 2u);
    SetUp();
    Commands().HorzSlant(-30);
    EXPECT_EQ(values.horzSlantAngle, -30);
    EXPECT_EQ(At(1), std::pair(28, 100));        // above the centre: a negative angle goes right
    EXPECT_EQ(At(0), std::pair(-28, 0));
    EXPECT_EQ(History(), 2u);
}

TEST_F(TransformCommandsTest, ScaleAboutTheCentre)
{
    Commands().Scale(0, 50, 7, 9);
    EXPECT_EQ(values.scaleX, 50) << "mode 0 uses one percentage for both";
    EXPECT_EQ(values.scaleY, 50);
    EXPECT_EQ(At(0), std::pair(25, 25));
    EXPECT_EQ(At(2), std::pair(75, 75));
    // Mode 1 scales x and y apart and passes over the first percentage: x goes from 75 to 50 + 25
    // * 2 = 100, y stays at 75.
    Commands().Scale(1, 100, 200, 100);
    EXPECT_EQ(values.scaleMode, 1);
    EXPECT_EQ(At(2), std::pair(100, 75));
    EXPECT_EQ(site.record.m_ptXformCenter.x, 50) << "the centre stays";
    EXPECT_EQ(History(), 3u);
}

TEST_F(TransformCommandsTest, MoveRelativeAndAbsolute)
{
    Commands().Move(0, 10, -20);
    EXPECT_EQ(At(2), std::pair(110, 80));
    EXPECT_EQ(site.record.m_ptXformCenter.x, 60);
    EXPECT_EQ(site.record.m_ptXformCenter.y, 30);
    // The centre stands at (60,30), so the outline shifts by (-60,-30) and (110,80) becomes
    // (50,50).
    Commands().Move(1, 0, 0);   // the centre to the origin
    EXPECT_EQ(At(2), std::pair(50, 50));
    EXPECT_EQ(site.record.m_ptXformCenter.x, 0);
    EXPECT_EQ(values.moveMode, 1);
    EXPECT_EQ(History(), 3u);
    Commands().Move(0, 40000, 0);   // saturates instead of wrapping
    EXPECT_EQ(At(2).first, 32767);
}

TEST_F(TransformCommandsTest, CentreOnAnAnchorRecordsNothing)
{
    EXPECT_EQ(Commands().CenterChoice(), 4);
    Commands().SetCenter(6, 0, 0);
    EXPECT_EQ(site.record.m_ptXformCenter.x, 0);
    EXPECT_EQ(site.record.m_ptXformCenter.y, 0);
    EXPECT_EQ(Commands().CenterChoice(), 6);
    // (33,44) is no corner, edge middle or centre of the box, and is reported back as choice 9.
    Commands().SetCenter(9, 33, 44);
    EXPECT_EQ(Commands().CenterChoice(), 9);
    EXPECT_EQ(History(), 1u);
    EXPECT_FALSE(site.modified);
    EXPECT_EQ(site.calls.back(), "repaint");
}
