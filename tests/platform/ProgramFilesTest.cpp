/*
 * Checks the program folder, file existence, temporary files and the debug log, mostly inside a
 * scratch folder named after the process id. TMPDIR and the log setting outlast a single test, so
 * the fixture resets both after each one before it deletes the folder.
 */
#include "platform/DebugLog.h"
#include "platform/FileError.h"
#include "platform/ProgramFiles.h"

#include "platform/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kalmio-files-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        InitLog(false, {});
        ::unsetenv("TMPDIR");
        fs::remove_all(m_dir);
    }
    static std::string Contents(const fs::path &path)
    {
        // A missing file also gives "", so an empty result alone does not prove that the file
        // exists.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
};

TEST_F(ScratchFolder, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_TRUE(fs::exists(GetProgramFolder() / "test_platform"));
}

TEST_F(ScratchFolder, FileExists)
{
    std::ofstream(m_dir / "a.ttf") << "x";
    EXPECT_TRUE(FileExists(m_dir / "a.ttf"));
    EXPECT_FALSE(FileExists(m_dir));
    EXPECT_FALSE(FileExists(m_dir / "missing"));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(ScratchFolder, TempFilesAreNewAndEmpty)
{
    ::setenv("TMPDIR", m_dir.c_str(), 1);
    // The call creates the file as well as naming it, so the caller has to remove it.
    fs::path first = GetTempFilePath();
    fs::path second = GetTempFilePath();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), m_dir);
    EXPECT_EQ(first.filename().string().substr(0, 2), "TT");
    EXPECT_EQ(fs::file_size(first), 0u);
    fs::remove(first);
    fs::remove(second);
}

TEST_F(ScratchFolder, TempFileFallsBackToProgramFolder)
{
    for (const fs::path &tmp : {m_dir / "missing", m_dir / "locked"}) {
        fs::create_directories(m_dir / "locked");
        ::setenv("TMPDIR", tmp.c_str(), 1);
        // Declared inside the loop so the folder is writable again after each pass; TearDown could
        // not be sure to delete it otherwise.
        CReadOnlyFolder locked(QString::fromStdString((m_dir / "locked").string()));
        fs::path path = GetTempFilePath();
        EXPECT_EQ(path.parent_path(), GetProgramFolder()) << tmp;
        EXPECT_TRUE(FileExists(path));
        // This file lies in the program folder, which TearDown does not clear.
        fs::remove(path);
    }
}

TEST_F(ScratchFolder, LogWritesOnlyWhenOnAndNeverCreates)
{
    fs::path log = m_dir / "LOG.txt";
    InitLog(false, log);
    WriteLog("dropped %d\n", 1);
    EXPECT_FALSE(fs::exists(log));  // logging off: the file is neither emptied nor made

    std::ofstream(log) << "old";
    InitLog(true, log);
    EXPECT_EQ(Contents(log), "");  // start-up empties it
    WriteLog("値 %d,", 42);
    WriteLogAt("KalmioDoc.cpp", 12, "コンストラクタ実行", "CKalmioDoc");
    WriteLogAt("a.cpp", 3);
    WriteLog("%s", std::string(600, 'x').c_str());  // at most 511 bytes
    // WriteLog adds no line end, so the first location line follows "42," directly. WriteLogAt
    // ends its own line and leaves out the function part when none is given.
    std::string expected = "値 42,ファイル：KalmioDoc.cpp 行：12 CKalmioDoc() コンストラクタ実行\n"
                           "ファイル：a.cpp 行：3 \n"
                           + std::string(511, 'x');
    EXPECT_EQ(Contents(log), expected);

    fs::remove(log);
    WriteLog("lost\n");
    EXPECT_FALSE(fs::exists(log));  // a missing log drops the line silently

    InitLog(true, {});
    WriteLog("nowhere\n");  // an empty path writes nothing
}

}  // namespace
