/*
 * Draws the program's icons with vector code instead of loading image files. CommandIcon() looks
 * an id up in a table of painter functions, Render() runs the painter on a transparent pixmap, and
 * the finished icon is cached together with its disabled variant. The helpers draw single motifs
 * in 16 x 16 units, and painters lay them over one another, so a later call covers an earlier one.
 * Apart from Centring(), helpers leave the pen, brush or font they set in place, so a painter must
 * set its own before it draws directly. Pixmaps and the plain static cache tie all this to the GUI
 * thread.
 */
#include "app/CommandIcons.h"

#include "app/CommandIds.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

using namespace cmd;

namespace {

// Images are drawn on a 16 x 16 grid and rendered at twice that size.
constexpr int kScale = 2;

// A coloured tile with white text. The box starts at 1.5, so its one-unit pen covers 1 to 2, which
// is two whole pixels after scaling by kScale; the .5 coordinates in the other helpers give sharp
// edges in the same way.
void Tile(QPainter &p, QColor colour, const QString &text)
{
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    QFont font = p.font();
    // Text of two or more characters gets the smaller size so that it still fits the 14-unit box.
    font.setPixelSize(text.size() > 1 ? 7 : 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, text);
}

void Page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawPath(path);
    // These two strokes close off the cut corner between (9.5, 1.5) and (12.5, 4.5) so that it
    // looks folded over.
    p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
}

void Folder(QPainter &p)
{
    p.setPen(QColor(130, 100, 0));
    p.setBrush(QColor(250, 210, 80));
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {6, 4.5}, {7.5, 3}, {13.5, 3}, {13.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(255, 230, 130));
    // The lighter front flap shares the bottom edge at 13.5 with the back and must come second,
    // because it covers the back's lower part.
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 7}, {15, 7}, {13.5, 13.5}}));
}

void Disk(QPainter &p)
{
    p.setPen(QColor(20, 40, 110));
    p.setBrush(QColor(60, 90, 190));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4, 9, 8, 5.5));
}

// A curved arrow, to the right for redo and to the left for undo. The two forms mirror about x =
// 8, so each pair of x values adds up to 16, as 3 and 13 or 12 and 4 do; change both values of a
// pair together.
void Arrow(QPainter &p, bool redo)
{
    p.setPen(QPen(QColor(20, 90, 170), 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(redo ? 3 : 13, 12);
    arc.cubicTo(redo ? 2 : 14, 5, redo ? 9 : 7, 3, redo ? 12 : 4, 6);
    p.drawPath(arc);
    p.setBrush(QColor(20, 90, 170));
    // Without this the 1.8-unit pen of the arc would also outline the head and make it thicker.
    p.setPen(Qt::NoPen);
    if (redo)
        p.drawPolygon(QPolygonF({{14.5, 3}, {14.5, 9}, {9, 7}}));
    else
        p.drawPolygon(QPolygonF({{1.5, 3}, {1.5, 9}, {7, 7}}));
}

void Cross(QPainter &p)
{
    p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// A black square for a point on the curve, where OffPoint() draws a white circle for one off it.
// The sides are 4 units, and half the pen on each side makes 5, so points closer than that run
// together.
void OnPoint(QPainter &p, QPointF at)
{
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
}

void OffPoint(QPainter &p, QPointF at)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 2.2, 2.2);
}

// A green plus centred at (11, 12). It sets no brush, as lines need none, and leaves the upper
// left free for the point that the painters put at (6, 6).
void Plus(QPainter &p)
{
    p.setPen(QPen(QColor(0, 140, 0), 1.6));
    p.drawLine(QPointF(11, 9), QPointF(11, 15));
    p.drawLine(QPointF(8, 12), QPointF(14, 12));
}

// Draws nothing itself: it sets a thin dark pen and an empty brush for the shapes the caller draws
// next.
void Outline(QPainter &p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::NoBrush);
}

// The sign picks the mark in the lens: 1 draws both bars for a plus, -1 the level bar alone for a
// minus, and 0 leaves the lens empty.
void Magnifier(QPainter &p, int sign)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.4));
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(QColor(90, 60, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(Qt::black, 1.4));
    if (sign != 0)
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (sign > 0)
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// A shape style of the palettes: square or free, drawn clockwise or not, from a
// corner or from the centre.
void ShapeStyle(QPainter &p, bool ellipse, bool square, bool clockwise, bool fromCentre)
{
    Outline(p);
    // The square box is 10 by 10 and the free one 13 by 8; both are centred at (8, 8), so the
    // marks below can be placed from the box alone.
    const QRectF box = square ? QRectF(3, 3, 10, 10) : QRectF(1.5, 4, 13, 8);
    if (ellipse)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    const double y = box.top();
    // The red head sits on the top edge, where clockwise means to the right. For the square box y
    // is 3, so the clockwise tip lies at (12, 3) and the other at (4, 3).
    if (clockwise)
        p.drawPolygon(QPolygonF({{9, y - 2.5}, {12, y}, {9, y + 2.5}}));
    else
        p.drawPolygon(QPolygonF({{7, y - 2.5}, {4, y}, {7, y + 2.5}}));
    p.setBrush(QColor(0, 90, 200));
    // The blue dot marks the starting place. For an ellipse the corner dot lies off the curve, at
    // the corner of its bounding box.
    if (fromCentre)
        p.drawEllipse(box.center(), 1.5, 1.5);
    else
        p.drawEllipse(box.bottomRight(), 1.5, 1.5);
}

// A glyph cell: the em square in which a character is drawn.
void GlyphCell(QPainter &p, QRectF box)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DotLine));
    // The dotted line stands a quarter of the height above the bottom: a box from 1.5 to 12.5 is
    // 11 high, which puts it at 12.5 - 2.75 = 9.75. It stops one unit short of each side to keep
    // clear of the frame.
    const double base = box.bottom() - box.height() / 4;
    p.drawLine(QPointF(box.left() + 1, base), QPointF(box.right() - 1, base));
}

// A small capital A as a font's outline, its apex at the top of the box.
void LetterA(QPainter &p, QRectF box, QColor colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double mid = box.center().x();
    p.drawPolyline(QPolygonF({box.bottomLeft(), {mid, box.top()}, box.bottomRight()}));
    // At 0.62 of the height the legs are 0.19 of the width in from each side, so a bar inset by
    // 0.2 ends just about on them. Change the two factors together, or the bar will float or stick
    // out.
    const double bar = box.top() + box.height() * 0.62;
    p.drawLine(QPointF(box.left() + box.width() * 0.2, bar), QPointF(box.right() - box.width() * 0.2, bar));
}

// A badge in a corner: a coloured disc that marks what a command adds to its base image.
void Badge(QPainter &p, QPointF centre, QColor colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(centre, 3.6, 3.6);
}

// A badge with a white arrow, down for data coming in and to the right for data going out. The
// strokes reach 2 units from the centre and so stay within the disc's radius of 3.6.
void BadgeArrow(QPainter &p, QPointF centre, QColor colour, bool pointingIn)
{
    // The disc has to come first, since it would cover the arrow, and it also changes the pen that
    // is set next.
    Badge(p, centre, colour);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double x = centre.x(), y = centre.y();
    if (pointingIn) // downwards, into the image
    {
        p.drawLine(QPointF(x, y - 2), QPointF(x, y + 2));
        p.drawPolyline(QPolygonF({{x - 1.8, y + 0.3}, {x, y + 2}, {x + 1.8, y + 0.3}}));
    }
    else
    {
        p.drawLine(QPointF(x - 2, y), QPointF(x + 2, y));
        p.drawPolyline(QPolygonF({{x + 0.3, y - 1.8}, {x + 2, y}, {x + 0.3, y + 1.8}}));
    }
}

void InfoBadge(QPainter &p, QPointF centre)
{
    Badge(p, centre, QColor(30, 100, 200));
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
    // The round cap turns this single point into a dot 1.3 units across, the dot of the letter i;
    // the line below it is the stem.
    p.drawPoint(QPointF(centre.x(), centre.y() - 1.7));
    p.drawLine(QPointF(centre.x(), centre.y() - 0.2), QPointF(centre.x(), centre.y() + 2));
}

// A table of cells, as a character table or the rows of a CSV file.
void Table(QPainter &p, QRectF box, int columns, int rows, QColor header)
{
    p.setPen(QColor(70, 70, 70));
    p.setBrush(Qt::white);
    p.drawRect(box);
    // The header is filled half a unit inside the box to spare the frame, and before the grid so
    // that the lines stay on top. With 4 rows in a height of 10, it ends at 0.5 + 2 = 2.5 below
    // the top, right on the first line. rows is a divisor and must not be zero.
    p.fillRect(QRectF(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() / rows - 0.5), header);
    p.setPen(QColor(110, 110, 110));
    // Counting from 1 draws the inner lines only, so the darker frame is not painted over. The
    // width is floating point, so 11 * 1 / 3 gives 3.67 and not 3.
    for (int c = 1; c < columns; ++c)
    {
        const double x = box.left() + box.width() * c / columns;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    for (int r = 1; r < rows; ++r)
    {
        const double y = box.top() + box.height() * r / rows;
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
}

// A small framed window: the character window the navigation commands show a
// character in.
void CharWindow(QPainter &p)
{
    p.setPen(QColor(50, 70, 110));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // The title strip ends at y = 5.5; marks placed inside the window belong below that.
    p.fillRect(QRectF(2, 3, 12, 2.5), QColor(60, 110, 190));
}

// A solid arrow head for the next or previous character. It spans y from 7 to 12.5, under the
// title strip of CharWindow(), and the two directions mirror about x = 8.
void Triangle(QPainter &p, bool forward, QColor colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (forward)
        p.drawPolygon(QPolygonF({{6, 7}, {11, 9.75}, {6, 12.5}}));
    else
        p.drawPolygon(QPolygonF({{10, 7}, {5, 9.75}, {10, 12.5}}));
}

// Like Plus(), but centred at (13, 13), further into the corner, so that it covers less of the
// mark inside the window.
void NewWindowMark(QPainter &p)
{
    p.setPen(QPen(QColor(0, 140, 0), 1.6));
    p.drawLine(QPointF(13, 10), QPointF(13, 16));
    p.drawLine(QPointF(10, 13), QPointF(16, 13));
}

void Funnel(QPainter &p, QRectF box)
{
    p.setPen(QColor(110, 40, 70));
    p.setBrush(QColor(220, 110, 150));
    const double w = box.width(), h = box.height();
    // The points are fractions of the box, so the funnel works at 10 by 12 as well as 8 by 10. The
    // mouth narrows at 0.55 of the height to a stem between 0.4 and 0.6 of the width, whose left
    // side ends higher to give a slanted cut.
    p.drawPolygon(QPolygonF({box.topLeft(), box.topRight(), {box.left() + w * 0.6, box.top() + h * 0.55},
                             {box.left() + w * 0.6, box.bottom()}, {box.left() + w * 0.4, box.bottom() - h * 0.15},
                             {box.left() + w * 0.4, box.top() + h * 0.55}}));
}

void Wrench(QPainter &p)
{
    p.setPen(QPen(QColor(90, 90, 100), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 13), QPointF(9, 7));
    p.setPen(QPen(QColor(90, 90, 100), 1.2));
    p.setBrush(QColor(170, 170, 180));
    p.drawEllipse(QPointF(10.5, 5.5), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The jaw is a white wedge painted over the head from its centre outwards, not a hole, so it
    // stays white on any button colour.
    p.drawPolygon(QPolygonF({{10.5, 5.5}, {13, 1.5}, {15, 3.5}}));
}

// A number written in dark ink in the lower right, readable in either button state.
void Number(QPainter &p, const QString &text)
{
    QFont font = p.font();
    // Labels from 10 up take the smaller size, which keeps two digits inside the 11-unit box.
    font.setPixelSize(text.size() > 1 ? 7 : 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(5, 5, 11, 11), Qt::AlignRight | Qt::AlignBottom, text);
}

void QuestionMark(QPainter &p, QRectF box)
{
    QFont font = p.font();
    // The size follows the box height and is cut to a whole number; the box must be at least 1
    // unit high, because a font's pixel size has to be above zero.
    font.setPixelSize(static_cast<int>(box.height()));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 80, 170));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
}

void Scissors(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.3));
    p.drawLine(QPointF(5, 10), QPointF(11, 1.5));
    p.drawLine(QPointF(11, 10), QPointF(5, 1.5));
    p.setPen(QPen(QColor(190, 40, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

// A page of 8 by 10 units with its top left corner at the given point. The white fill hides what
// lies beneath, which is how two overlapping pages read as a copy.
void SmallPage(QPainter &p, QPointF at)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at.x(), at.y(), 8, 10));
    p.setPen(QColor(140, 140, 140));
    // Gives three text lines, at 3, 5 and 7 below the top; 9 is excluded, leaving a margin at the
    // bottom.
    for (double y = at.y() + 3; y < at.y() + 9; y += 2)
        p.drawLine(QPointF(at.x() + 2, y), QPointF(at.x() + 6, y));
}

// Three points on a dashed guide: the alignment commands.
void AlignedPoints(QPainter &p, bool vertical)
{
    p.setPen(QPen(QColor(0, 120, 220), 1.2, Qt::DashLine));
    if (vertical)
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
    else
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
    // The points come after the guide so that they cover it, and all of them keep 8 as their other
    // coordinate, the one at which the guide runs.
    for (double t : {3.0, 8.0, 13.0})
        OnPoint(p, vertical ? QPointF(8, t) : QPointF(t, 8));
}

// A glyph's black box centred between two edges, arrows showing the equal space; the
// top-and-bottom image is the same turned a quarter.
void Centring(QPainter &p, bool horizontal)
{
    // The turn below must not outlast this helper, or everything a painter drew afterwards would
    // be rotated too.
    p.save();
    if (!horizontal)
    {
        // Turns the picture about its centre. The painter applies the last call first: the centre
        // moves to the origin, the turn follows, then the move back. The point (1.5, 2) becomes
        // (-6.5, -6), then (6, -6.5), and ends at (14, 1.5), so the left edge becomes the top one.
        p.translate(8, 8);
        p.rotate(90);
        p.translate(-8, -8);
    }
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(QPointF(1.5, 2), QPointF(1.5, 14));
    p.drawLine(QPointF(14.5, 2), QPointF(14.5, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(6, 6, 4, 4));
    p.setPen(QPen(QColor(0, 120, 220), 1.1));
    p.drawLine(QPointF(2.5, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(13.5, 8));
    p.restore();
}

void Hand(QPainter &p)
{
    p.setPen(QColor(120, 80, 40));
    p.setBrush(QColor(250, 215, 170));
    // Four fingers of 2.5 units side by side run from 3.5 to 13.5, just the width of the palm. The
    // first and last start 1.5 lower, and the palm drawn next covers the lower ends of all four.
    for (int finger = 0; finger < 4; ++finger)
        p.drawRoundedRect(QRectF(3.5 + finger * 2.5, 2 + (finger == 0 || finger == 3 ? 1.5 : 0), 2.5, 8), 1.2, 1.2);
    p.drawRoundedRect(QRectF(3.5, 7, 10, 7.5), 2.5, 2.5);
    p.drawRoundedRect(QRectF(0.8, 7.5, 4, 2.4), 1.2, 1.2);
}

void Gear(QPainter &p)
{
    p.setPen(QColor(70, 70, 80));
    p.setBrush(QColor(170, 170, 185));
    QPolygonF teeth;
    // Sixteen points in steps of 22.5 degrees alternate between radius 7 and 5, which makes eight
    // teeth. Point 0 is (15, 8) and point 1 about (12.6, 9.9).
    for (int i = 0; i < 16; ++i)
    {
        const double angle = i * 3.14159265 / 8, r = (i % 2) ? 5 : 7;
        teeth << QPointF(8 + r * std::cos(angle), 8 + r * std::sin(angle));
    }
    p.drawPolygon(teeth);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2, 2);
}

using Painter = std::function<void(QPainter &)>;

// Builds the table from command id to painter. The painters run long after this function has
// returned, so they capture by value. An id without an entry gets an empty icon, and a second
// assignment to the same id would replace the first.
QHash<int, Painter> MakePainters()
{
    QHash<int, Painter> m;
    // Shared badge colours: green for what comes into the font, blue for what goes out and red for
    // stopping or removing. The run triangle uses the green as well.
    const QColor inward(0, 140, 60), outward(30, 100, 200), stop(200, 40, 40);

    // Standard toolbar
    m[ID_CREATE_GAIJI] = [](QPainter &p) { Tile(p, QColor(200, 60, 50), QStringLiteral("外")); };
    m[ID_FILE_NEW] = [](QPainter &p) { Page(p); };
    m[ID_FILE_OPEN] = [](QPainter &p) { Folder(p); };
    m[ID_OPEN_INSTALLED] = [](QPainter &p) {
        Page(p);
        LetterA(p, QRectF(5, 6, 6, 7), QColor(30, 60, 140));
    };
    m[ID_FILE_SAVE] = [](QPainter &p) { Disk(p); };
    m[ID_BATCH_COPY] = [outward](QPainter &p) {
        SmallPage(p, {1, 1});
        SmallPage(p, {7, 5});
        BadgeArrow(p, {5, 12}, outward, false);
    };
    m[ID_IMPORT_BITMAP] = [inward](QPainter &p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(1.5, 1.5, 11, 9));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({{1.5, 10.5}, {5, 5}, {8, 8}, {10, 6}, {12.5, 10.5}}));
        BadgeArrow(p, {12, 12}, inward, true);
    };
    m[ID_FILE_IMPORT_CSV] = [inward](QPainter &p) {
        Table(p, QRectF(1.5, 1.5, 11, 10), 3, 4, QColor(200, 230, 200));
        BadgeArrow(p, {12, 12}, inward, true);
    };
    m[ID_FILE_EXPORT_CSV] = [outward](QPainter &p) {
        Table(p, QRectF(1.5, 1.5, 11, 10), 3, 4, QColor(200, 215, 240));
        BadgeArrow(p, {12, 12}, outward, false);
    };
    m[ID_EDIT_UNDO] = [](QPainter &p) { Arrow(p, false); };
    m[ID_EDIT_REDO] = [](QPainter &p) { Arrow(p, true); };
    m[ID_EDIT_CUT] = [](QPainter &p) { Scissors(p); };
    m[ID_EDIT_COPY] = [](QPainter &p) {
        SmallPage(p, {1.5, 1.5});
        SmallPage(p, {6.5, 4.5});
    };
    m[ID_EDIT_PASTE] = [](QPainter &p) {
        p.setPen(QColor(100, 70, 30));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.5, 1.5);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(4, 1, 5, 3));
        SmallPage(p, {7, 5.5});
    };
    m[ID_EDIT_DELETE] = [](QPainter &p) { Cross(p); };
    m[ID_EDIT_IMPORT_CHAR] = [inward](QPainter &p) {
        GlyphCell(p, QRectF(1.5, 1.5, 11, 11));
        LetterA(p, QRectF(4, 3.5, 6, 6), Qt::black);
        BadgeArrow(p, {12, 12}, inward, true);
    };
    m[ID_EDIT_ADD_POINT] = [](QPainter &p) { OnPoint(p, {6, 6}); Plus(p); };
    m[ID_EDIT_DELETE_DUPLICATES] = [stop](QPainter &p) {
        Outline(p);
        p.drawPolyline(QPolygonF({{1.5, 12}, {7, 5}, {12.5, 12}}));
        // The two points are 2 units apart but 5 wide, so they merge into one broad mark; the red
        // bar beside them is a minus sign.
        OnPoint(p, {6, 5});
        OnPoint(p, {8, 5});
        p.setPen(QPen(stop, 1.6));
        p.drawLine(QPointF(10, 2.5), QPointF(15, 2.5));
    };
    m[ID_EDIT_DELETE_OVERLAP] = [](QPainter &p) {
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5.5, 5.5, 6, 6));
        p.setPen(QPen(Qt::black, 1.3));
        p.setBrush(QColor(220, 220, 220));
        // The outline of two merged squares, 2 to 9.5 and 6.5 to 14, which overlap by 3 units each
        // way. Its opaque fill hides most of the dotted square drawn before it, leaving traces in
        // the two notches.
        p.drawPolygon(QPolygonF({{2, 2}, {9.5, 2}, {9.5, 6.5}, {14, 6.5}, {14, 14}, {6.5, 14}, {6.5, 9.5}, {2, 9.5}}));
    };
    m[ID_EDIT_OPTIONS] = [](QPainter &p) { Gear(p); };
    m[ID_VIEW_OTHER_CHAR_NEW] = [](QPainter &p) {
        CharWindow(p);
        // The box is one unit further left than in the same-window image, to make room for the
        // plus.
        QuestionMark(p, QRectF(3, 5, 8, 8));
        NewWindowMark(p);
    };
    m[ID_VIEW_PREV_CHAR_NEW] = [](QPainter &p) { CharWindow(p); Triangle(p, false, QColor(120, 60, 170)); NewWindowMark(p); };
    m[ID_VIEW_NEXT_CHAR_NEW] = [](QPainter &p) { CharWindow(p); Triangle(p, true, QColor(120, 60, 170)); NewWindowMark(p); };
    m[ID_VIEW_OTHER_CHAR_SAME] = [](QPainter &p) { CharWindow(p); QuestionMark(p, QRectF(4, 5, 8, 8)); };
    m[ID_VIEW_PREV_CHAR_SAME] = [](QPainter &p) { CharWindow(p); Triangle(p, false, QColor(120, 60, 170)); };
    m[ID_VIEW_NEXT_CHAR_SAME] = [](QPainter &p) { CharWindow(p); Triangle(p, true, QColor(120, 60, 170)); };
    m[ID_CHARACTER_LIST] = [](QPainter &p) {
        Table(p, QRectF(1.5, 1.5, 13, 13), 4, 4, QColor(225, 225, 240));
        // Marks one cell as selected. Cells are 13 / 4 = 3.25 units wide, so this one falls in the
        // second column and the third row.
        p.fillRect(QRectF(5, 8.5, 3, 3), QColor(60, 110, 190));
    };
    m[ID_FONT_INFO] = [](QPainter &p) {
        Page(p);
        LetterA(p, QRectF(4.5, 5, 5, 6), QColor(30, 60, 140));
        InfoBadge(p, {11.5, 11.5});
    };
    m[ID_CHAR_INFO] = [](QPainter &p) {
        GlyphCell(p, QRectF(1.5, 1.5, 11, 11));
        p.setPen(QPen(QColor(0, 120, 220), 1));
        p.drawLine(QPointF(4, 2), QPointF(4, 12));
        p.drawLine(QPointF(10, 2), QPointF(10, 12));
        InfoBadge(p, {12, 12});
    };
    m[ID_RUN_MACRO] = [inward](QPainter &p) {
        SmallPage(p, {1.5, 1.5});
        p.setPen(Qt::NoPen);
        p.setBrush(inward);
        p.drawPolygon(QPolygonF({{8, 7}, {15, 11}, {8, 15}}));
    };
    m[ID_STOP_MACRO] = [stop](QPainter &p) {
        SmallPage(p, {1.5, 1.5});
        p.setPen(Qt::NoPen);
        p.setBrush(stop);
        p.drawRect(QRectF(8.5, 8.5, 6, 6));
    };
    m[ID_FONTS_FOLDER] = [](QPainter &p) {
        Folder(p);
        LetterA(p, QRectF(6, 8, 5, 4.5), QColor(120, 70, 0));
    };
    m[ID_CHARACTER_MAP] = [](QPainter &p) {
        // A white header colour leaves no visible header row. The letter goes in the middle cell,
        // which spans about 5.8 to 10.2 both ways.
        Table(p, QRectF(1.5, 1.5, 13, 13), 3, 3, Qt::white);
        LetterA(p, QRectF(7, 7, 3, 3.5), Qt::black);
    };
    m[ID_FILTER_SETTINGS] = [](QPainter &p) {
        Funnel(p, QRectF(1.5, 1.5, 10, 12));
        p.save();
        // Shrinks the gear into the lower right. Its centre at 8 moves to 7 + 8 * 0.55 = 11.4 and
        // its radius of 7 becomes 3.85, so it ends at 15.25, inside the grid.
        p.translate(7, 7);
        p.scale(0.55, 0.55);
        Gear(p);
        p.restore();
    };
    // The filter ids must be consecutive from ID_FILTER_FIRST. Labels count from 1, so i = 9 gives
    // ID_FILTER_FIRST + 9 the label 10; each painter keeps its own copy of the text.
    for (int i = 0; i < 15; ++i)
        m[ID_FILTER_FIRST + i] = [text = QString::number(i + 1)](QPainter &p) {
            Funnel(p, QRectF(1, 1, 8, 10));
            Number(p, text);
        };
    for (int i = 0; i < 3; ++i)
        m[ID_USER_TOOL_FIRST + i] = [text = QString::number(i + 1)](QPainter &p) {
            Wrench(p);
            Number(p, text);
        };
    m[ID_CONTEXT_HELP] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{1.5, 1.5}, {1.5, 11}, {4, 8.5}, {6, 12.5}, {7.5, 11.7}, {5.5, 7.8}, {8.5, 7.8}}));
        QuestionMark(p, QRectF(7, 2, 9, 11));
    };
    m[ID_HELP_FINDER] = [](QPainter &p) {
        p.setPen(QColor(30, 60, 120));
        p.setBrush(QColor(70, 120, 200));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        // The pale page starts at x = 4 and leaves a blue strip on the left as the spine of the
        // book.
        p.fillRect(QRectF(4, 2, 9, 12), QColor(245, 245, 250));
        QuestionMark(p, QRectF(4, 2, 9, 12));
    };

    // View toolbar
    m[ID_VIEW_ZOOM_IN] = [](QPainter &p) { Magnifier(p, 1); };
    m[ID_VIEW_ZOOM_OUT] = [](QPainter &p) { Magnifier(p, -1); };
    m[ID_VIEW_FIT_TO_WINDOW] = [](QPainter &p) {
        Outline(p);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        Magnifier(p, 0);
    };
    m[ID_VIEW_FILLED] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{3, 13}, {8, 2}, {13, 13}}));
    };
    m[ID_VIEW_CONTROL_POINTS] = [](QPainter &p) {
        Outline(p);
        p.drawPolyline(QPolygonF({{3, 12}, {8, 4}, {13, 12}}));
        // The marks follow the line so that the white circle covers the corner beneath it.
        OnPoint(p, {3, 12});
        OffPoint(p, {8, 4});
        OnPoint(p, {13, 12});
    };
    m[ID_VIEW_GUIDE_LINES] = [](QPainter &p) {
        p.setPen(QPen(QColor(0, 120, 220), 1.2, Qt::DashLine));
        p.drawLine(QPointF(5.5, 0.5), QPointF(5.5, 15.5));
        p.drawLine(QPointF(0.5, 10.5), QPointF(15.5, 10.5));
    };
    m[ID_VIEW_GRID] = [](QPainter &p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        // Runs through 2.5, 6.5, 10.5 and 14.5, giving four lines each way.
        for (double v = 2.5; v < 16; v += 4)
        {
            p.drawLine(QPointF(v, 1), QPointF(v, 15));
            p.drawLine(QPointF(1, v), QPointF(15, v));
        }
    };
    m[ID_VIEW_WALLPAPER] = [](QPainter &p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({{1.5, 13.5}, {6, 7}, {9, 10}, {11, 8}, {14.5, 13.5}}));
    };
    m[ID_VIEW_TEMPLATE_FONT] = [](QPainter &p) {
        GlyphCell(p, QRectF(1.5, 1.5, 13, 13));
        QFont font = p.font();
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(140, 140, 140));
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("字"));
    };

    // Drawing toolbar
    m[ID_TOOL_SELECT] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{4, 1.5}, {4, 13}, {7, 10}, {9.5, 14.5}, {11, 13.5}, {8.5, 9.5}, {12, 9.5}}));
    };
    m[ID_TOOL_HAND] = [](QPainter &p) { Hand(p); };
    m[ID_TOOL_ONCURVE_PEN] = [](QPainter &p) {
        Outline(p);
        p.drawLine(QPointF(3, 13), QPointF(12, 4));
        OnPoint(p, {3, 13});
        OnPoint(p, {12, 4});
    };
    m[ID_TOOL_OFFCURVE_PEN] = [](QPainter &p) {
        Outline(p);
        p.drawLine(QPointF(3, 13), QPointF(12, 4));
        OnPoint(p, {3, 13});
        OffPoint(p, {12, 4});
    };
    m[ID_TOOL_LINE] = [](QPainter &p) {
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    };
    m[ID_TOOL_POLYGON] = [](QPainter &p) {
        Outline(p);
        p.drawPolygon(QPolygonF({{8, 1.5}, {14.5, 6.5}, {12, 14.5}, {4, 14.5}, {1.5, 6.5}}));
    };
    m[ID_TOOL_RECTANGLE] = [](QPainter &p) {
        Outline(p);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{15.5, 12}, {15.5, 15.5}, {12, 15.5}}));
    };
    m[ID_TOOL_ELLIPSE] = [](QPainter &p) {
        Outline(p);
        p.drawEllipse(QRectF(1.5, 3.5, 12, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{15.5, 12}, {15.5, 15.5}, {12, 15.5}}));
    };
    m[ID_TOOL_PENCIL] = [](QPainter &p) {
        p.setPen(QColor(120, 80, 0));
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygonF({{2, 14}, {3, 10}, {11, 2}, {14, 5}, {6, 13}}));
        p.setBrush(Qt::black);
        // The black tip starts at the same corner as the body, and its other two points lie 0.6 of
        // the way along the body's edges there, so it follows the outline exactly.
        p.drawPolygon(QPolygonF({{2, 14}, {2.6, 11.6}, {4.4, 13.4}}));
    };
    // The same image as ID_EDIT_ADD_POINT; change both if they are to stay alike.
    m[ID_TOOL_INSERT_ONCURVE] = [](QPainter &p) { OnPoint(p, {6, 6}); Plus(p); };
    m[ID_TOOL_INSERT_OFFCURVE] = [](QPainter &p) { OffPoint(p, {6, 6}); Plus(p); };
    m[ID_TOOL_ERASER] = [](QPainter &p) {
        p.setPen(QColor(150, 60, 80));
        p.setBrush(QColor(250, 170, 190));
        p.drawPolygon(QPolygonF({{2, 10}, {9, 3}, {14, 8}, {7, 15}}));
    };
    m[ID_TOOL_GUIDE] = [](QPainter &p) {
        p.setPen(QPen(QColor(0, 120, 220), 1.4, Qt::DashLine));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    };

    // Retouch toolbar
    m[ID_JOIN_CONTOURS] = [](QPainter &p) {
        Outline(p);
        p.drawPolyline(QPolygonF({{2, 13}, {8, 5}, {14, 13}}));
        OnPoint(p, {2, 13});
        OnPoint(p, {14, 13});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QPointF(8, 5), 2.4, 2.4);
    };
    m[ID_CUT_CONTOUR] = [](QPainter &p) {
        Outline(p);
        // The contour is left open between x = 6.5 and 9.5, and the red dashed cut runs through
        // the middle of the gap at 8.
        p.drawPolyline(QPolygonF({{2, 13}, {6.5, 7}}));
        p.drawPolyline(QPolygonF({{9.5, 7}, {14, 13}}));
        OnPoint(p, {6.5, 7});
        OnPoint(p, {9.5, 7});
        p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DashLine));
        p.drawLine(QPointF(8, 1), QPointF(8, 11));
    };
    m[ID_ALIGN_VERTICAL] = [](QPainter &p) { AlignedPoints(p, true); };
    m[ID_ALIGN_HORIZONTAL] = [](QPainter &p) { AlignedPoints(p, false); };
    m[ID_MIRROR_HORIZONTAL] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        // The black half and the white one mirror about x = 8: 7 pairs with 9, and 1.5 with 14.5.
        p.drawPolygon(QPolygonF({{7, 3}, {7, 13}, {1.5, 13}}));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{9, 3}, {9, 13}, {14.5, 13}}));
    };
    m[ID_MIRROR_VERTICAL] = [](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({{3, 7}, {13, 7}, {13, 1.5}}));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3, 9}, {13, 9}, {13, 14.5}}));
    };
    m[ID_CENTER_LEFT_RIGHT] = [](QPainter &p) { Centring(p, true); };
    m[ID_CENTER_TOP_BOTTOM] = [](QPainter &p) { Centring(p, false); };

    // Palettes: rectangle styles 0..7, then ellipse styles 0..7 (style bits: 1 counter-
    // clockwise, 2 square, 4 from the centre).
    const int rectangles[] = {32869, 32874, 32870, 32875, 32871, 32876, 32873, 32877};
    const int ellipses[] = {32868, 32889, 32886, 32890, 32887, 32891, 32888, 32879};
    // The position in the arrays carries the style, not the id, so the entries must keep their
    // order. Style 5 has bits 1 and 4 set: counter-clockwise, free, from the centre, which is id
    // 32876 as a rectangle and 32891 as an ellipse.
    for (int style = 0; style < 8; ++style)
    {
        const bool ccw = style & 1, square = style & 2, centre = style & 4;
        // Copies the flags, which are gone after this pass of the loop. ShapeStyle() asks for
        // clockwise, hence the negated bit.
        m[rectangles[style]] = [=](QPainter &p) { ShapeStyle(p, false, square, !ccw, centre); };
        m[ellipses[style]] = [=](QPainter &p) { ShapeStyle(p, true, square, !ccw, centre); };
    }
    return m;
}

// Qt's own disabled image lightens everything towards the button face, which leaves
// white marks on light fills unreadable; ours keeps the ink dark and greys the colours.
QPixmap DisabledPixmap(const QPixmap &pixmap)
{
    // This format has one 32-bit QRgb for each pixel, as the cast below needs, and colours not
    // multiplied by alpha, so soft edges are not taken for darker ones.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // Squeezes brightness into 110 to 220: black gives 110, a middle 128 gives 165 and
            // white 220. Alpha drops to four fifths, 255 to 204, while clear pixels stay clear.
            const int grey = 110 + qGray(line[x]) * 110 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 4 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

// Runs one painter on a fresh pixmap and returns an icon with a normal and a disabled image.
QIcon Render(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(16 * kScale, 16 * kScale);
    // A new pixmap has undefined contents, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on painters work in grid units, and 16 of them span the whole pixmap whatever
    // kScale is.
    painter.scale(kScale, kScale);
    paint(painter);
    // Painting has to end before the pixmap is handed to the icon and converted to an image.
    painter.end();
    QIcon icon(pixmap);
    icon.addPixmap(DisabledPixmap(pixmap), QIcon::Disabled);
    return icon;
}

} // namespace

// Returns the icon of a command, drawing it at the first request and taking it from the cache
// after that. Pixmaps need a running QGuiApplication, so no icon may be asked for before it
// exists.
QIcon CommandIcon(int id)
{
    static const QHash<int, Painter> painters = MakePainters();
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    auto painter = painters.constFind(id);
    QIcon icon = painter == painters.constEnd() ? QIcon() : Render(*painter);
    // An unknown id is stored too, as a null icon, so later requests for it end at the cache
    // lookup.
    cache.insert(id, icon);
    return icon;
}

// Draws the program's own icon at the first call and keeps it. A local static waits for that call,
// whereas a global would be drawn before the application object exists.
QIcon ProgramIcon()
{
    static const QIcon icon = Render([](QPainter &p) {
        p.setPen(QColor(20, 60, 120));
        p.setBrush(QColor(40, 100, 190));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("K"));
    });
    return icon;
}
