#pragma once

#include "app/CommandTable.h"
#include "platform/CommandTarget.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// One QAction per command id of a window, shared by its menus and toolbars. A triggered
// action runs through the command chain; the update pass sets enabled, checked and text
// before a menu shows and, for toolbars, each time the event loop has worked off a batch
// of events.
class CCommandRouter : public QObject
{
    Q_OBJECT

public:
    // The targets in routing order: active view, its document, child frame, main frame,
    // application. Null entries are skipped.
    using ChainProvider = std::function<std::vector<CCommandTarget *>()>;

    CCommandRouter(QWidget *owner, ChainProvider chain);

    // The action of a command, made on first use with its menu text, button image,
    // status prompt, tooltip and accelerator.
    QAction *Action(int id);
    bool HasAction(int id) const { return m_actions.contains(id); }

    // Fills a menu bar from the resources' menu definitions (replacing what it held).
    void BuildMenuBar(QMenuBar *bar, std::span<const MenuDef> menus);
    QMenu *BuildMenu(const MenuDef &menu, QWidget *parent);
    // Fills a toolbar with buttons in order (0 a separator).
    void FillToolBar(QToolBar *bar, std::span<const int> buttons);

    bool Execute(int id);
    CCmdUI Update(int id);
    void UpdateActions(const QList<QAction *> &actions);
    // The idle update of every action shown in a toolbar.
    void UpdateToolBars();
    // Calls UpdateToolBars whenever the event loop is about to wait.
    void EnableIdleUpdates();

    static int CommandId(const QAction *action); // 0 for actions of no command

private:
    void Apply(QAction *action, const CCmdUI &ui);

    QWidget *m_owner;
    ChainProvider m_chain;
    QHash<int, QAction *> m_actions;
    QList<QAction *> m_shortcutActions; // kept up by the idle pass so accelerators work
    bool m_bUpdating = false;
};
