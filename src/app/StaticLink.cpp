/*
 * A left press runs Open, which hands the resolved target to the desktop and, only on success,
 * changes m_colour and pushes it into the palette through ApplyColour.
 */
#include "app/StaticLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

CStaticLink::CStaticLink(const QString &text, QWidget *parent) : QLabel(text, parent), m_colour(0, 0, 255)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // Without plain text, a caption containing tags would be rendered as rich text.
    setTextFormat(Qt::PlainText);
    ApplyColour();
}

QString CStaticLink::Target() const
{
    return m_link.isEmpty() ? text() : m_link;
}

void CStaticLink::ApplyColour()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_colour);
    setPalette(p);
}

void CStaticLink::Open()
{
    const QString target = Target().trimmed();
    if (target.isEmpty())
        return;
    // fromUserInput also accepts text without a scheme: a bare host name becomes an http URL.
    const QUrl url = QUrl::fromUserInput(target);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
    {
        QApplication::beep();
        return;
    }
    m_bVisited = true;
    m_colour = QColor(128, 0, 128);
    ApplyColour();
    update();
}

void CStaticLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Open();
    event->accept();
}
