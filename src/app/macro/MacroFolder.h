#pragma once

#include <QString>
#include <QStringList>

// The macro folder: every "<name>.vbs" file in it is a macro called <name>.

// The folder used until the user chooses one: the program folder's "Sample".
QString DefaultMacroFolder();

// The names of the folder's macros: regular files whose names end in ".vbs" exactly (the
// folder is read by exact case, so "D.VBS" is no macro), without that ending, sorted
// without regard to case. Folders are left out whatever their names.
QStringList ListMacroNames(const QString &folder);

// The file of macro name in folder.
QString MacroPath(const QString &folder, const QString &name);

// A name that can only name a file inside the folder: no path separator (either slash)
// and no "..".
bool IsSafeMacroName(const QString &name);

// Starts the macro editor on path with the path as its only argument; with no editor
// set the desktop's handler opens it. A bare editor name is looked up in PATH. False
// when nothing could be started.
bool StartMacroEditor(const QString &editor, const QString &path);
