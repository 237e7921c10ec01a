#pragma once

#include <filesystem>
#include <string>

// The path with symbolic links, "." and ".." resolved as far as it exists; the part that
// does not exist yet is kept as written.
std::string CanonicalPath(const std::filesystem::path &path);

// Whether two paths name the same file: their canonical paths are equal, exactly (Linux
// file names are case-sensitive).
bool SamePath(const std::filesystem::path &a, const std::filesystem::path &b);
