/*
 * Traces small pictures drawn as text, where X is ink, and checks the contours that CContourTracer
 * returns. The art becomes a one-bit BMP in memory, is read into a CDIB1 and traced, and the flat
 * point list is cut into contours at its last-point flags. Rows count from the bottom, so the last
 * art string is y = 0. Fixed shapes pin exact points, signed area and coverage check direction and
 * completeness, observers stop a trace from inside its callbacks, and random pictures check the
 * general form.
 */
#include "bitmap/ContourTracer.h"

#include "bitmap/Dib1.h"
#include "document/ByteFile.h"
#include "support/BmpFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Contour = std::vector<std::pair<int, int>>;

// A failed read is recorded with EXPECT, since gtest's ASSERT cannot be used in a function that
// returns a value.
CDIB1 Picture(const std::vector<const char *> &art, bool inverted = false)
{
    CDIB1 dib;
    CMemFile file(MonochromeBmp(art, inverted));
    EXPECT_EQ(dib.ReadMonochromeBmp(file), CDIB1::READ_OK);
    return dib;
}

// The contours as point lists, checking the flags on the way.
std::vector<Contour> Split(const std::vector<COutlinePoint> &points)
{
    std::vector<Contour> contours;
    for (size_t i = 0; i < points.size(); ++i) {
        const COutlinePoint &p = points[i];
        // Index 0 counts as a start whatever its flags say, so contours.back() below has an
        // element even if the first flag is missing.
        const bool starts = i == 0 || points[i - 1].IsLast();
        EXPECT_EQ(p.IsFirst(), starts) << i;
        EXPECT_TRUE(p.IsOnCurve()) << i;
        if (starts)
            contours.emplace_back();
        contours.back().emplace_back(p.x, p.y);
    }
    if (!points.empty()) {
        EXPECT_TRUE(points.back().IsLast());
    }
    return contours;
}

// Twice the signed area: negative runs clockwise (rows up).
long long Area2(const Contour &c)
{
    // Shoelace sum, with the modulo closing the contour from its last point to its first. The 3 x
    // 2 rectangle in the shapes test gives -1 - 1 - 2 = -4: an area of 2 between pixel centres,
    // clockwise.
    long long a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const auto [x0, y0] = c[i];
        const auto [x1, y1] = c[(i + 1) % c.size()];
        a += (long long)x0 * y1 - (long long)x1 * y0;
    }
    return a;
}

std::vector<Contour> TraceArt(const std::vector<const char *> &art, bool inverted = false)
{
    CContourTracer tracer;
    EXPECT_TRUE(tracer.Trace(Picture(art, inverted)));
    return Split(tracer.ResultContours());
}

// The boundary pixels (ink beside background) that no contour point lies on, with the
// contours' points that are not ink.
std::pair<int, int> Coverage(const std::vector<const char *> &art, const std::vector<Contour> &contours)
{
    const int height = int(art.size());
    int missed = 0, outside = 0;
    auto ink = [&](int x, int y) {
        // Positions off the picture count as background, so ink at the picture's edge is boundary.
        if (y < 0 || y >= height || x < 0 || x >= int(std::string(art[height - 1 - y]).size()))
            return false;
        return art[height - 1 - y][x] == 'X';
    };
    auto onContour = [&](int x, int y) {
        for (const Contour &c : contours)
            for (auto [px, py] : c)
                if (px == x && py == y)
                    return true;
        return false;
    };
    // Four side neighbours decide what is boundary. In the ring with two-pixel walls, pixel (1, 1)
    // touches the hole diagonally but has ink on its four sides, so no contour has to visit it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; art[height - 1 - y][x]; ++x)
            if (ink(x, y) && !(ink(x - 1, y) && ink(x + 1, y) && ink(x, y - 1) && ink(x, y + 1)) && !onContour(x, y))
                ++missed;
    for (const Contour &c : contours)
        for (auto [px, py] : c)
            outside += !ink(px, py);
    return {missed, outside};
}

TEST(ContourTracerTest, ShapesGiveTheirContours)
{
    struct Case {
        const char *name;
        std::vector<const char *> art;
        std::vector<Contour> expected;
    };
    const Case cases[] = {
        {"isolated pixel", {"...", ".X.", "..."}, {}},
        {"horizontal line", {"XXXXX"}, {}},
        {"vertical line of 6: up and down to the pixel above the start",
         {"X", "X", "X", "X", "X", "X"},
         {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}}},
        {"rectangle from its bottom-left pixel, clockwise",
         {"XXX", "XXX"},
         {{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}}}},
        {"ring of one-pixel walls: the hole too",
         {"XXX", "X.X", "XXX"},
         {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}},
          {{2, 1}, {1, 2}, {0, 1}, {1, 0}}}},
        {"L of one-pixel arms: the foot is walked too",
         {"X...", "X...", "XXXX"},
         {{{0, 0}, {0, 1}, {0, 2}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}}}},
        {"one column: nothing beyond it",
         {"X", "X", "."},
         {{{0, 1}, {0, 2}}}},
    };
    for (const Case &c : cases) {
        std::vector<Contour> got = TraceArt(c.art);
        // Contours under three points are dropped from the result.
        std::vector<Contour> expected;
        // The one-column case lists the two pixels of its line, so nothing is left to expect. The
        // line of six keeps 10 points: six up and four back.
        for (const Contour &e : c.expected)
            if (e.size() >= 3)
                expected.push_back(e);
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(ContourTracerTest, OuterBoundariesRunClockwiseAndHolesCounterClockwise)
{
    const std::vector<std::vector<const char *>> rings = {
        {"XXXXX", "X...X", "X...X", "XXXXX"},                       // one-pixel walls
        {"XXXXXX", "XXXXXX", "XX..XX", "XX..XX", "XXXXXX", "XXXXXX"}, // two-pixel walls
        {"XXX", "X.X", "XXX"},
    };
    for (const auto &art : rings) {
        std::vector<Contour> got = TraceArt(art);
        ASSERT_EQ(got.size(), 2u) << art[0];
        // The outer boundary is expected ahead of its hole. For the 3 x 3 ring the sums are -8 for
        // the outer square and +4 for the four diagonal moves round the hole.
        EXPECT_LT(Area2(got[0]), 0) << art[0];
        EXPECT_GT(Area2(got[1]), 0) << art[0];
        EXPECT_EQ(Coverage(art, got), std::make_pair(0, 0)) << art[0];
    }
}

TEST(ContourTracerTest, OnePixelStemsLoseNothing)
{
    const std::vector<std::vector<const char *>> shapes = {
        {"..X..", "..X..", "XXXXX"},   // T standing on its bar
        {"XXXXX", "..X..", "..X.."},   // T on its stem
        {"X...", "X...", "XXXX"},      // L
        {"XXXX", "...X", "...X"},
        {"X.X.X", "XXXXX", "X.X.X"},   // comb
    };
    // None of these shapes encloses background, so a single contour has to go out and back along
    // the stems without leaving a boundary pixel unvisited.
    for (const auto &art : shapes) {
        std::vector<Contour> got = TraceArt(art);
        EXPECT_EQ(got.size(), 1u) << art[0];
        EXPECT_EQ(Coverage(art, got), std::make_pair(0, 0)) << art[0];
    }
}

TEST(ContourTracerTest, BlobsComeInScanOrderWhateverThePalette)
{
    const std::vector<const char *> art = {"......XX", "XX....XX", "XX......"};
    for (bool inverted : {false, true}) {
        std::vector<Contour> got = TraceArt(art, inverted);
        ASSERT_EQ(got.size(), 2u) << inverted;
        // Each front point is the bottom-left pixel of its 2 x 2 block: the left block covers rows
        // 0 and 1, the right one rows 1 and 2.
        EXPECT_EQ(got[0].front(), std::make_pair(0, 0)) << inverted;
        EXPECT_EQ(got[1].front(), std::make_pair(6, 1)) << inverted;
    }
}

// Cancels the tracer from within the stopAt-th step, while Trace is still running. The count
// starts at 1, so a stopAt of -1 never matches and the trace runs to its end. The tracer is held
// by reference and must outlive the observer's use.
struct StopAfter : ITraceObserver {
    CContourTracer &tracer;
    int stopAt;
    int steps = 0;
    int pumps = 0;
    StopAfter(CContourTracer &t, int k) : tracer(t), stopAt(k) {}
    void DrawTraceStep(int, int, int, int) override
    {
        if (++steps == stopAt)
            tracer.Cancel();
    }
    bool PumpWaitingMessages() override { ++pumps; return true; }
};

TEST(ContourTracerTest, CancellingAtAnyStepLeavesNoContours)
{
    // 60 x 60 filled: 236 boundary steps, so the messages are pumped on the way.
    std::vector<const char *> art(60, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    const CDIB1 picture = Picture(art);
    // Each side of the block takes 59 moves, and 4 x 59 = 236, so the last value cancels at the
    // final step, which must still discard the whole walk. A step count equal to k shows that no
    // step is reported after Cancel.
    for (int k : {1, 99, 150, 236}) {
        CContourTracer tracer;
        StopAfter observer(tracer, k);
        tracer.SetObserver(&observer);
        EXPECT_FALSE(tracer.Trace(picture)) << k;
        EXPECT_TRUE(tracer.IsCancelled()) << k;
        EXPECT_TRUE(tracer.ResultContours().empty()) << k;
        EXPECT_EQ(observer.steps, k) << k;
    }
    CContourTracer tracer;
    StopAfter observer(tracer, -1);
    tracer.SetObserver(&observer);
    ASSERT_TRUE(tracer.Trace(picture));
    EXPECT_EQ(observer.steps, 236);
    EXPECT_EQ(observer.pumps, 2);
}

struct QuitPump : ITraceObserver {
    void DrawTraceStep(int, int, int, int) override {}
    bool PumpWaitingMessages() override { return false; }
};

TEST(ContourTracerTest, APumpThatSaysStopCancels)
{
    // The same block as in the test above, where the pump is called twice, so the false answer is
    // sure to be asked for.
    std::vector<const char *> art(60, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    CContourTracer tracer;
    QuitPump observer;
    tracer.SetObserver(&observer);
    EXPECT_FALSE(tracer.Trace(Picture(art)));
    EXPECT_TRUE(tracer.IsCancelled());
}

TEST(ContourTracerTest, APictureBeyondTheMapLimitFails)
{
    CContourTracer tracer;
    // 4 x 4 is 16 pixels, one over the limit. The failure does not count as cancelled, so a caller
    // can tell lack of room from a stop.
    tracer.SetMapLimit(15);
    EXPECT_FALSE(tracer.Trace(Picture({"XXXX", "XXXX", "XXXX", "XXXX"})));
    EXPECT_FALSE(tracer.IsCancelled());
    EXPECT_TRUE(tracer.ResultContours().empty());
}

TEST(ContourTracerTest, RandomPicturesEndWithWellFormedContours)
{
    // A fixed seed gives the same pictures on every run, so the n in a failure message names a
    // picture that can be made again.
    std::mt19937 random(23);
    long contours = 0;
    for (int n = 0; n < 200000; ++n) {
        const int width = 1 + int(random() % 12), height = 1 + int(random() % 12);
        const unsigned density = 20 + random() % 60;
        std::vector<std::string> lines(size_t(height), std::string(size_t(width), '.'));
        for (std::string &line : lines)
            for (char &c : line)
                if (random() % 100 < density)
                    c = 'X';
        std::vector<const char *> art;
        // These pointers lead into lines, which must stay unchanged until the picture is built.
        for (const std::string &line : lines)
            art.push_back(line.c_str());
        CContourTracer tracer;
        ASSERT_TRUE(tracer.Trace(Picture(art)));
        const std::vector<COutlinePoint> &points = tracer.ResultContours();
        // Each point is ink and one move from the one before it.
        for (size_t i = 0; i < points.size(); ++i) {
            const COutlinePoint &p = points[i];
            ASSERT_EQ(art[size_t(height - 1 - p.y)][p.x], 'X') << n;
            // Going from one contour's last point to the next one's first is not a move, so first
            // points are skipped. Diagonal moves are allowed, standing still is not.
            if (i > 0 && !p.IsFirst()) {
                const int dx = p.x - points[i - 1].x, dy = p.y - points[i - 1].y;
                ASSERT_TRUE(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && (dx || dy)) << n;
            }
            // Caps how often pixels may be revisited: 12 x 12 allows 8 x 144 + 8 = 1160 points.
            ASSERT_LE(points.size(), size_t(8 * width * height + 8)) << n;
        }
        contours += long(Split(points).size());
    }
    // Without this, a tracer that returned nothing for each picture would pass the checks above.
    EXPECT_GT(contours, 0);
}

} // namespace
