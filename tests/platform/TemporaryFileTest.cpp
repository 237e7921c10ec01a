// Temporary files of the save road: short names, and what a killed save left behind.
#include "platform/AtomicFile.h"
#include "platform/TemporaryFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sorted because a directory is listed in no fixed order, while the tests compare complete
// listings.
std::vector<std::string> Entries(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary that a process killed in the middle of a save of target leaves.
std::string TemporaryOfAKilledProcess(const std::filesystem::path &target)
{
    // After the fork the child's memory is separate, so the path has to come back through a pipe.
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    if (child == 0) {
        std::string path;
        int fd = CreateTemporaryBeside(target, 0600, path);
        // If no file could be created, nothing is written and the caller gets an empty name. The
        // file is neither renamed nor removed, as after a kill.
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], path.data(), fd >= 0 ? path.size() : 0);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    // The parent has closed its own write end, so a silent child gives end of file here instead of
    // a hang.
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return std::filesystem::path(std::string(buffer, size_t(std::max<ssize_t>(n, 0)))).filename().string();
}

TEST(TemporaryFile, ANameAtTheLengthLimitIsStillSaved)
{
    QTemporaryDir dir;
    // 251 letters and ".ttf" make 255, the usual limit for a file name, so no suffix can be added
    // to it for a temporary.
    const std::filesystem::path target = dir.path().toStdString() + "/" + std::string(251, 'a') + ".ttf";
    ASSERT_EQ(target.filename().string().size(), 255u);
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(Entries(dir.path().toStdString()), std::vector<std::string>{target.filename().string()});
}

TEST(TemporaryFile, ASaveRemovesWhatKilledSavesOfTheSameFileLeft)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path target = folder / "font.ttf";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    const std::string killed = TemporaryOfAKilledProcess(target);
    ASSERT_FALSE(killed.empty());
    EXPECT_LT(killed.size(), 40u);
    const std::string otherFiles = TemporaryOfAKilledProcess(folder / "other.ttf");
    // The older, longer name of a killed save, and the temporary of a save still running.
    std::string dead = killed.substr(killed.find('-', 8) + 1);
    dead = dead.substr(0, dead.find('-'));
    const std::string older = "font.ttf.kalmio-" + dead + "-123456";
    ASSERT_TRUE(WriteFileAtomically(folder / older, ""));
    std::string running;
    // Made by this process, which is still alive, so the save must spare it even though its
    // descriptor is closed.
    int fd = CreateTemporaryBeside(target, 0600, running);
    ASSERT_GE(fd, 0);
    ::close(fd);
    running = std::filesystem::path(running).filename().string();

    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    // Both leftovers of font.ttf are gone; the one of other.ttf stays, as it belongs to another
    // target.
    std::vector<std::string> expected{"font.ttf", otherFiles, running};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder), expected);
}

} // namespace
