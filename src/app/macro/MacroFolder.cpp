/*
 * Maps macro names to files in a folder and back, and opens such a file in an editor. Listing
 * strips the extension that MacroPath adds again, so a listed name leads back to its file.
 */
#include "app/macro/MacroFolder.h"

#include "app/KalmioApp.h"
#include "platform/Process.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kMacroExtension = QStringLiteral(".vbs");
}

QString DefaultMacroFolder()
{
    return QDir(CKalmioApp::ProgramFolder()).filePath(QStringLiteral("Sample"));
}

QStringList ListMacroNames(const QString &folder)
{
    QStringList names;
    // QDir treats an empty path as the current directory, whose files would otherwise be listed.
    if (folder.isEmpty())
        return names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    for (const QFileInfo &entry : entries)
    {
        const QString file = entry.fileName();
        // The size test drops a file called just ".vbs", which would give an empty name.
        if (file.endsWith(kMacroExtension, Qt::CaseSensitive) && file.size() > kMacroExtension.size())
            names.append(file.chopped(kMacroExtension.size()));
    }
    // Names equal but for case are ordered by exact comparison, so "Beta" comes before "beta" on
    // every listing.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString MacroPath(const QString &folder, const QString &name)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + name + kMacroExtension;
}

bool IsSafeMacroName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."));
}

bool StartMacroEditor(const QString &editor, const QString &path)
{
    // The whole editor string is looked up as one program name, so it cannot carry options.
    const std::string program = FindProgram(editor.isEmpty() ? std::string("xdg-open") : editor.toStdString()).string();
    return !program.empty() && StartDetachedProcess(program, {path.toStdString()});
}
