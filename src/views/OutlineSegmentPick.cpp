/*
 * Finds the outline segment under a pixel by painting. Segments are drawn one at a time in black
 * onto the caller's image and the watched pixel is read back after each, so where several segments
 * cross it, the earliest in point order wins. For a curve piece, a comparison of angles at the
 * control point then chooses between two insertion indices. The pixel must not already be black on
 * entry, or the first segment drawn would count as the hit.
 */
#include "views/OutlineSegmentPick.h"

#include "document/CurveMath.h"
#include "document/PointCommands.h"
#include "platform/Colour.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// NaN becomes 0 and the value is clamped before the cast, because converting a double outside the
// range of int is undefined.
int Trunc(double v) { return std::isnan(v) ? 0 : int(std::trunc(std::clamp(v, -1e9, 1e9))); }
int RoundAway(double v) { return Trunc(std::round(std::clamp(v, -1e9, 1e9))); }

} // namespace

bool IsPickNearerEnd(double sx, double sy, double cx, double cy, double ex, double ey, int px, int py)
{
    // With control (0,0), start (-10,0), end (10,0) and pick (5,5), a is 45 degrees; the end
    // differs by 45 and the start by 135, so the result is true. Equal differences also give true.
    const double a = std::atan2(py - cy, px - cx);
    return !(std::fabs(std::atan2(ey - cy, ex - cx) - a) > std::fabs(std::atan2(sy - cy, sx - cx) - a));
}

int PickSegment(QImage &image, const std::vector<COutlinePoint> &points, double scale,
                const std::function<QPoint(int, int)> &toDevice, bool curves, int steps, QPoint pick)
{
    const QPoint pixel = toDevice(pick.x(), pick.y());
    if (!image.valid(pixel))
        return -1;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto dev = [&](CDblPoint q) { return QPointF(toDevice(Trunc(q.x), Trunc(q.y))); };
    auto devRound = [&](double x, double y) { return QPointF(toDevice(RoundAway(x), RoundAway(y))); };
    auto at = [&](int i) { return CDblPoint{points[size_t(i)].x * scale, points[size_t(i)].y * scale}; };
    auto hit = [&] { return IsNearGrey(image.pixel(pixel), 0); };
    std::vector<CDblPoint> flat(size_t(std::max(steps, 1)) + 1);

    for (int first = 0; first < int(points.size());) {
        const int last = ContourLastPoint(points, first);
        const bool closed = points[size_t(last)].IsLast();
        CDblPoint prev = at(first);
        // A closed contour runs one index past last; that extra turn stands for the segment back
        // to the first point.
        for (int i = first + 1; i <= last + (closed ? 1 : 0); ++i) {
            const bool closing = i == last + 1;
            const int index = closing ? first : i;
            const CDblPoint pt = at(index);
            if (closing || points[size_t(i)].IsOnCurve()) {
                p.drawLine(dev(prev), dev(pt));
                if (hit())
                    return index;
                prev = pt;
                continue;
            }
            // A curve piece: this control point, ending at the next on-curve point or
            // halfway to the next control point.
            if (i == last && !closed)
                break;
            const int next = i == last ? first : i + 1;
            const CDblPoint n = at(next);
            // Two control points in a row imply an on-curve point midway: (0,0) followed by (10,4)
            // ends this piece at (5,2).
            const CDblPoint end = points[size_t(next)].IsOnCurve() ? n : CDblPoint{(pt.x + n.x) / 2, (pt.y + n.y) / 2};
            if (curves) {
                QPainterPath path(dev(prev));
                // Raises the quadratic piece to an equivalent cubic, each cubic control lying two
                // thirds of the way from an end to pt. For x values 0, 30, 60 the controls are 20
                // and 40.
                path.cubicTo(devRound((2 * pt.x + prev.x) / 3, (2 * pt.y + prev.y) / 3),
                             devRound((2 * pt.x + end.x) / 3, (2 * pt.y + end.y) / 3), dev(end));
                p.drawPath(path);
            } else {
                FlattenQuadBezier(prev, pt, end, steps, flat.data());
                QPolygonF poly;
                poly << dev(prev);
                for (int k = 1; k <= steps; ++k)
                    poly << devRound(flat[size_t(k)].x, flat[size_t(k)].y);
                p.drawPolyline(poly);
            }
            if (hit()) {
                // Towards the start, the new point goes before the control point, at i; towards
                // the end it goes after it, which for the contour's last point wraps to first.
                if (!IsPickNearerEnd(prev.x, prev.y, pt.x, pt.y, end.x, end.y, pick.x(), pick.y()))
                    return i;
                return i == last ? first : i + 1;
            }
            prev = end;
        }
        first = last + 1;
    }
    return -1;
}
