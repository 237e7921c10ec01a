/*
 * Decides what lies under a logical point, either by arithmetic on scaled font coordinates or by
 * reading colours from a rendered image. Scaled positions are cut to whole pixels by Trunc before
 * they are compared. Where targets overlap, the order of the tests settles the result, so
 * reordering them changes what gets picked.
 */
#include "views/OutlineHitTest.h"

#include "platform/Colour.h"

#include <algorithm>

namespace OutlineHitTest {

namespace {

// Casting a double outside int's range is undefined, hence the clamp; NaN passes through clamp
// unchanged and needs its own test.
int Trunc(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::trunc(std::clamp(v, -1e9, 1e9)));
}

bool Within1(int v, int line) { return v >= line - 1 && v <= line + 1; }

} // namespace

double Pi()
{
    static const double pi = std::acos(-1.0);
    return pi;
}

// At a whole position the box spans 7 pixels: a point at 10 takes 7 to 13. With points 2, 5 and 9
// on one spot the result is 9, but 5 if that is the contour start.
int HitTestPoint(const CCharData &data, double scale, int x, int y)
{
    int found = -1;
    for (int i = 0; i < int(data.m_aPoints.size()); ++i) {
        const double px = data.m_aPoints[i].x * scale, py = data.m_aPoints[i].y * scale;
        if (Trunc(px - 3) <= x && x < Trunc(px + 4) && Trunc(py - 3) <= y && y < Trunc(py + 4)) {
            found = i;
            if (i == data.m_nContourStart)
                break;
        }
    }
    return found;
}

std::optional<QPoint> HitTestOutlinePixel(const QImage &image, const std::function<QPoint(int, int)> &toDevice,
                                          int x, int y, bool filled)
{
    // The centre comes first, then its 8 neighbours, then the 12 cells two steps out, so a near
    // hit wins over a farther one.
    static constexpr int kSpiral[21][2] = {
        {0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {-2, 0},
        {-2, 1}, {-1, 2}, {0, 2}, {1, 2}, {2, 1}, {2, 0}, {2, -1}, {1, -2}, {0, -2}, {-1, -2},
    };
    const int grey = filled ? 128 : 0;
    for (const auto &d : kSpiral) {
        const QPoint device = toDevice(x + d[0], y + d[1]);
        // The valid test must come first, as a neighbour can map outside the image. The result is
        // the logical point, not the device pixel.
        if (image.valid(device) && IsNearGrey(image.pixel(device), grey))
            return QPoint(x + d[0], y + d[1]);
    }
    return std::nullopt;
}

bool BandContains(const QPolygon &band, QPoint p)
{
    return QRegion(band, Qt::OddEvenFill).contains(p);
}

bool HitTestAdvanceLine(int x, int advance, double scale)
{
    return Within1(x, uint16_t(Trunc(advance * scale)));
}

bool HitTestOriginLine(int x) { return Within1(x, 0); }
bool HitTestCenterLine(int x, int16_t vertCenter, double scale) { return Within1(x, int16_t(Trunc(vertCenter * scale))); }
bool HitTestTopLine(int y, int16_t topLine, double scale) { return Within1(y, int16_t(Trunc(topLine * scale))); }
// A positive bottom line lies below zero, hence the minus sign: 200 at scale 0.5 is tested at y =
// -100.
bool HitTestBottomLine(int y, int16_t bottomLine, double scale) { return Within1(y, int16_t(Trunc(-bottomLine * scale))); }

bool PtNearHandle(int hx, int hy, QPoint p)
{
    return hx - 3 <= p.x() && p.x() < hx + 3 && hy - 3 <= p.y() && p.y() < hy + 3;
}

bool PtInZone(int left, int top, int width, int height, QPoint p)
{
    return left <= p.x() && p.x() < left + width && top - height <= p.y() && p.y() < top;
}

TransformZone HitTestTransformBox(const CGlyphEditState &record, double s, int x, int y, int &handle)
{
    const QPoint p(x, y);
    const auto c = record.m_ptXformCenter;
    // Tested before the handles, so the centre stays reachable when it lies on one of them.
    if (PtInZone(Trunc(c.x * s - 4), Trunc(s * c.y + 4), 8, 8, p))
        return TransformZone::Centre;
    const auto &box = record.m_rcSelBox;
    // The box's corners may be stored in either order; the zone offsets below need L <= R and B <=
    // T.
    const int L = Trunc(s * std::min(box.x1, box.x2)), B = Trunc(s * std::min(box.y1, box.y2));
    const int R = Trunc(s * std::max(box.x1, box.x2)), T = Trunc(s * std::max(box.y1, box.y2));
    const int M = (L + R) / 2, C = (T + B) / 2;
    struct Handle { int hx, hy, number; TransformZone zone; };
    const Handle handles[] = {
        {L, B, 7, TransformZone::SizeNESW}, {R, T, 3, TransformZone::SizeNESW},
        {L, T, 1, TransformZone::SizeNWSE}, {R, B, 5, TransformZone::SizeNWSE},
        {M, B, 6, TransformZone::SizeNS},   {M, T, 2, TransformZone::SizeNS},
        {L, C, 8, TransformZone::SizeWE},   {R, C, 4, TransformZone::SizeWE},
    };
    for (const Handle &h : handles)
        if (PtNearHandle(h.hx, h.hy, p)) {
            handle = h.number;
            return h.zone;
        }
    // With R = 100 and T = 50, the top right square covers x 106 to 121 and y 56 to 71.
    if (PtInZone(L - 22, B - 6, 16, 16, p) || PtInZone(R + 6, T + 22, 16, 16, p) ||
        PtInZone(L - 22, T + 22, 16, 16, p) || PtInZone(R + 6, B - 6, 16, 16, p))
        return TransformZone::Rotate;
    if (PtInZone(M - 8, B - 6, 16, 16, p) || PtInZone(M - 8, T + 22, 16, 16, p))
        return TransformZone::SkewH;
    if (PtInZone(L - 22, C + 8, 16, 16, p) || PtInZone(R + 6, C + 8, 16, 16, p))
        return TransformZone::SkewV;
    if (x < L || x > R || y < B || y > T)
        return TransformZone::Arrow;
    return TransformZone::Move;
}

ViewCursor CursorForTool(int tool, bool boxShown)
{
    switch (tool) {
    case TOOL_ONCURVE_PEN: case TOOL_OFFCURVE_PEN: case TOOL_RECTANGLE: case TOOL_ELLIPSE:
    case TOOL_LINE: case TOOL_POLYGON: case TOOL_GUIDE:
        return ViewCursor::Drawing;
    case TOOL_VERT_ALIGN: return ViewCursor::VertAlign;
    case TOOL_HORZ_ALIGN: return ViewCursor::HorzAlign;
    case TOOL_PENCIL: return ViewCursor::Pencil;
    case TOOL_INSERT_ONCURVE: case TOOL_INSERT_OFFCURVE: return ViewCursor::Insert;
    case TOOL_ERASER: return ViewCursor::Eraser;
    case TOOL_ZOOM: return ViewCursor::Zoom;
    case TOOL_HAND: return ViewCursor::Hand;
    case TOOL_SELECT: return boxShown ? ViewCursor::Zone : ViewCursor::Default;
    default: return ViewCursor::Default;
    }
}

// Drawings accumulate in image, so the pixel must not have the pick colour beforehand, or contour
// 0 is returned. Where contours 1 and 3 both colour the pixel, 1 wins and 3 is not drawn.
int PickContour(QImage &image, int contourCount, const std::function<void(int)> &drawContour, QPoint pixel, bool filled)
{
    if (!image.valid(pixel))
        return -1;
    const int grey = filled ? 128 : 0;
    for (int k = 0; k < contourCount; ++k) {
        drawContour(k);
        if (IsNearGrey(image.pixel(pixel), grey))
            return k;
    }
    return -1;
}

} // namespace OutlineHitTest
