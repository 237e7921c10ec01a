#pragma once

#include <cstdint>

// Working point of the overlap removal: a position in font units held as doubles, and the
// COutlinePoint flag bits of the point it came from.
class COverlapPoint {
public:
    double x;
    double y;
    uint16_t flags;

    COverlapPoint() = default;
    COverlapPoint(double px, double py, uint16_t f) : x(px), y(py), flags(f) {}
    COverlapPoint(const COverlapPoint &) = default;
    COverlapPoint &operator=(const COverlapPoint &) = default;
    virtual ~COverlapPoint() = default;
};

// Node flag bits of COverlapNode::nodeFlags.
enum OverlapNodeFlag : uint32_t {
    ONF_CROSSING = 0x02,  // an intersection of two edges
    ONF_IMPLIED = 0x200,  // an implied on-curve midpoint made explicit
    ONF_FITTED = 0x400,   // a control point made by the refit of a cut curve
};

// One node of a contour in the node list: a vertex of the input, a crossing, or a control
// point. Crossings of two edges are one position shared exactly by a node on each edge.
class COverlapNode : public COverlapPoint {
public:
    int32_t sourcePoint = -1;  // index of the input point this vertex stands for
    double distanceKey = 0;    // squared distance from the start of its flattening piece
    int32_t id = 0;            // unique within one run
    int32_t piece = -1;        // crossings on a curve: which of its 20 pieces, 1-based
    uint32_t nodeFlags = 0;

    COverlapNode() = default;
    explicit COverlapNode(const COverlapPoint &p) : COverlapPoint(p) {}
};
