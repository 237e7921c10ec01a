#include "views/OutlineDrop.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Corners = std::array<int32_t, 4>;

Corners C(const DropRect &r) { return {r.x1, r.y1, r.x2, r.y2}; }

TEST(OutlineDrop, EffectOfAltCtrlAndTheOwnView)
{
    struct Case {
        bool alt, ctrl, ownView;
        DropEffect effect;
    } cases[] = {
        {false, false, false, DropEffect::Copy}, {false, false, true, DropEffect::Move},
        {false, true, false, DropEffect::Copy},  {false, true, true, DropEffect::Move},
        {true, false, false, DropEffect::Move},  {true, false, true, DropEffect::Move},
        {true, true, false, DropEffect::Copy},   {true, true, true, DropEffect::Move},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseDropEffect(c.alt, c.ctrl, c.ownView), c.effect) << c.alt << c.ctrl << c.ownView;
}

TEST(OutlineDrop, FeedbackHoldsTheGrabbedSpot)
{
    // A box of 200 x 100 at (100, 50), grabbed at (150, 80).
    const SHARED_DRAG_DATA same{100, 50, 300, 150, 50, 30, 1024};
    EXPECT_EQ(C(ForeignDropRect(same, {500, 400}, 1024)), (Corners{450, 370, 650, 470}));
    // From 2048 into 1024: the box and the grab offset are halved.
    const SHARED_DRAG_DATA big{100, 50, 300, 150, 50, 30, 2048};
    EXPECT_EQ(C(ForeignDropRect(big, {500, 400}, 1024)), (Corners{475, 385, 575, 435}));
    // From 1000 into 2048: truncated toward zero at each step.
    const SHARED_DRAG_DATA odd{-10, -10, 333, 10, 7, 3, 1000};
    EXPECT_EQ(C(ForeignDropRect(odd, {0, 0}, 2048)), (Corners{-14, -6, 688, 34}));
    // A drag within its record moves the box by the pointer's way from the press.
    EXPECT_EQ(C(OwnDropRect({100, 50, 300, 150}, {150, 80}, {160, 60})), (Corners{110, 30, 310, 130}));
}

TEST(OutlineDrop, PastedContoursLandOnTheFeedback)
{
    // The pasted box starts where the block's was, rescaled: the offset takes it to the
    // feedback's lower left.
    const SHARED_DRAG_DATA same{100, 50, 300, 150, 50, 30, 1024};
    EXPECT_EQ(ForeignDropOffset(same, {450, 370, 650, 470}, 1024), QPoint(350, 320));
    const SHARED_DRAG_DATA big{100, 50, 300, 150, 50, 30, 2048};
    EXPECT_EQ(ForeignDropOffset(big, {475, 385, 575, 435}, 1024), QPoint(425, 360));
}

} // namespace
