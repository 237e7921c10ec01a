#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Cause numbers of a file error. The numbers are the ones the program's messages and
// stored logs have always used, so they stay fixed.
enum FileErrorCause : int {
    FE_NONE = 0,
    FE_GENERIC = 1,             // anything without a cause of its own
    FE_FILE_NOT_FOUND = 2,
    FE_BAD_PATH = 3,
    FE_TOO_MANY_OPEN_FILES = 4,
    FE_ACCESS_DENIED = 5,
    FE_INVALID_FILE = 6,        // invalid file handle
    FE_REMOVE_CURRENT_DIR = 7,
    FE_DIRECTORY_FULL = 8,
    FE_BAD_SEEK = 9,
    FE_HARDWARE = 10,
    FE_SHARING_VIOLATION = 11,
    FE_LOCK_VIOLATION = 12,
    FE_DISK_FULL = 13,
    FE_END_OF_FILE = 14,
};

// The cause of a failed system call, from its errno value.
FileErrorCause FileErrorCauseFromErrno(int error);

// Text shown for a cause in the file-error boxes; unknown causes get the generic text.
std::string_view GetFileErrorCauseText(int cause);

// A failed file operation: its cause, the file's path (UTF-8) and the errno behind it
// (0 when the failure was not a system call's, such as a short read).
class CFileException : public std::runtime_error {
public:
    CFileException(int cause, std::string fileName, int osError = 0);

    // Throws the exception for errno value error on fileName.
    [[noreturn]] static void ThrowErrno(int error, const std::string &fileName);

    // The failure of a path that names a folder, a FIFO, a device or a socket, where only
    // a regular file will do (FE_ACCESS_DENIED; osError EISDIR for a folder).
    static CFileException NotRegularFile(std::string fileName, int osError = 0);

    int m_cause;
    std::string m_strFileName;
    int m_lOsError;
    bool m_bNotRegularFile = false;
};

// A file-error box's text: the template (IDS_FILE_OPEN_ERROR, IDS_FILE_WRITE_ERROR,
// IDS_FILE_READ_ERROR or IDS_FILE_ACCESS_ERROR) filled with the file name and cause text.
std::string FormatFileErrorMessage(int templateId, const CFileException &error);
