/*
 * Fixes the Japanese messages for file errors step by step: errno to cause, cause to text, then
 * path and text set into a message template. The last test checks the markers of FormatString by
 * themselves.
 */
#include "platform/FileError.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileError, CausesAndTexts)
{
    // 99 and -1 belong to no cause and get the text of FE_GENERIC, so a message is never left
    // without a reason.
    struct Case {
        int cause;
        const char *text;
    } cases[] = {
        {FE_NONE, "エラーなし"},
        {FE_FILE_NOT_FOUND, "ファイルが見つからない"},
        {FE_DISK_FULL, "ディスクの空き容量が足りない"},
        {FE_END_OF_FILE, "ファイルの終わりに到達"},
        {FE_GENERIC, "未定義エラー"},
        {99, "未定義エラー"},
        {-1, "未定義エラー"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFileErrorCauseText(c.cause), c.text) << c.cause;
}

TEST(FileError, ErrnoMapsToCauses)
{
    // Several errors may share one cause, such as EACCES and EROFS, or ENOSPC and EDQUOT.
    // ECONNRESET stands for those without a cause of their own, which become FE_GENERIC.
    struct Case {
        int error, cause;
    } cases[] = {
        {ENOENT, FE_FILE_NOT_FOUND}, {ENOTDIR, FE_BAD_PATH}, {EMFILE, FE_TOO_MANY_OPEN_FILES},
        {EACCES, FE_ACCESS_DENIED},  {EROFS, FE_ACCESS_DENIED}, {EBADF, FE_INVALID_FILE},
        {EIO, FE_HARDWARE},          {ENOSPC, FE_DISK_FULL}, {EDQUOT, FE_DISK_FULL},
        {ESPIPE, FE_BAD_SEEK},       {ECONNRESET, FE_GENERIC},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileErrorCauseFromErrno(c.error), c.cause) << c.error;
}

TEST(FileError, MessageTemplatesAreFilled)
{
    // The errno in the third argument does not show in the message; the exceptions below leave it
    // out.
    CFileException error(FE_ACCESS_DENIED, "/home/u/a.ttf", EACCES);
    EXPECT_EQ(FormatFileErrorMessage(IDS_FILE_OPEN_ERROR, error),
              "ファイル/home/u/a.ttfのオープンに失敗しました。\n原因：ファイル アクセス禁止");
    EXPECT_EQ(FormatFileErrorMessage(IDS_FILE_WRITE_ERROR, CFileException(FE_DISK_FULL, "b")),
              "ファイルbの書き込みに失敗しました。\n原因：ディスクの空き容量が足りない");
    EXPECT_EQ(FormatFileErrorMessage(IDS_FILE_READ_ERROR, CFileException(FE_END_OF_FILE, "c")),
              "ファイルcの読み込みに失敗しました。\n原因：ファイルの終わりに到達");
    EXPECT_EQ(FormatFileErrorMessage(IDS_FILE_ACCESS_ERROR, CFileException(FE_GENERIC, "d")),
              "ファイルdのアクセスに失敗しました。\n原因：未定義エラー");
    EXPECT_EQ(LoadStringResource(IDS_OUT_OF_MEMORY), "メモリが足りません。");
    // An id without a string gives an empty text, not a failure.
    EXPECT_EQ(LoadStringResource(1), "");
}

TEST(StringTable, FormatString)
{
    // Markers count from 1 and may come in any order, so "%2%1" with a and b gives "ba". "%%"
    // gives one percent sign, and a percent sign followed by anything else, or by nothing, is
    // copied as it stands.
    struct Case {
        const char *templateText;
        const char *expected;
    } cases[] = {
        {"%1 から %2 まで", "a から b まで"},
        {"%2%1", "ba"},
        {"100%% %3", "100% %3"},   // no third argument: the marker stays
        {"%", "%"},
        {"%x", "%x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatString(c.templateText, {"a", "b"}), c.expected) << c.templateText;
}

}  // namespace
