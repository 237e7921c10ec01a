#include "document/OverlapRemoval.h"

#include "document/CurveMath.h"
#include "document/OverlapNode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>
#include <tuple>

// The removal works on the arrangement of the flattened outline (every curve in 20 pieces):
// edges are cut where they cross, each piece between cuts is classified by the nonzero
// winding on its two sides, and the pieces with the filled area on exactly one side are
// traced into contours. Crossings within one epsilon of a vertex or of another crossing
// snap to it exactly, so that the pieces meet at shared positions and the trace joins
// them by position.

namespace {

constexpr double kEpsilon = 1e-6;
constexpr int kCurvePieces = 20;
// Pieces of a curve whose boxes are joined into one, so that two segments are compared
// piece by piece only where these runs of pieces meet.
constexpr int kRunPieces = 5;
constexpr int kCurveRuns = kCurvePieces / kRunPieces;
// A thin sliver that rounding leaves crossing itself shrinks a little with each pass.
constexpr int kSettlingPasses = 8;
constexpr uint16_t kContourBits = PT_FIRST | PT_LAST;

bool Same(CDblPoint a, CDblPoint b) { return a.x == b.x && a.y == b.y; }
bool Near(CDblPoint a, CDblPoint b)
{
    return std::fabs(a.x - b.x) <= kEpsilon && std::fabs(a.y - b.y) <= kEpsilon;
}
// Equal positions give equal hashes (0 and -0 alike), with every bit of the coordinates
// mixed into the high bits.
uint64_t HashOf(CDblPoint p)
{
    uint64_t h = std::bit_cast<uint64_t>(p.x + 0.0) * 0x9e3779b97f4a7c15ull;
    h = (h ^ std::bit_cast<uint64_t>(p.y + 0.0)) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 29);
}
bool LexLess(CDblPoint a, CDblPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
double Dist2(CDblPoint a, CDblPoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
CDblPoint Mid(CDblPoint a, CDblPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

struct CBox {
    double minX, minY, maxX, maxY;

    static CBox Of(CDblPoint a, CDblPoint b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    void Add(CDblPoint p)
    {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    void Join(const CBox &o)
    {
        minX = std::min(minX, o.minX), minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX), maxY = std::max(maxY, o.maxY);
    }
    bool Overlaps(const CBox &o) const
    {
        return minX <= o.maxX + kEpsilon && o.minX <= maxX + kEpsilon &&
               minY <= o.maxY + kEpsilon && o.minY <= maxY + kEpsilon;
    }
    bool Holds(CDblPoint p) const
    {
        return p.x >= minX - kEpsilon && p.x <= maxX + kEpsilon && p.y >= minY - kEpsilon &&
               p.y <= maxY + kEpsilon;
    }
};

struct CCrossing {
    CDblPoint p;
    int piece;           // 1-based piece of the segment's flattening
    double distanceKey;  // squared distance from the piece's start
    int segment;         // index of the segment it lies on
    int order;           // in which it was found
};

// One edge of the input: a straight line, or a quadratic curve from an on-curve start
// through its control point to an on-curve end (which may be an implied midpoint).
struct CSegment {
    CSegment() {}  // leaves the samples to Flatten
    bool curve = false;
    CDblPoint s, c, e;
    int sSource = -1;  // input index of the start vertex, -1 for an implied midpoint
    uint16_t sFlags = PT_ONCURVE;
    int cSource = -1;
    uint16_t cFlags = 0;
    int pieceCount = 1;
    // The flattening in the segment's direction. Curves are flattened from their smaller
    // end so that a curve and its reverse give the very same samples.
    CDblPoint samples[kCurvePieces + 1];
    CBox box;
    CBox runs[kCurveRuns];  // of a curve's runs of pieces; a line's one run is its box
    std::span<const CCrossing> crossings;  // ordered along the segment
    int startNode = -1;
    bool settled = false;  // known to meet no other settled segment: pairs of them go untested
};

// A piece of an edge between two nodes: its output shape (line, or curve with a control
// node) and its flattened polyline, on which it is classified.
struct CSubEdge {
    int from, to;
    int control = -1;
    int polyBegin, polyEnd;  // points [polyBegin, polyEnd] of the polyline store
    int edgeClass = 0;       // 1 keep forward, 2 keep backward, 3 drop
    int chosenPiece = 0;     // the piece whose midpoint decides the class
    int bundle = -1;         // sub-edges along the same path share a bundle
};

struct CDirectedEdge {
    int subEdge;
    int from, to;
    bool used = false;
};

// The items 0..n-1 filed by a key below groups, in their own order within each group.
class CGroups {
public:
    template <typename Key>
    CGroups(size_t groups, size_t n, Key key) : m_first(groups + 1, 0), m_items(n)
    {
        for (size_t i = 0; i < n; ++i)
            ++m_first[key(i) + 1];
        for (size_t g = 0; g < groups; ++g)
            m_first[g + 1] += m_first[g];
        std::vector<int> fill(m_first.begin(), m_first.end() - 1);
        for (size_t i = 0; i < n; ++i)
            m_items[fill[key(i)]++] = int(i);
    }
    std::span<const int> Of(size_t group) const
    {
        return {m_items.data() + m_first[group], m_items.data() + m_first[group + 1]};
    }

private:
    std::vector<int> m_first, m_items;
};

// A segment's box beside its index in outline order, for the sweeps over boxes.
struct CSegmentBox {
    CBox box;
    size_t index;  // in outline order, which decides the order of a pair
};

// Positions of vertices, curve samples and crossings, so that a new crossing within one
// epsilon of a known position takes that position exactly. Of the vertices and samples
// within reach the one with the least x (then y) is taken. They are looked up through the
// boxes of their segments, sorted by left edge: few crossings snap in a pass, and sorting
// every sample for them cost more than the search.
class CSnapGrid {
public:
    CSnapGrid(std::span<const CSegmentBox> byLeft, std::span<const CSegment> segments,
              bool toSamples)
        : m_byLeft(byLeft), m_segments(segments), m_toSamples(toSamples)
    {
    }
    CDblPoint Snap(CDblPoint p)
    {
        if (std::optional<CDblPoint> sample = NearestSample(p))
            return *sample;
        for (CDblPoint q : m_crossings)
            if (Near(p, q))
                return q;
        m_crossings.push_back(p);
        return p;
    }

private:
    std::optional<CDblPoint> NearestSample(CDblPoint p) const
    {
        // Twice the epsilon, so that rounding cannot set a sample within reach outside.
        constexpr double reach = 2 * kEpsilon;
        std::optional<CDblPoint> found;
        if (!m_toSamples)
            return found;
        for (const CSegmentBox &entry : m_byLeft) {
            const CBox &b = entry.box;
            if (b.minX > p.x + reach)
                break;
            if (p.x > b.maxX + reach || p.y < b.minY - reach || p.y > b.maxY + reach)
                continue;
            const CSegment &seg = m_segments[entry.index];
            for (int i = 0; i < seg.pieceCount; ++i)  // the last is the next segment's first
                if (Near(p, seg.samples[i]) && (!found || LexLess(seg.samples[i], *found)))
                    found = seg.samples[i];
        }
        return found;
    }

    std::span<const CSegmentBox> m_byLeft;
    std::span<const CSegment> m_segments;
    bool m_toSamples;
    std::vector<CDblPoint> m_crossings;
};

// Per-run state of the removal: the node counter, the trace search and every working list.
struct COverlapContext {
    int32_t nodeCounter = 0;
    int tracePhase = 0;
    int lastStart = -1;
    const std::vector<COutlinePoint> *input = nullptr;
    std::vector<std::pair<int, int>> contours;        // [first, last] input indices
    std::vector<CSegment> segments;                   // of every contour in turn
    std::vector<size_t> contourSegments;              // where each contour's begin, and the end
    std::vector<CCrossing> crossings;                 // grouped by segment
    std::vector<COverlapNode> nodes;
    std::vector<std::vector<int>> contourSubEdges;    // per contour, in order
    std::vector<CSubEdge> subEdges;
    std::vector<CDblPoint> poly;                      // polyline store
    std::vector<CDirectedEdge> directed;
    std::vector<std::vector<COutlinePoint>> traced;   // result contours
    bool anyCrossing = false;

    int AddNode(COverlapNode node)
    {
        node.id = nodeCounter++;
        nodes.push_back(node);
        return int(nodes.size()) - 1;
    }
    CDblPoint Pos(int node) const { return {nodes[node].x, nodes[node].y}; }
    std::span<CSegment> SegmentsOf(size_t contour)
    {
        return {segments.data() + contourSegments[contour],
                segments.data() + contourSegments[contour + 1]};
    }
};

CDblPoint PosOf(const COutlinePoint &p) { return {double(p.x), double(p.y)}; }

// ---- Stage: contours of the input ----------------------------------------------------

bool ReadContours(COverlapContext &ctx)
{
    const auto &in = *ctx.input;
    int first = -1;
    for (int i = 0; i < int(in.size()); ++i) {
        if (in[i].IsFirst()) {
            if (first >= 0 || !in[i].IsOnCurve())
                return false;
            first = i;
        } else if (first < 0) {
            return false;  // a point outside every contour
        }
        if (in[i].IsLast()) {
            ctx.contours.push_back({first, i});
            first = -1;
        }
    }
    return first < 0;
}

// ---- Stage: segments -----------------------------------------------------------------

void Flatten(CSegment &seg)
{
    if (!seg.curve) {
        seg.pieceCount = 1;
        seg.samples[0] = seg.s;
        seg.samples[1] = seg.e;
        seg.box = seg.runs[0] = CBox::Of(seg.s, seg.e);
        return;
    }
    seg.pieceCount = kCurvePieces;
    if (LexLess(seg.e, seg.s)) {
        FlattenQuadBezier(seg.e, seg.c, seg.s, kCurvePieces, seg.samples);
        std::reverse(seg.samples, seg.samples + kCurvePieces + 1);
    } else {
        FlattenQuadBezier(seg.s, seg.c, seg.e, kCurvePieces, seg.samples);
    }
    for (int r = 0; r < kCurveRuns; ++r) {
        const CDblPoint *run = seg.samples + r * kRunPieces;
        CBox &b = seg.runs[r];
        b = CBox::Of(run[0], run[0]);
        for (int i = 1; i <= kRunPieces; ++i)
            b.Add(run[i]);
    }
    seg.box = seg.runs[0];
    for (int r = 1; r < kCurveRuns; ++r)
        seg.box.Join(seg.runs[r]);
}

// Splits each contour into lines and curves. Lines of zero length and curves that end
// where they start enclose nothing and are left out; their end vertex goes with them.
void BuildSegments(COverlapContext &ctx)
{
    const auto &in = *ctx.input;
    auto &segs = ctx.segments;
    segs.reserve(in.size());  // every point starts at most one segment
    ctx.contourSegments.reserve(ctx.contours.size() + 1);
    for (size_t ci = 0; ci < ctx.contours.size(); ++ci) {
        ctx.contourSegments.push_back(segs.size());
        int b = ctx.contours[ci].first, last = ctx.contours[ci].second;
        int n = last - b + 1;
        auto index = [&](int k) { return b + k % n; };
        CDblPoint start = PosOf(in[b]);
        int startSource = b;
        uint16_t startFlags = in[b].flags;
        // A line when control is null.
        auto push = [&](const COutlinePoint *control, int cSource, CDblPoint end, int endSource,
                        uint16_t endFlags) {
            if (Same(start, end))
                return;
            CSegment &seg = segs.emplace_back();
            seg.s = start;
            seg.sSource = startSource;
            seg.sFlags = startFlags;
            seg.e = end;
            if (control) {
                seg.curve = true;
                seg.c = PosOf(*control);
                seg.cSource = cSource;
                seg.cFlags = control->flags;
            }
            Flatten(seg);
            start = end;
            startSource = endSource;
            startFlags = endFlags;
        };
        for (int k = 1; k <= n;) {
            const COutlinePoint &q = in[index(k)];
            if (q.IsOnCurve()) {
                push(nullptr, -1, PosOf(q), index(k), q.flags);
                ++k;
                continue;
            }
            const COutlinePoint &r = in[index(k + 1)];
            if (r.IsOnCurve()) {
                push(&q, index(k), PosOf(r), index(k + 1), r.flags);
                k += 2;
            } else {
                push(&q, index(k), Mid(PosOf(q), PosOf(r)), -1, PT_ONCURVE);
                k += 1;
            }
        }
    }
    ctx.contourSegments.push_back(segs.size());
}

// ---- Stage: intersections ------------------------------------------------------------

// Intersection of the closed segments a-b and c-d within one epsilon. Collinear
// overlapping segments give every end point that lies on the other segment. Returns the
// number of points written to out (at most 4).
int IntersectSegments(CDblPoint a, CDblPoint b, CDblPoint c, CDblPoint d, CDblPoint *out)
{
    if (Same(a, b) || Same(c, d))
        return 0;
    bool vertical = a.x == b.x && c.x == d.x && a.x == c.x;
    bool horizontal = a.y == b.y && c.y == d.y && a.y == c.y;
    bool slanted = false;
    if (!vertical && !horizontal && a.x != b.x && c.x != d.x) {
        double slope = (b.y - a.y) / (b.x - a.x);
        auto off = [&](CDblPoint p) { return std::fabs(a.y + slope * (p.x - a.x) - p.y); };
        slanted = off(c) <= kEpsilon && off(d) <= kEpsilon;
    }
    if (vertical || horizontal || slanted) {
        auto coord = [&](CDblPoint p) { return horizontal ? p.x : (vertical ? p.y : p.x); };
        auto within = [&](CDblPoint p, CDblPoint s, CDblPoint e) {
            double lo = std::min(coord(s), coord(e)), hi = std::max(coord(s), coord(e));
            return coord(p) >= lo - kEpsilon && coord(p) <= hi + kEpsilon;
        };
        int n = 0;
        for (CDblPoint p : {a, b})
            if (within(p, c, d))
                out[n++] = p;
        for (CDblPoint p : {c, d})
            if (within(p, a, b))
                out[n++] = p;
        return n;
    }
    double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = d.x - c.x, dy2 = d.y - c.y;
    double den = dx1 * dy2 - dy1 * dx2;
    if (std::fabs(den) < 1e-5)
        return 0;
    double t = ((a.y - c.y) * dx2 + (c.x - a.x) * dy2) / den;
    CDblPoint p{a.x + dx1 * t, a.y + dy1 * t};
    if (!CBox::Of(a, b).Holds(p) || !CBox::Of(c, d).Holds(p))
        return 0;
    out[0] = p;
    return 1;
}

void AddCrossing(COverlapContext &ctx, const CSegment &seg, int piece, CDblPoint p)
{
    if (Same(p, seg.s) || Same(p, seg.e))
        return;
    ctx.crossings.push_back({p, piece, Dist2(seg.samples[piece - 1], p),
                             int(&seg - ctx.segments.data()), int(ctx.crossings.size())});
    ctx.anyCrossing = true;
}

CDblPoint SnapCrossing(CSnapGrid &grid, CDblPoint p, const CSegment &x, const CSegment &y)
{
    for (CDblPoint v : {x.s, x.e, y.s, y.e})
        if (Near(p, v))
            return v;
    return grid.Snap(p);
}

// The boxes of the pieces of one run of a segment.
void PieceBoxes(const CSegment &seg, int run, CBox *boxes)
{
    int first = run * kRunPieces, end = std::min(first + kRunPieces, seg.pieceCount);
    for (int i = first; i < end; ++i)
        boxes[i] = CBox::Of(seg.samples[i], seg.samples[i + 1]);
}

// Records the crossings of piece i of x (0-based) with piece j of y on both.
void IntersectPieces(COverlapContext &ctx, CSnapGrid &grid, CSegment &x, int i, CSegment &y,
                     int j)
{
    CDblPoint found[4];
    int n = IntersectSegments(x.samples[i], x.samples[i + 1], y.samples[j], y.samples[j + 1],
                              found);
    for (int k = 0; k < n; ++k) {
        CDblPoint p = SnapCrossing(grid, found[k], x, y);
        AddCrossing(ctx, x, i + 1, p);
        AddCrossing(ctx, y, j + 1, p);
    }
}

// Intersects every pair of pieces of x and y whose boxes meet, given that the segments'
// boxes do. The pairs are found run by run and then taken x's pieces in order and for each
// of them y's in order, so that the crossings and their snapping come in the same order
// however the pairs are found.
void IntersectSegmentPair(COverlapContext &ctx, CSnapGrid &grid, CSegment &x, CSegment &y)
{
    if (x.pieceCount == 1 && y.pieceCount == 1)
        return IntersectPieces(ctx, grid, x, 0, y, 0);
    static_assert(kCurvePieces <= 32, "a row of meeting pieces is one 32-bit word");
    uint32_t rows[kCurvePieces] = {}, used = 0;  // used: the rows with a bit set
    CBox boxX[kCurvePieces], boxY[kCurvePieces];
    int runsX = (x.pieceCount + kRunPieces - 1) / kRunPieces;
    int runsY = (y.pieceCount + kRunPieces - 1) / kRunPieces;
    uint32_t builtY = 0;
    for (int rx = 0; rx < runsX; ++rx) {
        const CBox &runX = x.runs[rx];
        if (!runX.Overlaps(y.box))
            continue;
        PieceBoxes(x, rx, boxX);
        int firstX = rx * kRunPieces, endX = std::min(firstX + kRunPieces, x.pieceCount);
        for (int ry = 0; ry < runsY; ++ry) {
            const CBox &runY = y.runs[ry];
            if (!runY.Overlaps(runX))
                continue;
            if (!(builtY & 1u << ry))
                PieceBoxes(y, ry, boxY), builtY |= 1u << ry;
            int firstY = ry * kRunPieces, endY = std::min(firstY + kRunPieces, y.pieceCount);
            for (int i = firstX; i < endX; ++i) {
                if (!boxX[i].Overlaps(runY))
                    continue;
                for (int j = firstY; j < endY; ++j)
                    if (boxX[i].Overlaps(boxY[j]))
                        rows[i] |= 1u << j, used |= 1u << i;
            }
        }
    }
    for (; used != 0; used &= used - 1) {
        int i = std::countr_zero(used);
        for (uint32_t row = rows[i]; row != 0; row &= row - 1)
            IntersectPieces(ctx, grid, x, i, y, std::countr_zero(row));
    }
}

enum class CSearch {
    AllCrossings,  // every crossing, snapped to vertices, samples and other crossings
    AnyCrossing,   // whether there is one: crossings snap to the ends of their segments only
};

// Finds every crossing of two different segments and records it on both, ordered along
// each segment by (piece, distance within the piece). The search for any crossing stops at
// the first: until then no crossing has been recorded that another could snap to, so which
// pair comes first does not change the answer.
void InsertIntersectionNodes(COverlapContext &ctx, CSearch search = CSearch::AllCrossings)
{
    auto &all = ctx.segments;
    // The boxes side by side, so that the sweep does not walk the segments themselves.
    std::vector<CSegmentBox> byLeft;
    byLeft.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        byLeft.push_back({all[i].box, i});
    std::sort(byLeft.begin(), byLeft.end(), [](const CSegmentBox &a, const CSegmentBox &b) {
        return a.box.minX < b.box.minX;
    });
    bool any = search == CSearch::AnyCrossing;
    CSnapGrid grid(byLeft, all, !any);
    for (size_t i = 0; i < byLeft.size(); ++i) {
        const CBox &xb = byLeft[i].box;
        for (size_t j = i + 1; j < byLeft.size(); ++j) {
            const CBox &yb = byLeft[j].box;
            if (yb.minX > xb.maxX + kEpsilon)
                break;
            if (!xb.Overlaps(yb))
                continue;
            auto [first, second] = std::minmax(byLeft[i].index, byLeft[j].index);
            CSegment &x = all[first], &y = all[second];
            if (x.settled && y.settled)
                continue;
            IntersectSegmentPair(ctx, grid, x, y);
            if (any && ctx.anyCrossing)
                return;
        }
    }
    // Each segment's crossings in a run of their own, along it, in the order found where
    // they tie; a crossing found again at the same place is left out.
    auto &list = ctx.crossings;
    std::sort(list.begin(), list.end(), [](const CCrossing &a, const CCrossing &b) {
        return std::tie(a.segment, a.piece, a.distanceKey, a.order) <
               std::tie(b.segment, b.piece, b.distanceKey, b.order);
    });
    size_t unique = 0;
    for (size_t k = 0, begin = 0; k < list.size(); ++k) {
        if (k == 0 || list[k].segment != list[k - 1].segment)
            begin = unique;
        if (std::none_of(list.begin() + begin, list.begin() + unique,
                         [&](const CCrossing &u) { return Same(u.p, list[k].p); }))
            list[unique++] = list[k];
    }
    list.resize(unique);
    for (auto run = list.begin(); run != list.end();) {
        auto end = std::find_if(run, list.end(),
                                [&](const CCrossing &c) { return c.segment != run->segment; });
        all[run->segment].crossings = {&*run, size_t(end - run)};
        run = end;
    }
}

// ---- Stage: node list and refit of cut curves ----------------------------------------

int AddPolyline(COverlapContext &ctx, std::span<const CDblPoint> points)
{
    // Repeated points would hide that two polylines coincide.
    int begin = int(ctx.poly.size());
    for (CDblPoint p : points)
        if (int(ctx.poly.size()) == begin || !Same(ctx.poly.back(), p))
            ctx.poly.push_back(p);
    if (int(ctx.poly.size()) == begin + 1)
        ctx.poly.push_back(points.back());
    return begin;
}

void AddSubEdge(COverlapContext &ctx, size_t contour, int from, int to, int control,
                std::span<const CDblPoint> polyline)
{
    CSubEdge sub;
    sub.from = from;
    sub.to = to;
    sub.control = control;
    sub.polyBegin = AddPolyline(ctx, polyline);
    sub.polyEnd = int(ctx.poly.size()) - 1;
    ctx.contourSubEdges[contour].push_back(int(ctx.subEdges.size()));
    ctx.subEdges.push_back(sub);
}

int AddCrossingNode(COverlapContext &ctx, const CCrossing &c)
{
    COverlapNode node(COverlapPoint(c.p.x, c.p.y, PT_ONCURVE));
    node.nodeFlags = ONF_CROSSING;
    node.piece = c.piece;
    node.distanceKey = c.distanceKey;
    return ctx.AddNode(node);
}

double DistanceToPiece(CDblPoint p, CDblPoint a, CDblPoint b)
{
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::sqrt(Dist2(p, {a.x + t * dx, a.y + t * dy}));
}

// Control point of the part of the curve seg between the parameters t0 and t1 (0..1).
CDblPoint SubCurveControl(const CSegment &seg, double t0, double t1)
{
    double a = (1 - t0) * (1 - t1), b = (1 - t0) * t1 + t0 * (1 - t1), c = t0 * t1;
    return {a * seg.s.x + b * seg.c.x + c * seg.e.x, a * seg.s.y + b * seg.c.y + c * seg.e.y};
}

// The least-squares quadratic of FitQuadBSplineDbl with 3 control points, bit for bit: with
// 3 controls the clamped basis is the Bernstein one, written out here term by term as the
// general recursion forms it, so that no basis is evaluated knot by knot.
void FitQuadratic(int count, const CDblPoint *samples, const double *params, CDblPoint *out)
{
    int m = std::min(count, kFitMaxSamples);
    // The normal matrix is symmetric: a product and its mirror are the same bits.
    double s00 = 0, s01 = 0, s02 = 0, s11 = 0, s12 = 0, s22 = 0;
    CDblPoint weighted[3] = {};
    for (int j = 0; j < m; ++j) {
        double u = params[j], v = 1 - u;
        double b0 = v * v, b1 = u * v + v * u, b2 = u * u;
        s00 += b0 * b0, s01 += b0 * b1, s02 += b0 * b2;
        s11 += b1 * b1, s12 += b1 * b2, s22 += b2 * b2;
        CDblPoint q = samples[j];
        weighted[0].x += b0 * q.x, weighted[0].y += b0 * q.y;
        weighted[1].x += b1 * q.x, weighted[1].y += b1 * q.y;
        weighted[2].x += b2 * q.x, weighted[2].y += b2 * q.y;
    }
    CFitMatrix normal;
    const double rows[3][3] = {{s00, s01, s02}, {s01, s11, s12}, {s02, s12, s22}};
    for (int r = 0; r < 3; ++r)
        std::copy(rows[r], rows[r] + 3, normal + r * kFitStride);
    InvertMatrix(3, normal);
    bool finite = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            finite = finite && std::isfinite(normal[r * kFitStride + c]);
    if (finite)
        MultiplyMatrixPointsDbl(normal, 3, 3, weighted, out);
    for (int i = 0; i < 3 && finite; ++i)
        finite = std::isfinite(out[i].x) && std::isfinite(out[i].y);
    if (!finite)
        std::fill(out, out + 3, samples[0]);
}

// The points of one run of a cut curve between two nodes, with their parameters along it:
// the node it starts from, the samples up to the next node, and that node.
struct CCurveRun {
    CDblPoint points[kCurvePieces + 2];
    double params[kCurvePieces + 2];
    int count = 0;

    void Add(CDblPoint p, double t) { points[count] = p, params[count++] = t; }
    std::span<const CDblPoint> Points() const { return {points, size_t(count)}; }
};

// One run of a cut curve between two nodes, from piece position t0 to t1 (0..20): with
// more than 4 samples it stays a curve whose control point is the middle one of a 3-point
// fit. A shorter run becomes a line where that is within a quarter unit of the curve, and
// else keeps the exact control point of its part of the curve.
void EmitRun(COverlapContext &ctx, size_t contour, const CSegment &seg, int from, int to,
             CCurveRun &run, double t0, double t1)
{
    double last = run.params[run.count - 1];
    std::optional<CDblPoint> control;
    if (run.count > 4 && last > 0) {
        for (int i = 0; i < run.count; ++i)
            run.params[i] /= last;
        CDblPoint fitted[3];
        FitQuadratic(run.count, run.points, run.params, fitted);
        control = fitted[1];
    } else if (last > 0) {
        CDblPoint c = SubCurveControl(seg, t0 / kCurvePieces, t1 / kCurvePieces);
        // The curve lies half as far from its chord as its control point does.
        if (DistanceToPiece(c, run.points[0], run.points[run.count - 1]) > 0.5)
            control = c;
    }
    int node = -1;
    if (control) {
        COverlapNode n(COverlapPoint(control->x, control->y, 0));
        n.nodeFlags = ONF_FITTED;
        node = ctx.AddNode(n);
    }
    AddSubEdge(ctx, contour, from, to, node, run.Points());
}

void RefitCurveRuns(COverlapContext &ctx, size_t contour, const CSegment &seg, int from,
                    int to)
{
    const CDblPoint *s = seg.samples;
    CCurveRun run;
    run.Add(s[0], 0);
    double base = 0;  // sample m of the curve has the parameter m - base in the run
    int runStart = from;
    double runT = 0;
    size_t next = 0;
    for (int j = 1; j <= kCurvePieces; ++j) {
        while (next < seg.crossings.size() && seg.crossings[next].piece == j) {
            const CCrossing &c = seg.crossings[next++];
            double len = std::sqrt(Dist2(s[j - 1], s[j]));
            double q = len == 0 ? 1 : std::min(1.0, std::sqrt(Dist2(s[j - 1], c.p)) / len);
            run.Add(c.p, j - 1 - base + q);
            int node = AddCrossingNode(ctx, c);
            EmitRun(ctx, contour, seg, runStart, node, run, runT, j - 1 + q);
            runT = j - 1 + q;
            runStart = node;
            run.count = 0;
            run.Add(c.p, 0);
            base = j - 1 + q;
        }
        if (j - base > 0)
            run.Add(s[j], j - base);
    }
    EmitRun(ctx, contour, seg, runStart, to, run, runT, kCurvePieces);
}

// Lays out each contour as nodes: every vertex, every crossing in its order along the
// edge, the control points of uncut curves and the refitted control points of cut ones.
void OrderNodesAlongEdges(COverlapContext &ctx)
{
    const auto &in = *ctx.input;
    ctx.contourSubEdges.resize(ctx.contours.size());
    // Room for an uncut outline: every curve adds a control node and 20 pieces.
    size_t segments = ctx.segments.size();
    ctx.nodes.reserve(2 * segments);
    ctx.subEdges.reserve(segments);
    ctx.poly.reserve(segments * (kCurvePieces / 2));
    for (size_t ci = 0; ci < ctx.contours.size(); ++ci) {
        std::span<CSegment> segs = ctx.SegmentsOf(ci);
        size_t subEdges = segs.size();  // each segment is cut into one more than its crossings
        for (const CSegment &seg : segs)
            subEdges += seg.crossings.size();
        ctx.contourSubEdges[ci].reserve(subEdges);
        for (CSegment &seg : segs) {
            COverlapNode node(COverlapPoint(seg.s.x, seg.s.y, seg.sFlags));
            node.sourcePoint = seg.sSource;
            if (seg.sSource < 0)
                node.nodeFlags = ONF_IMPLIED;
            seg.startNode = ctx.AddNode(node);
        }
        for (size_t k = 0; k < segs.size(); ++k) {
            const CSegment &seg = segs[k];
            int from = seg.startNode, to = segs[(k + 1) % segs.size()].startNode;
            if (!seg.curve) {
                int cur = from;
                for (const CCrossing &c : seg.crossings) {
                    int node = AddCrossingNode(ctx, c);
                    CDblPoint line[] = {ctx.Pos(cur), c.p};
                    AddSubEdge(ctx, ci, cur, node, -1, line);
                    cur = node;
                }
                CDblPoint line[] = {ctx.Pos(cur), seg.e};
                AddSubEdge(ctx, ci, cur, to, -1, line);
            } else if (seg.crossings.empty()) {
                COverlapNode node(COverlapPoint(seg.c.x, seg.c.y, in[seg.cSource].flags));
                node.sourcePoint = seg.cSource;
                int control = ctx.AddNode(node);
                AddSubEdge(ctx, ci, from, to, control, seg.samples);
            } else {
                RefitCurveRuns(ctx, ci, seg, from, to);
            }
        }
    }
}

// ---- Stage: edge classes -------------------------------------------------------------

// Winding numbers along rays over the polylines of the sub-edges. The pieces of a polyline
// that cross a ray's line, counted with their directions, add up to what its two ends
// alone give (which side of the line each lies on); so a sub-edge whose box lies wholly
// before the ray's start counts by its ends, and only those whose box the start falls in
// are walked piece by piece. The sub-edges are filed by rows (for horizontal rays) and
// columns (vertical rays) of their boxes.
class CWindingRays {
public:
    explicit CWindingRays(const COverlapContext &ctx) : m_ctx(ctx)
    {
        m_boxes.reserve(ctx.subEdges.size());
        for (const CSubEdge &sub : ctx.subEdges) {
            CBox box = CBox::Of(ctx.poly[sub.polyBegin], ctx.poly[sub.polyEnd]);
            for (int i = sub.polyBegin + 1; i < sub.polyEnd; ++i)
                box.Add(ctx.poly[i]);
            m_boxes.push_back(box);
        }
    }

    // Winding number at m of every piece but the excluded ones (sub-edge, index of the
    // piece), counted along a ray towards -x (horizontal) or towards -y. Clockwise
    // contours (y up) count +1.
    template <typename Excluded>
    int Winding(CDblPoint m, bool horizontal, Excluded excluded)
    {
        const auto &poly = m_ctx.poly;
        double along = horizontal ? m.y : m.x, across = horizontal ? m.x : m.y;
        auto beyond = [&](CDblPoint p) { return int((horizontal ? p.y : p.x) > along); };
        int rising = 0;  // pieces crossing the line towards greater coordinates, less falling ones
        for (int s : Cells(horizontal).At(along)) {
            const CBox &b = m_boxes[s];
            if (along < (horizontal ? b.minY : b.minX) || along >= (horizontal ? b.maxY : b.maxX))
                continue;
            // The margins are far beyond the rounding of a crossing's position on a piece.
            if ((horizontal ? b.minX : b.minY) > across + kEpsilon)
                continue;
            const CSubEdge &sub = m_ctx.subEdges[s];
            if ((horizontal ? b.maxX : b.maxY) < across - kEpsilon) {
                rising += beyond(poly[sub.polyEnd]) - beyond(poly[sub.polyBegin]);
                continue;
            }
            for (int i = sub.polyBegin; i < sub.polyEnd; ++i) {
                CDblPoint pa = poly[i], pb = poly[i + 1];
                double a0 = horizontal ? pa.y : pa.x, b0 = horizontal ? pb.y : pb.x;
                bool up = a0 <= along && along < b0, down = b0 <= along && along < a0;
                if (!up && !down)
                    continue;
                double a1 = horizontal ? pa.x : pa.y, b1 = horizontal ? pb.x : pb.y;
                double hit = a1 + (along - a0) * (b1 - a1) / (b0 - a0);
                if (hit >= across || excluded(s, i - sub.polyBegin))
                    continue;
                rising += up ? 1 : -1;
            }
        }
        // Horizontal ray: a piece going up counts +1; vertical ray: going left (-x).
        return horizontal ? rising : -rising;
    }

private:
    class CCells;
    // Filed on first use: many runs need rays of one direction only.
    const CCells &Cells(bool horizontal)
    {
        std::optional<CCells> &cells = horizontal ? m_rows : m_columns;
        if (!cells) {
            cells.emplace();
            if (horizontal)
                cells->Build(m_boxes, &CBox::minY, &CBox::maxY);
            else
                cells->Build(m_boxes, &CBox::minX, &CBox::maxX);
        }
        return *cells;
    }

    // Boxes by the cells of the coordinate range they span, cells stored one after another.
    class CCells {
    public:
        // Declared, so that clang sees the class as default constructible inside the
        // enclosing one, whose optional members ask before the initialisers below are read.
        CCells() {}
        void Build(const std::vector<CBox> &boxes, double CBox::*lo, double CBox::*hi)
        {
            if (boxes.empty())
                return;
            double first = boxes[0].*lo, last = boxes[0].*hi;
            for (const CBox &b : boxes)
                first = std::min(first, b.*lo), last = std::max(last, b.*hi);
            m_count = std::clamp<size_t>(boxes.size() / kPerCell, 1, 1024);
            m_origin = first;
            m_perUnit = 1 / std::max((last - first) / double(m_count), 1e-9);
            m_start.assign(m_count + 1, 0);
            std::vector<std::pair<uint32_t, uint32_t>> spans(boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i) {
                spans[i] = {Cell(boxes[i].*lo), Cell(boxes[i].*hi)};
                for (size_t c = spans[i].first; c <= spans[i].second; ++c)
                    ++m_start[c + 1];
            }
            for (size_t c = 0; c < m_count; ++c)
                m_start[c + 1] += m_start[c];
            m_items.resize(m_start[m_count]);
            std::vector<int> fill(m_start.begin(), m_start.end() - 1);
            for (int i = 0; i < int(boxes.size()); ++i)
                for (size_t c = spans[i].first; c <= spans[i].second; ++c)
                    m_items[fill[c]++] = i;
        }
        std::span<const int> At(double v) const
        {
            if (m_count == 0)
                return {};
            size_t c = Cell(v);
            return {m_items.data() + m_start[c], m_items.data() + m_start[c + 1]};
        }

    private:
        static constexpr size_t kPerCell = 8;
        // Monotone in v, so a box is found in every cell its range reaches.
        uint32_t Cell(double v) const
        {
            double c = (v - m_origin) * m_perUnit;
            return c < double(m_count - 1) ? uint32_t(std::max(c, 0.0)) : uint32_t(m_count - 1);
        }

        double m_origin = 0, m_perUnit = 1;
        size_t m_count = 0;
        std::vector<int> m_start, m_items;
    };

    const COverlapContext &m_ctx;
    std::vector<CBox> m_boxes;  // of each sub-edge's polyline
    std::optional<CCells> m_rows, m_columns;
};

// The piece of a sub-edge's polyline that passes closest to p.
int NearestPiece(const COverlapContext &ctx, const CSubEdge &sub, CDblPoint p, double *distance)
{
    int best = 0;
    *distance = INFINITY;
    for (int i = sub.polyBegin; i < sub.polyEnd; ++i) {
        double d = DistanceToPiece(p, ctx.poly[i], ctx.poly[i + 1]);
        if (d < *distance)
            *distance = d, best = i - sub.polyBegin;
    }
    return best;
}

bool Coincide(const COverlapContext &ctx, const CSubEdge &a, const CSubEdge &b)
{
    double d;
    for (const auto &[x, y] : {std::pair(&a, &b), std::pair(&b, &a)})
        for (int i = x->polyBegin; i <= x->polyEnd; ++i)
            if (NearestPiece(ctx, *y, ctx.poly[i], &d), d > kEpsilon)
                return false;
    return true;
}

// The end nodes of the sub-edges by place: nodes at one position share a place.
struct CPlaces {
    std::vector<int> of;     // of each node, -1 for one that ends no sub-edge
    std::vector<int> count;  // of nodes at each place
};

CPlaces FindPlaces(const COverlapContext &ctx)
{
    CPlaces places{std::vector<int>(ctx.nodes.size(), -1), {}};
    // Open addressing on the high bits of the hash: a node of each place, by position.
    int bits = std::bit_width(2 * ctx.subEdges.size());
    size_t mask = (size_t(1) << bits) - 1;
    std::vector<int> slots(mask + 1, -1);
    for (const CSubEdge &sub : ctx.subEdges)
        for (int node : {sub.from, sub.to}) {
            if (places.of[node] >= 0)
                continue;
            CDblPoint p = ctx.Pos(node);
            size_t h = size_t(HashOf(p) >> (64 - bits));
            while (slots[h] >= 0 && !Same(ctx.Pos(slots[h]), p))
                h = (h + 1) & mask;
            if (slots[h] < 0) {
                slots[h] = node;
                places.of[node] = int(places.count.size());
                places.count.push_back(0);
            } else {
                places.of[node] = places.of[slots[h]];
            }
            ++places.count[places.of[node]];
        }
    return places;
}

// Groups sub-edges that run along the same path between the same two places, in either
// direction (a duplicated contour, abutting or overlapping edges). Each is compared with
// the earlier ones between its places, nearest first.
void FindBundles(COverlapContext &ctx, const CPlaces &places)
{
    auto ends = [&](const CSubEdge &sub) {
        return std::minmax(places.of[sub.from], places.of[sub.to]);
    };
    CGroups byFirst(places.count.size(), ctx.subEdges.size(),
                    [&](size_t s) { return ends(ctx.subEdges[s]).first; });
    for (size_t place = 0; place < places.count.size(); ++place) {
        std::span<const int> group = byFirst.Of(place);
        for (size_t i = 0; i < group.size(); ++i) {
            CSubEdge &sub = ctx.subEdges[group[i]];
            for (size_t j = i; j-- > 0;) {
                const CSubEdge &o = ctx.subEdges[group[j]];
                if (ends(o).second == ends(sub).second && Coincide(ctx, sub, o)) {
                    sub.bundle = o.bundle;
                    break;
                }
            }
            if (sub.bundle < 0)
                sub.bundle = group[i];
        }
    }
}

// The piece of each sub-edge that decides its class: its longest.
void ChooseDecidingPieces(COverlapContext &ctx)
{
    for (CSubEdge &sub : ctx.subEdges) {
        double longest = -1;
        for (int i = sub.polyBegin; i < sub.polyEnd; ++i) {
            double len = Dist2(ctx.poly[i], ctx.poly[i + 1]);
            if (len > longest)
                longest = len, sub.chosenPiece = i - sub.polyBegin;
        }
    }
}

// The class of every sub-edge from the winding just right and just left of the midpoint
// of its bundle's deciding piece. The sub-edges of the bundle itself are counted by their
// direction there instead of by a ray, which keeps coinciding edges exact. Along a run of
// a contour that no other path meets, the windings on its two sides cannot change, so one
// sub-edge of the run, the one with the longest piece, decides for all of it.
void ClassifyEdges(COverlapContext &ctx)
{
    CPlaces places = FindPlaces(ctx);
    ChooseDecidingPieces(ctx);
    FindBundles(ctx, places);
    size_t count = ctx.subEdges.size();
    CGroups members(count, count, [&](size_t s) { return ctx.subEdges[s].bundle; });
    CWindingRays rays(ctx);
    std::vector<std::pair<int, int>> excluded;  // (sub-edge, piece) through m
    std::vector<bool> sameWay;
    auto classify = [&](int lead, std::span<const int> bundle) {
        const CSubEdge &r = ctx.subEdges[lead];
        CDblPoint a = ctx.poly[r.polyBegin + r.chosenPiece];
        CDblPoint b = ctx.poly[r.polyBegin + r.chosenPiece + 1];
        CDblPoint d{b.x - a.x, b.y - a.y};
        if (d.x == 0 && d.y == 0) {
            for (int f : bundle)
                ctx.subEdges[f].edgeClass = 3;
            return;
        }
        CDblPoint m = Mid(a, b);
        excluded.clear();
        sameWay.clear();
        for (int f : bundle) {
            const CSubEdge &sub = ctx.subEdges[f];
            double dist;
            int piece = f == lead ? r.chosenPiece : NearestPiece(ctx, sub, m, &dist);
            CDblPoint p0 = ctx.poly[sub.polyBegin + piece], p1 = ctx.poly[sub.polyBegin + piece + 1];
            excluded.push_back({f, piece});
            sameWay.push_back((p1.x - p0.x) * d.x + (p1.y - p0.y) * d.y > 0);
        }
        bool horizontal = std::fabs(d.x) <= std::fabs(d.y);
        int others = rays.Winding(m, horizontal, [&](int sub, int piece) {
            return ctx.subEdges[sub].bundle == lead &&
                   std::find(excluded.begin(), excluded.end(), std::pair(sub, piece)) !=
                       excluded.end();
        });
        int along = 0;
        for (bool same : sameWay) {
            double dir = (horizontal ? d.y : d.x) * (same ? 1 : -1);
            along += horizontal ? (dir > 0 ? 1 : -1) : (dir < 0 ? 1 : -1);
        }
        double side = horizontal ? d.y : -d.x;  // > 0: the right side is the counted one
        bool right = (others + (side > 0 ? along : 0)) != 0;
        bool left = (others + (side < 0 ? along : 0)) != 0;
        for (size_t i = 0; i < bundle.size(); ++i) {
            bool r1 = sameWay[i] ? right : left, l1 = sameWay[i] ? left : right;
            ctx.subEdges[bundle[i]].edgeClass = r1 && !l1 ? 1 : (l1 && !r1 ? 2 : 3);
        }
    };
    auto alone = [&](int s) { return members.Of(ctx.subEdges[s].bundle).size() == 1; };
    for (int lead = 0; lead < int(count); ++lead)
        if (members.Of(lead).size() > 1)
            classify(lead, members.Of(lead));

    // The windings on either side of a path can change at a crossing and where several
    // nodes share a place (contours that touch, a crossing snapped onto a vertex).
    auto junction = [&](int node) {
        return places.count[places.of[node]] > 1 || (ctx.nodes[node].nodeFlags & ONF_CROSSING);
    };
    auto pieceLength = [&](int s) {
        const CSubEdge &sub = ctx.subEdges[s];
        return Dist2(ctx.poly[sub.polyBegin + sub.chosenPiece],
                     ctx.poly[sub.polyBegin + sub.chosenPiece + 1]);
    };
    for (const auto &subs : ctx.contourSubEdges) {
        size_t n = subs.size();
        // Runs of lone sub-edges, cut at junctions and around bundles.
        auto opensRun = [&](size_t i) {
            int s = subs[i % n];
            return junction(ctx.subEdges[s].from) || !alone(s) || !alone(subs[(i + n - 1) % n]);
        };
        size_t start = 0;
        while (start < n && !opensRun(start))
            ++start;
        if (start == n)
            start = 0;
        for (size_t k = 0; k < n;) {
            size_t first = k;
            do
                ++k;
            while (k < n && !opensRun(start + k));
            if (!alone(subs[(start + first) % n]))
                continue;
            int lead = subs[(start + first) % n];
            for (size_t i = first + 1; i < k; ++i)
                if (pieceLength(subs[(start + i) % n]) > pieceLength(lead))
                    lead = subs[(start + i) % n];
            int one[] = {lead};
            classify(lead, one);
            for (size_t i = first; i < k; ++i)
                ctx.subEdges[subs[(start + i) % n]].edgeClass = ctx.subEdges[lead].edgeClass;
        }
    }
}

// ---- Stage: trace --------------------------------------------------------------------

// The directed edges to trace; returns the ones leaving each node, in the order they were
// made.
CGroups BuildDirectedEdges(COverlapContext &ctx)
{
    // Kept directed edges of each bundle, as a list threaded through nextInBundle.
    std::vector<int> keptInBundle(ctx.subEdges.size(), -1), nextInBundle;
    for (int s = 0; s < int(ctx.subEdges.size()); ++s) {
        const CSubEdge &sub = ctx.subEdges[s];
        if (sub.edgeClass != 1 && sub.edgeClass != 2)
            continue;
        CDirectedEdge e{s, sub.from, sub.to};
        if (sub.edgeClass == 2)
            std::swap(e.from, e.to);
        // Of coinciding edges kept in the same direction only one is traced.
        bool twin = false;
        for (int k = keptInBundle[sub.bundle]; k >= 0 && !twin; k = nextInBundle[k])
            twin = Same(ctx.Pos(ctx.directed[k].from), ctx.Pos(e.from));
        if (twin)
            continue;
        nextInBundle.push_back(keptInBundle[sub.bundle]);
        keptInBundle[sub.bundle] = int(ctx.directed.size());
        ctx.directed.push_back(e);
    }
    return CGroups(ctx.nodes.size(), ctx.directed.size(),
                   [&](size_t e) { return ctx.directed[e].from; });
}

// The points of one traced contour. An implied midpoint of the input between two of its
// control points stays implied; a cut curve's ends become explicit points.
std::vector<COutlinePoint> OutlineOfWalk(const COverlapContext &ctx, const std::vector<int> &walk)
{
    struct Emitted {
        COutlinePoint point;
        CDblPoint at;
        bool implied;
        bool inputControl;
    };
    std::vector<Emitted> emitted;
    for (int k : walk) {
        const CDirectedEdge &e = ctx.directed[k];
        const COverlapNode &v = ctx.nodes[e.from];
        uint16_t flags = v.nodeFlags & ONF_CROSSING ? uint16_t(PT_ONCURVE)
                                                    : uint16_t((v.flags & ~kContourBits) | PT_ONCURVE);
        emitted.push_back({{RoundToShort(v.x), RoundToShort(v.y), flags},
                           {v.x, v.y},
                           bool(v.nodeFlags & ONF_IMPLIED),
                           false});
        int control = ctx.subEdges[e.subEdge].control;
        if (control >= 0) {
            const COverlapNode &c = ctx.nodes[control];
            bool fitted = c.nodeFlags & ONF_FITTED;
            uint16_t cf = fitted ? 0 : uint16_t(c.flags & ~(kContourBits | PT_ONCURVE));
            emitted.push_back({{RoundToShort(c.x), RoundToShort(c.y), cf}, {c.x, c.y}, false, !fitted});
        }
    }
    std::vector<COutlinePoint> contour;
    for (size_t k = 0; k < emitted.size(); ++k) {
        const Emitted &cur = emitted[k];
        if (k > 0 && k + 1 < emitted.size() && cur.implied && emitted[k - 1].inputControl &&
            emitted[k + 1].inputControl && Same(Mid(emitted[k - 1].at, emitted[k + 1].at), cur.at))
            continue;
        contour.push_back(cur.point);
    }
    contour.front().flags = PT_FIRST | PT_ONCURVE;
    contour.back().flags |= PT_LAST;
    return contour;
}

bool TraceOutlineContours(COverlapContext &ctx)
{
    CGroups outOfNode = BuildDirectedEdges(ctx);
    // Directed edges by the position they leave from.
    std::vector<int> byPosition(ctx.directed.size());
    for (int e = 0; e < int(ctx.directed.size()); ++e)
        byPosition[e] = e;
    auto fromPos = [&](int e) { return ctx.Pos(ctx.directed[e].from); };
    auto before = [&](CDblPoint a, CDblPoint b) { return LexLess(a, b); };
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [&](int a, int b) { return before(fromPos(a), fromPos(b)); });
    auto unusedAt = [&](CDblPoint p) {
        auto it = std::lower_bound(byPosition.begin(), byPosition.end(), p,
                                   [&](int e, CDblPoint q) { return before(fromPos(e), q); });
        for (; it != byPosition.end() && Same(fromPos(*it), p); ++it)
            if (!ctx.directed[*it].used)
                return *it;
        return -1;
    };

    auto unused = [&](std::span<const int> list) -> int {
        for (int e : list)
            if (!ctx.directed[e].used)
                return e;
        return -1;
    };
    auto traceFrom = [&](int start) {
        std::vector<int> walk;
        CDblPoint origin = ctx.Pos(ctx.directed[start].from);
        for (int e = start;;) {
            ctx.directed[e].used = true;
            walk.push_back(e);
            int at = ctx.directed[e].to;
            if (Same(ctx.Pos(at), origin))
                return std::optional(walk);
            // Keep to the node's own edges where they go on, else any edge leaving here.
            e = unused(outOfNode.Of(at));
            if (e < 0)
                e = unusedAt(ctx.Pos(at));
            if (e < 0)
                return std::optional<std::vector<int>>();
        }
    };

    // Starts: contour starts first, then other vertices, then crossings.
    std::vector<std::vector<int>> phases(3);
    for (const auto &subs : ctx.contourSubEdges)
        for (size_t i = 0; i < subs.size(); ++i) {
            int node = ctx.subEdges[subs[i]].from;
            bool crossing = ctx.nodes[node].nodeFlags & ONF_CROSSING;
            phases[i == 0 && !crossing ? 0 : (crossing ? 2 : 1)].push_back(node);
        }
    for (ctx.tracePhase = 0; ctx.tracePhase < 3; ++ctx.tracePhase)
        for (int node : phases[ctx.tracePhase]) {
            ctx.lastStart = node;
            for (int start; (start = unused(outOfNode.Of(node))) >= 0;) {
                auto walk = traceFrom(start);
                if (!walk)
                    return false;
                ctx.traced.push_back(OutlineOfWalk(ctx, *walk));
            }
        }
    return true;
}

// ---- Stage: result -------------------------------------------------------------------

// Per contour: drops a last on-curve point equal to the first, and the later of two
// adjacent equal on-curve points; a contour left with fewer than 3 points goes whole.
void RemoveDuplicatePoints(std::vector<std::vector<COutlinePoint>> &contours)
{
    auto samePlace = [](const COutlinePoint &a, const COutlinePoint &b) {
        return a.IsOnCurve() && b.IsOnCurve() && a.x == b.x && a.y == b.y;
    };
    for (auto &c : contours) {
        while (c.size() > 1 && samePlace(c.back(), c.front())) {
            c.pop_back();
            c.back().flags |= PT_LAST;
        }
        for (size_t i = c.size() - 1; i > 0; --i)
            if (i < c.size() && samePlace(c[i - 1], c[i])) {
                c[i - 1].flags |= c[i].flags & PT_LAST;
                c.erase(c.begin() + i);
            }
    }
    std::erase_if(contours, [](const auto &c) { return c.size() < 3; });
}

} // namespace

const char *OverlapFailureText()
{
    return "オーバーラップ輪郭を削除できませんでした。アウトラインは変更されていません。";
}

namespace {

// Whether a further pass might still change a result. Rounding to whole units can bring
// crossings that lay close together onto one spot, where contours then touch or run along
// one another, or fold a short edge back onto the one before it.
bool MayNotBeSettled(const std::vector<COutlinePoint> &outline)
{
    std::vector<std::pair<int16_t, int16_t>> places;
    places.reserve(outline.size());
    for (const COutlinePoint &p : outline)
        if (p.IsOnCurve())
            places.push_back({p.x, p.y});
    std::sort(places.begin(), places.end());
    if (std::adjacent_find(places.begin(), places.end()) != places.end())
        return true;
    for (size_t first = 0, last; first < outline.size(); first = last + 1) {
        for (last = first; last + 1 < outline.size() && !outline[last].IsLast(); ++last) {
        }
        size_t n = last - first + 1;
        auto at = [&](size_t k) -> const COutlinePoint & { return outline[first + k % n]; };
        for (size_t i = 0; i < n; ++i) {
            // The neighbours may be control points: a short edge that turns back along
            // the start of a curve folds as well. Rounding moves a point by up to a unit,
            // so a turn whose far end lies within a unit of the other edge's line counts.
            const COutlinePoint &a = at(i + n - 1), &b = at(i), &c = at(i + 1);
            if (!b.IsOnCurve())
                continue;
            long ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
            if (ux * vx + uy * vy >= 0)
                continue;
            double cross = std::abs(double(ux * vy - uy * vx));
            if (cross <= std::max(std::hypot(double(ux), double(uy)),
                                  std::hypot(double(vx), double(vy))))
                return true;
        }
    }
    return false;
}

// The shape of a segment regardless of its direction, to find the segments of a result
// that are edges of the input as they stood.
using CSegmentKey = std::tuple<bool, double, double, double, double, double, double>;
CSegmentKey KeyOf(const CSegment &seg)
{
    CDblPoint a = seg.s, b = seg.e;
    if (LexLess(b, a))
        std::swap(a, b);
    CDblPoint c = seg.curve ? seg.c : CDblPoint{0, 0};
    return {seg.curve, a.x, a.y, c.x, c.y, b.x, b.y};
}

// Whether a pass over result would find a crossing. Edges of the input that a pass keeps as
// they were met nothing there, so only pairs with a new or moved edge are tested: a cut
// piece, a refitted curve, or one whose points were rounded to whole units, which can
// carry it across a neighbouring edge.
bool NewEdgesMeetOthers(const COverlapContext &pass, const std::vector<COutlinePoint> &result)
{
    std::vector<CSegmentKey> kept;
    for (const CSegment &seg : pass.segments)
        if (seg.crossings.empty())
            kept.push_back(KeyOf(seg));
    std::sort(kept.begin(), kept.end());
    COverlapContext check;
    check.input = &result;
    if (!ReadContours(check))
        return true;
    BuildSegments(check);
    for (CSegment &seg : check.segments)
        seg.settled = std::binary_search(kept.begin(), kept.end(), KeyOf(seg));
    InsertIntersectionNodes(check, CSearch::AnyCrossing);
    return check.anyCrossing;
}

OverlapStatus RemoveOverlapOnce(const std::vector<COutlinePoint> &input,
                                std::vector<COutlinePoint> &output, bool &settled)
{
    if (input.empty())
        return OverlapStatus::Unchanged;
    COverlapContext ctx;
    ctx.input = &input;
    if (!ReadContours(ctx))
        return OverlapStatus::Failed;
    BuildSegments(ctx);
    InsertIntersectionNodes(ctx);
    OrderNodesAlongEdges(ctx);
    ClassifyEdges(ctx);
    if (!TraceOutlineContours(ctx))
        return OverlapStatus::Failed;
    RemoveDuplicatePoints(ctx.traced);
    std::vector<COutlinePoint> result;
    for (const auto &c : ctx.traced)
        result.insert(result.end(), c.begin(), c.end());
    if (result.empty())
        return OverlapStatus::Failed;
    if (!ctx.anyCrossing && result.size() == input.size())
        return OverlapStatus::Unchanged;
    settled = !MayNotBeSettled(result) && !NewEdgesMeetOthers(ctx, result);
    output = std::move(result);
    return OverlapStatus::Changed;
}

} // namespace

OverlapStatus RemoveOverlap(const std::vector<COutlinePoint> &input,
                            std::vector<COutlinePoint> &output)
{
    std::vector<COutlinePoint> result;
    bool settled = false;
    OverlapStatus status = RemoveOverlapOnce(input, result, settled);
    if (status != OverlapStatus::Changed)
        return status;
    // Settle what the rounding left, so that running the removal again changes nothing. A
    // further pass that fails leaves the result of the one before, which was sound.
    for (int pass = 0; pass < kSettlingPasses && !settled; ++pass) {
        std::vector<COutlinePoint> again;
        if (RemoveOverlapOnce(result, again, settled) != OverlapStatus::Changed)
            break;
        result = std::move(again);
    }
    output = std::move(result);
    return OverlapStatus::Changed;
}
