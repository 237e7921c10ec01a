/*
 * Checks that a settings store gives back numbers, texts, binary data and number lists as written,
 * and how it treats hand-edited or unusable input. Most tests share the fixture's store, whose
 * file lies directly in a temporary folder; the default store is led to the same folder through
 * XDG_CONFIG_HOME. Reads report success by their return value and fill an output argument, which
 * must keep its old content when the read fails.
 */
#include "platform/Settings.h"

#include "platform/ReadOnlyFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Members are built before SetUp runs, so m_store cannot depend on the variable and gets an
    // explicit path. A default CSettingsStore made in a test body does see it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ::setenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit().constData(), 1);
    }
    // Writes the store's file by hand, as a user or an older version might have left it.
    void WriteFile(const std::string &content) const
    {
        std::filesystem::create_directories(m_store.GetFile().parent_path());
        std::ofstream(m_store.GetFile()) << content;
    }

    QTemporaryDir m_dir;
    // Must stay below m_dir, whose path its initialiser reads.
    CSettingsStore m_store{std::filesystem::path(m_dir.path().toStdString()) / "Kalmio.ini"};
};

TEST_F(SettingsTest, TheUsersFileLivesInTheConfigFolder)
{
    EXPECT_EQ(CSettingsStore().GetFile(),
              std::filesystem::path(m_dir.path().toStdString()) / "Veloran/Kalmio/2.90.ini");
    CSettingsStore user;
    // The test makes neither the folders nor the file; both must be there once the write has
    // returned.
    ASSERT_TRUE(user.SetRegDword(REG_SECTION_SETTINGS, "nGridSize", 8));
    EXPECT_TRUE(std::filesystem::exists(user.GetFile()));
}

TEST_F(SettingsTest, EveryValueOfTheTableReadsBackWhatWasWritten)
{
    // Driven by the table, so a value added there is covered without a change here, as long as its
    // type has a case below.
    for (const RegValueInfo &info : GetRegValueTable()) {
        SCOPED_TRACE(info.name);
        switch (info.type) {
        case RegValueType::Dword: {
            uint32_t value = 0;
            // Above the signed 32-bit range: the same bits read as a signed number are -2, so this
            // shows that the full unsigned range survives.
            ASSERT_TRUE(m_store.SetRegDword(info.section, info.name, 0xFFFFFFFEu));
            ASSERT_TRUE(m_store.GetRegDword(info.section, info.name, value));
            EXPECT_EQ(value, 0xFFFFFFFEu);
            break;
        }
        case RegValueType::String: {
            std::string text;
            // The commas must come back as part of one text and not split it into a list.
            ASSERT_TRUE(m_store.SetRegString(info.section, info.name, "-1024,4096,-1024,2048"));
            ASSERT_TRUE(m_store.GetRegString(info.section, info.name, text));
            EXPECT_EQ(text, "-1024,4096,-1024,2048");
            break;
        }
        case RegValueType::Binary: {
            std::vector<uint8_t> bytes;
            // Zero bytes at both ends, a quote, a comma and a line break would be lost or misread
            // if stored as plain text.
            const std::vector<uint8_t> state = {0, 1, 0xFF, ',', '"', '\n', 0};
            ASSERT_TRUE(m_store.SetRegBinary(info.section, info.name, state));
            ASSERT_TRUE(m_store.GetRegBinary(info.section, info.name, bytes));
            EXPECT_EQ(bytes, state);
            break;
        }
        }
    }
    // The sections are the file's own groups.
    std::ifstream in(m_store.GetFile());
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("[FrameWindow]"), std::string::npos);
    EXPECT_NE(content.find("[Settings]"), std::string::npos);
}

TEST_F(SettingsTest, StringsReadBackWholeAndMissingValuesKeepTheDefault)
{
    std::string text = "default";
    EXPECT_FALSE(m_store.GetRegString(REG_SECTION_SETTINGS, "strMacroStartup", text));
    EXPECT_EQ(text, "default");
    // The empty text is a stored value and not a missing one; the others hold a comma, non-ASCII
    // letters, a leading "@" and outer blanks.
    const char *texts[] = {"Main", "", "/home/ユーザー/マクロ, 2", "@Variant(x)", " padded "};
    for (const char *stored : texts) {
        ASSERT_TRUE(m_store.SetRegString(REG_SECTION_SETTINGS, "strMacroFolder", stored));
        text = "default";
        ASSERT_TRUE(m_store.GetRegString(REG_SECTION_SETTINGS, "strMacroFolder", text));
        EXPECT_EQ(text, stored);
    }
    // The explicit length 5 carries the zero byte into the call; a plain literal would already end
    // after "ab".
    ASSERT_TRUE(m_store.SetRegString(REG_SECTION_SETTINGS, "strMacroStartup",
                                     std::string_view("ab\0cd", 5)));
    ASSERT_TRUE(m_store.GetRegString(REG_SECTION_SETTINGS, "strMacroStartup", text));
    EXPECT_EQ(text, "ab"); // a stored text ends at its first zero byte
}

TEST_F(SettingsTest, HandWrittenValuesOfTheWrongTypeCountAsMissing)
{
    // Mixes bad and merely unusual values. 4294967296 is 2^32, one more than 32 bits hold, and is
    // refused, while -1 is accepted and wraps to 0xFFFFFFFF.
    WriteFile("[Settings]\n"
              "nGridSize=abc\n"
              "bSnapToGrid=12abc\n"
              "nBSplineNumPoint=1,2\n"
              "nBSplineLineLimit=4294967296\n"
              "CHRTBLWND_cx=-1\n"
              "CHRTBLWND_cy= 300 \n"
              "nPointLimit=-1024, 4096,-1024,2048\n"
              "nBoundingBoxOffset=1,2,3\n"
              "strMacroFolder=@ByteArray(abc)\n"
              "Tool%20Bar=plain\n"
              "[FrameWindow]\n"
              "WindowPos=0,1,-1,-1,-1,-1,10,20,810,620\n");
    struct DwordCase {
        const char *name;
        bool found;
        uint32_t value;
    } dwords[] = {
        {"nGridSize", false, 77}, {"bSnapToGrid", false, 77}, {"nBSplineNumPoint", false, 77},
        {"nBSplineLineLimit", false, 77}, {"CHRTBLWND_cx", true, 0xFFFFFFFFu},
        {"CHRTBLWND_cy", true, 300}, {"nPointLimit", false, 77}, {"Missing", false, 77},
        {"Tool Bar", false, 77},
    };
    for (const DwordCase &c : dwords) {
        // Set again for each row, so 77 after a refused read shows that the output was left alone.
        uint32_t value = 77;
        EXPECT_EQ(m_store.GetRegDword(REG_SECTION_SETTINGS, c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    std::array<int32_t, 4> limit = {9, 9, 9, 9};
    // The list refused as a single number above is valid here, and the blank before 4096 does no
    // harm.
    ASSERT_TRUE(m_store.GetRegNumbers(REG_SECTION_SETTINGS, "nPointLimit", limit));
    EXPECT_EQ(limit, (std::array<int32_t, 4>{-1024, 4096, -1024, 2048}));
    std::array<int32_t, 4> offset = {9, 9, 9, 9};
    // Three numbers for four places: the read fails as a whole and does not fill the first three.
    EXPECT_FALSE(m_store.GetRegNumbers(REG_SECTION_SETTINGS, "nBoundingBoxOffset", offset));
    EXPECT_EQ(offset, (std::array<int32_t, 4>{9, 9, 9, 9}));
    std::array<int32_t, 10> placement{};
    ASSERT_TRUE(m_store.GetRegNumbers(REG_SECTION_FRAMEWINDOW, "WindowPos", placement));
    EXPECT_EQ(placement[9], 620);
    // The count must match exactly: the ten stored numbers fit the array of ten above but are
    // refused for nine.
    std::array<int32_t, 9> tooFew{};
    EXPECT_FALSE(m_store.GetRegNumbers(REG_SECTION_FRAMEWINDOW, "WindowPos", tooFew));

    std::string text = "default";
    // The "@ByteArray" form marks binary data, so it is not handed out as text.
    EXPECT_FALSE(m_store.GetRegString(REG_SECTION_SETTINGS, "strMacroFolder", text));
    EXPECT_EQ(text, "default");
    std::vector<uint8_t> bytes = {7};
    EXPECT_FALSE(m_store.GetRegBinary(REG_SECTION_SETTINGS, "Tool Bar", bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{7});
}

TEST_F(SettingsTest, NumberListsAndRefusedWrites)
{
    // The lowest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign applies.
    const std::array<int32_t, 4> offsets = {-3, 0, 2147483647, -2147483647 - 1};
    ASSERT_TRUE(m_store.SetRegNumbers(REG_SECTION_SETTINGS, "nBoundingBoxOffset", offsets));
    std::string text;
    // A number list is stored as comma-separated text, so it can be read as a string too.
    ASSERT_TRUE(m_store.GetRegString(REG_SECTION_SETTINGS, "nBoundingBoxOffset", text));
    EXPECT_EQ(text, "-3,0,2147483647,-2147483648");
    std::array<int32_t, 4> read{};
    ASSERT_TRUE(m_store.GetRegNumbers(REG_SECTION_SETTINGS, "nBoundingBoxOffset", read));
    EXPECT_EQ(read, offsets);

    EXPECT_FALSE(m_store.SetRegDword(REG_SECTION_SETTINGS, "a/b", 1));
    EXPECT_FALSE(m_store.SetRegDword("Settings\\x", "nGridSize", 1));
    EXPECT_FALSE(m_store.SetRegString(REG_SECTION_SETTINGS, "", "x"));

    // The folder has to exist before CReadOnlyFolder changes its mode.
    std::filesystem::create_directories(m_store.GetFile().parent_path() / "locked");
    CSettingsStore locked(m_store.GetFile().parent_path() / "locked" / "Kalmio.ini");
    // Declared last, so it is destroyed first and the folder is writable again before the fixture
    // deletes everything.
    CReadOnlyFolder readOnly(QString::fromStdString(locked.GetFile().parent_path().string()));
    EXPECT_FALSE(locked.SetRegDword(REG_SECTION_SETTINGS, "nGridSize", 1));
    EXPECT_FALSE(locked.SetRegString(REG_SECTION_SETTINGS, "strMacroStartup", "Main"));
}

} // namespace
