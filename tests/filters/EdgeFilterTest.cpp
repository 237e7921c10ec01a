#include "FilterPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint16_t kOn = FLT_ON_CURVE;
constexpr uint16_t kSel = FLT_SELECTED;
constexpr uint16_t kStart = FLT_CONTOUR_START;

FLT_POINT P(int x, int y, uint16_t flags) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), flags};
}

// The clockwise square from (0,0) to (1000,1000), all selected, starting at its bottom-left.
std::vector<FLT_POINT> Square1000() {
    return Contour({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, kOn | kSel);
}

class EdgeFilter : public ::testing::Test {
protected:
    CFilterPlugin plugin{"EDGE"};
};

TEST_F(EdgeFilter, LeavesEdgesNoLongerThanTheThresholdAlone) {
    const std::vector<FLT_POINT> square =
        Contour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, kOn | kSel);
    const CFilterPlugin::Result result = plugin.Apply(square);
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(result.points, square);
}

TEST_F(EdgeFilter, RaisesEveryCornerOfASquareWithTheDefaults) {
    const std::vector<FLT_POINT> expected = {
        P(-5, -5, kStart | kOn | kSel),                                   // bottom-left, raised
        P(0, 40, kSel), P(0, 120, kOn | kSel), P(0, 880, kOn | kSel), P(0, 960, kSel),
        P(-5, 1005, kOn | kSel),                                          // top-left
        P(40, 1000, kSel), P(120, 1000, kOn | kSel), P(880, 1000, kOn | kSel), P(960, 1000, kSel),
        P(1005, 1005, kOn | kSel),                                        // top-right
        P(1000, 960, kSel), P(1000, 880, kOn | kSel), P(1000, 120, kOn | kSel), P(1000, 40, kSel),
        P(1005, -5, kOn | kSel),                                          // bottom-right
        P(960, 0, kSel), P(880, 0, kOn | kSel), P(120, 0, kOn | kSel), P(40, 0, kSel),
    };
    const CFilterPlugin::Result result = plugin.Apply(Square1000());
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(result.points, expected);
}

TEST_F(EdgeFilter, LeavesAHoleAsItIsBesideTheRaisedOutline) {
    const std::vector<FLT_POINT> hole =
        Contour({{200, 200}, {800, 200}, {800, 800}, {200, 800}}, kOn | kSel);
    const CFilterPlugin::Result result = plugin.Apply(Outline({Square1000(), hole}));
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 24u);
    EXPECT_EQ(std::vector<FLT_POINT>(result.points.begin() + 20, result.points.end()), hole);
}

// Only the three points around the corner at index 0 are selected: its in-edge comes from
// the last point, so that edge's points go to the end of the contour.
TEST_F(EdgeFilter, RaisesOnlyTheSelectedCornerAtTheContourStart) {
    std::vector<FLT_POINT> square = Contour({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    for (int i : {3, 0, 1})
        square[i].flags |= kSel;
    const std::vector<FLT_POINT> expected = {
        P(-5, -5, kStart | kOn | kSel), P(0, 40, kSel), P(0, 120, kOn | kSel),
        P(0, 1000, kOn | kSel), P(1000, 1000, kOn), P(1000, 0, kOn | kSel),
        P(120, 0, kOn | kSel), P(40, 0, kSel),
    };
    const CFilterPlugin::Result result = plugin.Apply(square);
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(result.points, expected);
}

// At (200,1000) both edges are 200 long. The top edge ends in a corner of the same kind,
// which needs room for its own points (threshold 2 × On = 240); the edge down ends where the
// outline turns the other way (threshold On = 120).
TEST_F(EdgeFilter, DoublesTheThresholdOnlyBetweenTwoCornersOfTheSameKind) {
    const std::vector<FLT_POINT> step = Contour(
        {{0, 0}, {0, 1000}, {200, 1000}, {200, 800}, {1000, 800}, {1000, 0}}, kOn | kSel);
    const CFilterPlugin::Result result = plugin.Apply(step);
    ASSERT_EQ(result.status, 1);
    const auto corner = std::find(result.points.begin(), result.points.end(),
                                  P(205, 1000, kOn | kSel));
    ASSERT_NE(corner, result.points.end());
    ASSERT_GE(result.points.end() - corner, 3);
    EXPECT_EQ(corner[1], P(200, 960, kSel));
    EXPECT_EQ(corner[2], P(200, 880, kOn | kSel));
    EXPECT_EQ(corner[-1], P(-5, 1000, kOn | kSel));  // nothing inserted on the top edge
}

TEST_F(EdgeFilter, SelectsEverythingWhenNothingIsSelected) {
    std::vector<FLT_POINT> square = WithFlags(Square1000(), kOn);
    ASSERT_EQ(plugin.Initialize(2, 900), 1);
    const CFilterPlugin::Result result = plugin.Convert(square);
    plugin.Shutdown();
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 20u);
    for (const FLT_POINT &p : result.points)
        EXPECT_TRUE(p.flags & kSel);
    // The selection is made in the caller's array, as the interface allows.
    for (const FLT_POINT &p : square)
        EXPECT_TRUE(p.flags & kSel);
}

TEST_F(EdgeFilter, TreatsOnlyTheEdgesOfTheChosenDirection) {
    struct Case {
        const char *direction;
        FLT_POINT first, second;  // the raised corner and the point after it
        size_t size;
    };
    const Case cases[] = {
        {"0", P(0, -5, kStart | kOn | kSel), P(0, 1005, kOn | kSel), 12},  // horizontal edges
        {"1", P(-5, 0, kStart | kOn | kSel), P(0, 40, kSel), 12},          // vertical edges
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        plugin.WriteSettings(std::string("[Environment]\nDirection=") + c.direction + "\n");
        const CFilterPlugin::Result result = plugin.Apply(Square1000());
        ASSERT_EQ(result.status, 1);
        ASSERT_EQ(result.points.size(), c.size);
        EXPECT_EQ(result.points[0], c.first);
        EXPECT_EQ(result.points[1], c.second);
    }
}

TEST_F(EdgeFilter, HoldsSettingsFromTheFileToTheDialogRanges) {
    // An offset beyond 512 and a direction that names no edges would give a corner far out,
    // or nothing at all.
    plugin.WriteSettings("[Environment]\nDirection=7\nOn=120\nOff=40\nOffset=9999\n");
    const CFilterPlugin::Result result = plugin.Apply(Square1000());
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 20u);
    EXPECT_EQ(result.points[0], P(-512, -512, kStart | kOn | kSel));
}

TEST_F(EdgeFilter, SaturatesCornersAtTheEdgeOfTheCoordinateRange) {
    const std::vector<FLT_POINT> square =
        Contour({{-32768, -32768}, {-32768, 32767}, {32767, 32767}, {32767, -32768}}, kOn | kSel);
    const CFilterPlugin::Result result = plugin.Apply(square);
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 20u);
    EXPECT_EQ(result.points[0], P(-32768, -32768, kStart | kOn | kSel));
    EXPECT_EQ(result.points[5], P(-32768, 32767, kOn | kSel));
    EXPECT_EQ(result.points[10], P(32767, 32767, kOn | kSel));
    EXPECT_EQ(result.points[15], P(32767, -32768, kOn | kSel));
}

TEST_F(EdgeFilter, DropsUndefinedFlagBitsFromTheOutput) {
    const std::vector<FLT_POINT> square =
        Contour({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, kOn | kSel | 0x0100);
    const CFilterPlugin::Result result = plugin.Apply(square);
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(result.points, WithFlags(square, kOn | kSel));
}

}  // namespace
