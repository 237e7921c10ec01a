/*
 * Shifts the edges of outlines to make strokes thinner or thicker, and loads and stores the
 * settings for it. OffsetEdges has CleanUp drop repeated points and tiny contours, then has
 * OffsetCorner intersect the two shifted edges at each remaining point. With nModifySize it
 * compares the bounding boxes before and after, and ScaleAxis makes up for the change in extent.
 * Neighbours are read from the cleaned copy, so a point already moved does not affect the next.
 */
#include "filters/OFFSET/OffsetFilter.h"

#include "platform/Int16Range.h"
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Box {
    int minX, minY, maxX, maxY;
    int Width() const { return maxX - minX; }
    int Height() const { return maxY - minY; }
};

// Needs at least one point, since the first seeds all four bounds; OffsetEdges rules out empty
// input and an empty result beforehand.
Box BoundingBox(std::span<const FLT_POINT> points) {
    Box box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const FLT_POINT &p : points) {
        box.minX = std::min<int>(box.minX, p.x);
        box.maxX = std::max<int>(box.maxX, p.x);
        box.minY = std::min<int>(box.minY, p.y);
        box.maxY = std::max<int>(box.maxY, p.y);
    }
    return box;
}

bool SamePlace(const FLT_POINT &a, const FLT_POINT &b) { return a.x == b.x && a.y == b.y; }

// The contours of the input without repeated points, each as [begin, end) of `points`.
struct CleanOutline {
    std::vector<FLT_POINT> points;
    std::vector<std::pair<size_t, size_t>> contours;
};

CleanOutline CleanUp(std::span<const FLT_POINT> input) {
    CleanOutline clean;
    clean.points.reserve(input.size());
    size_t i = 0;
    while (i < input.size() && !(input[i].flags & FLT_CONTOUR_START))
        ++i;
    while (i < input.size()) {
        size_t end = i + 1;
        while (end < input.size() && !(input[end].flags & FLT_CONTOUR_START))
            ++end;
        const size_t begin = clean.points.size();
        // The first point goes in untested, so the contour keeps its FLT_CONTOUR_START flag
        // whatever is dropped after it.
        clean.points.push_back(input[i]);
        for (size_t j = i + 1; j < end; ++j) {
            const bool repeatsPrevious = SamePlace(input[j], input[j - 1]);
            const bool closesOnFirst = j + 1 == end && SamePlace(input[j], input[i]);
            if (!repeatsPrevious && !closesOnFirst)
                clean.points.push_back(input[j]);
        }
        // Rolling back to begin removes a degenerate contour, so the kept contours cover
        // clean.points without gaps.
        if (clean.points.size() - begin < 3)
            clean.points.resize(begin);
        else
            clean.contours.emplace_back(begin, clean.points.size());
        i = end;
    }
    return clean;
}

// Where P goes when the edges Prev→P and P→Next both move u along their normals: the
// crossing of the two shifted edges, kept within `limit` of P's shifted anchor.
struct ShiftedCorner {
    double x, y;
};

// Shifts one point of each edge along that edge's normal and intersects the lines through them.
// Take a clockwise corner with prev (0, 0), p (0, 100), next (100, 100), u 2 and Inward: the
// upward edge moves to x1 = 2, the rightward one to y2 = 98, and the result is (2, 98). Outward
// gives (-2, 102).
ShiftedCorner OffsetCorner(const FLT_POINT &prev, const FLT_POINT &p, const FLT_POINT &next,
                           double u, double limit, OffsetSide side) {
    const int inX = p.x - prev.x, inY = p.y - prev.y;
    const int outX = next.x - p.x, outY = next.y - p.y;
    const double a1 = (inX == 0 && inY == 0) ? 0.0 : std::atan2(inY, inX);
    const double a2 = (outX == 0 && outY == 0) ? 0.0 : std::atan2(outY, outX);
    // (sin a, -cos a) is the right-hand normal of the travel direction: into a clockwise
    // contour with y up.
    const double sign = side == OffsetSide::Inward ? 1.0 : -1.0;
    const double x1 = prev.x + u * sign * std::sin(a1), y1 = prev.y - u * sign * std::cos(a1);
    const double x2 = p.x + u * sign * std::sin(a2), y2 = p.y - u * sign * std::cos(a2);

    const auto held = [limit](double v, double anchor) {
        // The distance is truncated before the test: with a limit of 6, a distance of 6.9 is left
        // alone and one of 7 is cut to 6.
        if (std::fabs(std::trunc(v - anchor)) > limit)
            return v > anchor ? anchor + limit : anchor - limit;
        return v;
    };
    // Vertical edges have no finite slope, so they are split off before any division by inX or
    // outX.
    const bool inVertical = inX == 0, outVertical = outX == 0;
    if (inVertical && outVertical)
        return {x2, y2};
    if (inVertical) {
        const double s2 = static_cast<double>(outY) / outX;
        return {x1, held(y2 + s2 * (x1 - x2), y2)};
    }
    const double s1 = static_cast<double>(inY) / inX;
    if (outVertical)
        return {x2, held(y1 + s1 * (x2 - x1), y2)};
    const double s2 = static_cast<double>(outY) / outX;
    // Parallel lines have no single crossing and s1 - s2 would be a zero divisor; the point then
    // just follows the outgoing edge's shift.
    if (s1 == s2)
        return {x2, y2};
    // Solves y1 + s1 * (x - x1) = y2 + s2 * (x - x2) for x.
    const double x = (s1 * x1 - s2 * x2 + y2 - y1) / (s1 - s2);
    const double y = y2 + s2 * (x - x2);
    return {held(x, x2), held(y, y2)};
}

int16_t StoredCoordinate(double value) { return TruncateToInt16(value + 0.5); }

// Scales the coordinates of one axis about `centre` by box / (box + growth), where growth is
// what the offset added to the outline's extent. Skipped when either extent is not positive:
// a factor of 0 would flatten the outline and a negative one would mirror it.
void ScaleAxis(std::vector<FLT_POINT> &points, int16_t FLT_POINT::*axis, int box, int growth,
               int centre) {
    const int scaled = box + growth;
    if (box <= 0 || scaled <= 0)
        return;
    // With box 1000, growth 24 and centre 500 the factor is 1000 / 1024, and a point at 1012 lands
    // on 500 + 500 = 1000.
    const double factor = static_cast<double>(box) / scaled;
    for (FLT_POINT &p : points)
        p.*axis = TruncateToInt16((p.*axis - centre) * factor + centre);
}

}  // namespace

OffsetSettings ClampOffsetSettings(OffsetSettings settings) {
    settings.nDistanceRate = std::clamp(settings.nDistanceRate, kDistanceRateMin, kDistanceRateMax);
    if (settings.nDirection < 0 || settings.nDirection > 2)
        settings.nDirection = 2;
    settings.nModifySize = settings.nModifySize != 0;
    return settings;
}

OffsetSettings ReadOffsetSettings(const CPrivateProfile &ini) {
    const OffsetSettings defaults;
    return ClampOffsetSettings({ini.GetInt("Environment", "DistanceRate", defaults.nDistanceRate),
                                ini.GetInt("Environment", "Direction", defaults.nDirection),
                                ini.GetInt("Environment", "ModifySize", defaults.nModifySize)});
}

bool WriteOffsetSettings(CPrivateProfile &ini, const OffsetSettings &settings) {
    return ini.WriteInt("Environment", "DistanceRate", settings.nDistanceRate) &&
           ini.WriteInt("Environment", "Direction", settings.nDirection) &&
           ini.WriteInt("Environment", "ModifySize", settings.nModifySize);
}

std::vector<FLT_POINT> OffsetEdges(std::span<const FLT_POINT> points,
                                   const OffsetSettings &settings, OffsetSide side,
                                   const OffsetMetrics &metrics) {
    if (points.empty())
        return {};
    const unsigned em = static_cast<uint16_t>(metrics.em);
    // For em 1000 and rate 2 this is 2000 / 256 = 7; for em 100 and rate 1 the division gives 0,
    // which is raised to 1.
    const int u = std::max(1, static_cast<int>(em * settings.nDistanceRate / 256));
    const double limit = 3.0 * u;

    CleanOutline clean = CleanUp(points);
    std::vector<FLT_POINT> result(clean.points.size());
    for (const auto &[begin, end] : clean.contours) {
        const size_t n = end - begin;
        for (size_t k = 0; k < n; ++k) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping: in a contour
            // of 4, point 0 gets point 3 as its predecessor.
            const FLT_POINT &prev = clean.points[begin + (k + n - 1) % n];
            const FLT_POINT &p = clean.points[begin + k];
            const FLT_POINT &next = clean.points[begin + (k + 1) % n];
            const ShiftedCorner moved = OffsetCorner(prev, p, next, u, limit, side);
            FLT_POINT &out = result[begin + k];
            // Copying first keeps the flags and, for a one-way direction, the coordinate that is
            // not moved.
            out = p;
            if (settings.nDirection != 1)
                out.x = StoredCoordinate(moved.x);
            if (settings.nDirection != 0)
                out.y = StoredCoordinate(moved.y);
        }
    }

    if (settings.nModifySize && !result.empty()) {
        const Box before = BoundingBox(points), after = BoundingBox(result);
        if (settings.nDirection != 1) {
            const int advance = static_cast<uint16_t>(metrics.advance);
            ScaleAxis(result, &FLT_POINT::x, advance, after.Width() - before.Width(), advance / 2);
        }
        if (settings.nDirection != 0) {
            const int descent = static_cast<int16_t>(metrics.descent);
            // With ascent 880 and descent 120 the height is 1000 and the centre 500 - 120 = 380,
            // midway between -120 and 880.
            const int height = static_cast<int16_t>(metrics.ascent) + descent;
            ScaleAxis(result, &FLT_POINT::y, height, after.Height() - before.Height(),
                      height / 2 - descent);
        }
    }
    return result;
}
