/*
 * Judges an overlap removal by drawing the outlines before and after it and reporting differences
 * as text, where an empty string means a pass. A comparison flattens both outlines to polylines,
 * lays one pixel grid over the two, fills each through FreeType and counts the result's winding
 * with its own scanline sweep. Pixels close to either outline are masked out, since rounding to
 * whole font units may move an edge slightly. The full check runs the removal, tests point flags,
 * compares the rasters, then runs the removal again on its own result.
 */
#include "support/OutlineChecker.h"

#include "document/OverlapRemoval.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Doubles, because implied midpoints, curve samples and pixel centres fall between whole font
// units.
struct Pt {
    double x, y;
};

// The closed polyline of one contour, curves in 16 pieces, implied midpoints included.
std::vector<Pt> Polyline(const std::vector<COutlinePoint> &c)
{
    // The contour must not be empty and must start on-curve: indices wrap modulo n, and point 0 is
    // taken as the pen position without looking at its flag.
    std::vector<Pt> line;
    size_t n = c.size();
    auto at = [&](size_t i) { return Pt{double(c[i % n].x), double(c[i % n].y)}; };
    Pt cur = at(0);
    line.push_back(cur);
    // k runs up to n inclusive, so the wrapped index reaches point 0 again and the last segment
    // closes the line. A final off-curve point at n - 1 takes point 0 as its end, moves k to n + 1
    // and ends the loop.
    for (size_t k = 1; k <= n;) {
        if (c[k % n].IsOnCurve()) {
            cur = at(k++);
            line.push_back(cur);
            continue;
        }
        // Two off-curve points in a row imply an on-curve point halfway: control (0, 100) followed
        // by (100, 100) ends this curve at (50, 100). k then advances by one only, so that the
        // second point becomes the next curve's control.
        Pt ctrl = at(k), end = at(k + 1);
        if (c[(k + 1) % n].IsOnCurve())
            k += 2;
        else
            end = {(ctrl.x + end.x) / 2, (ctrl.y + end.y) / 2}, k += 1;
        for (int i = 1; i <= 16; ++i) {
            double t = i / 16.0, u = 1 - t;
            line.push_back({u * u * cur.x + 2 * u * t * ctrl.x + t * t * end.x,
                            u * u * cur.y + 2 * u * t * ctrl.y + t * t * end.y});
        }
        cur = end;
    }
    return line;
}

// Maps pixels to font units: (ox, oy) is the lower left corner in font units and scale is pixels
// per unit. Row 0 is the top row while font y grows upwards, hence the flip in Center: with oy 0,
// scale 1 and h 10, row 0 has its centre at y 9.5.
struct Grid {
    double ox, oy, scale;
    int w, h;
    Pt Center(int col, int row) const
    {
        return {ox + (col + 0.5) / scale, oy + (h - row - 0.5) / scale};
    }
};

// Returns one byte per pixel, 1 where filled. An outline without points gives a full-size blank
// mask, while an empty vector means that FreeType failed; the caller tells the two apart by size.
std::vector<uint8_t> Render(FT_Library lib, const std::vector<COutlinePoint> &outline,
                            const Grid &g, bool evenOdd = false)
{
    std::vector<uint8_t> filled(size_t(g.w) * g.h, 0);
    if (outline.empty())
        return filled;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    for (size_t i = 0; i < outline.size(); ++i) {
        const COutlinePoint &p = outline[i];
        // FreeType takes 26.6 fixed point, 64 steps to a pixel: x 100 with ox 96 and scale 1
        // becomes 256, four pixels from the left edge.
        points.push_back({FT_Pos(std::lround((p.x - g.ox) * g.scale * 64)),
                          FT_Pos(std::lround((p.y - g.oy) * g.scale * 64))});
        tags.push_back(p.IsOnCurve() ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
        if (p.IsLast())
            ends.push_back(short(i));
    }
    FT_Outline o{};
    o.n_points = short(points.size());
    o.n_contours = short(ends.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = ends.data();
    o.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    // The anti-aliasing rasteriser, because only it honours the even-odd flag; outside the
    // band every pixel is wholly in or out, so half coverage decides. It gives up with a
    // raster overflow when a region holds too many cells (long, nearly flat edges of
    // overlapping contours do that), leaving the region blank, so it draws tile by tile.
    constexpr int kTile = 128;
    std::vector<unsigned char> coverage(size_t(g.w) * g.h, 0);
    // Each tile is shifted afresh from points, which stays untouched, so offsets do not add up
    // from tile to tile.
    std::vector<FT_Vector> shifted(points.size());
    o.points = shifted.data();
    for (int top = 0; top < g.h; top += kTile)
        for (int left = 0; left < g.w; left += kTile) {
            int rows = std::min(kTile, g.h - top), width = std::min(kTile, g.w - left);
            // The tile's lower left corner has to land on the origin, and FreeType's y runs
            // upwards, so dy counts from the bottom of the grid. With h 300, the tile at top 0 has
            // 128 rows and moves down by 172 pixels; the one at top 256 has 44 rows and does not
            // move.
            FT_Pos dx = FT_Pos(left) * 64, dy = FT_Pos(g.h - top - rows) * 64;
            for (size_t i = 0; i < points.size(); ++i)
                shifted[i] = {points[i].x - dx, points[i].y - dy};
            FT_Bitmap bm{};
            bm.rows = rows;
            bm.width = width;
            // The pitch is that of the whole grid and the buffer starts at the tile's top left
            // pixel, so each tile is drawn straight into its place in coverage.
            bm.pitch = g.w;
            bm.buffer = coverage.data() + size_t(top) * g.w + left;
            bm.num_grays = 256;
            bm.pixel_mode = FT_PIXEL_MODE_GRAY;
            if (FT_Outline_Get_Bitmap(lib, &o, &bm))
                return {};
        }
    for (size_t i = 0; i < filled.size(); ++i)
        filled[i] = coverage[i] >= 128;
    return filled;
}

// Winding number at every pixel centre (clockwise, y up, counts +1).
std::vector<int> Winding(const std::vector<std::vector<Pt>> &lines, const Grid &g)
{
    std::vector<int> w(size_t(g.w) * g.h, 0);
    std::vector<std::pair<double, int>> hits;
    for (int r = 0; r < g.h; ++r) {
        double y = g.Center(0, r).y;
        hits.clear();
        for (const auto &line : lines)
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                Pt a = line[i], b = line[i + 1];
                // Half-open in y, so a vertex exactly on the scanline counts for one of two edges
                // that continue through it, not for both, and a horizontal edge counts for none.
                // That also keeps the division below away from zero.
                bool up = a.y <= y && y < b.y, down = b.y <= y && y < a.y;
                if (up || down)
                    hits.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), up ? 1 : -1});
            }
        std::sort(hits.begin(), hits.end());
        // Crossings are consumed from left to right as the pixel centres advance, so sum is the
        // winding at each centre. The square from 100 to 700 gives +1 at x 100 and -1 at x 700,
        // hence 1 between them and 0 elsewhere.
        size_t k = 0;
        int sum = 0;
        for (int c = 0; c < g.w; ++c) {
            double x = g.Center(c, r).x;
            while (k < hits.size() && hits[k].first < x)
                sum += hits[k++].second;
            w[size_t(r) * g.w + c] = sum;
        }
    }
    return w;
}

// Marks the pixels whose centre lies within radius, in font units, of a segment. Marks are only
// added, so calls for several outlines on one band give their union.
void MarkBand(std::vector<uint8_t> &band, const std::vector<std::vector<Pt>> &lines,
              const Grid &g, double radius)
{
    for (const auto &line : lines)
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            Pt a = line[i], b = line[i + 1];
            int c0 = int(std::floor((std::min(a.x, b.x) - radius - g.ox) * g.scale)) - 1;
            int c1 = int(std::ceil((std::max(a.x, b.x) + radius - g.ox) * g.scale)) + 1;
            // Rows count downwards, so the lowest y gives the last row r1 and the highest y the
            // first row r0. The extra pixel on each side absorbs rounding; the exact distance test
            // below decides.
            int r1 = g.h - int(std::floor((std::min(a.y, b.y) - radius - g.oy) * g.scale)) + 1;
            int r0 = g.h - int(std::ceil((std::max(a.y, b.y) + radius - g.oy) * g.scale)) - 1;
            double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            for (int r = std::max(r0, 0); r <= std::min(r1, g.h - 1); ++r)
                for (int c = std::max(c0, 0); c <= std::min(c1, g.w - 1); ++c) {
                    Pt p = g.Center(c, r);
                    // t is the foot of the perpendicular, clamped to the segment's ends. A segment
                    // of zero length, as repeated points give, is measured as a single point.
                    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
                    t = std::clamp(t, 0.0, 1.0);
                    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
                    if (ex * ex + ey * ey <= radius * radius)
                        band[size_t(r) * g.w + c] = 1;
                }
        }
}

// Every contour handed on holds at least its last point, so Polyline never gets an empty one.
std::vector<std::vector<Pt>> Polylines(const std::vector<COutlinePoint> &outline)
{
    std::vector<std::vector<Pt>> lines;
    for (const auto &c : SplitContours(outline))
        lines.push_back(Polyline(c));
    return lines;
}

} // namespace

// A contour ends at its PT_LAST point; points after the final one of these are dropped, which
// CheckOutlineFlags reports as an open contour.
std::vector<std::vector<COutlinePoint>> SplitContours(const std::vector<COutlinePoint> &outline)
{
    std::vector<std::vector<COutlinePoint>> contours;
    std::vector<COutlinePoint> cur;
    for (const COutlinePoint &p : outline) {
        cur.push_back(p);
        if (p.IsLast())
            contours.push_back(std::move(cur)), cur.clear();
    }
    return contours;
}

std::string CheckOutlineFlags(const std::vector<COutlinePoint> &outline)
{
    std::ostringstream why;
    bool inside = false;
    size_t count = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const COutlinePoint &p = outline[i];
        // Catches both mistakes: a contour whose first point lacks the start flag, and a start
        // flag in the middle of a contour. An outline without points passes all these checks.
        if (p.IsFirst() != !inside)
            why << "point " << i << ": contour start flag wrong; ";
        if (p.IsFirst() && !p.IsOnCurve())
            why << "point " << i << ": contour starts off-curve; ";
        inside = true;
        ++count;
        if (p.IsLast()) {
            if (count < 3)
                why << "point " << i << ": contour of " << count << " points; ";
            inside = false;
            count = 0;
        }
        if (p.flags & ~(PT_ONCURVE | PT_TRACED | PT_FIRST | PT_LAST | PT_SELECTED))
            why << "point " << i << ": stray flags; ";
    }
    if (inside)
        why << "last contour open; ";
    return why.str();
}

std::string CompareOutlineRasters(const std::vector<COutlinePoint> &input,
                                  const std::vector<COutlinePoint> &output, double bandUnits)
{
    return CompareOutlineRasters(input, output, bandUnits, true, false);
}

std::string CompareOutlineRasters(const std::vector<COutlinePoint> &input,
                                  const std::vector<COutlinePoint> &output, double bandUnits,
                                  bool clockwise, bool evenOddOutput)
{
    auto inLines = Polylines(input), outLines = Polylines(output);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto *set : {&inLines, &outLines})
        for (const auto &line : *set)
            for (Pt p : line)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
    // The raw points count too: control points may lie outside the flattened curves, and points of
    // an unclosed contour are missing from the polylines.
    for (const auto *o : {&input, &output})
        for (const COutlinePoint &p : *o)
            x0 = std::min(x0, double(p.x)), y0 = std::min(y0, double(p.y)),
            x1 = std::max(x1, double(p.x)), y1 = std::max(y1, double(p.y));
    // The bounds are still inverted only when neither outline has a point, which counts as equal.
    if (x0 > x1)
        return {};
    Grid g;
    // At most one pixel per font unit, and at most 1024 pixels for the longer side: an extent of
    // 2048 gives scale 0.5. Four pixels of margin surround the shape, so the square from 100 to
    // 700 gets ox 96 and a width of 608.
    g.scale = std::min(1.0, 1024.0 / std::max(1.0, std::max(x1 - x0, y1 - y0)));
    g.ox = x0 - 4 / g.scale;
    g.oy = y0 - 4 / g.scale;
    g.w = int(std::ceil((x1 - x0) * g.scale)) + 8;
    g.h = int(std::ceil((y1 - y0) * g.scale)) + 8;

    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return "FreeType would not start";
    auto fillIn = Render(lib, input, g), fillOut = Render(lib, output, g, evenOddOutput);
    FT_Done_FreeType(lib);
    // The grid is at least 8 by 8 pixels, so an empty mask can only mean a failed drawing.
    if (fillIn.empty() || fillOut.empty())
        return "FreeType could not draw the outlines; ";
    // Only the output's winding is examined, since the input may overlap itself.
    auto winding = Winding(outLines, g);
    std::vector<uint8_t> band(size_t(g.w) * g.h, 0);
    MarkBand(band, inLines, g, bandUnits);
    MarkBand(band, outLines, g, bandUnits);

    int lost = 0, gained = 0, overlapped = 0;
    Pt firstDiff{0, 0}, firstOverlap{0, 0};
    for (int r = 0; r < g.h; ++r)
        for (int c = 0; c < g.w; ++c) {
            size_t i = size_t(r) * g.w + c;
            if (band[i])
                continue;
            if (fillIn[i] != fillOut[i]) {
                if (lost + gained == 0)
                    firstDiff = g.Center(c, r);
                (fillIn[i] ? lost : gained)++;
            }
            // Parity is 0 or 1 for negative windings too, so in even-odd mode the range test below
            // lets every pixel through and the fill comparison alone decides.
            int w = evenOddOutput ? winding[i] & 1 : winding[i];
            if (clockwise ? (w < 0 || w > 1) : (w < -1 || w > 1)) {
                if (overlapped == 0)
                    firstOverlap = g.Center(c, r);
                ++overlapped;
            }
        }
    std::ostringstream why;
    if (lost || gained)
        why << "raster differs: " << lost << " pixels lost, " << gained << " gained, first at ("
            << firstDiff.x << ", " << firstDiff.y << "); ";
    if (overlapped)
        why << overlapped << " pixels with winding outside 0..1, first at (" << firstOverlap.x
            << ", " << firstOverlap.y << "); ";
    return why.str();
}

std::string CheckOverlapRemoval(const std::vector<COutlinePoint> &input)
{
    std::vector<COutlinePoint> out;
    OverlapStatus status = RemoveOverlap(input, out);
    if (status == OverlapStatus::Failed)
        return "removal failed";
    // Unless the status is Changed, out is ignored and the input itself is checked. Its contours
    // may then run either way, which is why clockwise is demanded only of a changed outline.
    const auto &result = status == OverlapStatus::Changed ? out : input;
    std::string why = CheckOutlineFlags(result);
    why += CompareOutlineRasters(input, result, 2.0, status == OverlapStatus::Changed, false);
    std::vector<COutlinePoint> again;
    OverlapStatus second = RemoveOverlap(result, again);
    if (second == OverlapStatus::Failed)
        why += "second run failed; ";
    else if (second == OverlapStatus::Changed && again != result)
        why += "second run changed the outline; ";
    return why;
}
