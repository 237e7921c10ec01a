/*
 * Turns command ids into Qt actions and connects them to the command targets of a window.
 * BuildMenuBar and FillToolBar fetch shared actions through Action; a trigger goes through Update
 * and, if enabled, Execute, both of which ask the chain provider for the current targets. The same
 * routing fills a CCmdUI that Apply copies onto the action, before a menu opens and when the event
 * loop is about to wait. EnableIdleUpdates has to be called once for the toolbar part to run by
 * itself.
 */
#include "app/CommandRouter.h"

#include "app/CommandIcons.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {
const char *const kIdProperty = "kalmioCommandId";
}

CCommandRouter::CCommandRouter(QWidget *owner, ChainProvider chain)
    : QObject(owner), m_owner(owner), m_chain(std::move(chain))
{
}

int CCommandRouter::CommandId(const QAction *action)
{
    return action ? action->property(kIdProperty).toInt() : 0;
}

QAction *CCommandRouter::Action(int id)
{
    if (QAction *action = m_actions.value(id))
        return action;
    // Owned by the window, not by a menu, so the action survives when BuildMenuBar deletes the
    // menus that showed it.
    auto *action = new QAction(m_owner);
    action->setProperty(kIdProperty, id);
    QString text = CommandMenuText(id);
    // Palette commands such as 32869 have no menu text and take their tooltip instead.
    if (text.isEmpty())
        text = CommandTooltip(id);
    action->setText(text);
    const QString tooltip = CommandTooltip(id);
    if (!tooltip.isEmpty())
        action->setToolTip(tooltip);
    action->setStatusTip(CommandPrompt(id));
    action->setWhatsThis(CommandPrompt(id));
    action->setIcon(CommandIcon(id));
    action->setIconVisibleInMenu(true);
    if (const QKeySequence shortcut = CommandShortcut(id); !shortcut.isEmpty())
    {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        m_owner->addAction(action); // the accelerator works while the menu is not shown
        m_shortcutActions.append(action);
    }
    // Stays disabled until an update pass applies the routed state.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] {
        // The update pass decides whether a shortcut may fire, as the framework does.
        if (Update(id).m_bEnabled)
            Execute(id);
    });
    m_actions.insert(id, action);
    return action;
}

QMenu *CCommandRouter::BuildMenu(const MenuDef &def, QWidget *parent)
{
    auto *menu = new QMenu(QString::fromUtf8(def.title), parent);
    for (const MenuItemDef &item : def.items)
    {
        // A negative id -n opens SubMenus()[n - 1], so -1 gives entry 0. The title comes from that
        // entry, not from the item's own text.
        if (item.id == 0)
            menu->addSeparator();
        else if (item.id < 0)
            menu->addMenu(BuildMenu(SubMenus()[-item.id - 1], menu));
        else
            menu->addAction(Action(item.id));
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
    return menu;
}

void CCommandRouter::BuildMenuBar(QMenuBar *bar, std::span<const MenuDef> menus)
{
    // Runs before clear(), which would leave no actions to find the menus by. deleteLater keeps a
    // menu alive while a command started from it rebuilds the bar.
    for (QAction *action : bar->actions())
        if (QMenu *menu = action->menu())
            menu->deleteLater();
    bar->clear();
    for (const MenuDef &def : menus)
        bar->addMenu(BuildMenu(def, bar));
}

void CCommandRouter::FillToolBar(QToolBar *bar, std::span<const int> buttons)
{
    bar->clear();
    for (int id : buttons)
    {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(Action(id));
    }
}

bool CCommandRouter::Execute(int id)
{
    return RouteCommand(m_chain(), id);
}

CCmdUI CCommandRouter::Update(int id)
{
    CCmdUI ui;
    ui.m_nID = id;
    RouteUpdate(m_chain(), ui);
    return ui;
}

void CCommandRouter::Apply(QAction *action, const CCmdUI &ui)
{
    action->setEnabled(ui.m_bEnabled);
    // setChecked has no effect on an action that is not checkable, so the first checked state
    // makes it checkable for good.
    if (ui.m_bChecked && !action->isCheckable())
        action->setCheckable(true);
    if (action->isCheckable())
        action->setChecked(ui.m_bChecked);
    if (ui.m_text)
        action->setText(QString::fromStdString(*ui.m_text));
    action->setVisible(ui.m_bVisible);
}

void CCommandRouter::UpdateActions(const QList<QAction *> &actions)
{
    // An update handler that lets events run could re-enter here; the nested call returns and the
    // outer pass carries on.
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    const std::vector<CCommandTarget *> chain = m_chain();
    for (QAction *action : actions)
    {
        const int id = CommandId(action);
        if (id == 0)
            continue;
        CCmdUI ui;
        ui.m_nID = id;
        RouteUpdate(chain, ui);
        Apply(action, ui);
    }
    m_bUpdating = false;
}

void CCommandRouter::UpdateToolBars()
{
    QList<QAction *> shown = m_shortcutActions;
    for (QToolBar *bar : m_owner->findChildren<QToolBar *>())
        if (bar->isVisible())
            shown += bar->actions();
    for (QWidget *palette : m_owner->findChildren<QWidget *>(QStringLiteral("kalmioPalette")))
        if (palette->isVisible())
            shown += palette->actions();
    UpdateActions(shown);
}

void CCommandRouter::EnableIdleUpdates()
{
    // instance() is null in a thread without an event dispatcher; then nothing is connected.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CCommandRouter::UpdateToolBars);
}
