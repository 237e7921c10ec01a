#include "app/KalmioApp.h"

#include "app/CommandIds.h"
#include "document/filter/FilterDiscovery.h"
#include "platform/Cp932.h"

#include <QDir>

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

void CKalmioApp::LoadUserTools() {}
