#pragma once

#include <QString>

// The launcher entry and the MIME type of gaiji files (.tte) in the user's data folder
// ($XDG_DATA_HOME), so that file managers open fonts and gaiji files with the program,
// one process per file.
namespace DesktopIntegration {

QString DesktopFileText(const QString &executable);
QString MimePackageText();

// Writes both files below dataHome when they are missing or name another executable,
// and asks the desktop databases to refresh (when their tools are installed). True
// when the files are in place afterwards.
bool Install(const QString &dataHome, const QString &executable);

// Quotes one argument of a desktop entry's Exec line.
QString QuoteExecArgument(const QString &argument);

} // namespace DesktopIntegration
