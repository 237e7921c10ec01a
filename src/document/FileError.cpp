/*
 * Maps errno values to file error causes and causes to their texts, and joins both into the what()
 * text of CFileException. ThrowErrno runs the whole path: the errno value picks a cause, the
 * constructor fetches its text through DescribeError, and the exception keeps cause, path and
 * errno value.
 */
#include "document/FileError.h"

#include <cerrno>
#include <cstring>

namespace {

struct CauseText {
    int cause;
    const char *text;
};

// The one list of causes and their texts.
constexpr CauseText kCauseTexts[] = {
    {FE_NONE, "エラーなし"},
    {FE_FILE_NOT_FOUND, "ファイルが見つからない"},
    {FE_BAD_PATH, "不正パス"},
    {FE_TOO_MANY_OPEN_FILES, "オープン ファイル数超過"},
    {FE_ACCESS_DENIED, "ファイル アクセス禁止"},
    {FE_INVALID_FILE, "不正ファイル ハンドル使用"},
    {FE_REMOVE_CURRENT_DIR, "作業中のカレント ディレクトリの削除不可"},
    {FE_DIRECTORY_FULL, "ディレクトリ フル"},
    {FE_BAD_SEEK, "ファイル ポインタ設定エラー"},
    {FE_HARDWARE, "ハードウェア エラー"},
    {FE_SHARING_VIOLATION, "SHARE.EXE 未ロードまたは共有領域ロック済み"},
    {FE_LOCK_VIOLATION, "ロック済み領域のロック要求"},
    {FE_DISK_FULL, "ディスクの空き容量が足りない"},
    {FE_END_OF_FILE, "ファイルの終わりに到達"},
};
constexpr const char *kGenericText = "未定義エラー";

std::string DescribeError(int cause, const std::string &fileName, int osError)
{
    std::string text = fileName + ": " + GetFileErrorCauseText(cause);
    // An osError of 0 means there is no system message to add, so the text ends after the cause.
    if (osError != 0)
        text += std::string(" (") + std::strerror(osError) + ")";
    return text;
}

}  // namespace

FileErrorCause FileErrorCauseFromErrno(int error)
{
    switch (error) {
    case 0:
        return FE_NONE;
    case ENOENT:
        return FE_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return FE_BAD_PATH;
    case EMFILE:
    case ENFILE:
        return FE_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return FE_ACCESS_DENIED;
    case EBADF:
        return FE_INVALID_FILE;
    case EMLINK:
        return FE_DIRECTORY_FULL;
    case ESPIPE:
    case EOVERFLOW:
        return FE_BAD_SEEK;
    case EIO:
        return FE_HARDWARE;
    case EBUSY:
    case ETXTBSY:
        return FE_SHARING_VIOLATION;
    case EDEADLK:
    case ENOLCK:
        return FE_LOCK_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FE_DISK_FULL;
    // FE_GENERIC has no row in kCauseTexts, so its text comes out as kGenericText.
    default:
        return FE_GENERIC;
    }
}

const char *GetFileErrorCauseText(int cause)
{
    // A search instead of an index: a cause outside the list ends at the generic text, not past
    // the table.
    for (const CauseText &entry : kCauseTexts)
        if (entry.cause == cause)
            return entry.text;
    return kGenericText;
}

// The base is built before the members, so DescribeError reads fileName before it is moved into
// m_strFileName.
CFileException::CFileException(int cause, std::string fileName, int osError)
    : std::runtime_error(DescribeError(cause, fileName, osError)), m_cause(cause),
      m_strFileName(std::move(fileName)), m_lOsError(osError)
{
}

void CFileException::ThrowErrno(int error, const std::string &fileName)
{
    throw CFileException(FileErrorCauseFromErrno(error), fileName, error);
}
