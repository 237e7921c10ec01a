/*
 * Paints a one-pixel frame in two passes, left and top in one colour, bottom and right in the
 * other, so swapping the colours turns raised into sunken.
 */
#include "app/codeselect/EtchedLine.h"

#include <QPainter>

CEtchedLine::CEtchedLine(QWidget *parent, Style style) : QFrame(parent), m_nStyle(style) {}

void CEtchedLine::SetStyle(Style style)
{
    m_nStyle = style;
    update();
}

void CEtchedLine::paintEvent(QPaintEvent *)
{
    if (m_nStyle == None)
        return;
    QPainter p(this);
    const QRect r = rect();
    const QColor light = m_nStyle == Raised ? QColor(Qt::white) : QColor(128, 128, 128);
    const QColor dark = m_nStyle == Raised ? QColor(128, 128, 128) : QColor(Qt::white);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the shared bottom-left and top-right corner pixels take this colour.
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
