#pragma once

#include "document/OutlinePoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CDIB1;

// What a running trace shows and asks of the window it runs in.
class ITraceObserver {
public:
    virtual ~ITraceObserver() = default;
    // One step of a boundary, from pixel (column0, row0) to its neighbour; rows count up.
    virtual void DrawTraceStep(int column0, int row0, int column1, int row1) = 0;
    // Called every 100 steps to keep the program alive; false stops the trace as a
    // cancel does (its window has gone, or the program is ending).
    virtual bool PumpWaitingMessages() = 0;
};

// Turns the ink of a two-colour picture into closed pixel contours: one point per
// boundary pixel, x the column and y the row counted up from the bottom row, outer
// boundaries clockwise and holes counter-clockwise. Ink is the darker of the two colours.
// A contour ends only where it started, when its next move would repeat its first one, so
// one-pixel stems and walls are walked on both sides; every hole is traced, also one
// behind a one-pixel wall. Contours of fewer than 3 points are left out of the result.
class CContourTracer {
public:
    // Neighbour map bits, one word per pixel; offsets (columns, rows) with rows up.
    enum MapBit : uint16_t {
        MAP_INK = 0x001,
        MAP_DOWN = 0x002,        // (0, -1) is ink
        MAP_DOWN_RIGHT = 0x004,  // (+1, -1)
        MAP_RIGHT = 0x008,       // (+1, 0)
        MAP_UP_RIGHT = 0x010,    // (+1, +1)
        MAP_UP = 0x020,          // (0, +1)
        MAP_UP_LEFT = 0x040,     // (-1, +1)
        MAP_LEFT = 0x080,        // (-1, 0)
        MAP_DOWN_LEFT = 0x100,   // (-1, -1)
        MAP_VISITED = 0x200,     // examined by the start search or entered by a trace
        MAP_START = 0x400,       // a contour started here
        MAP_LEFT_TRACED = 0x800, // a contour ran along this pixel's left side
    };

    // Traces the picture. False when the map could not be had (the picture exceeds the
    // map limit or memory), or when the trace was cancelled: then no result contours.
    bool Trace(const CDIB1 &picture);
    // Asks the running trace to stop before its next step.
    void Cancel() { m_bCancel = true; }
    bool IsCancelled() const { return m_bCancel; }
    void SetObserver(ITraceObserver *observer) { m_pObserver = observer; }
    // The most pixels a picture may have; the map takes two bytes a pixel.
    void SetMapLimit(size_t pixels) { m_nMapLimit = pixels; }

    // Contours of 3 points or more, one after another (first 0x0101, last 0x0200).
    const std::vector<COutlinePoint> &ResultContours() const { return m_aResult; }
    // Every contour followed, the short ones too, as the trace drew them.
    const std::vector<COutlinePoint> &RawContours() const { return m_aRaw; }
    void ClearRawContours() { m_aRaw.clear(); }

    // The stages of Trace, in their order.
    bool BuildNeighbourMap(const CDIB1 &picture);
    void FollowContours(std::vector<COutlinePoint> &raw);
    void DropShortContours(const std::vector<COutlinePoint> &raw, std::vector<COutlinePoint> &result);
    // The next start pixel in scan order (rows up, columns right), resuming after the last
    // one; its map index, or -1 when there is none.
    int FindStartPixel(int &column, int &row);
    // One move along the boundary with a clockwise preference; direction is the code of
    // the last move (0 before the first, 1..8 for the offsets (0,+1), (-1,+1), (-1,0),
    // (-1,-1), (0,-1), (+1,-1), (+1,0), (+1,+1)). The new pixel's map index, or -1 when a
    // first move finds no ink above.
    int NextBoundaryStep(int &column, int &row, int &direction);

    const std::vector<uint16_t> &NeighbourMap() const { return m_map; }

private:
    std::vector<COutlinePoint> m_aResult;
    std::vector<COutlinePoint> m_aRaw;
    std::vector<uint16_t> m_map;
    int m_nWidth = 0;
    int m_nHeight = 0;
    size_t m_nInkPixels = 0;
    size_t m_nScanPos = 0;
    bool m_bCancel = false;
    ITraceObserver *m_pObserver = nullptr;
    size_t m_nMapLimit = size_t(1) << 28;
};
