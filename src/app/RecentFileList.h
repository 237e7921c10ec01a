#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The recent-file list of the File menu: at most four paths, newest first, kept in the
// settings section "Recent File List" as "File1".."File4".
class CRecentFileList
{
public:
    using Store = std::function<void(const QString &name, const QString &value)>;
    using Load = std::function<bool(const QString &name, QString &value)>;

    explicit CRecentFileList(int size = 4) : m_nSize(size) {}

    void ReadList(const Load &load);
    void WriteList(const Store &store) const;

    void Add(const QString &path);
    void Remove(int index);
    int Size() const { return m_nSize; }
    const QStringList &Paths() const { return m_paths; }
    // The menu text of entry index: "&1 " and the path.
    QString MenuText(int index) const;

private:
    int m_nSize;
    QStringList m_paths;
};
