/*
 * Installs itself as an event filter on a window and its widgets, then turns F1, What's This and
 * right clicks into help topics looked up by control id. Watch starts at the window, and
 * ChildAdded events carry the filter on to widgets added afterwards. Apart from that tracking, a
 * control whose table is empty keeps its normal event handling.
 */
#include "app/ContextHelp.h"

#include "app/HelpService.h"
#include "app/KalmioDialog.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

CContextHelp::CContextHelp(QWidget *window, TableFor tableFor)
    : m_pWindow(window), m_tableFor(std::move(tableFor))
{
}

void CContextHelp::Watch() { WatchTree(m_pWindow); }

void CContextHelp::WatchTree(QObject *object)
{
    // Installing again moves the filter to the front; it is still installed once.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            WatchTree(child);
}

uint32_t CContextHelp::TopicOf(const QWidget *control) const
{
    const int id = CKalmioDialog::ControlId(control);
    // Id 0 means the control has no id, so the table is not searched.
    return id ? FindHelpTopic(m_tableFor(control), uint32_t(id)) : 0;
}

void CContextHelp::AskHelp(QWidget *control)
{
    if (!control || m_tableFor(control).empty())
        return;
    const uint32_t topic = TopicOf(control);
    // A control marked without help shows nothing; one the table does not list gets
    // the help file's "no help" text.
    if (topic != kNoHelp)
        CHelpService::Instance().ShowTopic(topic, control);
}

bool CContextHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded)
    {
        // The child may still be under construction here, but isWidgetType already works. False
        // lets the parent see the event as well.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            WatchTree(child);
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || m_tableFor(widget).empty())
        return false;
    switch (event->type())
    {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
            static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
        {
            // The watched widget may be a parent or the window itself, so the focus widget is
            // preferred.
            AskHelp(m_pWindow->focusWidget() ? m_pWindow->focusWidget() : widget);
            return true;
        }
        break;
    case QEvent::QueryWhatsThis:
        // Accepting tells Qt that this widget has help to offer.
        event->setAccepted(CKalmioDialog::ControlId(widget) != 0);
        return true;
    case QEvent::WhatsThis:
        AskHelp(widget);
        return true;
    case QEvent::ContextMenu:
        if (CKalmioDialog::ControlId(widget) != 0 && !qobject_cast<QLineEdit *>(widget))
        {
            QMenu menu(m_pWindow);
            QAction *whatsThis = menu.addAction(QString::fromUtf8("ヘルプの表示(&W)"));
            // Dismissing the menu returns null, which never equals the action.
            if (menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos()) == whatsThis)
                AskHelp(widget);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
