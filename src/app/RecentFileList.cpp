/*
 * Keeps the paths newest first in memory; Add and Remove reach the settings only through the next
 * WriteList.
 */
#include "app/RecentFileList.h"

#include <QDir>
#include <QFileInfo>

void CRecentFileList::ReadList(const Load &load)
{
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i)
    {
        QString path;
        if (load(QStringLiteral("File%1").arg(i + 1), path) && !path.isEmpty())
            m_paths.append(path);
    }
}

void CRecentFileList::WriteList(const Store &store) const
{
    // Every slot is written, the unused ones as empty text, which overwrites older entries and
    // which ReadList skips.
    for (int i = 0; i < m_nSize; ++i)
        store(QStringLiteral("File%1").arg(i + 1), m_paths.value(i));
}

void CRecentFileList::Add(const QString &path)
{
    // A file that does not exist has no canonical path, so its absolute path stands in.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString entry = canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
    m_paths.removeAll(entry);
    m_paths.prepend(entry);
    while (m_paths.size() > m_nSize)
        m_paths.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const
{
    QString path = QDir::toNativeSeparators(m_paths.value(index));
    // A doubled & shows as one instead of marking an access key.
    path.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}
