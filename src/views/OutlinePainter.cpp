/*
 * Paints one frame of the outline view by stacking layers into an image, and draws the tools' live
 * feedback shapes. Font units are multiplied by the mapping's scale, cut to logical integers with
 * y growing upwards, and turned into device pixels by Dev. Paint fixes the stacking order, and
 * each layer reads the shared state without changing it. The edited outline and the template
 * character go through the same contour walk in DrawContours. The feedback shapes are separate
 * calls, several of which invert or XOR the pixels already there.
 */
#include "views/OutlinePainter.h"

#include "document/CurveMath.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. The limit of 1e9 either way keeps the
// conversion to int defined for huge zooms or steep guides.
int Trunc(double v)
{
    // Only NaN differs from itself. It would pass through clamp unchanged, and converting it to
    // int is undefined.
    if (!(v == v))
        return 0;
    return int(std::trunc(std::clamp(v, -1e9, 1e9)));
}
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A NaN survives the clamp and the
// rounding and becomes 0 in Trunc.
int RoundAway(double v) { return Trunc(std::round(std::clamp(v, -1e9, 1e9))); }

QPen CosmeticPen(QRgb color, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen{QColor::fromRgb(color)};
    // Width 0 makes the pen cosmetic: one device pixel wide, whatever transform the painter has.
    pen.setWidth(0);
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A line as GDI's LineTo draws it: the last pixel of an axis-parallel line is left out.
void GdiLine(QPainter &p, int x1, int y1, int x2, int y2)
{
    // Without this return a line of no length would enter the first branch below, have its end
    // moved by one pixel and become visible.
    if (x1 == x2 && y1 == y2)
        return;
    // The end moves one pixel back towards the start: 0 to 10 is drawn as 0 to 9, and 10 to 0 as
    // 10 to 1. Slanted lines keep their end.
    if (y1 == y2)
        x2 += x2 > x1 ? -1 : 1;
    else if (x1 == x2)
        y2 += y2 > y1 ? -1 : 1;
    p.drawLine(x1, y1, x2, y2);
}

QFont RulerFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    // Where the named family is not installed, the hint steers Qt's font matching towards a
    // monospaced face.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    // At 11 pixels a smoothed figure is 7 rows of grey whose top row nearly vanishes: an
    // 8 reads as a 5 or a 6. Drawn whole in black, as a small screen face is, each figure
    // keeps all its rows.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The points of one contour in logical doubles, as a walk of pieces: the start, then for
// every point either an on-curve end or a quadratic control with its end.
struct Contour {
    int first = 0;
    int last = 0;       // inclusive
    // False only for points at the end of the array that no last-point flag closes.
    bool closed = true;
};

// Cuts the array after each point flagged as last. With flags at 2 and 5 in seven points the
// result is 0 to 2 and 3 to 5, both closed, and 6 to 6, open. An empty array gives no contours.
std::vector<Contour> SplitContours(const std::vector<COutlinePoint> &points)
{
    std::vector<Contour> contours;
    int start = 0;
    for (int i = 0; i < int(points.size()); ++i) {
        // The end-of-array test catches a trailing contour without a flag, so every point lands in
        // exactly one contour and only the final one can be open.
        if (points[i].IsLast() || i + 1 == int(points.size())) {
            contours.push_back({start, i, points[i].IsLast()});
            start = i + 1;
        }
    }
    return contours;
}

} // namespace

// Takes the mapping from the view's own zoom and position. state.view is dereferenced here, so it
// must be set before construction.
COutlinePainter::COutlinePainter(const COutlinePaintState &state) : COutlinePainter(state, state.view->Mapping(state.metrics))
{
}

// Keeps references to the state and to the view it points at, so both must outlive the painter.
// The mapping is copied.
COutlinePainter::COutlinePainter(const COutlinePaintState &state, const CViewMapping &mapping)
    : m_state(state), m_view(*state.view), m_map(mapping)
{
    m_nAdvance = state.metrics.advanceWidth;
    // The width of the red em box, and the edge from which DrawMetricLines measures the right body
    // line.
    m_nBoxWidth = state.metrics.emBoxWidth ? state.metrics.unitsPerEm : m_nAdvance;
}

// The steps grow as the scale shrinks, so that ticks do not run together: at each of the three
// thresholds they stand 5 pixels apart (10 x 0.5, 20 x 0.25, 100 x 0.05). In every set, medium is
// a multiple of step and label a multiple of medium, which DrawRulers needs to pick tick lengths
// by remainder.
COutlinePainter::RulerSteps COutlinePainter::RulerStepsFor(double scale)
{
    if (scale >= 0.5)
        return {10, 50, 100};
    if (scale >= 0.25)
        return {20, 100, 200};
    if (scale >= 0.05)
        return {100, 500, 1000};
    return {1000, 5000, 10000};
}

// The fill goes first over the whole covered area and the outline is then drawn over its border. A
// null pen or brush leaves that part out, and an empty rectangle draws nothing.
void COutlinePainter::DrawGdiRect(QPainter &p, const QRect &covered, const QColor *pen, const QColor *brush)
{
    if (covered.isEmpty())
        return;
    if (brush)
        p.fillRect(covered, *brush);
    if (pen) {
        p.setPen(CosmeticPen(pen->rgb()));
        p.setBrush(Qt::NoBrush);
        // Under a one-pixel pen drawRect covers one column and one row more than the size it is
        // given, hence the 1 taken off: a 6-wide rectangle at 97 has its outline on 97 and 102.
        p.drawRect(covered.x(), covered.y(), covered.width() - 1, covered.height() - 1);
    }
}

void COutlinePainter::DrawPointMark(QPainter &p, QPoint d, QRgb color, bool selected)
{
    const QColor c = QColor::fromRgb(color);
    // Six pixels cannot be centred on one, so the mark reaches 3 pixels left and up but 2 right
    // and down: a point at 100 covers 97 to 102.
    DrawGdiRect(p, QRect(d.x() - 3, d.y() - 3, 6, 6), &c, selected ? &c : nullptr);
}

// The order of the calls is the stacking order: the outline covers the grid and guides, and the
// rulers cover whatever runs beneath their bands. Pixels outside clip keep what they had, which
// lets a small change be repainted on its own.
void COutlinePainter::Paint(QImage &image, const QRect &clip) const
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(clip);
    p.fillRect(clip, Qt::white);
    // Without a record, with no glyph shown, or for glyph index 0, the frame stays plain white,
    // without even rulers.
    if (!m_state.record || !m_state.metrics.glyphShown || m_state.record->m_charData.m_wGlyphIndex == 0)
        return;
    if (m_view.m_bShowWallpaper && m_state.wallpaper && !m_state.wallpaper->isNull())
        DrawWallpaper(p);
    if (m_view.m_bShowTemplate)
        DrawTemplateGlyph(p);
    if (m_view.m_bShowGrid)
        DrawGrid(p);
    if (m_view.m_bShowGuides)
        DrawGuideLines(p);
    DrawMetricLines(p);
    DrawOutline(p);
    if (m_state.record->m_bBoxShown)
        DrawSelectionHandles(p);
    if (m_view.m_bShowPointNumbers)
        DrawPointNumbers(p);
    if (m_view.m_bShowRulers)
        DrawRulers(p);
}

// Finds the picture's top y and its size in logical units; h is negative because the picture hangs
// down from y. All three modes start at the origin line and end at the descent line, and an
// unknown mode draws nothing.
void COutlinePainter::DrawWallpaper(QPainter &p) const
{
    const QImage &image = *m_state.wallpaper;
    const double s = m_map.scale;
    const double asc = m_state.metrics.ascent, desc = m_state.metrics.descent;
    const double wb = image.width(), hb = image.height();
    double y = 0, w = 0, h = 0;
    switch (m_view.m_nWallpaperFitMode) {
    // Stretches the picture to the advance width and to the full height from ascent to descent,
    // ignoring its proportions.
    case 0:
        y = asc * s - 1, w = m_nAdvance * s, h = -(asc + desc) * s;
        break;
    case 1: {
        // Font units per image pixel, chosen so that the width fills the advance. The height
        // follows in proportion: a 500 x 1000 picture with an advance of 1000 gets g = 2 and
        // stands 2000 units high.
        const double g = m_nAdvance / wb;
        y = (hb * g - desc) * s - 1, w = m_nAdvance * s, h = -hb * s * g;
        break;
    }
    // One image pixel per font unit, with the bottom on the descent line.
    case 2:
        y = (hb - desc) * s - 1, w = wb * s, h = -hb * s;
        break;
    default:
        return;
    }
    const QPoint topLeft = Dev(0, Trunc(y));
    const QRect target(topLeft.x(), topLeft.y(), Trunc(w), -Trunc(h));
    // At a small scale the truncated width or height can be 0, and then there is nothing to draw.
    if (target.width() > 0 && target.height() > 0)
        p.drawImage(target, image);
}

void COutlinePainter::DrawTemplateGlyph(QPainter &p) const
{
    if (!m_state.templatePoints || m_state.templateUnitsPerEm <= 0)
        return;
    // The template face is drawn an em high as text is, its cell's top on the ascent line:
    // where the two faces' ascents differ, its baseline is not the character's.
    const double unitScale = m_state.metrics.unitsPerEm * m_map.scale / m_state.templateUnitsPerEm;
    // The template's baseline relative to the character's, in pixels upwards. With an ascent of
    // 800, an em of 1000 and scale 0.5, a template em of 2000 gives unitScale 0.25; a cell ascent
    // of 1800 then gives 400 - 450 = -50, a baseline 50 pixels lower.
    const double baseline = m_state.metrics.ascent * m_map.scale - m_state.templateCellAscent * unitScale;
    p.save();
    // The painter's translation counts downwards in device pixels, hence the minus sign.
    // DrawContours knows nothing of the shift, so the restore below must follow the fill.
    p.translate(0, -Trunc(baseline));
    FillOutline(p, *m_state.templatePoints, unitScale, kTemplateColor);
    p.restore();
}

void COutlinePainter::FillOutline(QPainter &p, const std::vector<COutlinePoint> &points, double unitScale, QRgb color) const
{
    // Passing the colour's address selects the solid mode, in which the filled argument is not
    // looked at.
    DrawContours(p, points, unitScale, true, &color);
}

void COutlinePainter::DrawGrid(QPainter &p) const
{
    const int g = m_state.gridSize;
    const double s = m_map.scale;
    // A step of 0 would keep k * g at 0 and the loops below might never end; a scale of 0 would be
    // a divisor.
    if (g < 1 || s <= 0)
        return;
    p.setPen(CosmeticPen(kGridColor));
    const auto client = m_map.ClientToLogical(m_view.m_nClientWidth, m_view.m_nClientHeight);
    const int x0 = 0, x1 = m_view.m_nClientWidth, y0 = 0, y1 = m_view.m_nClientHeight;
    auto horizontal = [&](long long k) {
        // Each line's place is worked out from k afresh, so truncation errors do not add up across
        // the grid.
        const int y = Dev(0, Trunc(k * g * s)).y();
        GdiLine(p, x0, y, x1, y);
    };
    auto vertical = [&](long long k) {
        const int x = Dev(Trunc(k * g * s), 0).x();
        GdiLine(p, x, y0, x, y1);
    };
    const double top = client.top / s, bottom = client.bottom / s;
    // One loop counts up from 0 and the next down from -1, so no line is drawn twice. The inner
    // test skips lines beyond the opposite edge when the origin is out of view. With g = 100,
    // bottom -250 and top 310, this loop draws 0 to 300 and the next draws -100 and -200.
    for (long long k = 0; k * g < top; ++k)
        if (k * g > bottom)
            horizontal(k);
    for (long long k = -1; k * g > bottom; --k)
        if (k * g < top)
            horizontal(k);
    const double left = client.left / s, right = client.right / s;
    for (long long k = 0; k * g < right; ++k)
        if (k * g > left)
            vertical(k);
    for (long long k = -1; k * g > left; --k)
        if (k * g < right)
            vertical(k);
}

void COutlinePainter::DrawGuideLines(QPainter &p) const
{
    const int r = m_view.m_bShowRulers ? CKalmioViewState::kRulerSize : 0;
    p.save();
    // Keeps guides off the ruler bands. Intersecting, not replacing, leaves the clip set by Paint
    // in force.
    p.setClipRect(QRect(r, r, m_view.m_nClientWidth - r, m_view.m_nClientHeight - r), Qt::IntersectClip);
    p.setPen(CosmeticPen(0xFF0000FF, Qt::DotLine));
    const QPoint tl = m_map.DeviceToLogical(r, r);
    const QPoint br = m_map.DeviceToLogical(m_view.m_nClientWidth, m_view.m_nClientHeight);
    const double left = tl.x(), top = tl.y(), right = br.x(), bottom = br.y();
    auto line = [&](double x1, double y1, double x2, double y2) {
        const QPoint a = Dev(Trunc(x1), Trunc(y1)), b = Dev(Trunc(x2), Trunc(y2));
        p.drawLine(a, b);
    };
    // The offset is where the guide crosses the vertical axis, and a positive angle rises to the
    // right: offset 100 at scale 0.5 and 45 degrees has height 50 at x = 0 and 250 at x = 200. The
    // line is cut at the view's left and right edges.
    auto horizontal = [&](const CGuideLine &g) {
        const double t = std::tan(g.m_dAngle * std::numbers::pi / 180), d = g.m_nOffset * m_map.scale;
        line(left, d + t * left, right, d + t * right);
    };
    // The offset is where the guide crosses the baseline. The minus sign makes a positive angle
    // turn the same way as for horizontal guides, so the top leans left.
    auto vertical = [&](const CGuideLine &g) {
        const double t = std::tan(g.m_dAngle * std::numbers::pi / 180), d = g.m_nOffset * m_map.scale;
        line(d - t * top, top, d - t * bottom, bottom);
    };
    for (const CGuideLine &g : m_view.m_aHorzGuides)
        horizontal(g);
    // The guide being dragged is drawn in addition to the stored ones.
    if (m_view.m_bDragHorzGuide)
        horizontal(m_view.m_dragHorzGuide);
    for (const CGuideLine &g : m_view.m_aVertGuides)
        vertical(g);
    if (m_view.m_bDragVertGuide)
        vertical(m_view.m_dragVertGuide);
    p.restore();
}

void COutlinePainter::DrawMetricLines(QPainter &p) const
{
    const CCharData &c = m_state.record->m_charData;
    const double s = m_map.scale;
    const int cw = m_view.m_nClientWidth, ch = m_view.m_nClientHeight;
    auto hline = [&](int ly) { const int y = Dev(0, ly).y(); GdiLine(p, 0, y, cw, y); };
    auto vline = [&](int lx) { const int x = Dev(lx, 0).x(); GdiLine(p, x, 0, x, ch); };

    p.setPen(CosmeticPen(0xFF000080, Qt::DotLine));
    hline(0);
    // During a drag of the origin only this line follows; the outline and the other lines keep
    // their places.
    vline(m_view.m_bDragOrigin ? Trunc(m_view.m_nDragOriginPos * s) : 0);

    p.setPen(CosmeticPen(0xFF008000));
    if (c.m_bVertMetrics) {
        if (!c.m_bLockTopBottom) {
            hline(Trunc(c.m_nTopLine * s));
            // The bottom line is stored as a distance below the baseline, so its sign is turned
            // for the upward axis.
            hline(Trunc(-c.m_nBottomLine * s));
        }
        if (!c.m_bLockCenter)
            vline(Trunc(c.m_nVertCenter * s));
    }
    if (!c.m_bLockWidth)
        vline(Trunc(m_nAdvance * s));

    const double asc = m_state.metrics.ascent, desc = m_state.metrics.descent;
    const QColor red = QColor::fromRgb(kEmBoxColor);
    // A rectangle stops one pixel short of its right and bottom edges, so both are pushed out by
    // one: a width of 1000 at scale 0.5 is passed as 501.
    DrawGdiRect(p, m_map.LogicalRectToDevice(0, Trunc(-desc * s) - 1, Trunc(m_nBoxWidth * s) + 1, Trunc(asc * s)),
                &red, nullptr);

    // The offsets run inwards from the sides of the em box, so a positive value shrinks the body.
    // With an ascent of 800 and a top offset of 50, the top line stands at 750.
    const auto &[l, r, t, b] = m_state.boundingBoxOffset;
    p.setPen(CosmeticPen(0xFF0000FF));
    const int top = Trunc((asc - t) * s), bottom = Trunc((b - desc) * s);
    const int left = Trunc(l * s), right = Trunc((m_nBoxWidth - r) * s);
    auto seg = [&](int x1, int y1, int x2, int y2) { const QPoint a = Dev(x1, y1), e = Dev(x2, y2); GdiLine(p, a.x(), a.y(), e.x(), e.y()); };
    // A zero offset would lie on the red box itself, so it is not drawn. GdiLine leaves out the
    // last pixel, so each end is passed one further (lower is minus 1, right is plus 1) to include
    // the corner.
    if (l != 0)
        seg(left, top, left, bottom - 1);
    if (r != 0)
        seg(right, top, right, bottom - 1);
    if (t != 0)
        seg(left, top, right + 1, top);
    if (b != 0)
        seg(left, bottom, right + 1, bottom);
}

// The point walk of both renderings: contour by contour, an on-curve point ends a line,
// an off-curve point P a quadratic piece from the previous end over P to E, where E is
// the next point when that is on-curve, else the midpoint. A contour that starts with an
// off-curve point starts at its last point, or at the midpoint of its last and first.
// Above zoom 2 the pieces are cubic Beziers (controls rounded, end truncated); at 2 and
// below they are flattened into 20 or 40 steps. Closed contours are filled by the
// winding rule; an open last contour is only stroked, and never closed.
void COutlinePainter::DrawContours(QPainter &p, const std::vector<COutlinePoint> &points,
                                   double unitScale, bool filled, const QRgb *solid) const
{
    // A solid colour takes curves at any zoom; otherwise the zoom decides.
    const bool curves = solid || UsesCurves(m_view.m_dZoom);
    const int steps = FlattenSteps(m_view.m_dZoom);
    auto at = [&](int i) { return CDblPoint{points[i].x * unitScale, points[i].y * unitScale}; };
    auto dev = [&](double x, double y) { return QPointF(Dev(Trunc(x), Trunc(y))); };
    auto devRound = [&](double x, double y) { return QPointF(Dev(RoundAway(x), RoundAway(y))); };
    auto mid = [](CDblPoint a, CDblPoint b) { return CDblPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };

    QPainterPath closedPath;
    closedPath.setFillRule(Qt::WindingFill);
    std::vector<QPolygonF> closedPolys;
    QPainterPath openPath;
    QPolygonF openPoly;

    for (const Contour &c : SplitContours(points)) {
        const bool open = !c.closed;
        QPainterPath path;
        // The walk feeds both forms, but each curved piece goes only into the one that curves
        // selects. The other form lacks those pieces and must not be drawn.
        QPolygonF poly;
        CDblPoint start = at(c.first);
        // An open contour has no tie back from its last point to its first, so it starts at its
        // first point even when that is off-curve.
        if (!points[c.first].IsOnCurve() && c.closed)
            start = points[c.last].IsOnCurve() ? at(c.last) : mid(at(c.last), at(c.first));
        path.moveTo(dev(start.x, start.y));
        poly << dev(start.x, start.y);
        CDblPoint prev = start;
        // An on-curve first point is already the start; an off-curve one still has its own piece
        // to draw.
        const int firstPiece = points[c.first].IsOnCurve() ? c.first + 1 : c.first;
        // A closed contour whose start is its own last on-curve point stops before it.
        const int lastPiece = (!points[c.first].IsOnCurve() && points[c.last].IsOnCurve() && c.closed) ? c.last - 1 : c.last;
        for (int i = firstPiece; i <= lastPiece; ++i) {
            const CDblPoint pt = at(i);
            if (points[i].IsOnCurve()) {
                path.lineTo(dev(pt.x, pt.y));
                poly << dev(pt.x, pt.y);
                prev = pt;
                continue;
            }
            int next;
            if (i == c.last) {
                if (open)
                    break;  // a trailing control point of a contour still being drawn
                next = c.first;
            } else {
                next = i + 1;
            }
            // Two controls in a row imply an on-curve point halfway. On (0,0), off (50,100), off
            // (150,100), on (200,0) gives one piece ending at (100,100) and a second from there to
            // (200,0).
            const CDblPoint e = points[next].IsOnCurve() ? at(next) : mid(pt, at(next));
            // When the last control wraps round to an off-curve first point, the piece ends on the
            // very midpoint the contour started from, so the ends meet exactly.
            const CDblPoint end = (next == c.first && !points[c.first].IsOnCurve()) ? start : e;
            if (curves) {
                // The same curve raised to a cubic: each control lies two thirds of the way from
                // an end to the quadratic control. For x values 0, 30 and 90 the controls are 20
                // and 50.
                path.cubicTo(devRound((2 * pt.x + prev.x) / 3, (2 * pt.y + prev.y) / 3),
                             devRound((2 * pt.x + end.x) / 3, (2 * pt.y + end.y) / 3), dev(end.x, end.y));
            } else {
                std::vector<CDblPoint> flat(size_t(steps) + 1);
                FlattenQuadBezier(prev, pt, end, steps, flat.data());
                // Step 0 is the previous end, which poly already holds.
                for (int k = 1; k <= steps; ++k)
                    poly << devRound(flat[k].x, flat[k].y);
            }
            prev = end;
        }
        // One path and one polygon are enough here, because SplitContours yields at most one open
        // contour.
        if (open) {
            openPath = path;
            openPoly = poly;
        } else {
            path.closeSubpath();
            closedPath.addPath(path);
            // drawPolyline does not close a shape by itself, so the start is repeated at the end.
            poly << dev(start.x, start.y);
            closedPolys.push_back(poly);
        }
    }

    p.save();
    // Only closed contours are painted in this mode, and the early return keeps an open one out.
    if (solid) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(*solid));
        p.drawPath(closedPath);
        p.restore();
        return;
    }
    const QPen edge = filled ? CosmeticPen(kFillEdgeColor) : CosmeticPen(0xFF000000);
    p.setPen(edge);
    p.setBrush(filled ? QBrush(QColor::fromRgb(kFillColor)) : QBrush(Qt::NoBrush));
    if (curves) {
        p.drawPath(closedPath);
        if (!openPath.isEmpty()) {
            p.setPen(CosmeticPen(0xFF000000));
            p.setBrush(Qt::NoBrush);
            p.drawPath(openPath);
        }
    } else {
        if (filled) {
            // All contours go into one path so that the winding rule sees them together and a
            // counter running the other way stays a hole. Filled one by one, the holes would be
            // painted over.
            QPainterPath polys;
            polys.setFillRule(Qt::WindingFill);
            for (const QPolygonF &poly : closedPolys)
                polys.addPolygon(poly);
            p.drawPath(polys);
        } else {
            for (const QPolygonF &poly : closedPolys)
                p.drawPolyline(poly);
        }
        if (openPoly.size() > 1)
            p.drawPolyline(openPoly);
    }
    p.restore();
}

void COutlinePainter::DrawOutline(QPainter &p) const
{
    const std::vector<COutlinePoint> &points = m_state.record->m_charData.m_aPoints;
    DrawContours(p, points, m_map.scale, m_view.m_bFilled, nullptr);
    if (!m_view.m_bShowPoints)
        return;
    // The marks follow the outline so that its fill does not cover them.
    for (const COutlinePoint &pt : points)
        DrawPointMark(p, m_map.FontToDevice(pt.x, pt.y), pt.IsOnCurve() ? kOnCurveColor : kOffCurveColor,
                      pt.IsSelected());
}

namespace {

// The handle icons are simple drawn pictograms in 32 x 32 cells.
enum class HandleIcon { Rotate, SlantVert, SlantHorz, Centre };

// cell is the top left corner of the 32 x 32 cell, and every stroke is placed from its middle.
void DrawHandleIcon(QPainter &p, QPoint cell, HandleIcon icon)
{
    p.save();
    p.setPen(CosmeticPen(0xFF000000));
    p.setBrush(Qt::NoBrush);
    const QPoint c = cell + QPoint(16, 16);
    switch (icon) {
    case HandleIcon::Rotate:
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the
        // arc starts at 30 degrees and sweeps 240. The short stroke below begins near its
        // 30-degree end.
        p.drawArc(QRect(c.x() - 6, c.y() - 6, 12, 12), 30 * 16, 240 * 16);
        p.drawLine(c + QPoint(5, -3), c + QPoint(7, -7));
        break;
    case HandleIcon::SlantVert:
        p.drawLine(c + QPoint(-3, -6), c + QPoint(-3, 6));
        p.drawLine(c + QPoint(3, -4), c + QPoint(3, 8));
        break;
    case HandleIcon::SlantHorz:
        p.drawLine(c + QPoint(-6, -3), c + QPoint(6, -3));
        p.drawLine(c + QPoint(-4, 3), c + QPoint(8, 3));
        break;
    case HandleIcon::Centre:
        p.drawEllipse(QRect(c.x() - 4, c.y() - 4, 8, 8));
        p.drawLine(c + QPoint(-7, 0), c + QPoint(7, 0));
        p.drawLine(c + QPoint(0, -7), c + QPoint(0, 7));
        break;
    }
    p.restore();
}

} // namespace

void COutlinePainter::DrawSelectionHandles(QPainter &p) const
{
    const auto &box = m_state.record->m_rcSelBox;
    // The box may have been dragged in any direction, so its corners are sorted first. Font y
    // grows upwards, which makes the top the larger value.
    const int l = std::min(box.x1, box.x2), r = std::max(box.x1, box.x2);
    const int t = std::max(box.y1, box.y2), b = std::min(box.y1, box.y2);
    const int mx = (l + r) / 2, my = (t + b) / 2;
    auto dev = [&](int x, int y) { return m_map.FontToDevice(x, y); };
    // While the mouse is captured the handles and their icons stay hidden; only the centre mark is
    // drawn.
    if (!m_view.m_bMouseCaptured) {
        const QColor black(Qt::black);
        for (const QPoint &h : {dev(l, t), dev(l, b), dev(r, t), dev(r, b), dev(mx, t), dev(mx, b), dev(l, my), dev(r, my)})
            DrawGdiRect(p, QRect(h.x() - 2, h.y() - 2, 4, 4), &black, &black);
        // The icon's middle is 16 pixels into its cell, so an offset of 22 puts it 6 pixels before
        // the handle and an offset of 10 puts it 6 pixels past it. Each icon thus sits just
        // outside the box; 16 centres it along a side.
        DrawHandleIcon(p, dev(l, t) - QPoint(22, 22), HandleIcon::Rotate);
        DrawHandleIcon(p, dev(r, t) - QPoint(10, 22), HandleIcon::Rotate);
        DrawHandleIcon(p, dev(r, b) - QPoint(10, 10), HandleIcon::Rotate);
        DrawHandleIcon(p, dev(l, b) - QPoint(22, 10), HandleIcon::Rotate);
        DrawHandleIcon(p, dev(r, my) - QPoint(10, 16), HandleIcon::SlantVert);
        DrawHandleIcon(p, dev(mx, b) - QPoint(16, 10), HandleIcon::SlantHorz);
        DrawHandleIcon(p, dev(l, my) - QPoint(22, 16), HandleIcon::SlantVert);
        DrawHandleIcon(p, dev(mx, t) - QPoint(16, 22), HandleIcon::SlantHorz);
    }
    const auto &centre = m_state.record->m_ptXformCenter;
    DrawHandleIcon(p, dev(centre.x, centre.y) - QPoint(16, 16), HandleIcon::Centre);
}

void COutlinePainter::DrawPointNumbers(QPainter &p) const
{
    p.save();
    p.setPen(QColor::fromRgb(0xFF808080));
    const QFontMetrics fm(p.font());
    int i = 1;
    for (const COutlinePoint &pt : m_state.record->m_charData.m_aPoints) {
        const QPoint d = m_map.FontToDevice(pt.x, pt.y);
        // drawText takes the baseline, so adding the ascent puts the number below and to the right
        // of its point. Counting starts at 1 and runs on across contours.
        p.drawText(d.x(), d.y() + fm.ascent(), QString::number(i++));
    }
    p.restore();
}

void COutlinePainter::DrawRulers(QPainter &p) const
{
    constexpr int band = CKalmioViewState::kRulerSize;
    const int cw = m_view.m_nClientWidth, ch = m_view.m_nClientHeight;
    const double s = m_map.scale;
    if (s <= 0)
        return;
    p.save();
    const QColor black(Qt::black), face = QColor::fromRgb(kRulerFaceColor);
    DrawGdiRect(p, QRect(0, 0, cw, band), &black, &face);
    DrawGdiRect(p, QRect(0, 0, band, ch), &black, &face);

    const RulerSteps steps = RulerStepsFor(s);
    // Where a tick begins; all of them run to the band's inner edge, so a smaller start means a
    // longer tick. The label test must come first, because a label value also passes the medium
    // test.
    auto startOf = [&](long long w) { return w % steps.label == 0 ? 6 : w % steps.medium == 0 ? 10 : 14; };
    const auto client = m_map.ClientToLogical(cw, ch);
    const QFont font = RulerFont();
    p.setFont(font);
    const QFontMetrics fm(font);

    // Integer division cuts towards zero: with step 10, -37 gives -30, the first tick in view,
    // while 37 gives 30, one just before the edge. No visible tick is missed.
    auto firstTick = [&](int logical) { long long w = Trunc(logical / s); return w / steps.step * steps.step; };
    // Two passes give an engraved look: black first, then white one pixel right and down, where
    // etched counts as 0 or 1. Labels belong to the black pass only.
    auto horizontalTicks = [&](bool etched) {
        for (long long w = firstTick(client.left); client.right / s > w; w += steps.step) {
            const int x = Dev(Trunc(w * s), 0).x();
            const int start = startOf(w);
            if (!etched && start == 6) {
                p.setPen(CosmeticPen(0xFF000000));
                p.drawText(x + 2, fm.ascent(), QString::number(w));
            }
            p.setPen(CosmeticPen(etched ? 0xFFFFFFFF : 0xFF000000));
            GdiLine(p, x + etched, start + etched, x + etched, band);
        }
    };
    horizontalTicks(false);
    horizontalTicks(true);

    auto verticalTicks = [&](bool etched) {
        p.setPen(CosmeticPen(etched ? 0xFFFFFFFF : 0xFF000000));
        for (long long w = firstTick(client.bottom); client.top / s > w; w += steps.step) {
            const int y = Dev(0, Trunc(w * s)).y();
            GdiLine(p, startOf(w) + etched, y + etched, band, y + etched);
        }
    };
    verticalTicks(false);
    verticalTicks(true);
    p.setPen(CosmeticPen(0xFF000000));
    for (long long w = firstTick(client.bottom); client.top / s > w; w += steps.step) {
        if (w % steps.label != 0)
            continue;
        // The horizontal ruler turned a quarter: the figures read upwards from the tick,
        // their tops at the band's outer edge, so the ticks that follow pass beside
        // them and the tick itself stays below them.
        const int y = Dev(0, Trunc(w * s)).y();
        p.save();
        p.translate(fm.ascent(), y);
        p.rotate(-90);
        p.drawText(0, 0, QString::number(w));
        p.restore();
    }

    p.setPen(CosmeticPen(0xFF000000));
    // Redraws the inner edges, since the white ticks run into them.
    GdiLine(p, 0, band - 1, cw, band - 1);
    GdiLine(p, band - 1, 0, band - 1, ch);
    // The corner comes after the ticks and labels, covering those of either ruler that ran into
    // it.
    DrawGdiRect(p, QRect(0, 0, band, band), &black, &face);

    // While a guide is pulled out of a ruler, that ruler shows inverted.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts each colour channel. The one-pixel inset leaves the band's border as
    // it was.
    if (m_view.m_bDragHorzGuide)
        p.fillRect(QRect(1, 1, cw - 2, band - 2), Qt::white);
    if (m_view.m_bDragVertGuide)
        p.fillRect(QRect(1, 1, band - 2, ch - 2), Qt::white);
    p.restore();
}

// ---- Feedback shapes --------------------------------------------------------------------

QRect COutlinePainter::Spanning(QPoint a, QPoint b)
{
    // QRect::normalized() moves the edges of a rectangle given right to left by a pixel.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void COutlinePainter::DrawRectOutline(QPainter &p, QPoint a, QPoint b)
{
    const QRect r = Spanning(a, b);
    // In a rectangle one pixel thin the polygon would run there and back over the same pixels, and
    // an inverting mode would undo itself. A single line touches each pixel once.
    if (r.width() == 1 || r.height() == 1) {
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    // One closed polygon: the stroker draws the shared corners once.
    p.drawPolygon(QPolygon({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}));
}

namespace {

// Prepares an inverting shape: the pen's colour does not matter under NOT.
void InvertingPen(QPainter &p)
{
    p.setPen(CosmeticPen(0xFF000000));
    p.setBrush(Qt::NoBrush);
    // Inverting twice gives the old pixels back, so repeating the same shape removes it.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
}

} // namespace

void COutlinePainter::DrawRectBand(QPainter &p, QPoint a, QPoint b)
{
    p.save();
    InvertingPen(p);
    DrawRectOutline(p, a, b);
    p.restore();
}

void COutlinePainter::DrawEllipseBand(QPainter &p, QPoint a, QPoint b)
{
    p.save();
    InvertingPen(p);
    // The outline covers one pixel more than the given size each way. Corners at 10 and 20 span 11
    // pixels, and a width of 10 keeps the ellipse within them.
    p.drawEllipse(Spanning(a, b).adjusted(0, 0, -1, -1));
    p.restore();
}

void COutlinePainter::DrawLineBand(QPainter &p, QPoint a, QPoint b)
{
    p.save();
    InvertingPen(p);
    // One polyline: two line calls would invert their shared pixel twice.
    const QPoint line[] = {a, b};
    p.drawPolyline(line, 2);
    p.restore();
}

void COutlinePainter::DrawBoxStretchBand(QPainter &p) const
{
    DrawFontRectBand(p, m_state.record->m_rcSelBox);
}

void COutlinePainter::DrawFontRectBand(QPainter &p, const CGlyphEditState::Rect &band) const
{
    p.save();
    p.setPen(CosmeticPen(0xFF808080));
    p.setBrush(Qt::NoBrush);
    // Grey 0x80 flips the top bit of each channel: white 0xFF becomes 0x7F and black 0x00 becomes
    // 0x80, so the band shows on both. Drawing it again restores the pixels.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    DrawRectOutline(p, m_map.FontToDevice(band.x1, band.y1), m_map.FontToDevice(band.x2, band.y2));
    p.restore();
}

void COutlinePainter::DrawQuadBand(QPainter &p, const std::array<QPoint, 4> &corners) const
{
    QPolygon quad;
    // The corners are joined in array order, so they must go round the shape; otherwise its sides
    // would cross.
    for (const QPoint &c : corners)
        quad << m_map.FontToDevice(c.x(), c.y());
    p.save();
    // A black pen changes nothing under XOR: white inverts what it crosses.
    p.setPen(CosmeticPen(0xFFFFFFFF, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawPolygon(quad);
    p.restore();
}

void COutlinePainter::DrawPositionLines(QPainter &p, int x, int y) const
{
    const QPoint d = m_map.FontToDevice(x, y);
    p.save();
    // The lighter grey is the grid's own colour, so a darker one is used while the grid is shown.
    p.setPen(CosmeticPen(m_view.m_bShowGrid ? 0xFF808080 : 0xFFC0C0C0));
    GdiLine(p, 0, d.y(), m_view.m_nClientWidth, d.y());
    GdiLine(p, d.x(), 0, d.x(), m_view.m_nClientHeight);
    p.restore();
}

// Draws only the pieces whose shape depends on point d, taking positions from the record as they
// stand at the call. An index that names no point draws nothing.
void COutlinePainter::DrawPointDragCurve(QPainter &p, int d) const
{
    const std::vector<COutlinePoint> &pts = m_state.record->m_charData.m_aPoints;
    const int count = int(pts.size());
    if (d < 0 || d >= count)
        return;
    // The dragged point's contour; the point before its first is its last and back.
    int first = d, last = d;
    while (first > 0 && !pts[size_t(first)].IsFirst())
        --first;
    while (last < count - 1 && !pts[size_t(last)].IsLast())
        ++last;
    auto before = [&](int i) { return i == first ? last : i - 1; };
    auto after = [&](int i) { return i == last ? first : i + 1; };
    auto on = [&](int i) { return pts[size_t(i)].IsOnCurve(); };
    const double s = m_map.scale;
    auto at = [&](int i) { return CDblPoint{pts[size_t(i)].x * s, pts[size_t(i)].y * s}; };
    auto mid = [](CDblPoint a, CDblPoint b) { return CDblPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // This preview is a polyline at every zoom, so above 2, where DrawContours turns to Beziers,
    // it needs finer steps.
    const int steps = m_view.m_dZoom > 2.0 ? 80 : m_view.m_dZoom > 1.0 ? 40 : 20;

    QPolygon poly;
    auto add = [&](CDblPoint q) { poly << Dev(Trunc(q.x), Trunc(q.y)); };
    std::vector<CDblPoint> flat(size_t(steps) + 1);
    // Adds the start as well as the end of a piece, so callers need not place the first point
    // themselves.
    auto flatten = [&](CDblPoint a, CDblPoint control, CDblPoint b) {
        FlattenQuadBezier(a, control, b, steps, flat.data());
        for (const CDblPoint &q : flat)
            add(q);
    };
    // The end of the piece on the far side of an off-curve point: its neighbour when
    // that is on-curve, else their midpoint.
    auto endPast = [&](int offCurve, int neighbour) { return on(neighbour) ? at(neighbour) : mid(at(offCurve), at(neighbour)); };

    // An on-curve point shapes just the piece before it and the piece after it. An off-curve
    // neighbour makes that piece a curve, whose far end lies beyond that neighbour.
    if (on(d)) {
        const int a = before(d), b = after(d);
        if (on(a)) {
            add(at(a));
            add(at(d));
        } else {
            flatten(endPast(a, before(a)), at(a), at(d));
        }
        if (on(b))
            add(at(b));
        else
            flatten(at(d), at(b), endPast(b, after(b)));
    } else {
        // An off-curve point shapes its own piece, and also moves the midpoint it shares with an
        // off-curve neighbour. With the neighbour at 0, moving d from 100 to 120 shifts that joint
        // from 50 to 60, so the neighbour's piece has to be redrawn too.
        const int a = before(d), b = after(d);
        CDblPoint start = at(a);
        if (!on(a)) {
            start = mid(at(a), at(d));
            flatten(endPast(a, before(a)), at(a), start);
        }
        flatten(start, at(d), on(b) ? at(b) : mid(at(d), at(b)));
        if (!on(b))
            flatten(mid(at(d), at(b)), at(b), endPast(b, after(b)));
    }
    if (poly.size() < 2)
        return;
    p.save();
    p.setPen(CosmeticPen(0xFF000000, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(poly);
    p.restore();
}
