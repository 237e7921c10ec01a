/*
 * Starts a real program, loads real shared libraries and looks programs up, checking results and,
 * for refused libraries, the error text. The library tests take a built test library through load,
 * lookup, move and unload, then try missing, bare, relative and truncated files. Two tests change
 * the working folder, one of them also PATH; both settings belong to the whole process, so they
 * are put back at the end of the test.
 */
#include "platform/AtomicFile.h"
#include "platform/DynamicLibrary.h"
#include "platform/Process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <elf.h>
#include <filesystem>
#include <thread>

namespace {

// Polls up to 500 times, 10 ms apart, so it gives up after about five seconds. The last check also
// catches a file that appears during the final sleep.
bool WaitForFile(const std::filesystem::path &path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

TEST(ProcessTest, ArgumentsReachTheProgramAsTheyStand)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // If a shell read this name, "touch c" would run and leave a file that the listing below would
    // show.
    const std::string name = "a b; touch c $(touch d) 'e' \"f\" `g` *";
    // The start does not wait for touch to finish, hence the polling. "--" ends touch's options,
    // and the relative names land in the folder passed last.
    ASSERT_TRUE(StartDetachedProcess("/usr/bin/touch", {name, "--", "second"}, folder));
    ASSERT_TRUE(WaitForFile(folder / "second"));
    ASSERT_TRUE(WaitForFile(folder / name));
    std::vector<std::string> made;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{name, "second"})); // no shell ran anything

    EXPECT_FALSE(StartDetachedProcess("/nonexistent/program", {}));
    EXPECT_EQ(GetProgramPath().filename(), "test_platform");
}

TEST(DynamicLibraryTest, LoadsResolvesAndUnloads)
{
    CDynamicLibrary library(KALMIO_TEST_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.GetError();
    auto *answer = library.GetFunction<int()>("kalmio_test_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // A failed lookup returns null and sets the error text, but the library stays loaded and can
    // still be moved.
    EXPECT_EQ(library.GetFunction<int()>("FLT_GetVersion"), nullptr);
    EXPECT_FALSE(library.GetError().empty());

    // The move hands the loaded library over and leaves the source empty. After Unload a lookup
    // gives null, and the earlier pointer in answer must no longer be called.
    CDynamicLibrary moved(std::move(library));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(moved.GetFunction<int()>("kalmio_test_answer"), nullptr);
    moved.Unload();
    EXPECT_EQ(moved.GetFunction<int()>("kalmio_test_answer"), nullptr);
}

TEST(DynamicLibraryTest, RefusalsCarryTheReason)
{
    CDynamicLibrary library;
    // Every symbol is bound at load time: a library with an undefined one does not load.
    EXPECT_FALSE(library.Load(KALMIO_TEST_UNRESOLVED_LIBRARY));
    EXPECT_NE(library.GetError().find("kalmio_nowhere_defined"), std::string::npos) << library.GetError();
    EXPECT_FALSE(library.Load("/nonexistent/EDGE.so"));
    EXPECT_FALSE(library.GetError().empty());
    // A bare name is never looked up on the library search path.
    EXPECT_FALSE(library.Load("libm.so.6"));
    EXPECT_FALSE(library.IsLoaded());
}

TEST(DynamicLibraryTest, AFileCutShortIsRefusedBeforeTheLoaderMapsIt)
{
    // Cut short, a library's segments reach past its end: the loader would fault (SIGBUS).
    const std::string whole = ReadWholeFile(KALMIO_TEST_LIBRARY).value_or("");
    ASSERT_GT(whole.size(), 4096u);
    QTemporaryDir dir;
    const std::string cut = dir.path().toStdString() + "/EDGE.so";
    // The first two lengths end inside the ELF header and the third right after it. The size check
    // above makes 3000 a real cut.
    for (size_t length : {size_t(0), size_t(10), sizeof(Elf64_Ehdr), size_t(3000), whole.size() / 2}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(WriteFileAtomically(cut, std::string_view(whole).substr(0, length)));
        CDynamicLibrary library;
        EXPECT_FALSE(library.Load(cut));
        EXPECT_FALSE(library.IsLoaded());
        // rfind with position 0 tests for a prefix: the message must start with the file's path.
        EXPECT_EQ(library.GetError().rfind(cut + ": ", 0), 0u) << library.GetError();
    }
    // A file that is not a library at all, and a relative name even of a real library.
    ASSERT_TRUE(WriteFileAtomically(cut, std::string(8192, 'x')));
    CDynamicLibrary library;
    EXPECT_FALSE(library.Load(cut));
    EXPECT_NE(library.GetError().find("invalid ELF header"), std::string::npos) << library.GetError();
    const std::filesystem::path real = KALMIO_TEST_LIBRARY;
    std::error_code error;
    const std::filesystem::path oldFolder = std::filesystem::current_path(error);
    // From this folder the bare file name does lead to an existing library, so the refusal is
    // about the form of the path.
    std::filesystem::current_path(real.parent_path(), error);
    EXPECT_FALSE(library.Load(real.filename()));
    EXPECT_NE(library.GetError().find("not an absolute path"), std::string::npos) << library.GetError();
    std::filesystem::current_path(oldFolder, error);
    EXPECT_TRUE(library.Load(real)) << library.GetError();
}

TEST(ProcessTest, ProgramsAreFoundByAbsolutePathOnly)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path tool = folder / "kalmio-test-tool";
    ASSERT_TRUE(WriteFileAtomically(tool, "#!/bin/sh\n"));
    // The tool is executable, so a failed lookup below comes from the search rules and not from
    // its mode.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::error_code error;
    const std::filesystem::path oldFolder = std::filesystem::current_path(error);
    std::filesystem::current_path(folder, error);
    // The working folder is never searched, neither by an empty nor by a relative entry.
    ::setenv("PATH", ("::.:" + oldPath).c_str(), 1);
    // The PATH set above begins with two empty entries and a ".", which all conventionally mean
    // the working folder, where the tool lies.
    EXPECT_EQ(FindProgram("kalmio-test-tool"), std::filesystem::path());
    EXPECT_EQ(FindProgram("./kalmio-test-tool"), std::filesystem::path());
    EXPECT_EQ(FindProgram(tool.string()), tool);
    ::setenv("PATH", (oldPath + ":" + folder.string()).c_str(), 1);
    EXPECT_EQ(FindProgram("kalmio-test-tool"), tool);
    EXPECT_EQ(FindProgram("sh").parent_path().is_absolute(), true);
    ::setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::current_path(oldFolder, error);
}

} // namespace
