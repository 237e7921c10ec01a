/*
 * Sorts errno values into a fixed set of causes, finds the text shown for each and carries cause,
 * file name and errno in an exception. ThrowErrno does the mapping and throws; the what() text is
 * put together once, in the constructor, while FormatFileErrorMessage fills a message template
 * from the same fields later.
 */
#include "platform/FileError.h"

#include "platform/StringTable.h"

#include <cerrno>
#include <cstring>

namespace {

struct CauseString {
    int cause;
    int stringId;
};

// The causes and the texts shown for them.
constexpr CauseString kCauseStrings[] = {
    {FE_NONE, 10014},
    {FE_FILE_NOT_FOUND, 10001},
    {FE_BAD_PATH, 10002},
    {FE_TOO_MANY_OPEN_FILES, 10003},
    {FE_ACCESS_DENIED, 10004},
    {FE_INVALID_FILE, 10005},
    {FE_REMOVE_CURRENT_DIR, 10006},
    {FE_DIRECTORY_FULL, 10007},
    {FE_BAD_SEEK, 10008},
    {FE_HARDWARE, 10009},
    {FE_SHARING_VIOLATION, 10010},
    {FE_LOCK_VIOLATION, 10011},
    {FE_DISK_FULL, 10012},
    {FE_END_OF_FILE, 10013},
};

std::string DescribeError(int cause, const std::string &fileName, int osError)
{
    std::string text = fileName + ": " + std::string(GetFileErrorCauseText(cause));
    // Zero means no system call was behind the failure, so there is no system message to add.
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
    // The path was reached but may not be used this way, so a read-only file system, a folder or a
    // name already taken shares the cause of a refused permission.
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
    // A used-up quota and a file over the size limit count as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FE_DISK_FULL;
    default:
        return FE_GENERIC;
    }
}

std::string_view GetFileErrorCauseText(int cause)
{
    for (const CauseString &entry : kCauseStrings)
        if (entry.cause == cause)
            return LoadStringResource(entry.stringId);
    // FE_GENERIC has no entry in the table, so it ends here together with unknown numbers.
    return LoadStringResource(IDS_FILE_ERROR_GENERIC);
}

CFileException CFileException::NotRegularFile(std::string fileName, int osError)
{
    CFileException error(FE_ACCESS_DENIED, std::move(fileName), osError);
    // Tells this failure apart from a refused permission, which has the same cause.
    error.m_bNotRegularFile = true;
    return error;
}

std::string FormatFileErrorMessage(int templateId, const CFileException &error)
{
    return FormatString(LoadStringResource(templateId),
                        {error.m_strFileName, GetFileErrorCauseText(error.m_cause)});
}

// The base class is initialized before the members, so DescribeError reads fileName before it is
// moved from.
CFileException::CFileException(int cause, std::string fileName, int osError)
    : std::runtime_error(DescribeError(cause, fileName, osError)), m_cause(cause),
      m_strFileName(std::move(fileName)), m_lOsError(osError)
{
}

void CFileException::ThrowErrno(int error, const std::string &fileName)
{
    throw CFileException(FileErrorCauseFromErrno(error), fileName, error);
}
