/*
 * Keeps a template's strings as one newline-separated text that is split on each lookup, and
 * forwards an open request to the installed creator or opener.
 */
#include "app/DocTemplate.h"

#include <QStringList>

CDocTemplate::CDocTemplate(int resourceId, QString docStrings)
    : m_nIDResource(resourceId), m_strDocStrings(std::move(docStrings))
{
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    return m_strDocStrings.split(u'\n').value(index);
}

QString CDocTemplate::FileDialogFilter() const
{
    // The document string gives the name with the Windows pattern, and the extension.
    QString name = GetDocString(filterName);
    const qsizetype open = name.indexOf(u'(');
    if (open > 0)
        name = name.left(open).trimmed();
    QString ext = GetDocString(filterExt).toLower();
    if (name.isEmpty() || ext.isEmpty())
        return {};
    // With the name "Font" and the extension ".TTF" this gives "Font (*.ttf *.TTF)"; the second
    // pattern serves case-sensitive file matching.
    return QStringLiteral("%1 (*%2 *%3)").arg(name, ext, ext.toUpper());
}

bool CDocTemplate::OpenDocumentFile(const QString &path)
{
    const Opener &open = path.isEmpty() ? m_creator : m_opener;
    return open && open(path);
}
