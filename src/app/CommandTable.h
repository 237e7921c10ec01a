#pragma once

#include <QKeySequence>
#include <QString>

#include <span>

// What the program's resources say about one command: its menu text (with the
// mnemonic), its string resource (status prompt, "\n", tooltip) and its accelerator.
struct CommandInfo
{
    int id;
    const char *menuText;  // UTF-8; empty for toolbar-only commands
    const char *resource;  // UTF-8: prompt "\n" tooltip
    const char *shortcut;  // portable key sequence text, or empty
};

const CommandInfo *FindCommandInfo(int id);
std::span<const CommandInfo> AllCommandInfos();

QString CommandMenuText(int id);
QString CommandPrompt(int id);   // the part before "\n"
QString CommandTooltip(int id);  // the part after "\n"
QKeySequence CommandShortcut(int id);

// A menu of the resources: a title and items, id 0 a separator, a negative id a
// submenu by its index in the submenu table of the menu bar.
struct MenuItemDef
{
    int id;
    const char *text; // only for submenu entries; commands take their menu text
};
struct MenuDef
{
    const char *title;
    std::span<const MenuItemDef> items;
};

// Menu 128: the main window without a document. Menu 129: a font document is active.
std::span<const MenuDef> MainMenuBar();
std::span<const MenuDef> FontDocumentMenuBar();
// Menu 106: a bitmap import window is active.
std::span<const MenuDef> BitmapDocumentMenuBar();
// Menu 153: a File menu of Exit alone, while a batch copy runs.
std::span<const MenuDef> BatchCopyingMenuBar();
// Submenus referred to by negative ids (-1 is index 0).
std::span<const MenuDef> SubMenus();

// Toolbar resources, button ids in order, 0 a separator.
std::span<const int> StandardToolbarButtons(); // 128
std::span<const int> ViewToolbarButtons();     // 269 (the zoom combo's place is a separator)
std::span<const int> DrawToolbarButtons();     // 136
std::span<const int> RetouchToolbarButtons();  // 217
std::span<const int> RectanglePaletteButtons(); // 198
std::span<const int> EllipsePaletteButtons();   // 200

// The customise dialog's fixed table of the standard toolbar: 54 buttons, image index
// = position. Past the end: no button.
constexpr int kCustomizeButtonCount = 54;
int CustomizeButtonCommand(int index); // 0 when index is out of the table
