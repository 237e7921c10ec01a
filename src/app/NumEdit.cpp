/*
 * Filters typed characters by kind and not by position, so "1-2" can still be typed here.
 */
#include "app/NumEdit.h"

#include <QKeyEvent>

bool CNumEdit::IsAcceptedCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

void CNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Backspace and Escape give unprintable text and arrow keys give none, so they pass on, as do
    // shortcuts such as Ctrl+V.
    if (!command && !text.isEmpty() && text.front().isPrint() && !IsAcceptedCharacter(text.front()))
    {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
