/*
 * Keeps reads and saves to regular files. Opening checks the descriptor it has just got, so the
 * file tested is the one later used, while the check before a save looks at the path without
 * opening it.
 */
#include "platform/RegularFile.h"

#include "platform/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string &path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        CFileException::ThrowErrno(errno, path);
    struct stat st {};
    // st starts zeroed, so after a failed fstat the cause passed on is 0, not EISDIR.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw CFileException::NotRegularFile(path, S_ISDIR(st.st_mode) ? EISDIR : 0);
    }
    // Reads and writes of a regular file block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void CheckReplaceableFile(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode))
        throw CFileException::NotRegularFile(path, S_ISDIR(st.st_mode) ? EISDIR : 0);
    // The mode bit is tested because access() would let root through.
    if (!(st.st_mode & S_IWUSR))
        throw CFileException(FE_ACCESS_DENIED, path, EACCES);
}
