/*
 * Creates temporary files next to a target and clears away those left by dead processes. Both jobs
 * rest on one naming scheme, prefix, tag, process id and random number: the creating side builds
 * it, the cleaning side takes it apart to find the owner. A change to the name must therefore be
 * made on both sides.
 */
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kPrefix = ".kalmio-";

// Eight hex digits of the file name (FNV-1a): the temporaries of one file share it.
std::string NameTag(const std::filesystem::path &target)
{
    uint32_t hash = 2166136261u;
    // Only the last path component counts, so the tag does not depend on how the folder was
    // spelled. The unsigned char keeps bytes above 127 from being sign-extended.
    for (unsigned char c : target.filename().string())
        hash = (hash ^ c) * 16777619u;
    // Eight digits, padded with zeros, and the closing zero byte.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The process id at the start of rest, which ends at '-' followed by digits only.
bool ParsePidAndNumber(std::string_view rest, pid_t &pid)
{
    // "4711-38" gives process 4711; a missing dash, or nothing before or after it, is refused.
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
        return false;
    for (char c : rest.substr(dash + 1))
        if (c < '0' || c > '9')
            return false;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // All characters up to the dash must belong to the number, so "12x-3" fails. Zero and
    // negatives are excluded because kill would take them for process groups.
    return error == std::errc() && end == rest.data() + dash && pid > 0;
}

// The process that made a temporary named name of target, if it is one.
bool TemporaryOwner(const std::string &name, const std::string &tag, const std::string &targetName, pid_t &pid)
{
    std::string_view view(name);
    std::string shortStart = std::string(kPrefix) + tag + "-";
    if (view.starts_with(shortStart))
        return ParsePidAndNumber(view.substr(shortStart.size()), pid);
    std::string longStart = targetName + std::string(kPrefix);
    if (view.starts_with(longStart))
        return ParsePidAndNumber(view.substr(longStart.size()), pid);
    return false;
}

bool ProcessIsGone(pid_t pid)
{
    // Signal 0 delivers nothing and merely tests. EPERM means that the process exists under
    // another user, so its file is kept.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int CreateTemporaryBeside(const std::filesystem::path &target, mode_t mode, std::string &tempPath)
{
    std::random_device seed;
    std::mt19937 random(seed());
    std::filesystem::path folder = target.parent_path();
    std::string start = std::string(kPrefix) + NameTag(target) + "-" + std::to_string(::getpid()) + "-";
    // A name already taken leads to a new random number; any other error ends the attempts, since
    // another name would not help.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = (folder / (start + std::to_string(random() % 1000000))).string();
        int fd;
        // O_EXCL makes the open fail on an existing name, even a symbolic link, so no other file
        // is ever overwritten.
        do
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void RemoveStaleTemporaries(const std::filesystem::path &target)
{
    std::filesystem::path folder = target.parent_path();
    std::string tag = NameTag(target);
    std::string targetName = target.filename().string();
    std::error_code error;
    // An empty folder means a target in the working folder. A folder that cannot be read sets
    // error, and the loop does not start.
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path &path = entries->path();
        pid_t pid = 0;
        struct stat st {};
        // The name is tested first, which sets pid for the next test. lstat does not follow links,
        // so a link with a matching name is left alone.
        if (TemporaryOwner(path.filename().string(), tag, targetName, pid) && ProcessIsGone(pid) &&
            ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
}
