// The side-bearing preset files: reading their lines, the list's order and duplicates,
// and where a changed list is saved.
#include "document/charinfo/SideBearingPresets.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Pairs = std::vector<SideBearingPair>;

// A program folder with Data/LRSide.csv holding content, and an empty user folder.
struct PresetFolders {
    CTempFolder program;
    CTempFolder user;
    explicit PresetFolders(const std::string &content)
    {
        std::filesystem::create_directory(program.Path() / "Data");
        WriteBytes(ProgramFile(), content);
    }
    std::filesystem::path ProgramFile() const { return program.Path() / "Data/LRSide.csv"; }
    std::filesystem::path UserFile() const { return user.Path() / "Data/LRSide.csv"; }
    CSideBearingFile File() const { return CSideBearingFile(program.Path(), user.Path(), "Data/LRSide.csv"); }
};

} // namespace

TEST(SideBearingPresets, LinesAreReadWithBlanksAndLineEndsOfEitherKind)
{
    struct Case { const char *what; std::string content; Pairs pairs; };
    const Case cases[] = {
        {"CR LF", "10,20\r\n30,40\r\n", {{10, 20}, {30, 40}}},
        {"LF, no end on the last", "10,20\n30,40", {{10, 20}, {30, 40}}},
        {"blanks anywhere", "  1 0 ,  2 0  \r\n", {{10, 20}}},
        {"negatives and a plus", "-15,30\r\n+5,-0\r\n", {{-15, 30}, {5, 0}}},
        {"empty lines", "\r\n\r\n7,8\r\n\n", {{7, 8}}},
        {"garbage skipped", "abc\r\n1;2\r\n,5\r\n5,\r\n9,9\r\n", {{9, 9}}},
        {"text after the pair ignored", "1,2,3\r\n4,5xyz\r\n", {{1, 2}, {4, 5}}},
        {"beyond int skipped", "99999999999,1\r\n1,-99999999999\r\n2,2\r\n", {{2, 2}}},
        {"a byte-order mark", "\xef\xbb\xbf" "3,4\r\n", {{3, 4}}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        PresetFolders f(c.content);
        EXPECT_EQ(f.File().Read(), c.pairs) << c.what;
    }
    PresetFolders missing("");
    std::filesystem::remove(missing.ProgramFile());
    EXPECT_TRUE(missing.File().Read().empty()) << "a missing file is an empty list";
}

TEST(SideBearingPresets, DisplayLinesAndTheListsOrder)
{
    EXPECT_EQ(SideBearingDisplayLine({10, 20}), "    10\t    20");
    EXPECT_EQ(SideBearingDisplayLine({-15, 30}), "   -15\t    30");
    EXPECT_EQ(SideBearingDisplayLine({1234567, 0}), "1234567\t     0");

    CSideBearingList list({{100, 0}, {-15, 30}, {10, 20}});
    // The order of the display lines: blanks before a sign before digits.
    EXPECT_EQ(list.Pairs(), (Pairs{{10, 20}, {-15, 30}, {100, 0}}));

    // A pair already listed is found, not added; a line that merely begins the same is
    // another pair.
    CSideBearingList wide({{10, 123456}});
    EXPECT_EQ(wide.Add({10, 123456}), (std::pair<size_t, bool>{0, false}));
    EXPECT_EQ(wide.Add({10, 1234567}), (std::pair<size_t, bool>{1, true}));
    EXPECT_EQ(list.Add({5, 5}), (std::pair<size_t, bool>{0, true}));
    EXPECT_EQ(list.Add({5, 5}).second, false);

    // Deleting selects the pair now in the same place, or the new last; none once empty.
    EXPECT_EQ(list.Remove(1), std::optional<size_t>(1));
    EXPECT_EQ(list.Pairs(), (Pairs{{5, 5}, {-15, 30}, {100, 0}}));
    EXPECT_EQ(list.Remove(2), std::optional<size_t>(1));
    EXPECT_EQ(list.Remove(0), std::optional<size_t>(0));
    EXPECT_EQ(list.Remove(0), std::nullopt);
    EXPECT_TRUE(list.Empty());
}

TEST(SideBearingPresets, ASavedListIsWrittenWithCrLfAndReadBack)
{
    PresetFolders f("1,1\n");
    const Pairs pairs = {{-15, 30}, {10, 20}};
    EXPECT_EQ(f.File().Write(pairs), std::optional(f.ProgramFile()));
    EXPECT_EQ(ReadBytes(f.ProgramFile()), "-15,30\r\n10,20\r\n");
    EXPECT_EQ(f.File().Read(), pairs);
    EXPECT_FALSE(std::filesystem::exists(f.UserFile()));

    // The empty list is an empty file.
    EXPECT_TRUE(f.File().Write({}));
    EXPECT_EQ(ReadBytes(f.ProgramFile()), "");
}

TEST(SideBearingPresets, AProgramFolderThatCannotBeWrittenSendsTheListToTheUsersFolder)
{
    PresetFolders f("1,1\r\n");
    // The owner may not write the installed file (a read-only install).
    ::chmod(f.ProgramFile().c_str(), 0444);
    EXPECT_EQ(f.File().Write({{2, 2}}), std::optional(f.UserFile()));
    EXPECT_EQ(ReadBytes(f.ProgramFile()), "1,1\r\n") << "the installed file stays";
    EXPECT_EQ(ReadBytes(f.UserFile()), "2,2\r\n");
    // From now on the user's copy is the list, read and written.
    EXPECT_EQ(f.File().ReadPath(), f.UserFile());
    EXPECT_EQ(f.File().Read(), (Pairs{{2, 2}}));
    ::chmod(f.ProgramFile().c_str(), 0644);
    EXPECT_EQ(f.File().Write({{3, 3}}), std::optional(f.UserFile()));
    EXPECT_EQ(ReadBytes(f.ProgramFile()), "1,1\r\n");
}

TEST(SideBearingPresets, AWriteNeitherFolderTakesFailsAndKeepsTheFile)
{
    PresetFolders f("1,1\r\n");
    ::chmod(f.ProgramFile().c_str(), 0444);
    // The user's data folder is a file: nothing can be made below it.
    WriteBytes(f.user.Path() / "Data", "not a folder");
    EXPECT_EQ(f.File().Write({{2, 2}}), std::nullopt);
    EXPECT_EQ(ReadBytes(f.ProgramFile()), "1,1\r\n");
}
