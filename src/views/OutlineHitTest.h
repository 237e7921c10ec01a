#pragma once

#include "document/CharData.h"

#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRegion>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

// What lies under the pointer in the outline view. Every test works on logical
// coordinates: one unit a pixel, y up, font units times the view's scale.

// The zones of the transform box, each with its own cursor.
enum class TransformZone {
    Arrow,      // outside the box
    Move,       // inside the box, edges included
    Centre,
    SizeNESW,   // handles 7 and 3
    SizeNWSE,   // handles 1 and 5
    SizeNS,     // handles 6 and 2
    SizeWE,     // handles 8 and 4
    Rotate,
    SkewH,
    SkewV,
};

// The cursor the view shows.
enum class ViewCursor { Default, Drawing, VertAlign, HorzAlign, Pencil, Insert, Eraser, Zoom, Hand, HandGrabbing, Zone };

namespace OutlineHitTest {

// The index of the point whose box holds (x, y), or -1. A later point overrides an
// earlier one, except that the contour start of the record stops the search.
int HitTestPoint(const CCharData &data, double scale, int x, int y);

// The first pixel of the drawn outline in the 5 x 5 spiral around (x, y) (corners left
// out): grey 128 when the view is filled, else black, within 9 per channel. toDevice maps
// a logical point to a pixel of image.
std::optional<QPoint> HitTestOutlinePixel(const QImage &image, const std::function<QPoint(int, int)> &toDevice,
                                          int x, int y, bool filled);

// The guide whose 4-pixel band holds (x, y), or -1; left, top, right and bottom are the
// client rectangle in logical units. Guides have m_nOffset (font units) and m_dAngle.
template <typename Guide>
int HitTestVertGuide(const std::vector<Guide> &guides, double scale, int x, int y, int, int top, int, int bottom);
template <typename Guide>
int HitTestHorzGuide(const std::vector<Guide> &guides, double scale, int x, int y, int left, int, int right, int);

bool HitTestAdvanceLine(int x, int advance, double scale);
bool HitTestOriginLine(int x);
bool HitTestCenterLine(int x, int16_t vertCenter, double scale);
bool HitTestTopLine(int y, int16_t topLine, double scale);
bool HitTestBottomLine(int y, int16_t bottomLine, double scale);

bool PtNearHandle(int hx, int hy, QPoint p);
// The zone hangs down from top (y up).
bool PtInZone(int left, int top, int width, int height, QPoint p);

// The zone of the record's transform box under (x, y); a sizing handle sets handle to
// 1..8 (clockwise from the top-left), other zones leave it alone.
TransformZone HitTestTransformBox(const CGlyphEditState &record, double scale, int x, int y, int &handle);

// The cursor for the record's tool; the select tool shows the zone while the box is shown.
ViewCursor CursorForTool(int tool, bool boxShown);

// The first contour after whose drawing the pixel is of the pick colour, or -1.
// drawContour(k) draws contour k onto image over what is there already.
int PickContour(QImage &image, int contourCount, const std::function<void(int)> &drawContour, QPoint pixel, bool filled);

// A guide's band as a region test (alternate fill, as the region of a polygon).
bool BandContains(const QPolygon &band, QPoint p);

double Pi();

} // namespace OutlineHitTest

template <typename Guide>
int OutlineHitTest::HitTestVertGuide(const std::vector<Guide> &guides, double scale, int x, int y, int, int top, int,
                                     int bottom)
{
    for (size_t i = 0; i < guides.size(); ++i) {
        const int p = int(std::trunc(guides[i].m_nOffset * scale));
        const double t = std::tan(Pi() * guides[i].m_dAngle / 180);
        const int xt = int(std::trunc(p - t * top)), xb = int(std::trunc(p - t * bottom));
        const QPolygon band({QPoint(xt - 2, top), QPoint(xt + 2, top), QPoint(xb + 2, bottom), QPoint(xb - 2, bottom)});
        if (BandContains(band, QPoint(x, y)))
            return int(i);
    }
    return -1;
}

template <typename Guide>
int OutlineHitTest::HitTestHorzGuide(const std::vector<Guide> &guides, double scale, int x, int y, int left, int,
                                     int right, int)
{
    for (size_t i = 0; i < guides.size(); ++i) {
        const int p = int(std::trunc(guides[i].m_nOffset * scale));
        const double t = std::tan(Pi() * guides[i].m_dAngle / 180);
        const int yl = int(std::trunc(p + t * left)), yr = int(std::trunc(p + t * right));
        const QPolygon band({QPoint(left, yl - 2), QPoint(left, yl + 2), QPoint(right, yr + 2), QPoint(right, yr - 2)});
        if (BandContains(band, QPoint(x, y)))
            return int(i);
    }
    return -1;
}
