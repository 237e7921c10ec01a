/*
 * Walks the edges of the ink in a bitmap and returns each boundary as an ordered run of pixel
 * coordinates. Trace first builds a map with one word per pixel that holds its ink and that of its
 * eight neighbours. FollowContours then alternates between FindStartPixel, which scans the map
 * forward, and NextBoundaryStep, which moves one pixel along an edge; DropShortContours copies the
 * long enough runs to the result. The walk leaves marks in the same words, by which the scan
 * passes over edges already followed, so a map serves one trace only.
 */
#include "bitmap/ContourTracer.h"

#include "bitmap/Dib1.h"

#include <new>

namespace {

// The eight neighbours in clockwise order (rows up), starting below.
struct Neighbour {
    int dx, dy;
    // The flag a map word carries when this neighbour is ink.
    uint16_t bit;
    int code;   // the direction code of a move onto this neighbour
};
constexpr Neighbour kCycle[8] = {
    {0, -1, CContourTracer::MAP_DOWN, 5},     {-1, -1, CContourTracer::MAP_DOWN_LEFT, 4},
    {-1, 0, CContourTracer::MAP_LEFT, 3},     {-1, 1, CContourTracer::MAP_UP_LEFT, 2},
    {0, 1, CContourTracer::MAP_UP, 1},        {1, 1, CContourTracer::MAP_UP_RIGHT, 8},
    {1, 0, CContourTracer::MAP_RIGHT, 7},     {1, -1, CContourTracer::MAP_DOWN_RIGHT, 6},
};
constexpr int kLeftIndex = 2;

// Inverts the code column of kCycle: code 1 gives index 4 (up), code 8 gives -3 & 7 = 5 (up
// right). No code is 0, so 0 can mean that a walk has not moved yet.
int CycleIndexOfCode(int code) { return (5 - code) & 7; }

constexpr uint16_t kStartClear = CContourTracer::MAP_LEFT | CContourTracer::MAP_DOWN_RIGHT |
                                 CContourTracer::MAP_DOWN | CContourTracer::MAP_DOWN_LEFT;

// Needs all the bits, where a plain & would accept one of them.
bool Has(uint16_t word, uint16_t bits) { return (word & bits) == bits; }

// The start rules: ink above with nothing left or below (an outer boundary's lowest left
// pixel), or background to the left between ink (a hole's boundary).
bool IsStartPixel(uint16_t m)
{
    if (!(m & CContourTracer::MAP_INK) || (m & CContourTracer::MAP_LEFT))
        return false;
    // A lone pixel or a line one row high has no ink above it, so it fails this rule and those
    // below and starts no contour.
    if (!(m & kStartClear) && (m & (CContourTracer::MAP_UP_LEFT | CContourTracer::MAP_UP | CContourTracer::MAP_UP_RIGHT)))
        return true;
    return Has(m, CContourTracer::MAP_DOWN_LEFT | CContourTracer::MAP_UP_LEFT) ||
           Has(m, CContourTracer::MAP_DOWN_LEFT | CContourTracer::MAP_UP) ||
           Has(m, CContourTracer::MAP_DOWN | CContourTracer::MAP_UP_RIGHT);
}

} // namespace

// False when the map cannot be built or the trace is cancelled. The result is then empty, though
// m_aRaw may hold the part walked so far.
bool CContourTracer::Trace(const CDIB1 &picture)
{
    m_bCancel = false;
    m_nWidth = picture.Width();
    m_nHeight = picture.Height();
    m_aRaw.clear();
    m_aResult.clear();
    if (!BuildNeighbourMap(picture))
        return false;
    FollowContours(m_aRaw);
    if (m_bCancel)
        return false;
    DropShortContours(m_aRaw, m_aResult);
    return true;
}

bool CContourTracer::BuildNeighbourMap(const CDIB1 &picture)
{
    m_map.clear();
    // Asks for the old map's memory back before the new one is allocated, so that two large maps
    // need not exist at once.
    m_map.shrink_to_fit();
    m_nScanPos = 0;
    m_nInkPixels = 0;
    m_nWidth = picture.Width();
    m_nHeight = picture.Height();
    const size_t pixels = size_t(m_nWidth) * size_t(m_nHeight);
    if (pixels > m_nMapLimit)
        return false;
    try {
        m_map.assign(pixels, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Only a two-colour picture has ink; the grey placeholder traces to nothing.
    if (picture.BitCount() != 1)
        return true;
    // The ink with a border of background, so that every pixel has eight neighbours.
    const unsigned ink = picture.DarkerEntry();
    const size_t stride = size_t(m_nWidth) + 2;
    std::vector<uint8_t> padded;
    try {
        padded.assign(stride * (size_t(m_nHeight) + 2), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (int row = 0; row < m_nHeight; ++row) {
        const uint8_t *bits = picture.Bits() + size_t(row) * picture.RowStride();
        uint8_t *line = padded.data() + (size_t(row) + 1) * stride + 1;
        // The leftmost pixel is the top bit of its byte: column 10 is bit 5 of byte 1. Comparing
        // with the darker entry finds the ink whichever of the two palette entries it has.
        for (int column = 0; column < m_nWidth; ++column)
            line[column] = uint8_t(((bits[column >> 3] >> (7 - (column & 7))) & 1) == ink);
    }
    for (int row = 0; row < m_nHeight; ++row) {
        // Picture row r lies in padded line r + 1, so padded line r is the row below it; for row 0
        // that is the empty border.
        const uint8_t *down = padded.data() + size_t(row) * stride + 1;
        const uint8_t *mid = down + stride, *up = mid + stride;
        uint16_t *line = m_map.data() + size_t(row) * size_t(m_nWidth);
        for (int c = 0; c < m_nWidth; ++c) {
            // Bit 0 is the pixel itself, bits 1 to 8 its neighbours counter-clockwise from below,
            // and the MAP_ flags must keep this order. Ink with ink below and to the right gives 1
            // + 2 + 8 = 11.
            line[c] = uint16_t(mid[c] | down[c] << 1 | down[c + 1] << 2 | mid[c + 1] << 3 | up[c + 1] << 4 |
                               up[c] << 5 | up[c - 1] << 6 | mid[c - 1] << 7 | down[c - 1] << 8);
            m_nInkPixels += mid[c];
        }
    }
    return true;
}

// Resumes one past the pixel found last, so a whole trace passes over the map once, from row 0
// upwards. At the end it returns -1 and leaves column and row as they were.
int CContourTracer::FindStartPixel(int &column, int &row)
{
    const size_t pixels = m_map.size();
    for (; m_nScanPos < pixels; ++m_nScanPos) {
        uint16_t &m = m_map[m_nScanPos];
        if (m & MAP_LEFT_TRACED)
            continue;
        m |= MAP_VISITED;
        if (IsStartPixel(m)) {
            const size_t found = m_nScanPos++;
            column = int(found % size_t(m_nWidth));
            row = int(found / size_t(m_nWidth));
            return int(found);
        }
    }
    return -1;
}

int CContourTracer::NextBoundaryStep(int &column, int &row, int &direction)
{
    const size_t here = size_t(row) * size_t(m_nWidth) + size_t(column);
    const uint16_t m = m_map[here];
    int chosen = -1;
    if (direction == 0) {
        // Both start rules demand ink at one of these three places, so a start pixel has a first
        // step.
        for (int i : {3, 4, 5})
            if (m & kCycle[i].bit) {
                chosen = i;
                break;
            }
        if (chosen < 0)
            return -1;
    } else {
        // After a move up (code 1, index 4) back is (4 + 4) & 7 = 0, the pixel below. The search
        // goes clockwise from there, trying index 2 (left) first; index 1 is passed over because
        // it also touches the pixel just left.
        const int back = (CycleIndexOfCode(direction) + 4) & 7;
        chosen = back;   // a dead end turns back
        for (int k = 2; k < 8; ++k)
            if (m & kCycle[(back + k) & 7].bit) {
                chosen = (back + k) & 7;
                break;
            }
        // The background swept between the way in and the way out lies along this
        // contour; a start pixel whose left side was swept belongs to it already.
        const int first = (back + 1) & 7;
        // Both distances run clockwise from first. With back 0 and chosen 4, left is at (2 - 1) &
        // 7 = 1 and the way out at 3, so left was swept. After a dead end the way out is at 7, and
        // the sweep covers everything but back.
        if (!(m & MAP_LEFT) && ((kLeftIndex - first) & 7) < ((chosen - first) & 7))
            m_map[here] |= MAP_LEFT_TRACED;
    }
    column += kCycle[chosen].dx;
    row += kCycle[chosen].dy;
    direction = kCycle[chosen].code;
    return int(size_t(row) * size_t(m_nWidth) + size_t(column));
}

void CContourTracer::FollowContours(std::vector<COutlinePoint> &raw)
{
    raw.clear();
    // A walk can visit a pixel at most once from each side; past that it is going round
    // a loop that misses its start, and ends.
    const size_t maxSteps = 8 * m_nInkPixels + 8;
    int column = 0, row = 0;
    for (int start; (start = FindStartPixel(column, row)) >= 0;) {
        m_map[size_t(start)] |= MAP_START | MAP_LEFT_TRACED;
        raw.push_back({int16_t(column), int16_t(row), uint16_t(PT_FIRST | PT_ONCURVE)});
        int direction = 0, firstDirection = 0;
        bool onStart = false;
        for (size_t steps = 1;; ++steps) {
            if (m_bCancel)
                return;
            if (steps % 100 == 0 && m_pObserver && !m_pObserver->PumpWaitingMessages())
                m_bCancel = true;
            // The current contour stays without PT_LAST; Trace returns false and does not pass the
            // raw points on.
            if (m_bCancel)
                return;
            const int fromColumn = column, fromRow = row;
            const int next = NextBoundaryStep(column, row, direction);
            if (next < 0)
                break;
            // Coming back to the start does not yet end the contour, since a narrow neck can lead
            // through it twice. Only leaving it in the first direction again closes the loop; any
            // other way out records the start as a further point.
            if (onStart) {
                if (direction == firstDirection)
                    break;
                raw.push_back({int16_t(fromColumn), int16_t(fromRow), PT_ONCURVE});
                onStart = false;
            }
            if (firstDirection == 0)
                firstDirection = direction;
            if (m_pObserver)
                m_pObserver->DrawTraceStep(fromColumn, fromRow, column, row);
            // No point is added yet, so a closed contour does not repeat its first pixel at the
            // end.
            if (next == start) {
                onStart = true;
                continue;
            }
            m_map[size_t(next)] |= MAP_VISITED;
            raw.push_back({int16_t(column), int16_t(row), PT_ONCURVE});
            if (steps > maxSteps)
                break;
        }
        raw.back().flags |= PT_LAST;
    }
}

void CContourTracer::DropShortContours(const std::vector<COutlinePoint> &raw, std::vector<COutlinePoint> &result)
{
    result.clear();
    for (size_t first = 0; first < raw.size();) {
        size_t last = first;
        while (last + 1 < raw.size() && !raw[last].IsLast())
            ++last;
        // Two pixels, one above the other, give two points and are dropped; three in a column give
        // four, up and back down, and are kept.
        if (last - first + 1 >= 3)
            result.insert(result.end(), raw.begin() + std::ptrdiff_t(first), raw.begin() + std::ptrdiff_t(last) + 1);
        first = last + 1;
    }
}
