#include "app/BitmapStatic.h"

#include "app/DialogPictures.h"

#include <QPainter>

CBitmapStatic::CBitmapStatic(QWidget *parent) : QWidget(parent) {}

bool CBitmapStatic::LoadPicture(int resourceId)
{
    return LoadPicture(DrawDialogPicture(resourceId));
}

bool CBitmapStatic::LoadPicture(const QImage &image)
{
    if (image.isNull())
        return false;
    m_bitmap = image;
    m_bLoaded = true;
    // The picture and the frame's two edges around it.
    setMinimumSize(image.size() + QSize(8, 8));
    update();
    return true;
}

void CBitmapStatic::paintEvent(QPaintEvent *)
{
    if (!m_bLoaded)
        return;
    QPainter p(this);
    const QRect client = rect();
    p.fillRect(client, BackgroundColour());
    p.drawImage((client.width() - m_bitmap.width()) / 2, (client.height() - m_bitmap.height()) / 2, m_bitmap);
    // Edges: grey top and left, white bottom and right; a black frame one pixel in.
    const int r = client.width() - 1, b = client.height() - 1;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(Qt::white);
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
    p.setPen(Qt::black);
    p.drawRect(1, 1, r - 2, b - 2);
}
