/*
 * Replaces, creates and reads whole files so that a half-written file does not appear under the
 * real name. Both writers go through WriteTemporary, which fills and syncs a file beside the
 * target; they differ in the last step, where rename() replaces an old file and link() refuses to.
 * Failures come back as false or an empty optional, with CFileException from the file checks
 * turned into the same.
 */
#include "platform/AtomicFile.h"

#include "platform/FileError.h"
#include "platform/RegularFile.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view data)
{
    // write() may take only part of the data, so the loop goes on with the rest.
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes data to a new temporary file beside target with the given permissions, flushed
// to disk; false (and nothing left) on failure.
bool WriteTemporary(const std::filesystem::path &target, std::string_view data,
                    std::optional<mode_t> exactMode, std::string &tempPath)
{
    RemoveStaleTemporaries(target);
    int fd = CreateTemporaryBeside(target, exactMode.value_or(0666), tempPath);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data);
    // open() applied the umask; an old file's permissions are restored exactly.
    if (ok && exactMode)
        ok = ::fchmod(fd, *exactMode) == 0;
    // Syncing has to come before the rename: otherwise a crash could leave the final name on a
    // file whose data never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first in the expression so that the descriptor is closed even after an
    // earlier failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path &path, std::string_view data)
{
    std::error_code error;
    std::filesystem::path target = path;
    // rename() over a link would replace the link itself, so the target is resolved first; a
    // dangling link fails here.
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::canonical(path, error);
        if (error)
            return false;
    }
    try {
        CheckReplaceableFile(target.string());
    } catch (const CFileException &) {
        return false;
    }
    struct stat existing {};
    // Stays empty when the target does not exist, which makes WriteTemporary create the file with
    // 0666 and skip fchmod.
    std::optional<mode_t> mode;
    if (::stat(target.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    std::string tempPath;
    if (!WriteTemporary(target, data, mode, tempPath))
        return false;
    if (::rename(tempPath.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(tempPath.c_str());
    return false;
}

bool CreateFileExclusively(const std::filesystem::path &path, std::string_view data)
{
    std::string tempPath;
    if (!WriteTemporary(path, data, std::nullopt, tempPath))
        return false;
    // link() fails when the name exists, so an existing file is never replaced.
    bool ok = ::link(tempPath.c_str(), path.c_str()) == 0;
    ::unlink(tempPath.c_str());
    return ok;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path &path)
{
    int fd;
    try {
        fd = OpenRegularFile(path.string(), O_RDONLY);
    } catch (const CFileException &) {
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, size_t(n));
    }
    ::close(fd);
    return data;
}
