#include "platform/DynamicLibrary.h"
#include "platform/Process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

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
    const std::string name = "a b; touch c $(touch d) 'e' \"f\" `g` *";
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
    EXPECT_EQ(library.GetFunction<int()>("FLT_GetVersion"), nullptr);
    EXPECT_FALSE(library.GetError().empty());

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

} // namespace
