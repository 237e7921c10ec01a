/*
 * Starts other programs and finds executables on disk, keeping nothing between calls. FindProgram
 * turns a bare name into an absolute path, which StartDetachedProcess can then be given.
 */
#include "platform/Process.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

bool StartDetachedProcess(const std::string &program, const std::vector<std::string> &arguments,
                          const std::filesystem::path &workingFolder)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list.append(QString::fromStdString(argument));
    return QProcess::startDetached(QString::fromStdString(program), list,
                                   QString::fromStdString(workingFolder.string()));
}

std::filesystem::path FindProgram(const std::string &program)
{
    std::filesystem::path path(program);
    if (path.is_absolute())
        return path;
    // A slash in a path that is not absolute, as in "bin/tool", means a relative path, refused
    // like an empty name.
    if (program.empty() || program.find('/') != std::string::npos)
        return {};
    const char *variable = std::getenv("PATH");
    std::string_view folders = variable ? variable : "";
    for (size_t start = 0; start < folders.size();) {
        // For the last folder find gives npos, cut here to the length, so start then passes the
        // end and the loop stops.
        size_t end = std::min(folders.find(':', start), folders.size());
        std::filesystem::path folder(folders.substr(start, end - start));
        start = end + 1;
        std::error_code error;
        std::filesystem::path candidate = folder / program;
        // Empty and relative PATH entries drop out here; a match that is not executable lets the
        // search go on.
        if (folder.is_absolute() && std::filesystem::is_regular_file(candidate, error) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::filesystem::path GetProgramPath()
{
    // With an error argument a failed read gives an empty path instead of an exception.
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}
