#include "filters/EDGE/EdgeFilter.h"

#include "platform/Int16Range.h"
#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The axis direction of the step from one point to the next: a unit vector along x or y,
// or (0, 0) when the step is not axis-parallel or has no length.
struct AxisStep {
    int dx = 0;
    int dy = 0;

    bool IsAxis() const { return dx != 0 || dy != 0; }
    bool IsHorizontal() const { return dy == 0; }
    // A clockwise quarter turn with y up: west, north, east, south.
    AxisStep TurnedRight() const { return {dy, -dx}; }
    // Outward across an edge of a clockwise contour travelled this way.
    AxisStep LeftNormal() const { return {-dy, dx}; }
    AxisStep Reversed() const { return {-dx, -dy}; }
    friend bool operator==(const AxisStep &, const AxisStep &) = default;
};

AxisStep StepBetween(const FLT_POINT &from, const FLT_POINT &to) {
    if (from.y == to.y && from.x != to.x)
        return {to.x > from.x ? 1 : -1, 0};
    if (from.x == to.x && from.y != to.y)
        return {0, to.y > from.y ? 1 : -1};
    return {};
}

// b is a corner where an axis-parallel edge turns clockwise by a right angle.
bool IsClockwiseRightAngle(const FLT_POINT &a, const FLT_POINT &b, const FLT_POINT &c) {
    const AxisStep in = StepBetween(a, b);
    return in.IsAxis() && StepBetween(b, c) == in.TurnedRight();
}

FLT_POINT PointAlong(const FLT_POINT &origin, AxisStep toward, int distance, uint16_t flags) {
    return {SaturateToInt16(int64_t{origin.x} + int64_t{toward.dx} * distance),
            SaturateToInt16(int64_t{origin.y} + int64_t{toward.dy} * distance), flags};
}

// One planned change of a contour. Indices and coordinates refer to the contour as it was
// before any change.
struct CornerEdit {
    int index;  // the point moved, or the position an insertion goes to
    int kind;   // 1 move, 0 insert
    int key;    // an insertion's distance from the point just before its position
    int dx, dy;
    int16_t x, y;
    uint16_t flags;
};

constexpr int kMove = 1;
constexpr int kInsert = 0;

// The plan for one contour, kept sorted by index descending and, for equal indices, by key
// descending: inserting in this order leaves every later index valid and puts the points of
// one position in order of their distance along the edge.
class CornerPlan {
public:
    void Add(const CornerEdit &edit) {
        const auto goesBefore = [](const CornerEdit &a, const CornerEdit &b) {
            return a.index > b.index || (a.index == b.index && a.key > b.key);
        };
        m_edits.insert(std::upper_bound(m_edits.begin(), m_edits.end(), edit, goesBefore), edit);
    }

    void ApplyTo(std::vector<FLT_POINT> &contour) const {
        for (const CornerEdit &edit : m_edits) {
            if (edit.kind != kMove)
                continue;
            FLT_POINT &p = contour[edit.index];
            p.x = SaturateToInt16(int64_t{p.x} + edit.dx);
            p.y = SaturateToInt16(int64_t{p.y} + edit.dy);
        }
        for (const CornerEdit &edit : m_edits) {
            if (edit.kind == kInsert)
                contour.insert(contour.begin() + edit.index, FLT_POINT{edit.x, edit.y, edit.flags});
        }
    }

private:
    std::vector<CornerEdit> m_edits;
};

void AppendRaisedContour(std::span<const FLT_POINT> contour, const EdgeSettings &settings,
                         std::vector<FLT_POINT> &result) {
    const int n = static_cast<int>(contour.size());
    const bool treatHorizontal = settings.nDirection == 0 || settings.nDirection == 2;
    const bool treatVertical = settings.nDirection == 1 || settings.nDirection == 2;
    CornerPlan plan;

    for (int k = 0; k < n; ++k) {
        const int i1 = (k + 1) % n, i2 = (k + 2) % n, i3 = (k + 3) % n, i4 = (k + 4) % n;
        const FLT_POINT &c0 = contour[k], &c1 = contour[i1], &c2 = contour[i2];
        const FLT_POINT &c3 = contour[i3], &c4 = contour[i4];
        const bool selected = (c1.flags & c2.flags & c3.flags & FLT_SELECTED) != 0;
        if (!selected || !IsClockwiseRightAngle(c1, c2, c3))
            continue;

        // One edge of the corner c2: the edge in (from c1) or the edge out (to c3).
        const auto treatEdge = [&](bool incoming) {
            const AxisStep travel = incoming ? StepBetween(c1, c2) : StepBetween(c2, c3);
            if (travel.IsHorizontal() ? !treatHorizontal : !treatVertical)
                return;
            const FLT_POINT &far = incoming ? c1 : c3;
            // When the far end turns the same way, its own insertions need room on this edge.
            const bool farIsCorner =
                incoming ? IsClockwiseRightAngle(c0, c1, c2) : IsClockwiseRightAngle(c2, c3, c4);
            const int threshold = farIsCorner ? 2 * settings.nOn : settings.nOn;
            const int length = std::abs(far.x - c2.x) + std::abs(far.y - c2.y);
            if (length <= threshold)
                return;

            const AxisStep outward = travel.LeftNormal();
            plan.Add({i2, kMove, 0, outward.dx * settings.nOffset, outward.dy * settings.nOffset,
                      0, 0, 0});
            const AxisStep towardFar = incoming ? travel.Reversed() : travel;
            const int position = incoming ? i1 + 1 : i2 + 1;
            const auto insert = [&](int distance, uint16_t flags) {
                const FLT_POINT p = PointAlong(c2, towardFar, distance, flags);
                plan.Add({position, kInsert, incoming ? length - distance : distance, 0, 0, p.x,
                          p.y, flags});
            };
            insert(settings.nOff, FLT_SELECTED);
            insert(settings.nOn, FLT_ON_CURVE | FLT_SELECTED);
        };
        const bool horizontalIn = StepBetween(c1, c2).IsHorizontal();
        treatEdge(horizontalIn);   // the horizontal edge
        treatEdge(!horizontalIn);  // the vertical edge
    }

    std::vector<FLT_POINT> changed(contour.begin(), contour.end());
    plan.ApplyTo(changed);
    result.insert(result.end(), changed.begin(), changed.end());
}

}  // namespace

EdgeSettings ClampEdgeSettings(EdgeSettings settings) {
    if (settings.nDirection < 0 || settings.nDirection > 2)
        settings.nDirection = 2;
    for (int *distance : {&settings.nOn, &settings.nOff, &settings.nOffset})
        *distance = std::clamp(*distance, kEdgeDistanceMin, kEdgeDistanceMax);
    return settings;
}

EdgeSettings ReadEdgeSettings(const CPrivateProfile &ini) {
    const EdgeSettings defaults;
    return ClampEdgeSettings({ini.GetInt("Environment", "Direction", defaults.nDirection),
                              ini.GetInt("Environment", "On", defaults.nOn),
                              ini.GetInt("Environment", "Off", defaults.nOff),
                              ini.GetInt("Environment", "Offset", defaults.nOffset)});
}

bool WriteEdgeSettings(CPrivateProfile &ini, const EdgeSettings &settings) {
    return ini.WriteInt("Environment", "Direction", settings.nDirection) &&
           ini.WriteInt("Environment", "On", settings.nOn) &&
           ini.WriteInt("Environment", "Off", settings.nOff) &&
           ini.WriteInt("Environment", "Offset", settings.nOffset);
}

std::vector<FLT_POINT> RaiseCorners(std::span<FLT_POINT> points, const EdgeSettings &settings) {
    std::vector<FLT_POINT> result;
    if (points.empty())
        return result;
    const bool anySelected = std::any_of(points.begin(), points.end(), [](const FLT_POINT &p) {
        return (p.flags & FLT_SELECTED) != 0;
    });
    if (!anySelected) {
        for (FLT_POINT &p : points)
            p.flags |= FLT_SELECTED;
    }

    result.reserve(points.size());
    size_t start = 0;
    for (size_t i = 1; i <= points.size(); ++i) {
        if (i == points.size() || (points[i].flags & FLT_CONTOUR_START)) {
            AppendRaisedContour(points.subspan(start, i - start), settings, result);
            start = i;
        }
    }
    for (FLT_POINT &p : result)
        p.flags &= FLT_ON_CURVE | FLT_CONTOUR_START | FLT_SELECTED;
    return result;
}
