#pragma once

#include <QString>

#include <vector>

class QAction;
class QMenuBar;

// One named command of the menus that change with the program's lists (filters, tools).
struct CMenuCommand {
    QString name;
    int id = 0;
};

// What a character window needs of the main window's menus to rebuild the Filter and
// Tools menus when it becomes active.
class IFrameMenus {
public:
    virtual ~IFrameMenus() = default;
    virtual QMenuBar *FrameMenuBar() = 0;
    // The command id of a menu item, 0 for a separator or an item of no command.
    virtual int MenuCommandId(const QAction *item) const = 0;
    // The item that runs a command, named as given.
    virtual QAction *MenuCommandAction(const CMenuCommand &command) = 0;
    virtual std::vector<CMenuCommand> FilterCommands() const = 0;
    virtual std::vector<CMenuCommand> ToolCommands() const = 0;
};
