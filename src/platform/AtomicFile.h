#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Writes data as the whole new content of path: a temporary file beside it is written,
// flushed to disk and then renamed over path, so a reader sees either the old file or the
// new one, never a part. An existing file keeps its permissions (a new one gets 0666 less
// the umask); a symbolic link is written through to the file it names. False on any
// failure, with the old file whole and no temporary left behind; an existing target that
// is not a regular file, or that its owner may not write, is never replaced.
bool WriteFileAtomically(const std::filesystem::path &path, std::string_view data);

// Creates path with data as its content, complete or not at all; false when path exists
// already (it is never replaced) or on any failure, with nothing left behind. The new file
// gets 0666 less the umask.
bool CreateFileExclusively(const std::filesystem::path &path, std::string_view data);

// The whole content of a regular file, or nothing when it cannot be read or is no regular
// file (a FIFO is not waited for).
std::optional<std::string> ReadWholeFile(const std::filesystem::path &path);
