/*
 * Reduces paths to a canonical text and compares them by it, with a purely textual cleanup when
 * the file system cannot resolve them.
 */
#include "platform/FilePaths.h"

std::string CanonicalPath(const std::filesystem::path &path)
{
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error)
        return path.lexically_normal().string();
    return canonical.string();
}

bool SamePath(const std::filesystem::path &a, const std::filesystem::path &b)
{
    return CanonicalPath(a) == CanonicalPath(b);
}
