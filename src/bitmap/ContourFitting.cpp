#include "bitmap/ContourFitting.h"

#include "document/CurveMath.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

uint16_t RunValue(int run) { return uint16_t(std::min(run, 0xFFFF)); }

// The step into point i of a path, indices wrapping around.
const CTracePoint &Wrapped(const std::vector<CTracePoint> &path, size_t i) { return path[i % path.size()]; }

// One of 16 compass classes of a two-step move, counter-clockwise from +x; 0 for no move.
int DirectionClass(int u, int v)
{
    if (u == 0 && v == 0)
        return 0;
    if (v == 0)
        return u > 0 ? 1 : 9;
    if (u == 0)
        return v > 0 ? 5 : 13;
    if (u > 0 && v > 0)
        return v < u ? 2 : v == u ? 3 : 4;
    if (u < 0 && v > 0)
        return v > -u ? 6 : v == -u ? 7 : 8;
    if (u < 0)
        return -u > -v ? 10 : u == v ? 11 : 12;
    return -v > u ? 14 : u == -v ? 15 : 16;
}

// Point k lies at least sqrt(2) from the line through e and j (always, when e and j coincide).
bool IsOffChord(const CTracePoint &e, const CTracePoint &j, const CTracePoint &k)
{
    const int64_t g = int64_t(k.x - e.x) * (e.y - j.y) + int64_t(k.y - e.y) * (j.x - e.x);
    const int64_t lx = j.x - e.x, ly = j.y - e.y;
    // g * g reaches 2^66: square in 128 bits.
    __extension__ typedef __int128 Wide;
    return Wide(g) * g >= Wide(2) * (lx * lx + ly * ly);
}

struct BreakScan {
    std::vector<CTracePoint> &path;
    int last = 0;   // index of the last break
    // The direction scan since the last break, carried from one point to the next: it
    // visits the same points in the same order each time, so it resumes where it stopped.
    int scanBreak = -1;
    int scanned = 0;
    std::array<int, 3> met{-1, -1, -1};
    int count = 0;

    void Break(int i)
    {
        path[i].fitFlags |= FIT_BREAK;
        last = i;
    }

    // Three distinct directions between the last break and i, then a fourth: the bend
    // starts two points before it.
    void BreakAtFourthDirection(int i)
    {
        if (scanBreak != last) {
            scanBreak = last;
            scanned = last + 1;
            count = 0;
        }
        for (int j = std::max(scanned + 1, last + 2); j <= i - 1; ++j) {
            scanned = j;
            const int cls = DirectionClass(path[j].x - path[j - 2].x, path[j].y - path[j - 2].y);
            if (std::find(met.begin(), met.begin() + count, cls) != met.begin() + count)
                continue;
            if (count < 3) {
                met[count++] = cls;
                continue;
            }
            Break(j - 2);
            return;
        }
    }
};

// The points strictly between a break and the point tested against the chord, as their
// convex hull: the point farthest from any chord is a corner of it. Between two breaks
// the path moves one way in x and one way in y (a turn is a break), so the points come in
// order along both axes and the hull grows at its end; a path that does not is tested
// point by point.
class ChordHull {
public:
    void Reset(const std::vector<CTracePoint> &path, int first)
    {
        m_path = &path;
        m_first = first;
        m_flipX = m_flipY = 0;
        m_ordered = true;
        m_lower.clear();
        m_upper.clear();
    }

    void Add(int k)
    {
        const std::vector<CTracePoint> &path = *m_path;
        if (!m_lower.empty()) {
            const int dx = path[k].x - path[k - 1].x;
            const int dy = path[k].y - path[k - 1].y;
            m_ordered = m_ordered && Agrees(m_flipX, dx) && Agrees(m_flipY, dy);
        }
        if (!m_ordered)
            return;
        Push(m_lower, k, -1);
        Push(m_upper, k, 1);
    }

    // Some point of the set lies at least sqrt(2) from the chord e -> j.
    bool AnyOffChord(const CTracePoint &e, const CTracePoint &j, int end) const
    {
        const std::vector<CTracePoint> &path = *m_path;
        if (!m_ordered) {
            for (int k = m_first + 1; k < end; ++k)
                if (IsOffChord(e, j, path[k]))
                    return true;
            return false;
        }
        for (const std::vector<int> *chain : {&m_lower, &m_upper})
            for (int k : *chain)
                if (IsOffChord(e, j, path[k]))
                    return true;
        return false;
    }

private:
    // The first move along an axis fixes its way; a move the other way breaks the order.
    static bool Agrees(int &flip, int step)
    {
        if (step == 0)
            return true;
        const int way = step > 0 ? 1 : -1;
        if (flip == 0)
            flip = way;
        return flip == way;
    }

    int64_t X(int k) const { return int64_t((*m_path)[size_t(k)].x) * (m_flipX < 0 ? -1 : 1); }
    int64_t Y(int k) const { return int64_t((*m_path)[size_t(k)].y) * (m_flipY < 0 ? -1 : 1); }

    // Monotone chain: the lower chain turns left (side -1 pops right turns), the upper right.
    void Push(std::vector<int> &chain, int k, int side)
    {
        while (chain.size() >= 2) {
            const int a = chain[chain.size() - 2], b = chain.back();
            const int64_t cross = (X(b) - X(a)) * (Y(k) - Y(a)) - (Y(b) - Y(a)) * (X(k) - X(a));
            if ((side < 0 && cross > 0) || (side > 0 && cross < 0))
                break;
            chain.pop_back();
        }
        chain.push_back(k);
    }

    const std::vector<CTracePoint> *m_path = nullptr;
    int m_first = 0;
    int m_flipX = 0, m_flipY = 0;
    bool m_ordered = true;
    std::vector<int> m_lower, m_upper;
};

} // namespace

void ComputeStepDeltas(std::vector<CTracePoint> &path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        const CTracePoint &prev = path[i == 0 ? path.size() - 1 : i - 1];
        path[i].dx = int16_t(path[i].x - prev.x);
        path[i].dy = int16_t(path[i].y - prev.y);
    }
}

void SmoothStairSteps(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out)
{
    out.clear();
    if (in.size() <= 3) {
        out = in;
        return;
    }
    struct Stair { int s0x, s0y, s1x, s1y, s2x, s2y, mx, my; };
    static constexpr Stair kStairs[] = {
        {0, 1, -1, 1, -1, 0, 0, 1},
        {0, -1, 1, -1, 1, 0, 0, -1},
        {1, 0, 1, 1, 0, 1, 1, 0},
        {-1, 0, -1, -1, 0, -1, -1, 0},
    };
    bool lastInserted = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const CTracePoint &p = in[i], &p1 = Wrapped(in, i + 1), &p2 = Wrapped(in, i + 2);
        out.push_back(p);
        lastInserted = false;
        for (const Stair &s : kStairs) {
            if (p.dx == s.s0x && p.dy == s.s0y && p1.dx == s.s1x && p1.dy == s.s1y && p2.dx == s.s2x && p2.dy == s.s2y) {
                CTracePoint moved = p;
                moved.x = int16_t(p.x + s.mx);
                moved.y = int16_t(p.y + s.my);
                out.push_back(moved);
                lastInserted = true;
                break;
            }
        }
    }
    if (lastInserted)
        std::rotate(out.begin(), out.end() - 1, out.end());
    for (CTracePoint &p : out)
        p.flags &= uint16_t(~(PT_FIRST | PT_LAST));
    out.front().flags |= PT_FIRST;
    out.back().flags |= PT_LAST;
}

void FindBreakPoints(std::vector<CTracePoint> &path, int lineLimit)
{
    if (path.empty())
        return;
    BreakScan scan{path};
    path[0].fitFlags |= FIT_BREAK;
    path[0].hRun = path[0].vRun = 0;
    int signX = 0, signY = 0, hRun = 0, vRun = 0;
    const int n = int(path.size());
    for (int i = 1; i < n; ++i) {
        const int dx = path[i].dx, dy = path[i].dy;
        bool turned = false;
        if ((dx > 0 && signX != 1) || (dx < 0 && signX != -1)) {
            signX = Sign(dx);
            turned = true;
        }
        if ((dy > 0 && signY != 1) || (dy < 0 && signY != -1)) {
            signY = Sign(dy);
            turned = true;
        }
        if (turned) {
            scan.Break(i - 1);
            hRun = dx != 0 && dy == 0 ? 1 : 0;
            vRun = dy != 0 && dx == 0 ? 1 : 0;
            path[i].hRun = RunValue(hRun);
            path[i].vRun = RunValue(vRun);
            continue;
        }
        scan.BreakAtFourthDirection(i);
        if (dx == 0 && dy != 0) {
            ++vRun;
            if (hRun != 0) {
                hRun = 0;
                scan.Break(i - 1);
            } else if (vRun >= lineLimit) {
                scan.Break(i - vRun);
            }
        } else if (dy == 0 && dx != 0) {
            ++hRun;
            if (vRun != 0) {
                vRun = 0;
                scan.Break(i - 1);
            } else if (hRun >= lineLimit) {
                scan.Break(i - hRun);
            }
        } else if (dx != 0 && dy != 0) {
            if (hRun >= lineLimit || vRun >= lineLimit)
                scan.Break(i - 1);
            hRun = vRun = 0;
        }
        path[i].hRun = RunValue(hRun);
        path[i].vRun = RunValue(vRun);
    }

    // A straight segment whose pixels stray from its chord is a curve.
    int e = -1;
    ChordHull hull;
    for (int j = 0; j < n; ++j) {
        if (path[j].fitFlags & FIT_BREAK) {
            e = j;
            hull.Reset(path, e);
            continue;
        }
        if (e == -1)
            continue;
        if (j - 1 > e)
            hull.Add(j - 1);
        if (hull.AnyOffChord(path[e], path[j], j)) {
            path[e].fitFlags = uint16_t((path[e].fitFlags & ~FIT_BREAK) | FIT_CURVE);
            e = -1;
        }
    }
}

void FitCurveSegments(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out, int pointsPerCurve)
{
    out.clear();
    const int n = int(in.size());
    const int controls = pointsPerCurve + 2;
    int i = 0;
    while (i < n) {
        if (in[i].fitFlags & FIT_BREAK) {
            out.push_back(in[i++]);
            continue;
        }
        if (!(in[i].fitFlags & FIT_CURVE)) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && !(in[j].fitFlags & (FIT_BREAK | FIT_CURVE)))
            ++j;
        j = std::min(j, n - 1);
        if (j == i) {   // a curve start on the last point has nothing to fit
            out.push_back(in[i++]);
            continue;
        }
        const int m = j - i + 1;
        if (m < controls) {
            out.insert(out.end(), in.begin() + i, in.begin() + j);
        } else {
            std::vector<CShortPoint> samples;
            samples.push_back({in[i].x, in[i].y});
            if (m < 41) {
                for (int k = i + 1; k < j; ++k)
                    samples.push_back({in[k].x, in[k].y});
            } else {
                for (int k = 1; k <= 38; ++k) {
                    const CTracePoint &p = in[i + k * m / 40];
                    samples.push_back({p.x, p.y});
                }
            }
            samples.push_back({in[j].x, in[j].y});
            std::array<CShortPoint, kFitMaxControls> fitted{};
            FitQuadBSpline(int(samples.size()), samples.data(), controls, fitted.data());
            out.push_back(in[i]);
            for (int c = 1; c <= pointsPerCurve; ++c) {
                CTracePoint off(fitted[c].x, fitted[c].y, 0);
                off.fitFlags = FIT_OFFCURVE;
                out.push_back(off);
            }
        }
        i = j;
    }
}

void CompactFittedPoints(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out)
{
    out.clear();
    for (const CTracePoint &p : in) {
        if (!(p.fitFlags & (FIT_BREAK | FIT_CURVE | FIT_OFFCURVE)))
            continue;
        out.push_back(p);
        out.back().flags &= uint16_t(~(PT_FIRST | PT_LAST));
    }
    if (out.empty())
        return;
    out.front().flags = PT_FIRST | PT_ONCURVE;
    out.back().flags |= PT_LAST;
}

void FitTracedContour(std::vector<CTracePoint> &in, std::vector<CTracePoint> &out, int lineLimit,
                      int pointsPerCurve, bool bypass)
{
    ComputeStepDeltas(in);
    SmoothStairSteps(in, out);
    in.clear();
    if (bypass)
        return;
    if (out.size() <= 2) {
        out.clear();
        return;
    }
    ComputeStepDeltas(out);
    // Close the path on a copy of its first point; that copy carries the step back home.
    CTracePoint closing = out.front();
    closing.flags = uint16_t((closing.flags & ~PT_FIRST) | PT_LAST);
    out.back().flags &= uint16_t(~PT_LAST);
    out.push_back(closing);

    FindBreakPoints(out, lineLimit);
    FitCurveSegments(out, in, std::clamp(pointsPerCurve, 1, 4));
    out.clear();
    CompactFittedPoints(in, out);
    in.clear();
}

void ReduceStepPoints(const std::vector<CTracePoint> &in, std::vector<CTracePoint> &out)
{
    out.clear();
    if (in.size() <= 3) {
        out = in;
        return;
    }
    for (size_t i = 0; i < in.size(); ++i) {
        const CTracePoint &p0 = in[i], &p1 = Wrapped(in, i + 1), &p2 = Wrapped(in, i + 2);
        const int dx0 = p0.dx, dy0 = p0.dy, dx1 = p1.dx, dy1 = p1.dy, dx2 = p2.dx, dy2 = p2.dy;
        const bool horizontalJog = dy0 == 0 && dx1 == 0 && (dy1 == 1 || dy1 == -1) && dy2 == 0 && dx0 * dx2 > 0;
        const bool verticalJog = dx0 == 0 && dy1 == 0 && (dx1 == 1 || dx1 == -1) && dx2 == 0 && dy0 * dy2 > 0;
        const bool reversalX = dx0 * dx1 < 0 && ((dy0 == 0 && dy1 == 0) || dy0 * dy1 < 0);
        const bool reversalY = dy0 * dy1 < 0 && ((dx0 == 0 && dx1 == 0) || dx0 * dx1 < 0);
        if (!(horizontalJog || verticalJog || reversalX || reversalY))
            out.push_back(p0);
    }
}
