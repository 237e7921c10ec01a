#include "app/DialogPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <functional>
#include <map>

namespace {

constexpr int kSize = 64;

// What the picture shows before (a dashed grey outline), after (white) and its arrows.
const QColor kBefore(32, 32, 32);
const QColor kAfter(Qt::white);
const QColor kAccent(255, 255, 0);

QPen Pen(const QColor &colour, Qt::PenStyle style = Qt::SolidLine, qreal width = 1.5)
{
    QPen pen(colour, width, style);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A box of the picture's middle, as every transform picture starts from.
QPolygonF Box() { return QPolygonF(QRectF(18, 18, 28, 28)); }

void Arrow(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(Pen(kAccent));
    p.drawLine(from, to);
    const QLineF back(to, from);
    for (qreal turn : {-28.0, 28.0}) {
        QLineF barb = back;
        barb.setLength(6);
        barb.setAngle(back.angle() + turn);
        p.drawLine(barb);
    }
}

// The box before and after transform, around the middle.
void Transformed(QPainter &p, const QTransform &transform)
{
    const QTransform aroundMiddle = QTransform::fromTranslate(-32, -32) * transform * QTransform::fromTranslate(32, 32);
    p.setPen(Pen(kBefore, Qt::DashLine, 1));
    p.drawPolygon(Box());
    p.setPen(Pen(kAfter));
    p.drawPolygon(aroundMiddle.map(Box()));
}

void Rotate(QPainter &p)
{
    Transformed(p, QTransform().rotate(-30));
    QPainterPath arc;
    arc.arcMoveTo(QRectF(6, 6, 52, 52), 60);
    arc.arcTo(QRectF(6, 6, 52, 52), 60, 50);
    p.setPen(Pen(kAccent));
    p.drawPath(arc);
    Arrow(p, arc.pointAtPercent(0.9), arc.pointAtPercent(1));
}

void VertSlant(QPainter &p)
{
    Transformed(p, QTransform().shear(0, -0.45));
    Arrow(p, QPointF(54, 30), QPointF(54, 14));
}

void HorzSlant(QPainter &p)
{
    Transformed(p, QTransform().shear(-0.45, 0));
    Arrow(p, QPointF(30, 10), QPointF(50, 10));
}

// Axes with a point and its two coordinates.
void Coordinates(QPainter &p)
{
    p.setPen(Pen(kBefore, Qt::SolidLine, 1));
    p.drawLine(8, 54, 58, 54);
    p.drawLine(12, 58, 12, 6);
    p.setPen(Pen(kAfter, Qt::DashLine, 1));
    p.drawLine(12, 22, 42, 22);
    p.drawLine(42, 54, 42, 22);
    p.setPen(Pen(kAccent));
    p.setBrush(kAccent);
    p.drawRect(QRectF(39, 19, 6, 6));
}

// A guide through the box, tilted from its axis by a small angle.
void Guide(QPainter &p, bool vertical)
{
    p.setPen(Pen(kBefore, Qt::DashLine, 1));
    p.drawPolygon(Box());
    const QTransform tilt = QTransform::fromTranslate(-32, -32) * QTransform().rotate(-12) * QTransform::fromTranslate(32, 32);
    const QLineF guide = vertical ? QLineF(32, 4, 32, 60) : QLineF(4, 32, 60, 32);
    p.setPen(Pen(QColor(0, 255, 255), Qt::SolidLine, 2));
    p.drawLine(tilt.map(guide));
    p.setPen(Pen(kAccent, Qt::SolidLine, 1));
    p.drawLine(vertical ? QLineF(32, 4, 32, 20) : QLineF(44, 32, 60, 32));
}

// A curve with one point marked: on the curve, or off it with its two tangents.
void CurvePoint(QPainter &p, bool onCurve)
{
    const QPointF start(8, 52), control(32, 8), end(56, 52);
    QPainterPath curve(start);
    curve.quadTo(control, end);
    p.setPen(Pen(kAfter));
    p.drawPath(curve);
    p.setPen(Pen(kAccent));
    if (onCurve) {
        p.setBrush(kAccent);
        p.drawRect(QRectF(curve.pointAtPercent(0.5) - QPointF(3, 3), QSizeF(6, 6)));
        return;
    }
    p.setPen(Pen(kBefore, Qt::DashLine, 1));
    p.drawLine(start, control);
    p.drawLine(control, end);
    p.setPen(Pen(kAccent));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(control, 3.5, 3.5);
}

// A letter cell with its baseline, as the new-font pages show it.
void LetterCell(QPainter &p, const QString &letters, int pixelSize)
{
    p.setPen(Pen(kBefore, Qt::DashLine, 1));
    p.drawRect(QRectF(10, 8, 44, 48));
    p.drawLine(QLineF(6, 44, 58, 44));
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Pen(kAfter));
    p.drawText(QRectF(10, 8, 44, 36), Qt::AlignHCenter | Qt::AlignBottom, letters);
}

// Two cells, wide and narrow, for the width kind.
void Widths(QPainter &p)
{
    p.setPen(Pen(kAfter));
    p.drawRect(QRectF(8, 16, 28, 32));
    p.drawRect(QRectF(40, 16, 14, 32));
    Arrow(p, QPointF(22, 56), QPointF(36, 56));
    Arrow(p, QPointF(22, 56), QPointF(8, 56));
}

// The ascent above the baseline and the descent below it.
void BaseLine(QPainter &p)
{
    LetterCell(p, QStringLiteral("Ag"), 28);
    Arrow(p, QPointF(60, 44), QPointF(60, 8));
    Arrow(p, QPointF(60, 44), QPointF(60, 56));
}

const std::map<int, std::function<void(QPainter &)>> &Painters()
{
    static const std::map<int, std::function<void(QPainter &)>> painters = {
        {kPictureRotate, Rotate},
        {kPictureVertSlant, VertSlant},
        {kPictureHorzSlant, HorzSlant},
        {kPictureCoordinates, Coordinates},
        {kPictureNewFontKind, [](QPainter &p) { LetterCell(p, QString::fromUtf8("あA"), 22); }},
        {kPictureNewFontWidth, Widths},
        {kPictureNewFontBaseLine, BaseLine},
        {kPictureNewFontName, [](QPainter &p) { LetterCell(p, QStringLiteral("Aa"), 26); }},
        {kPictureVerticalGuide, [](QPainter &p) { Guide(p, true); }},
        {kPictureHorizontalGuide, [](QPainter &p) { Guide(p, false); }},
        {kPictureOnCurvePoint, [](QPainter &p) { CurvePoint(p, true); }},
        {kPictureOffCurvePoint, [](QPainter &p) { CurvePoint(p, false); }},
    };
    return painters;
}

} // namespace

QImage DrawDialogPicture(int id)
{
    const auto painter = Painters().find(id);
    if (painter == Painters().end())
        return {};
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter->second(p);
    return image;
}
