#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

// Temporary files that hold a file's whole new content until it is complete and renamed
// over the file. Their names are short at any length of the file's name (a name near the
// 255-byte limit must still be savable) and carry a tag of the file's name and the
// process id, so that a save finds the temporaries that an earlier, killed save of the
// same file left behind.

// Creates a new empty file beside target with mode (less the umask), open for writing,
// and returns its descriptor with its path in tempPath; -1 with errno on failure.
int CreateTemporaryBeside(const std::filesystem::path &target, mode_t mode, std::string &tempPath);

// Removes the temporaries of target whose process is gone (also those of the older,
// longer names: target's name followed by ".kalmio-<pid>-<number>").
void RemoveStaleTemporaries(const std::filesystem::path &target);
