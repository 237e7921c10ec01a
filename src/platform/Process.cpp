#include "platform/Process.h"

#include <QProcess>
#include <QStringList>

bool StartDetachedProcess(const std::string &program, const std::vector<std::string> &arguments,
                          const std::filesystem::path &workingFolder)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list.append(QString::fromStdString(argument));
    return QProcess::startDetached(QString::fromStdString(program), list,
                                   QString::fromStdString(workingFolder.string()));
}

std::filesystem::path GetProgramPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}
