#include "views/ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <map>

namespace {

// The drawn pointers, each a 32 x 32 cell with its hot spot.
enum class Drawn { Pencil, Insert, Eraser, Zoom, VertAlign, HorzAlign, Centre, Rotate, SkewV, SkewH };

// An arrow head at tip pointing along (dx, dy).
QPainterPath Head(QPointF tip, double dx, double dy)
{
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(5 * ux - 3 * uy, 5 * uy + 3 * ux));
    head.lineTo(tip - QPointF(5 * ux + 3 * uy, 5 * uy - 3 * ux));
    head.closeSubpath();
    return head;
}

// A run of straight pieces through the points, closed back to the first when asked.
QPainterPath Poly(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p)
        path.lineTo(*p);
    if (closed)
        path.closeSubpath();
    return path;
}

struct Shape {
    QPainterPath lines;    // stroked
    QPainterPath solid;    // stroked and filled
    QPoint hotSpot;

    // A straight arrow from a to b, its head at b.
    void Arrow(QPointF a, QPointF b)
    {
        lines.addPath(Poly({a, b}));
        solid.addPath(Head(b, b.x() - a.x(), b.y() - a.y()));
    }
};

Shape ShapeOf(Drawn d)
{
    Shape s;
    s.hotSpot = QPoint(15, 15);
    switch (d) {
    case Drawn::Pencil:
        // A pencil lying from the top right to its point at the bottom left.
        s.lines = Poly({{2, 29}, {6, 19}, {22, 3}, {28, 9}, {12, 25}}, true);
        s.lines.addPath(Poly({{6, 19}, {12, 25}}));
        s.lines.addPath(Poly({{19, 6}, {25, 12}}));
        s.solid = Poly({{2, 29}, {3.5, 25}, {6, 27.5}}, true);
        s.hotSpot = QPoint(2, 29);
        break;
    case Drawn::Insert:
        // A pen nib with a plus beside it.
        s.lines = Poly({{2, 29}, {6, 17}, {14, 9}, {22, 17}, {14, 25}}, true);
        s.lines.addPath(Poly({{2, 29}, {10, 21}}));
        s.lines.addPath(Poly({{24, 2}, {24, 12}}));
        s.lines.addPath(Poly({{19, 7}, {29, 7}}));
        s.hotSpot = QPoint(2, 29);
        break;
    case Drawn::Eraser:
        // A block tilted to the left, rubbing with its lower corner.
        s.lines = Poly({{2, 22}, {18, 6}, {27, 15}, {11, 31}}, true);
        s.solid = Poly({{2, 22}, {8, 16}, {17, 25}, {11, 31}}, true);
        s.hotSpot = QPoint(4, 24);
        break;
    case Drawn::Zoom:
        s.lines.addEllipse(QPointF(12, 12), 9, 9);
        s.lines.addPath(Poly({{12, 7}, {12, 17}}));
        s.lines.addPath(Poly({{7, 12}, {17, 12}}));
        s.solid = Poly({{18, 20}, {20, 18}, {30, 28}, {28, 30}}, true);
        s.hotSpot = QPoint(12, 12);
        break;
    case Drawn::VertAlign:
        // Arrows from both sides onto a vertical line.
        s.lines = Poly({{15, 3}, {15, 28}});
        s.Arrow({2, 15}, {12, 15});
        s.Arrow({28, 15}, {18, 15});
        break;
    case Drawn::HorzAlign:
        s.lines = Poly({{3, 15}, {28, 15}});
        s.Arrow({15, 2}, {15, 12});
        s.Arrow({15, 28}, {15, 18});
        break;
    case Drawn::Centre:
        s.lines.addEllipse(QPointF(15, 15), 6, 6);
        s.lines.addPath(Poly({{15, 3}, {15, 27}}));
        s.lines.addPath(Poly({{3, 15}, {27, 15}}));
        break;
    case Drawn::Rotate: {
        // Three quarters of a circle ending in an arrow head.
        const QRectF circle(6, 6, 19, 19);
        s.lines.arcMoveTo(circle, 90);
        s.lines.arcTo(circle, 90, 270);
        s.solid = Head(QPointF(25, 14.5), 0, -1);   // at the arc's end, turning on
        break;
    }
    case Drawn::SkewV:
        // Up on one side, down on the other: the slant that lifts one side.
        s.Arrow({9, 26}, {9, 4});
        s.Arrow({21, 4}, {21, 26});
        break;
    case Drawn::SkewH:
        s.Arrow({26, 9}, {4, 9});
        s.Arrow({4, 21}, {26, 21});
        break;
    }
    return s;
}

QCursor Make(Drawn d)
{
    const Shape s = ShapeOf(d);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Lines on pixel centres stay one pixel wide and sharp.
    p.translate(0.5, 0.5);
    // A white rim under the black lines keeps the pointer visible on the black outline.
    for (const auto &[color, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{QColor(Qt::black), 1.0}}) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(s.lines);
        p.setBrush(color);
        p.drawPath(s.solid);
    }
    p.end();
    return QCursor(pixmap, s.hotSpot.x(), s.hotSpot.y());
}

QCursor DrawnCursor(Drawn d)
{
    static std::map<Drawn, QCursor> made;
    auto it = made.find(d);
    if (it == made.end())
        it = made.emplace(d, Make(d)).first;
    return it->second;
}

} // namespace

QCursor OutlineViewCursor(ViewCursor cursor, TransformZone zone)
{
    switch (cursor) {
    case ViewCursor::Drawing: return Qt::CrossCursor;
    case ViewCursor::VertAlign: return DrawnCursor(Drawn::VertAlign);
    case ViewCursor::HorzAlign: return DrawnCursor(Drawn::HorzAlign);
    case ViewCursor::Pencil: return DrawnCursor(Drawn::Pencil);
    case ViewCursor::Insert: return DrawnCursor(Drawn::Insert);
    case ViewCursor::Eraser: return DrawnCursor(Drawn::Eraser);
    case ViewCursor::Zoom: return DrawnCursor(Drawn::Zoom);
    case ViewCursor::Hand: return Qt::OpenHandCursor;
    case ViewCursor::HandGrabbing: return Qt::ClosedHandCursor;
    case ViewCursor::Default: return Qt::ArrowCursor;
    case ViewCursor::Zone: break;
    }
    switch (zone) {
    case TransformZone::Move: return Qt::SizeAllCursor;
    case TransformZone::Centre: return DrawnCursor(Drawn::Centre);
    case TransformZone::SizeNESW: return Qt::SizeBDiagCursor;
    case TransformZone::SizeNWSE: return Qt::SizeFDiagCursor;
    case TransformZone::SizeNS: return Qt::SizeVerCursor;
    case TransformZone::SizeWE: return Qt::SizeHorCursor;
    case TransformZone::Rotate: return DrawnCursor(Drawn::Rotate);
    case TransformZone::SkewH: return DrawnCursor(Drawn::SkewH);
    case TransformZone::SkewV: return DrawnCursor(Drawn::SkewV);
    case TransformZone::Arrow: break;
    }
    return Qt::ArrowCursor;
}
