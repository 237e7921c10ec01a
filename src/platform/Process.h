#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Starts program with the given arguments, each passed as it stands (no shell, no
// splitting, no quoting rules), and does not wait for it. The new process outlives us.
// False when it could not be started.
bool StartDetachedProcess(const std::string &program, const std::vector<std::string> &arguments,
                          const std::filesystem::path &workingFolder = {});

// The absolute path of the program to start: program itself when absolute; a bare name
// is looked for in the absolute folders of PATH. Empty when none is found, and for a
// relative path, which would name whatever lies in the working folder.
std::filesystem::path FindProgram(const std::string &program);

// The running program's own file, for starting a further instance of it.
std::filesystem::path GetProgramPath();
