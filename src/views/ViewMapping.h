#pragma once

#include <QPoint>
#include <QRect>

#include <cmath>

// The outline view's three coordinate systems. Font units: 16-bit, y up, origin at the
// character's origin. Logical units: font units times the scale, truncated toward zero;
// one logical unit is one pixel, y up. Device units: client pixels, y down. The mapping
// is a plain translation with a flipped y axis, so painting uses device integers and no
// transform (text and rectangles come out right that way).
struct CViewMapping {
    int originX = 0;        // device position of the logical origin
    int originY = 0;
    double scale = 0.25;    // pixels per font unit
    double zoom = 1.0;
    bool mapped = true;     // false: the record shows no glyph and the default mapping holds

    // A font-unit value as a logical value: multiplied by the scale, truncated.
    int ToLogical(double fontUnits) const { return int(std::trunc(fontUnits * scale)); }

    QPoint LogicalToDevice(int x, int y) const
    {
        return mapped ? QPoint(originX + x, originY - y) : QPoint(x, y);
    }
    QPoint DeviceToLogical(int x, int y) const
    {
        return mapped ? QPoint(x - originX, originY - y) : QPoint(x, y);
    }
    QPoint FontToDevice(double x, double y) const { return LogicalToDevice(ToLogical(x), ToLogical(y)); }
    // A mouse position in font units: logical divided by the scale, truncated.
    QPoint DeviceToFont(int x, int y) const
    {
        const QPoint l = DeviceToLogical(x, y);
        if (scale <= 0)
            return l;
        return QPoint(int(std::trunc(l.x() / scale)), int(std::trunc(l.y() / scale)));
    }

    // A rectangle given by two logical corners, as the device pixels a rectangle call
    // covers: normalised, the right and bottom edges excluded.
    QRect LogicalRectToDevice(int x1, int y1, int x2, int y2) const
    {
        const QPoint a = LogicalToDevice(x1, y1);
        const QPoint b = LogicalToDevice(x2, y2);
        return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    }
    // The client rectangle in logical units: left, top (larger y), right, bottom.
    struct LogicalRect { int left, top, right, bottom; };
    LogicalRect ClientToLogical(int width, int height) const
    {
        const QPoint tl = DeviceToLogical(0, 0);
        const QPoint br = DeviceToLogical(width, height);
        return {tl.x(), tl.y(), br.x(), br.y()};
    }
};
