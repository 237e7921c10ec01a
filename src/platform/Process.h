#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Starts program with the given arguments, each passed as it stands (no shell, no
// splitting, no quoting rules), and does not wait for it. The new process outlives us.
// False when it could not be started.
bool StartDetachedProcess(const std::string &program, const std::vector<std::string> &arguments,
                          const std::filesystem::path &workingFolder = {});

// The running program's own file, for starting a further instance of it.
std::filesystem::path GetProgramPath();
