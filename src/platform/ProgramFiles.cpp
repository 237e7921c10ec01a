/*
 * Locates the program's folder, tests for files and creates temporary ones. The folder is worked
 * out at the first call of GetProgramFolder and kept from then on; GetTempFilePath falls back to
 * it when the system's temporary folder does not serve.
 */
#include "platform/ProgramFiles.h"

#include "platform/DebugLog.h"
#include "platform/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path FindProgramFolder()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable link the current folder stands in for the program's.
    if (error)
        return std::filesystem::current_path(error);
    return exe.parent_path();
}

// Creates a unique empty "TT" file in folder; the path on success, else errno in error.
std::filesystem::path CreateUniqueFile(const std::filesystem::path &folder, int &error)
{
    std::string pattern = (folder / "TTXXXXXX").string();
    // mkostemp writes the chosen letters over the six X, so pattern must be a writable copy and
    // afterwards holds the real name.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::close(fd);
    return pattern;
}

}  // namespace

const std::filesystem::path &GetProgramFolder()
{
    // Set once, so a later change of the working folder cannot alter the fallback.
    static const std::filesystem::path folder = FindProgramFolder();
    return folder;
}

bool FileExists(const std::filesystem::path &path)
{
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    // status follows symbolic links: a link to nothing counts as missing, a link to a folder as a
    // folder.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::filesystem::path GetTempFilePath()
{
    std::error_code error;
    std::filesystem::path tempFolder = std::filesystem::temp_directory_path(error);
    KALMIO_LOG_HERE(tempFolder.c_str());
    int cause = 0;
    if (!error && std::filesystem::is_directory(tempFolder, error)) {
        std::filesystem::path path = CreateUniqueFile(tempFolder, cause);
        if (!path.empty()) {
            KALMIO_LOG_HERE(path.c_str());
            return path;
        }
    }
    // A second failure overwrites cause, so the exception tells why the program folder refused the
    // file.
    std::filesystem::path path = CreateUniqueFile(GetProgramFolder(), cause);
    if (path.empty())
        CFileException::ThrowErrno(cause, GetProgramFolder().string());
    KALMIO_LOG_HERE(path.c_str());
    return path;
}
