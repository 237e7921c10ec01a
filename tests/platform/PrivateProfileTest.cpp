/*
 * Exercises an INI reader and writer, together with whole-file reads and atomic writes, on real
 * files in temporary folders. The fixture gives each INI test a folder of its own: a test plants
 * raw bytes, goes through CPrivateProfile, and compares returned values or the complete file.
 * Because the complete file is compared, line endings, comments and the order of entries are part
 * of the result. The last two tests use no INI file and check permissions, links and file kinds
 * through system calls.
 */
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"
#include "platform/ReadOnlyFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    // Only the path: a test that does not call WriteIni starts without a file.
    std::filesystem::path IniPath() const { return std::filesystem::path(m_dir.path().toStdString()) / "EDGE.ini"; }
    void WriteIni(const std::string &content) const
    {
        // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
        // statement, so the bytes are written before a profile reads them.
        std::ofstream(IniPath(), std::ios::binary) << content;
    }
    std::string ReadIni() const { return ReadWholeFile(IniPath()).value_or("<missing>"); }

    QTemporaryDir m_dir;
};

TEST_F(PrivateProfileTest, ReadsByTheIniRules)
{
    // The padded header and key must be found trimmed; the second DistanceRate and the second
    // environment section are duplicates that must lose.
    WriteIni("; settings\r\n"
             "[General]\r\n"
             "Vert=7\r\n"
             "[ environment ]\r\n"
             "  DistanceRate =  3 \r\n"
             "Direction=12px\r\n"
             "ModifySize=px\r\n"
             "Empty=\r\n"
             "Quoted=\"a b\"\r\n"
             "Negative=-40\r\n"
             "Huge=99999999999999\r\n"
             "DistanceRate=9\r\n"
             "[Environment]\r\n"
             "Late=1\r\n");
    CPrivateProfile ini(IniPath());
    struct Case {
        const char *section;
        const char *key;
        int expected;
    } cases[] = {
        {"ENVIRONMENT", "distancerate", 3},   // names without case; first key wins
        {"Environment", "Direction", 12},     // leading digits
        {"Environment", "ModifySize", 0},     // no digits
        {"Environment", "Empty", -5},         // empty value: the default
        {"Environment", "Missing", -5},
        {"Environment", "Negative", -40},
        {"Environment", "Huge", 2147483647},  // saturates
        {"Environment", "Late", -5},          // only the first section of a name counts
        {"Environment", "Vert", -5},          // keys of another section
        {"General", "Vert", 7},
        {"Missing", "Vert", -5},
    };
    // No entry holds -5, so that result can only be the default; the 0 for "px" means the key was
    // found but had no digits.
    for (const Case &c : cases)
        EXPECT_EQ(ini.GetInt(c.section, c.key, -5), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.GetString("Environment", "Quoted"), "a b");
    EXPECT_EQ(ini.GetString("Environment", "Missing", "dflt"), "dflt");
    // An empty entry counts as found for GetString, while GetInt above falls back to its default
    // for it.
    EXPECT_EQ(ini.GetString("Environment", "Empty", "dflt"), "");
    EXPECT_EQ(CPrivateProfile(IniPath().string() + ".none").GetInt("Edit", "Vert", 4), 4);
}

TEST_F(PrivateProfileTest, WritesKeepTheRestOfTheFile)
{
    WriteIni("\xEF\xBB\xBF; keep me\r\n"
             "[Edit]\r\n"
             "vert=0\r\n"
             "\r\n"
             "[Environment]\r\n"
             "DistanceRate=2\r\n"
             "; trailing comment\r\n"
             "\r\n"
             "[Other]\r\n"
             "x=1");
    CPrivateProfile ini(IniPath());
    // Matching ignores case, but the file's own spelling "vert" stays and only the value changes.
    ASSERT_TRUE(ini.WriteInt("EDIT", "Vert", 1));
    // A new key follows the last entry of its section, ahead of the trailing comment and the blank
    // line.
    ASSERT_TRUE(ini.WriteInt("Environment", "Direction", -2));
    // A new section goes to the end. The unfinished line "x=1" must get its line end first, or the
    // header would run on from it.
    ASSERT_TRUE(ini.WriteString("New", "Key", "v"));
    EXPECT_EQ(ReadIni(), "\xEF\xBB\xBF; keep me\r\n"
                         "[Edit]\r\n"
                         "vert=1\r\n"
                         "\r\n"
                         "[Environment]\r\n"
                         "DistanceRate=2\r\n"
                         "Direction=-2\r\n"
                         "; trailing comment\r\n"
                         "\r\n"
                         "[Other]\r\n"
                         "x=1\r\n"
                         "[New]\r\n"
                         "Key=v\r\n");
    EXPECT_EQ(ini.GetInt("Edit", "Vert", 0), 1);
    ASSERT_TRUE(ini.DeleteKey("environment", "DISTANCERATE"));
    EXPECT_EQ(ini.GetInt("Environment", "DistanceRate", 77), 77);
    EXPECT_EQ(ini.GetInt("Environment", "Direction", 0), -2);
}

TEST_F(PrivateProfileTest, NamesWithBlanksAroundThemFindTheirTrimmedEntries)
{
    WriteIni("[Edit]\nVert=0\n");
    CPrivateProfile ini(IniPath());
    // The entry holds 0 and the default is 5, so 0 shows that the padded names found it.
    EXPECT_EQ(ini.GetInt(" Edit ", "\tVert ", 5), 0);
    ASSERT_TRUE(ini.WriteString(" Edit", "Vert ", "2"));
    EXPECT_EQ(ReadIni(), "[Edit]\nVert=2\n");
    EXPECT_EQ(ini.GetString(" Edit", "Vert "), "2");
}

TEST_F(PrivateProfileTest, CreatesAFileAndRefusesWhatWouldNotReadBack)
{
    CPrivateProfile ini(IniPath());
    ASSERT_TRUE(ini.WriteInt("Environment", "DistanceRate", 4));
    EXPECT_EQ(ReadIni(), "[Environment]\nDistanceRate=4\n");
    const std::string before = ReadIni();
    // Written as they stand, these would read back as something else: the line break starts a new
    // section, and "A=B" would become key A with value "B=1".
    EXPECT_FALSE(ini.WriteString("Environment", "A", "1\n[Evil]\nB=2"));
    EXPECT_FALSE(ini.WriteString("Environment", "A=B", "1"));
    EXPECT_FALSE(ini.WriteString("Env]x", "A", "1"));
    EXPECT_FALSE(ini.WriteString("Environment", "", "1"));
    EXPECT_FALSE(ini.WriteString("Environment", ";A", "1"));
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(PrivateProfileTest, FailedWriteLeavesTheOldFile)
{
    WriteIni("[Environment]\nDistanceRate=2\n");
    {
        CReadOnlyFolder readOnly(m_dir.path());
        // The file's own mode is untouched, so the refusal comes from the folder, which takes no
        // new entry.
        EXPECT_FALSE(CPrivateProfile(IniPath()).WriteInt("Environment", "DistanceRate", 3));
    }
    EXPECT_EQ(ReadIni(), "[Environment]\nDistanceRate=2\n");
}

TEST(AtomicFileTest, KeepsPermissionsAndWritesThroughLinks)
{
    QTemporaryDir dir;
    std::filesystem::path target = dir.path().toStdString() + "/target";
    std::filesystem::path link = dir.path().toStdString() + "/link";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new");
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Two entries, the target and the link: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()), 2);
}

TEST(AtomicFileTest, OnlyRegularFilesAreReadOrReplaced)
{
    QTemporaryDir dir;
    const std::string fifo = dir.path().toStdString() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string readOnly = dir.path().toStdString() + "/read-only";
    ASSERT_TRUE(WriteFileAtomically(readOnly, "old"));
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(ReadWholeFile(fifo), std::nullopt) << "a FIFO without a writer is not waited for";
    // This device never reaches an end, so reading until the end would not return.
    EXPECT_EQ(ReadWholeFile("/dev/zero"), std::nullopt);
    EXPECT_FALSE(WriteFileAtomically(fifo, "new"));
    // Renaming over a file needs write permission on the folder only, so this refusal depends on
    // the target's own mode being looked at.
    EXPECT_FALSE(WriteFileAtomically(readOnly, "new"));
    EXPECT_EQ(ReadWholeFile(readOnly), "old");
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
