/*
 * Checks the arithmetic behind the outline view, which is zoom, scroll bars and coordinate
 * mapping, on plain state objects without a widget. One fixed set of metrics is passed to the
 * calls, so the numbers can be followed by hand: at zoom 1, 1024 font units take 256 pixels, or
 * four units a pixel. Tests that resize the view but choose their own zoom turn fit mode off,
 * since a resize in fit mode sets the zoom itself.
 */
#include "views/KalmioViewState.h"

#include <gtest/gtest.h>

namespace {

CViewMetrics Metrics1024()
{
    return CViewMetrics{1024, 880, 144, true, true, 1024, false};
}

TEST(KalmioViewStateTest, SetZoomRoundsDownToHundredthsAndLimits)
{
    // The first case must not fall to 1.99, so the rounding down allows for a tiny shortfall. The
    // others show plain truncation, the limits 0.5 and 16 themselves, and values far beyond them.
    struct Case { double in, out; };
    for (const Case c : {Case{1.999999999, 2.0}, {1.234, 1.23}, {0.3, 0.5}, {20, 16}, {0.5, 0.5},
                         {16, 16}, {-3, 0.5}, {1e300, 16}}) {
        CKalmioViewState v;
        v.OnSize(400, 300, Metrics1024());
        v.m_bFitMode = false;
        v.SetZoom(c.in, Metrics1024());
        EXPECT_DOUBLE_EQ(v.m_dZoom, c.out) << c.in;
        EXPECT_DOUBLE_EQ(v.m_dScale, c.out * 256 / 1024) << c.in;
    }
    // Works on a fresh state too, before any window size has been given.
    CKalmioViewState v;
    v.SetZoom(1.999999999, Metrics1024());
    EXPECT_EQ(v.m_dZoom, 2.0);
}

TEST(KalmioViewStateTest, SetZoomKeepsTheMiddleOfTheDrawingAreaInPlace)
{
    CKalmioViewState v;
    v.m_bFitMode = false;
    v.OnSize(420, 320, Metrics1024());
    v.m_bShowRulers = true;     // drawing area 400 x 300
    v.UpdateScale(Metrics1024());
    v.UpdateScrollBars(300, 200);
    ASSERT_EQ(v.m_hBar.position, 300);
    v.SetZoom(2, Metrics1024());
    // The content at the middle (300 + 200) moves to 1000; the middle is then at 1000 - 200.
    EXPECT_EQ(v.m_hBar.position, 800);
    // Vertically the middle is 200 + 150 = 350; it moves to 700, and 700 - 150 gives 550.
    EXPECT_EQ(v.m_vBar.position, 550);
    EXPECT_EQ(v.m_hBar.page, 400);      // a zoom change measures without the rulers
    EXPECT_EQ(v.m_hBar.maximum, 4096);
}

TEST(KalmioViewStateTest, FitsTheEmBoxWithItsMargins)
{
    CKalmioViewState v;
    v.m_bFitMode = false;
    // The box is 256 pixels plus a margin of 8 on either side, 272 in all, so a window of 544
    // calls for exactly twice that.
    v.OnSize(544, 544, Metrics1024());
    v.UpdateScale(Metrics1024());
    v.FitToWindow(Metrics1024());
    EXPECT_DOUBLE_EQ(v.m_dZoom, 2.0);       // the 272 x 272 box fills 544 x 544
    // The box, margins included, scales with the zoom; its top-left corner lands on the
    // drawing area's top-left corner.
    const CViewMapping m = v.Mapping(Metrics1024());
    // At zoom 1 the ascent of 880 units is 220 pixels. Adding the margin of 8 and doubling gives
    // the top edge, and -16 is the doubled left margin.
    EXPECT_EQ(m.LogicalToDevice(-16, 2 * (220 + 8)), QPoint(0, 0));

    CViewMetrics hidden = Metrics1024();
    hidden.hasHorizontalMetrics = false;
    v.SetZoom(1, hidden);
    // Without horizontal metrics there is no box to fit, and the zoom stays at the 1 just set.
    v.FitToWindow(hidden);
    EXPECT_DOUBLE_EQ(v.m_dZoom, 1.0);
}

TEST(KalmioViewStateTest, FitModeRefitsOnEveryResize)
{
    CKalmioViewState v;
    v.UpdateScale(Metrics1024());
    v.OnSize(544, 544, Metrics1024());
    EXPECT_DOUBLE_EQ(v.m_dZoom, 2.0);
    // The box would fit more than 73 times over, so the upper limit decides.
    v.OnSize(20000, 20000, Metrics1024());
    EXPECT_DOUBLE_EQ(v.m_dZoom, 16.0);
}

TEST(KalmioViewStateTest, BarsEmptyWhenTheCanvasFits)
{
    CKalmioViewState v;
    v.m_bFitMode = false;
    // The canvas is 2048 wide at zoom 1, so a window of just that width needs no horizontal bar.
    v.OnSize(2048, 1024, Metrics1024());
    EXPECT_EQ(v.m_hBar.maximum, 0);
    EXPECT_EQ(v.m_hBar.page, 0);
    EXPECT_EQ(v.m_hBar.position, 0);
    EXPECT_EQ(v.m_vBar.maximum, 0);
    EXPECT_EQ(v.m_vBar.position, 0);

    // A resize measures the page from the full client size even with rulers shown.
    v.m_bShowRulers = true;
    v.OnSize(500, 400, Metrics1024());
    EXPECT_EQ(v.m_hBar.page, 500);
    EXPECT_EQ(v.m_vBar.page, 400);
    EXPECT_EQ(v.m_hBar.maximum, 2048);
}

TEST(KalmioViewStateTest, ScrollStepsAndLimits)
{
    CKalmioViewState v;
    v.m_bFitMode = false;
    v.OnSize(400, 300, Metrics1024());
    v.UpdateScrollBars(1000, 500);
    struct Case { ScrollCode code; int thumb; int expected; };
    // With a page of 400, a line step is a twentieth (20) and a page step half (200). The furthest
    // position is 2048 - 400 = 1648, which also stops a thumb dragged to 5000. The thumb value
    // counts only for the two thumb codes.
    for (const Case c : {Case{ScrollCode::LineDown, 0, 1020}, {ScrollCode::LineUp, 0, 980},
                         {ScrollCode::PageDown, 0, 1200}, {ScrollCode::PageUp, 0, 800},
                         {ScrollCode::ThumbTrack, 77, 77}, {ScrollCode::Top, 0, 0},
                         {ScrollCode::Bottom, 0, 1648}, {ScrollCode::ThumbPosition, 5000, 1648}}) {
        v.m_hBar.position = 1000;
        EXPECT_TRUE(v.OnScroll(true, c.code, c.thumb));
        EXPECT_EQ(v.m_hBar.position, c.expected) << int(c.code);
    }
    v.m_hBar.position = 1000;
    // Ending a scroll moves nothing, and the false result says so.
    EXPECT_FALSE(v.OnScroll(true, ScrollCode::EndScroll));
    EXPECT_EQ(v.m_hBar.position, 1000);
}

TEST(KalmioViewStateTest, WheelScrollsOneStepWhateverTheDelta)
{
    CKalmioViewState v;
    v.m_bFitMode = false;
    v.OnSize(400, 300, Metrics1024());
    v.UpdateScrollBars(0, 500);
    // A delta of -240 is two wheel notches, yet it moves one step of 15, a twentieth of the page
    // height of 300.
    EXPECT_TRUE(v.OnMouseWheel(-240));
    EXPECT_EQ(v.m_vBar.position, 515);
    EXPECT_TRUE(v.OnMouseWheel(120));
    EXPECT_EQ(v.m_vBar.position, 500);
    v.m_vBar.position = 0;
    // Already at the top, so there is nowhere to go and the call reports no movement.
    EXPECT_FALSE(v.OnMouseWheel(120));
}

TEST(KalmioViewStateTest, MappingPutsTheOriginWhereTheScrollPositionsSay)
{
    CKalmioViewState v;
    v.UpdateScale(Metrics1024());
    v.m_hBar.position = 0;
    v.m_vBar.position = 0;
    CViewMapping m = v.Mapping(Metrics1024());
    EXPECT_EQ(m.LogicalToDevice(0, 0), QPoint(175, 360));
    v.m_bShowRulers = true;
    m = v.Mapping(Metrics1024());
    // Showing the rulers shifts the origin by 20 pixels both ways.
    EXPECT_EQ(m.LogicalToDevice(0, 0), QPoint(195, 380));
    // At four units a pixel, 25 pixels right is 100 units. Device y grows downwards, so 50 pixels
    // up is +200.
    EXPECT_EQ(m.DeviceToFont(195 + 25, 380 - 50), QPoint(100, 200));
    EXPECT_EQ(m.DeviceToFont(195 - 3, 380 + 3), QPoint(-12, -12));    // toward zero

    CViewMetrics none = Metrics1024();
    // With no glyph shown the mapping passes coordinates through unchanged, even though the rulers
    // are still on.
    none.glyphShown = false;
    EXPECT_EQ(v.Mapping(none).LogicalToDevice(5, 7), QPoint(5, 7));
}

} // namespace
