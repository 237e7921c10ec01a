/*
 * Turns a left press in the corner of a tool button into a palette request and leaves other
 * presses to the button. actionEvent puts the bar's event filter on the button of an added action,
 * so eventFilter sees a press before the button does and asks HitButtonCorner which command it
 * belongs to.
 */
#include "app/toolbars/DrawToolBar.h"

#include "app/CommandRouter.h"

#include <QActionEvent>
#include <QMouseEvent>
#include <QToolButton>

CDrawToolBar::CDrawToolBar(const QString &title, std::function<void(int, QPoint)> openPalette, QWidget *parent)
    : QToolBar(title, parent), m_openPalette(std::move(openPalette))
{
}

int CDrawToolBar::HitButtonCorner(QPoint pos) const
{
    for (QAction *action : actions())
    {
        const int id = CCommandRouter::CommandId(action);
        QWidget *button = widgetForAction(action);
        if (!id || !button)
            continue;
        QRect corner = button->geometry();
        // right() is the last column inside, hence the + 1. A button 24 wide at x = 0 gives 23 + 1
        // - (24 / 5) * 2 = 16, so columns 16 to 23 count.
        corner.setLeft(corner.right() + 1 - (corner.width() / 5) * 2);
        corner.setTop(corner.bottom() + 1 - (corner.height() / 5) * 2);
        if (corner.contains(pos))
            return id;
    }
    return 0;
}

void CDrawToolBar::actionEvent(QActionEvent *event)
{
    // The base class goes first because it makes the button that widgetForAction looks up.
    QToolBar::actionEvent(event);
    // The presses land on the buttons, which the bar makes for its actions.
    if (event->type() == QEvent::ActionAdded)
        if (QWidget *button = widgetForAction(event->action()))
            button->installEventFilter(this);
}

bool CDrawToolBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QToolButton *>(watched);
    if (button && event->type() == QEvent::MouseButtonPress && m_openPalette)
    {
        auto *press = static_cast<QMouseEvent *>(event);
        const int id = press->button() == Qt::LeftButton
                           ? HitButtonCorner(button->mapTo(this, press->position().toPoint()))
                           : 0;
        QAction *action = button->defaultAction();
        if (id && action && action->isEnabled())
        {
            // The press is consumed here and never reaches the button, so its pressed look is set
            // by hand while the callback runs.
            button->setDown(true);
            m_openPalette(id, press->globalPosition().toPoint());
            button->setDown(false);
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
