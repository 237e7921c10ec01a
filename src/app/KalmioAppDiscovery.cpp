#include "app/KalmioApp.h"

#include "app/CommandIds.h"
#include "document/ByteFile.h"
#include "document/csv/CsvFile.h"
#include "document/filter/FilterDiscovery.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUtf8StringView>

#include <algorithm>

void CKalmioApp::LoadFilters()
{
    m_aFilters.clear();
    const QString folder = QDir(ProgramFolder()).filePath(QStringLiteral("Filter"));
    for (CFilterEntry &entry : FindFilters(folder.toStdString())) {
        CFilterInfo info;
        info.m_strName = QString::fromStdString(cp932::ToUtf8Lossy(entry.name));
        info.m_strNameBytes = std::move(entry.name);
        info.m_nCommandId = cmd::ID_FILTER_FIRST + int(m_aFilters.size());
        info.m_strPath = QString::fromStdString(entry.path.string());
        info.m_bHasSetEnvironment = entry.hasSetEnvironment;
        m_aFilters.push_back(std::move(info));
    }
}

void CKalmioApp::LoadUserTools()
{
    m_aTools.clear();
    // An installed program's folder is not the user's to write: there the list may also
    // live in the user's data folder.
    QString path = QDir(ProgramFolder()).filePath(QStringLiteral("tool.csv"));
    if (!QFileInfo::exists(path))
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                   .filePath(QStringLiteral("tool.csv"));
    std::vector<CCSVRow> rows;
    try {
        CDiskFile file(path.toStdString(), CDiskFile::modeRead);
        CCSVFile(file).ReadAll(rows);
    } catch (const CFileException &) {
        return;
    }
    // The file is UTF-8 when it reads as UTF-8 throughout, else code page 932.
    const bool utf8 = std::all_of(rows.begin(), rows.end(), [](const CCSVRow &row) {
        return std::all_of(row.begin(), row.end(),
                           [](const std::string &field) { return QUtf8StringView(field).isValidUtf8(); });
    });
    auto text = [utf8](const std::string &field) {
        return QString::fromStdString(utf8 ? field : cp932::ToUtf8Lossy(field));
    };
    // Every row uses up its id, also one without a command; ids end below the macros'.
    for (size_t i = 0; i < rows.size() && i < size_t(cmd::kUserToolMax); ++i) {
        const CCSVRow &row = rows[i];
        if (row.size() < 2)
            continue;
        m_aTools.push_back({text(row[0]), cmd::ID_USER_TOOL_FIRST + int(i), text(row[1]),
                            row.size() > 2 ? text(row[2]) : QString()});
    }
}
