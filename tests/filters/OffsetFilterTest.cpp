#include "FilterPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint16_t kOn = FLT_ON_CURVE;

// The clockwise square from (0,0) to (1000,1000).
std::vector<FLT_POINT> Square1000() {
    return Contour({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
}

std::vector<std::pair<int, int>> Places(const std::vector<FLT_POINT> &points) {
    std::vector<std::pair<int, int>> places;
    for (const FLT_POINT &p : points)
        places.emplace_back(int{p.x}, int{p.y});
    return places;
}

using Places4 = std::vector<std::pair<int, int>>;

struct Case {
    const char *filter;
    const char *settings;  // lines of section "Environment"
    CFilterPlugin::Metrics metrics;
    Places4 expected;      // the square's corners after the filter
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.filter << " " << c.settings; }

class OffsetSquare : public ::testing::TestWithParam<Case> {};

TEST_P(OffsetSquare, MovesEveryEdgeAlongItsNormal) {
    const Case &c = GetParam();
    CFilterPlugin plugin(c.filter);
    plugin.WriteSettings(std::string("[Environment]\n") + c.settings);
    const CFilterPlugin::Result result = plugin.Apply(Square1000(), c.metrics);
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(Places(result.points), c.expected);
    if (!result.points.empty()) {
        EXPECT_EQ(int{result.points[0].flags}, FLT_CONTOUR_START | kOn);
    }
}

const CFilterPlugin::Metrics kEm1024{1024, 880, 144, 1000};

INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetSquare,
    ::testing::Values(
        // u = 1024 × 2 / 256 = 8. BOLD's −8 is stored as −8 + 0.5 truncated toward zero.
        Case{"SLIM", "Direction=2\n", kEm1024, {{8, 8}, {8, 992}, {992, 992}, {992, 8}}},
        Case{"BOLD", "Direction=2\n", kEm1024,
             {{-7, -7}, {-7, 1008}, {1008, 1008}, {1008, -7}}},
        // The default direction moves points horizontally only.
        Case{"SLIM", "", kEm1024, {{8, 0}, {8, 1000}, {992, 1000}, {992, 0}}},
        Case{"SLIM", "Direction=1\n", kEm1024, {{0, 8}, {0, 992}, {1000, 992}, {1000, 8}}},
        // em 100 and rate 1 give u = 0, raised to 1.
        Case{"SLIM", "DistanceRate=1\nDirection=2\n", {100, 88, 12, 1000},
             {{1, 1}, {1, 999}, {999, 999}, {999, 1}}},
        // Only the low 16 bits of em count.
        Case{"SLIM", "Direction=2\n", {1024 + 65536, 880, 144, 1000},
             {{8, 8}, {8, 992}, {992, 992}, {992, 8}}},
        // Settings from the file are held to the dialog's ranges: rate 100 to 4 (u = 16),
        // direction −1 to both.
        Case{"SLIM", "DistanceRate=100\nDirection=-1\n", kEm1024,
             {{16, 16}, {16, 984}, {984, 984}, {984, 16}}},
        // The size option: a width of 1000 shrunk to 984 is scaled back about x = 500 by
        // 1000 / 984.
        Case{"SLIM", "ModifySize=1\n", kEm1024, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        Case{"BOLD", "ModifySize=1\n", kEm1024, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}},
        // Vertically about the middle of the em box (512 − 144 = 368) by 1024 / 1008.
        Case{"SLIM", "ModifySize=1\nDirection=1\n", kEm1024,
             {{0, 2}, {0, 1001}, {1000, 1001}, {1000, 2}}},
        // An advance of 0 leaves the width unscaled instead of folding the outline onto x = 0.
        Case{"SLIM", "ModifySize=1\n", {1024, 880, 144, 0},
             {{8, 0}, {8, 1000}, {992, 1000}, {992, 0}}},
        // An em box of no height leaves the height unscaled.
        Case{"SLIM", "ModifySize=1\nDirection=1\n", {1024, 0, 0, 1000},
             {{0, 8}, {0, 992}, {1000, 992}, {1000, 8}}}));

TEST(OffsetFilter, DropsRepeatedPointsAndContoursLeftTooShort) {
    CFilterPlugin plugin("SLIM");
    const std::vector<FLT_POINT> input = Outline({
        // A repeated corner and a closing point that repeats the first.
        Contour({{0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}),
        // Three points, one a repeat: removed.
        Contour({{2000, 0}, {2100, 0}, {2100, 0}}),
    });
    const CFilterPlugin::Result result = plugin.Apply(input);
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(Places(result.points), (Places4{{8, 0}, {8, 1000}, {992, 1000}, {992, 0}}));
}

TEST(OffsetFilter, IgnoresPointsBeforeTheFirstContourStart) {
    CFilterPlugin plugin("SLIM");
    std::vector<FLT_POINT> stray = Square1000();
    stray[0].flags = kOn;  // no contour start at all
    CFilterPlugin::Result result = plugin.Apply(stray);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.points.empty());

    result = plugin.Apply(Outline({stray, Square1000()}));
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(Places(result.points), (Places4{{8, 0}, {8, 1000}, {992, 1000}, {992, 0}}));
}

TEST(OffsetFilter, MovesAPointOnAStraightEdgeByTheOffset) {
    CFilterPlugin plugin("SLIM");
    plugin.WriteSettings("[Environment]\nDirection=2\n");
    const CFilterPlugin::Result result =
        plugin.Apply(Contour({{0, 0}, {0, 500}, {0, 1000}, {500, 1000}, {1000, 1000}, {1000, 0}}));
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 6u);
    EXPECT_EQ(Places(result.points)[1], std::make_pair(8, 500));  // on a vertical edge
    EXPECT_EQ(Places(result.points)[3], std::make_pair(500, 992));  // equal slopes
}

// At a sharp spike the crossing of the shifted edges lies far below the tip; the point stops
// 3u = 24 below the shifted edge's anchor instead.
TEST(OffsetFilter, HoldsASpikeWithinThreeOffsetsOfItsShiftedEdge) {
    CFilterPlugin plugin("SLIM");
    plugin.WriteSettings("[Environment]\nDirection=2\n");
    const CFilterPlugin::Result result = plugin.Apply(Contour({{490, 0}, {500, 1000}, {510, 0}}));
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 3u);
    EXPECT_EQ(int{result.points[1].x}, 500);
    EXPECT_NEAR(result.points[1].y, 1000 - 24, 1);
}

TEST(OffsetFilter, SaturatesAtTheEdgeOfTheCoordinateRange) {
    CFilterPlugin plugin("BOLD");
    plugin.WriteSettings("[Environment]\nDirection=2\n");
    const CFilterPlugin::Result result = plugin.Apply(
        Contour({{-32768, -32768}, {-32768, 32767}, {32767, 32767}, {32767, -32768}}));
    ASSERT_EQ(result.status, 1);
    EXPECT_EQ(Places(result.points),
              (Places4{{-32768, -32768}, {-32768, 32767}, {32767, 32767}, {32767, -32768}}));
}

TEST(OffsetFilter, KeepsTheFlagsOfEachPoint) {
    CFilterPlugin plugin("BOLD");
    std::vector<FLT_POINT> square = Square1000();
    square[1].flags = 0;                   // a control point
    square[2].flags = kOn | FLT_SELECTED;  // the selection plays no part
    const CFilterPlugin::Result result = plugin.Apply(square);
    ASSERT_EQ(result.status, 1);
    ASSERT_EQ(result.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(int{result.points[i].flags}, int{square[i].flags});
}

}  // namespace
