#include "document/SaveFile.h"

#include "platform/ExtendedAttributes.h"
#include "platform/RegularFile.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates a new empty file beside target and returns its path; throws when none can be made.
std::string CreateTemporaryFile(const std::string &target)
{
    RemoveStaleTemporaries(target);
    std::string path;
    int fd = CreateTemporaryBeside(target, 0666, path);
    if (fd < 0)
        CFileException::ThrowErrno(errno, target);
    ::close(fd);
    return path;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path &file)
{
    std::filesystem::path folder = file.parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

CSaveFile::CSaveFile(const std::string &target) : m_target(target), m_replaced(target)
{
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            m_replaced = resolved.string();
    }
    try {
        CheckReplaceableFile(m_replaced);
    } catch (CFileException &e) {
        e.m_strFileName = m_target;
        throw;
    }
    m_tempPath = CreateTemporaryFile(m_replaced);
    try {
        m_file = std::make_unique<CDiskFile>(m_tempPath, CDiskFile::modeReadWrite);
    } catch (CFileException &e) {
        ::unlink(m_tempPath.c_str());
        e.m_strFileName = m_target;
        throw;
    }
}

CSaveFile::~CSaveFile()
{
    m_file.reset();
    if (!m_committed)
        ::unlink(m_tempPath.c_str());
}

template <typename Action>
auto CSaveFile::UnderTargetName(Action &&action) const -> decltype(action())
{
    try {
        return action();
    } catch (CFileException &e) {
        e.m_strFileName = m_target;
        throw;
    }
}

size_t CSaveFile::Read(void *buffer, size_t count)
{
    return UnderTargetName([&] { return m_file->Read(buffer, count); });
}

void CSaveFile::Write(const void *buffer, size_t count)
{
    UnderTargetName([&] { m_file->Write(buffer, count); });
}

uint64_t CSaveFile::Seek(int64_t offset, SeekOrigin origin)
{
    return UnderTargetName([&] { return m_file->Seek(offset, origin); });
}

uint64_t CSaveFile::GetPosition() const { return m_file->GetPosition(); }

uint64_t CSaveFile::GetLength() const
{
    return UnderTargetName([&] { return m_file->GetLength(); });
}

void CSaveFile::SetLength(uint64_t length)
{
    UnderTargetName([&] { m_file->SetLength(length); });
}

void CSaveFile::Flush()
{
    UnderTargetName([&] { m_file->Flush(); });
}

std::optional<FileStamp> CSaveFile::GetStamp() const
{
    return m_committed ? m_committedStamp : m_file->GetStamp();
}

void CSaveFile::Commit()
{
    UnderTargetName([&] {
        // Attributes and permissions first, so that the flush makes them as durable as the
        // bytes. The attributes come before the mode: a read-only mode would refuse them.
        CopyAttributesOfReplacedFile();
        struct stat existing {};
        if (::stat(m_replaced.c_str(), &existing) == 0) {
            if (::chmod(m_tempPath.c_str(), existing.st_mode & 07777) != 0)
                CFileException::ThrowErrno(errno, m_target);
            // Only a privileged user can keep another owner; the permissions are what count.
            [[maybe_unused]] int ignored = ::chown(m_tempPath.c_str(), existing.st_uid, existing.st_gid);
        }
        m_file->Flush();
        m_committedStamp = m_file->GetStamp();
        m_file->Close();
        if (::rename(m_tempPath.c_str(), m_replaced.c_str()) != 0)
            CFileException::ThrowErrno(errno, m_target);
        m_committed = true;
    });
    SyncFolder(m_replaced);
}

void CSaveFile::CopyAttributesOfReplacedFile() const
{
    // O_NONBLOCK: the replaced file was checked to be a regular file, but may have been
    // swapped for a FIFO since.
    const int replaced = ::open(m_replaced.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (replaced < 0)
        return;
    CopyExtendedAttributes(replaced, m_file->Handle());
    ::close(replaced);
}

std::unique_ptr<CByteFile> CFileLayer::OpenForReading(const std::string &path)
{
    return std::make_unique<CDiskFile>(path, CDiskFile::modeRead);
}

std::unique_ptr<CSaveFile> CFileLayer::CreateSaveFile(const std::string &target)
{
    return std::make_unique<CSaveFile>(target);
}
