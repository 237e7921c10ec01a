#pragma once

#include <QIcon>

// The button image of a command of one of the program's toolbars, drawn by the program
// itself; a null icon for a command that no toolbar carries (its menu item then shows
// only its text, as the menus do for such commands).
QIcon CommandIcon(int id);

// The program's own icon (main window, About box).
QIcon ProgramIcon();
