/*
 * Checks RemoveOverlap, which takes an outline of contours and reports Unchanged, Changed with a
 * new outline, or Failed. Two kinds of check work together: small hand-made shapes with an
 * expected status, contour count or exact points, and real glyphs laid over a shifted copy of
 * themselves, which CheckOverlapRemoval judges; it returns an empty string when the result passes
 * and a reason otherwise. Real fonts are read from the machine, so the glyph tests depend on what
 * is installed. A disabled scan with random shifts looks for new hard glyphs for the tables.
 */
#include "document/OverlapRemoval.h"

#include "support/GlyphOutlines.h"
#include "support/OutlineChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace {

using Outline = std::vector<COutlinePoint>;

// Contours as the drawing tools make them.
Outline Rect(int l, int b, int r, int t, bool clockwise = true)
{
    // Both directions start at the lower left corner: clockwise goes up first, counter-clockwise
    // goes right first. The first and last points carry the contour marks in their flags, which is
    // how Join can put contours one after another and keep them apart.
    if (clockwise)
        return {{int16_t(l), int16_t(b), 0x0101}, {int16_t(l), int16_t(t), 1},
                {int16_t(r), int16_t(t), 1}, {int16_t(r), int16_t(b), 0x0201}};
    return {{int16_t(l), int16_t(b), 0x0101}, {int16_t(r), int16_t(b), 1},
            {int16_t(r), int16_t(t), 1}, {int16_t(l), int16_t(t), 0x0201}};
}

Outline Ellipse(int l, int b, int r, int t, bool clockwise = true)
{
    // The proportions are those of a circle 214 wide. Between two on-curve points lie two
    // off-curve ones, which in TrueType outlines imply an on-curve point halfway: for the circle
    // from 0 to 214, (0, 151) and (63, 214) imply (31.5, 182.5), about 106.8 from the centre (107,
    // 107) and so nearly on the radius of 107.
    int w63 = (r - l) * 63 / 214, w151 = (r - l) * 151 / 214;
    int h63 = (t - b) * 63 / 214, h151 = (t - b) * 151 / 214;
    int mx = int16_t(l + r) / 2, my = int16_t(b + t) / 2;
    auto p = [](int x, int y, uint16_t f) { return COutlinePoint{int16_t(x), int16_t(y), f}; };
    if (clockwise)
        return {p(l, my, 0x0101),      p(l, b + h151, 0), p(l + w63, t, 0),  p(mx, t, 1),
                p(l + w151, t, 0),     p(r, b + h151, 0), p(r, my, 1),       p(r, b + h63, 0),
                p(l + w151, b, 0),     p(mx, b, 1),       p(l + w63, b, 0),  p(l, b + h63, 0x0200)};
    return {p(l, my, 0x0101),  p(l, b + h63, 0),  p(l + w63, b, 0),  p(mx, b, 1),
            p(l + w151, b, 0), p(r, b + h63, 0),  p(r, my, 1),       p(r, b + h151, 0),
            p(l + w151, t, 0), p(mx, t, 1),       p(l + w63, t, 0),  p(l, b + h151, 0x0200)};
}

Outline Polygon(std::vector<std::pair<int, int>> points)
{
    Outline o;
    for (auto [x, y] : points)
        o.push_back({int16_t(x), int16_t(y), PT_ONCURVE});
    o.front().flags |= PT_FIRST;
    o.back().flags |= PT_LAST;
    return o;
}

// A bar of half-width w through the centre (cx, cy) at the given angle, clockwise.
Outline Bar(int cx, int cy, int length, int w, double degrees)
{
    double a = degrees * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    // s runs along the bar and t across it, to the left of its direction. At 0 degrees, length 800
    // and w 40 around (500, 500), the corners come out as (100, 460), (100, 540), (900, 540) and
    // (900, 460); at other angles they are rounded to whole units.
    auto at = [&](double s, double t) {
        return std::pair<int, int>{int(std::lround(cx + s * ux - t * uy)),
                                   int(std::lround(cy + s * uy + t * ux))};
    };
    double h = length / 2.0;
    return Polygon({at(-h, -w), at(-h, w), at(h, w), at(h, -w)});
}

Outline Join(std::initializer_list<Outline> parts)
{
    Outline o;
    for (const Outline &p : parts)
        o.insert(o.end(), p.begin(), p.end());
    return o;
}

struct Shape {
    const char *name;
    Outline outline;
    OverlapStatus status;
    int contours;  // expected contour count of the result, -1 when not checked
};

// The expected values follow the non-zero winding rule. A rectangle nested in one of the same
// direction has winding 2 and is filled anyway, so its edge goes and one contour is left; with the
// opposite direction the winding is 0, a hole, and both contours stay. Abutting squares merge
// because their shared edge is run up by one and down by the other, so it separates filled area
// from filled area.
std::vector<Shape> Shapes()
{
    using S = OverlapStatus;
    return {
        {"square clockwise", Rect(0, 0, 100, 100), S::Unchanged, 1},
        {"square counter-clockwise", Rect(0, 0, 100, 100, false), S::Unchanged, 1},
        {"hole counter-clockwise", Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)}),
         S::Unchanged, 2},
        {"hole clockwise in a counter-clockwise outer",
         Join({Rect(0, 0, 300, 300, false), Rect(100, 100, 200, 200)}), S::Unchanged, 2},
        {"same direction nested", Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200)}),
         S::Changed, 1},
        {"corner overlap", Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300)}), S::Changed, 1},
        // Beyond any fixed ray length an inside test might assume.
        {"corner overlap far left",
         Join({Rect(-32000, 0, -31800, 200), Rect(-31900, 100, -31700, 300)}), S::Changed, 1},
        {"corner overlap, second reversed",
         Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300, false)}), S::Changed, 1},
        {"abutting squares", Join({Rect(0, 0, 100, 100), Rect(100, 0, 200, 100)}), S::Changed, 1},
        {"abutting, offset", Join({Rect(0, 0, 100, 100), Rect(100, 50, 200, 150)}), S::Changed, 1},
        {"same-direction partial overlap", Join({Rect(0, 0, 100, 100), Rect(50, 0, 150, 100)}),
         S::Changed, 1},
        {"touching at a corner", Join({Rect(0, 0, 100, 100), Rect(100, 100, 200, 200)}),
         S::Unchanged, -1},
        {"T-junction", Join({Rect(0, 200, 300, 260), Rect(120, 0, 180, 230)}), S::Changed, 1},
        {"T-junction abutting", Join({Rect(0, 200, 300, 260), Rect(120, 0, 180, 200)}),
         S::Changed, 1},
        // A crossing that lies on a vertex: the windings on either side of the contour
        // change there although it has no crossing of its own there.
        {"crossing through a vertex",
         Join({Rect(100, 0, 200, 200), Polygon({{40, 10}, {40, 100}, {150, 100}, {100, 50}})}),
         S::Changed, 1},
        {"crossing through a vertex of both",
         Join({Polygon({{100, 50}, {150, 200}, {250, 200}, {250, 0}, {150, 0}}),
               Polygon({{40, 10}, {40, 100}, {150, 100}, {100, 50}})}),
         S::Changed, 1},
        {"asterisk", Join({Bar(500, 500, 800, 40, 0), Bar(500, 500, 800, 40, 60),
                           Bar(500, 500, 800, 40, 120)}),
         S::Changed, 1},
        {"duplicated contour", Join({Rect(0, 0, 100, 100), Rect(0, 0, 100, 100)}), S::Changed, 1},
        {"duplicated ellipse", Join({Ellipse(0, 0, 400, 300), Ellipse(0, 0, 400, 300)}),
         S::Changed, 1},
        {"ellipse and reversed copy", Join({Ellipse(0, 0, 400, 300), Ellipse(0, 0, 400, 300, false)}),
         S::Failed, -1},
        {"ellipse crossed by a bar", Join({Ellipse(0, 0, 400, 300), Rect(-50, 120, 450, 180)}),
         S::Changed, 1},
        {"bar crossed by an ellipse", Join({Rect(-50, 120, 450, 180), Ellipse(0, 0, 400, 300)}),
         S::Changed, 1},
        // Where the two overlap their windings cancel: the middle of the bar is empty.
        {"ellipse counter-clockwise and a bar",
         Join({Ellipse(0, 0, 400, 300, false), Rect(-50, 120, 450, 180)}), S::Changed, 2},
        // Crossings close together that rounding brings onto one spot or folds back: the
        // result is settled, so that a second run changes nothing.
        {"ellipse over the edge of a counter-clockwise square",
         Join({Rect(50, 222, 239, 346, false), Ellipse(9, 284, 57, 353)}), S::Changed, -1},
        {"ellipse over a reversed ellipse",
         Join({Ellipse(217, 41, 359, 270), Ellipse(186, 171, 405, 270, false)}), S::Changed, -1},
        {"ring crossed by a bar", Join({Ellipse(0, 0, 400, 400), Ellipse(100, 100, 300, 300, false),
                                        Rect(-50, 180, 450, 220)}),
         S::Changed, -1},
        {"bow-tie", Polygon({{0, 0}, {200, 200}, {200, 0}, {0, 200}}), S::Changed, -1},
        {"pentagram", Polygon({{500, 1000}, {794, 95}, {24, 655}, {976, 655}, {206, 95}}),
         S::Changed, 1},
        {"tangent circles", Join({Ellipse(0, 0, 214, 214), Ellipse(214, 0, 428, 214)}),
         S::Unchanged, -1},
        {"overlapping circles", Join({Ellipse(0, 0, 214, 214), Ellipse(107, 0, 321, 214)}),
         S::Changed, 1},
        {"circle inside touching", Join({Ellipse(0, 0, 428, 428), Ellipse(0, 107, 214, 321)}),
         S::Changed, 1},
    };
}

TEST(RemoveOverlap, SyntheticShapesPassTheRasterCheck)
{
    for (const Shape &shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        if (shape.status != OverlapStatus::Failed) {
            EXPECT_EQ(CheckOverlapRemoval(shape.outline), "");
        }
        Outline out;
        OverlapStatus status = RemoveOverlap(shape.outline, out);
        EXPECT_EQ(status, shape.status);
        // out is read only after Changed; otherwise the contours are counted in the input, which
        // is what stays in use.
        const Outline &result = status == OverlapStatus::Changed ? out : shape.outline;
        if (shape.contours >= 0) {
            EXPECT_EQ(int(SplitContours(result).size()), shape.contours);
        }
    }
}

TEST(RemoveOverlap, CornerOverlapBecomesOneClockwiseContour)
{
    Outline out;
    ASSERT_EQ(RemoveOverlap(Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300)}), out),
              OverlapStatus::Changed);
    // Of the eight input corners, (200, 200) and (100, 100) lie inside the other square and drop
    // out, while the crossings (100, 200) and (200, 100) come in. The result starts at the input's
    // first point; the comparison is exact, so a different start point or order fails.
    Outline want = Polygon({{0, 0}, {0, 200}, {100, 200}, {100, 300}, {300, 300}, {300, 100},
                            {200, 100}, {200, 0}});
    EXPECT_EQ(out, want);
}

TEST(RemoveOverlap, ACutArcStaysACurveAndShortPiecesBecomeLines)
{
    Outline out;
    ASSERT_EQ(RemoveOverlap(Join({Ellipse(0, 0, 400, 300), Rect(-50, 120, 450, 180)}), out),
              OverlapStatus::Changed);
    int offCurve = 0;
    for (const COutlinePoint &p : out)
        offCurve += !p.IsOnCurve();
    // The bar swallows the side points (0, 150) and (400, 150), so all four quarter arcs are cut.
    // Were cut arcs turned into lines, no off-curve point would be left; the whole ellipse has
    // eight.
    EXPECT_GT(offCurve, 4);
    for (const COutlinePoint &p : out)
        EXPECT_TRUE(p.IsOnCurve() || std::abs(p.x - 200) > 1) << "no control point in the bar";
}

TEST(RemoveOverlap, KeepsPointFlagsOfKeptVertices)
{
    Outline in = Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300)});
    in[1].flags |= PT_SELECTED;  // (0, 200), kept
    Outline out;
    ASSERT_EQ(RemoveOverlap(in, out), OverlapStatus::Changed);
    // Positions follow the contour fixed in CornerOverlapBecomesOneClockwiseContour: out[1] is (0,
    // 200) and out[2] the crossing (100, 200), a new point that inherits no selection from its
    // neighbour.
    EXPECT_EQ(out[1].flags, PT_ONCURVE | PT_SELECTED);
    EXPECT_EQ(out[2].flags, PT_ONCURVE) << "a crossing";
}

TEST(RemoveOverlap, MalformedInputFailsAndLeavesTheOutputAlone)
{
    Outline open = Rect(0, 0, 100, 100);
    open.back().flags &= ~PT_LAST;
    Outline offStart = Rect(0, 0, 100, 100);
    offStart.front().flags &= ~PT_ONCURVE;
    Outline stray = Rect(0, 0, 100, 100);
    stray.push_back({5, 5, PT_ONCURVE});
    for (const Outline &bad : {open, offStart, stray}) {
        Outline out = {{1, 2, 3}};
        EXPECT_EQ(RemoveOverlap(bad, out), OverlapStatus::Failed);
        EXPECT_EQ(out.size(), 1u);
    }
    Outline out;
    EXPECT_EQ(RemoveOverlap({}, out), OverlapStatus::Unchanged);
    EXPECT_STRNE(OverlapFailureText(), "");
}

TEST(RemoveOverlap, NothingLeftIsAFailureNotASuccess)
{
    // Two coinciding contours of opposite direction cancel out: removing them would empty
    // the character, so the outline is left as it was.
    Outline out;
    EXPECT_EQ(RemoveOverlap(Join({Rect(0, 0, 100, 100), Rect(0, 0, 100, 100, false)}), out),
              OverlapStatus::Failed);
    EXPECT_TRUE(out.empty());
}

// Shifts small and large, in every direction, bring crossings close to vertices, to each
// other and to the ends of curves in different ways.
class ThousandIpaGothicGlyphs : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ThousandIpaGothicGlyphs, OverAShiftedCopy)
{
    auto [dx, dy] = GetParam();
    auto pairs = ShiftedGlyphPairs(1000, dx, dy);
    // Stops at once when the font is missing or gives too few outlines; otherwise a short list
    // would pass with little checked.
    ASSERT_EQ(pairs.size(), 1000u) << IpaGothicPath();
    int failures = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::string why = CheckOverlapRemoval(pairs[i]);
        // The count goes up for each failing pair because ++failures runs whenever why is not
        // empty, but only the first ten are printed. The final expectation gives the total.
        if (!why.empty() && ++failures <= 10)
            ADD_FAILURE() << "glyph pair " << i << ": " << why;
    }
    EXPECT_EQ(failures, 0);
}

// Each shift is a test of its own over 1000 glyph pairs, so 4000 pairs are checked in all.
INSTANTIATE_TEST_SUITE_P(RemoveOverlap, ThousandIpaGothicGlyphs,
                         testing::Values(std::pair{5, 3}, std::pair{37, 23}, std::pair{-11, 7},
                                         std::pair{60, -40}));

// A missing font file fails the table tests, which assert that it opens, while the scan at the end
// passes over it.
const char *const kKonatu = "/usr/share/fonts/truetype/konatu/Konatu.ttf";
const char *const kMona = "/usr/share/fonts/truetype/mona/mona.ttf";
const char *const kWqyZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Rows name the character, not the glyph index. The scan prints the index, so a failure found
// there has to be turned back into its character before it can become a row.
struct HardGlyph {
    char32_t character;
    int dx, dy;
};

void ExpectPassesOverAShiftedCopy(const std::string &path, std::initializer_list<HardGlyph> cases)
{
    CGlyphSource font(path);
    // ASSERT leaves this helper only, not the test that called it, so the other fonts of the test
    // still run.
    ASSERT_TRUE(font.IsOpen()) << path;
    for (const HardGlyph &c : cases) {
        SCOPED_TRACE(testing::Message() << path << " U+" << std::hex << uint32_t(c.character)
                                        << std::dec << " shifted by (" << c.dx << ", " << c.dy
                                        << ")");
        auto outline = font.Outline(font.GlyphOf(c.character));
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(CheckOverlapRemoval(WithShiftedCopy(outline, c.dx, c.dy)), "");
    }
}

// Characters whose outline over a shifted copy of itself once failed the check, with the
// shift that showed it.
TEST(RemoveOverlap, HardGlyphsOverAShiftedCopy)
{
    ExpectPassesOverAShiftedCopy(IpaGothicPath(), {
        // A short edge folded back along the start of a curve: a second run cut it off.
        {U'\u50AA', 37, 23},
    });
    ExpectPassesOverAShiftedCopy(kKonatu, {
        // Long, nearly flat edges of both copies on the same rows overflowed the checker's
        // rasteriser, which left part of the input blank.
        {U'\u30DE', -48, 2},
        {U'\u30DE', 74, -92},
    });
    // The same overflow left these looking as if the result filled area the input leaves
    // empty.
    ExpectPassesOverAShiftedCopy(kWqyZenHei, {
        {U'\u354F', 5, 3}, {U'\u354F', 63, 57}, {U'\u5C5D', -81, -70},
        {U'\u5C5D', -78, 59}, {U'\u864D', -25, 58}, {U'\u378B', 63, 57},
    });
}

// Rounding to whole units carried a cut or refitted edge across a neighbouring one, or left
// a thin sliver crossing itself, so a second run still changed the result.
TEST(RemoveOverlap, EdgesMovedByRoundingAreSettledOverAShiftedCopy)
{
    ExpectPassesOverAShiftedCopy(IpaGothicPath(), {
        {U'\u7D4C', 107, -108}, {U'\u85FE', 107, -108}, {U'\u9C12', 107, -108},
        {U'\u68C5', -12, 120}, {U'\u5EC8', -47, 120}, {U'\u5BD6', -47, 120},
        {U'\u6E39', 20, 37}, {U'\u874C', -110, -99}, {U'\u7D14', 83, 97},
        {U'\u7D17', 26, -45}, {U'\u6AB8', 117, -77}, {U'\u9E7C', 46, -19},
    });
    ExpectPassesOverAShiftedCopy(kKonatu, {
        {U'\u530D', 107, 104}, {U'\u6108', 107, 104}, {U'\u6395', -6, -61},
        {U'\u5FBC', 49, -55}, {U'\u6AC1', 49, -55}, {U'\u5D7A', -48, 2},
        {U'\u6180', -48, 2}, {U'\u7D86', -48, 2}, {U'\u5BBF', 106, -71},
        {U'\u873F', 83, 97},
        {U'\u82BC', 26, -45}, {U'\u8605', 26, -45}, {U'\u7146', 117, -77},
    });
    ExpectPassesOverAShiftedCopy(kMona, {
        {U'\u3062', 107, 104}, {U'\u7C56', -6, -61}, {U'\u7F45', 36, -40},
        {U'\u611B', 29, -61}, {U'\u5E7E', 29, -61}, {U'\u6D17', 29, -61},
        {U'\u7B35', 29, -61}, {U'\u7B0A', 107, -108}, {U'\u7DAC', -5, -103},
        {U'\u662D', -5, -103}, {U'\u7D44', -5, -103}, {U'\u5B9B', -12, 120},
        {U'\u91E3', -12, 120}, {U'\u6012', -12, 120}, {U'\u52A3', 20, 37},
        {U'\u819D', -110, -99}, {U'\u5F6D', 83, 97}, {U'\u5C3A', -108, -46},
        {U'\u9D60', 117, -77}, {U'\u64E6', 117, -77},
    });
}

// A wider search for hard glyphs, run by hand (--gtest_also_run_disabled_tests) when the
// algorithm changes: random shifts of a fixed seed over a thousand glyphs of several fonts.
// Each failure it prints belongs in a table above.
TEST(RemoveOverlap, DISABLED_ScanRandomShiftsOverSeveralFonts)
{
    struct Glyph {
        std::string font;
        int index;
        Outline outline;
    };
    std::vector<Glyph> glyphs;
    for (const std::string &path : {IpaGothicPath(), std::string(kKonatu), std::string(kMona)}) {
        CGlyphSource font(path);
        if (!font.IsOpen())
            continue;
        int total = font.GlyphCount(), taken = 0;
        // Aims at about 1100 glyphs spread over the font, a reserve of about 100 for empty ones
        // before the limit of 1000. With 11000 glyphs the step is 10. Counting starts at 1, past
        // glyph 0, which in TrueType stands for a missing character.
        int step = std::max(1, total / 1100);
        for (int g = 1; g < total && taken < 1000; g += step)
            if (auto outline = font.Outline(g); !outline.empty()) {
                glyphs.push_back({path, g, std::move(outline)});
                ++taken;
            }
    }
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> shift(-120, 120);
    std::vector<std::pair<int, int>> shifts;
    while (shifts.size() < 20)
        if (int dx = shift(random), dy = shift(random); dx || dy)
            shifts.emplace_back(dx, dy);

    // Shared by the threads: each fetches its next job number with one atomic step, so no job runs
    // twice or is skipped.
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex printing;
    auto work = [&] {
        // A job number stands for a glyph and a shift: with 3000 glyphs, job 3005 is glyph 5 at
        // shift 1. If no font opened, the product is 0 and the body, which divides by
        // glyphs.size(), is never entered.
        for (size_t job; (job = next++) < shifts.size() * glyphs.size();) {
            const Glyph &g = glyphs[job % glyphs.size()];
            auto [dx, dy] = shifts[job / glyphs.size()];
            // Runs in several threads at once, so state that CheckOverlapRemoval or RemoveOverlap
            // keeps between calls must be per thread or locked.
            std::string why = CheckOverlapRemoval(WithShiftedCopy(g.outline, dx, dy));
            if (why.empty())
                continue;
            ++failures;
            // Held to the end of the pass, so lines do not mix and each is flushed before the
            // next; a long scan shows its failures as they come.
            std::lock_guard lock(printing);
            std::printf("FAIL %s glyph %d shift (%d, %d): %s\n", g.font.c_str(), g.index, dx, dy,
                        why.c_str());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0, and half of 1 is 0 as well; at least one thread has to
    // run.
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency() / 2); ++t)
        threads.emplace_back(work);
    // The threads use glyphs, shifts and the counters by reference, so they must end before
    // failures is read and the locals go.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, 0) << glyphs.size() << " glyphs at " << shifts.size() << " shifts";
}

} // namespace
