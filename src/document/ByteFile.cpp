/*
 * Gives byte-level access with a position to memory and to disk files, where failures surface as
 * CFileException. The disk class keeps its own m_position and passes it to pread and pwrite, so
 * the descriptor's kernel offset plays no part. Its reads take one of two paths: a read-only file
 * up to kBlockedFileLimit fills a whole-file buffer block by block, while other files go through a
 * single sliding window. Both paths end in ReadAt. Writing or resizing drops the window, so later
 * reads fetch the bytes anew.
 */
#include "document/ByteFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

void CByteFile::ReadExact(void *buffer, size_t count)
{
    if (Read(buffer, count) != count)
        throw CFileException(FE_END_OF_FILE, GetFilePath());
}

namespace {

// The position that offset from origin names, given the current position and length.
uint64_t ResolveSeek(int64_t offset, CByteFile::SeekOrigin origin, uint64_t position,
                     uint64_t length, const std::string &path)
{
    uint64_t base = origin == CByteFile::begin ? 0 : origin == CByteFile::current ? position : length;
    // Negating offset + 1 and adding the 1 back as unsigned gives the magnitude even for the
    // smallest int64_t, which has no positive counterpart. With base 4 and offset -10 the
    // magnitude is 10, so the seek throws.
    if (offset < 0 ? uint64_t(-(offset + 1)) + 1 > base
                   : uint64_t(offset) > uint64_t(std::numeric_limits<int64_t>::max()) - base)
        throw CFileException(FE_BAD_SEEK, path);
    // A negative offset works through unsigned wraparound: base 100 and offset -10 give 90.
    return base + uint64_t(offset);
}

FileStamp StampOf(const struct stat &st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
            int64_t(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileStamp> GetFileStamp(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

// ---- CMemFile

CMemFile::CMemFile(std::vector<uint8_t> bytes, std::string name)
    : m_bytes(std::move(bytes)), m_name(std::move(name))
{
}

const uint8_t *CMemFile::Peek(uint64_t offset, size_t count)
{
    // Testing offset first keeps the subtraction from wrapping below zero; adding offset and count
    // instead could overflow.
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        return nullptr;
    return m_bytes.data() + offset;
}

size_t CMemFile::Read(void *buffer, size_t count)
{
    // Seek or a shortening SetLength can leave the position past the end, where the subtraction
    // below would wrap.
    if (m_position >= m_bytes.size())
        return 0;
    size_t n = std::min<uint64_t>(count, m_bytes.size() - m_position);
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

void CMemFile::Write(const void *buffer, size_t count)
{
    // An empty write returns before the resize, so it does not extend the file even when the
    // position lies past the end.
    if (count == 0)
        return;
    uint64_t endPos = m_position + count;
    if (endPos > m_bytes.max_size())
        throw CFileException(FE_DISK_FULL, m_name);
    // The resize also zero-fills a gap: 2 bytes written at position 10 of a 4-byte file make it 12
    // long, with bytes 4 to 9 zero.
    if (endPos > m_bytes.size())
        m_bytes.resize(endPos);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position = endPos;
}

uint64_t CMemFile::Seek(int64_t offset, SeekOrigin origin)
{
    m_position = ResolveSeek(offset, origin, m_position, m_bytes.size(), m_name);
    return m_position;
}

void CMemFile::SetLength(uint64_t length)
{
    if (length > m_bytes.max_size())
        throw CFileException(FE_DISK_FULL, m_name);
    m_bytes.resize(length);
}

std::vector<uint8_t> CMemFile::Detach()
{
    std::vector<uint8_t> bytes = std::move(m_bytes);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    m_bytes.clear();
    m_position = 0;
    return bytes;
}

// ---- CDiskFile

CDiskFile::CDiskFile(const std::string &path, OpenMode mode) : m_path(path)
{
    int flags = 0;
    switch (mode) {
    case modeRead:
        flags |= O_RDONLY;
        m_readOnly = true;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    case modeCreate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    m_fd = OpenRegularFile(path, flags);
}

CDiskFile::~CDiskFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CDiskFile::Handle() const
{
    if (m_fd < 0)
        throw CFileException(FE_INVALID_FILE, m_path);
    return m_fd;
}

namespace {
constexpr size_t kReadAheadSize = 64 * 1024;
// Larger files keep the read-ahead window; no font of this size is edited whole.
constexpr uint64_t kBlockedFileLimit = uint64_t(256) << 20;
}

// Loops because pread may deliver less than asked before the end. A short result therefore means
// end of file, which LoadBlock and the read-ahead path rely on.
size_t CDiskFile::ReadAt(uint64_t offset, void *buffer, size_t count)
{
    int fd = Handle();
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, static_cast<char *>(buffer) + done, count - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_path);
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return done;
}

// Decides once, at the first Read or Peek, whether blocks are kept. The buffer is never
// reallocated afterwards, so pointers from Peek stay valid while further blocks load.
void CDiskFile::KeepBlocks()
{
    if (m_readOnly && !m_blocksChecked) {
        m_blocksChecked = true;
        uint64_t length = GetLength();
        if (length <= kBlockedFileLimit) {
            // Room for the whole file, taken up only as blocks are read into it.
            m_blocks.reset(new uint8_t[size_t(length)]);
            // Rounds up so that a partial last block counts: 200000 bytes need 4 blocks, the last
            // starting at 196608.
            m_blockLoaded.assign(size_t((length + kReadAheadSize - 1) / kReadAheadSize), false);
            m_blockedLength = length;
        }
    }
}

size_t CDiskFile::Read(void *buffer, size_t count)
{
    Handle();
    KeepBlocks();
    return m_blocks ? ReadThroughBlocks(static_cast<uint8_t *>(buffer), count)
                    : ReadThroughReadAhead(static_cast<uint8_t *>(buffer), count);
}

void CDiskFile::LoadBlock(size_t block)
{
    uint64_t start = uint64_t(block) * kReadAheadSize;
    if (m_blockLoaded[block] || start >= m_blockedLength)
        return;
    uint64_t end = std::min<uint64_t>(start + kReadAheadSize, m_blockedLength);
    size_t got = ReadAt(start, m_blocks.get() + start, size_t(end - start));
    // Set only after ReadAt returns, so a block whose read threw is tried again next time.
    m_blockLoaded[block] = true;
    if (start + got < end)      // cut short since it was opened: it ends here now
        m_blockedLength = start + got;
}

const uint8_t *CDiskFile::Peek(uint64_t offset, size_t count)
{
    Handle();
    KeepBlocks();
    if (!m_blocks || offset > m_blockedLength || count > m_blockedLength - offset)
        return nullptr;
    // Loads each block the range touches: offset 65000 with count 1000 ends at 66000 and needs
    // blocks 0 and 1.
    for (uint64_t block = offset / kReadAheadSize; block * kReadAheadSize < offset + count; ++block)
        LoadBlock(size_t(block));
    // A block that read short has moved the end.
    if (offset > m_blockedLength || count > m_blockedLength - offset)
        return nullptr;
    return m_blocks.get() + offset;
}

size_t CDiskFile::ReadThroughBlocks(uint8_t *out, size_t count)
{
    size_t done = 0;
    while (done < count && m_position < m_blockedLength) {
        size_t block = size_t(m_position / kReadAheadSize);
        uint64_t start = uint64_t(block) * kReadAheadSize;
        LoadBlock(block);
        // Computed after LoadBlock, which may have lowered m_blockedLength; the position can then
        // lie at or beyond the end.
        uint64_t end = std::min<uint64_t>(start + kReadAheadSize, m_blockedLength);
        if (m_position >= end)
            break;
        size_t n = std::min<uint64_t>(count - done, end - m_position);
        std::memcpy(out + done, m_blocks.get() + m_position, n);
        done += n;
        m_position += n;
    }
    // What the file has grown by since it was opened is read as it stands.
    if (done < count && m_position >= m_blockedLength) {
        size_t n = ReadAt(m_position, out + done, count - done);
        done += n;
        m_position += n;
    }
    return done;
}

size_t CDiskFile::ReadThroughReadAhead(uint8_t *out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        uint64_t aheadEnd = m_readAheadStart + m_readAhead.size();
        // The window serves the request only if the position falls inside it; an empty window
        // never matches.
        if (m_position >= m_readAheadStart && m_position < aheadEnd) {
            size_t n = std::min<uint64_t>(count - done, aheadEnd - m_position);
            std::memcpy(out + done, m_readAhead.data() + (m_position - m_readAheadStart), n);
            done += n;
            m_position += n;
            continue;
        }
        // A large remainder goes straight to the caller's buffer, sparing a copy. With 10000 bytes
        // buffered, a request for 100000 copies those and reads the other 90000 directly.
        if (count - done >= kReadAheadSize) {
            size_t n = ReadAt(m_position, out + done, count - done);
            done += n;
            m_position += n;
            break;
        }
        m_readAhead.resize(kReadAheadSize);
        m_readAheadStart = m_position;
        // Shrinks the window to what was really read, so empty means end of file.
        m_readAhead.resize(ReadAt(m_position, m_readAhead.data(), kReadAheadSize));
        if (m_readAhead.empty())
            break;
    }
    return done;
}

void CDiskFile::Write(const void *buffer, size_t count)
{
    int fd = Handle();
    // Dropped before the first pwrite, so even a write that fails halfway leaves no outdated bytes
    // to be read back.
    m_readAhead.clear();
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(fd, static_cast<const char *>(buffer) + done, count - done,
                             off_t(m_position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_path);
        }
        done += size_t(n);
    }
    // Moves only after everything is written; when pwrite throws, the position stays at the start
    // of the request.
    m_position += count;
}

uint64_t CDiskFile::Seek(int64_t offset, SeekOrigin origin)
{
    Handle();
    // Only a seek from the end needs the length, so others save the fstat call.
    uint64_t length = origin == end ? GetLength() : 0;
    m_position = ResolveSeek(offset, origin, m_position, length, m_path);
    return m_position;
}

uint64_t CDiskFile::GetLength() const
{
    struct stat st {};
    if (::fstat(Handle(), &st) != 0)
        CFileException::ThrowErrno(errno, m_path);
    return uint64_t(st.st_size);
}

std::optional<FileStamp> CDiskFile::GetStamp() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

void CDiskFile::SetLength(uint64_t length)
{
    if (length > uint64_t(std::numeric_limits<off_t>::max()))
        throw CFileException(FE_DISK_FULL, m_path);
    int result;
    do
        result = ::ftruncate(Handle(), off_t(length));
    while (result != 0 && errno == EINTR);
    m_readAhead.clear();
    if (result != 0)
        CFileException::ThrowErrno(errno, m_path);
}

void CDiskFile::Flush()
{
    // EINVAL and EROFS mean the descriptor does not support syncing, which is not treated as a
    // failed write.
    if (::fsync(Handle()) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowErrno(errno, m_path);
}

void CDiskFile::Close()
{
    int fd = Handle();
    // Cleared before closing, so the destructor cannot close the same number again, even if this
    // call throws.
    m_fd = -1;
    // Linux releases the descriptor even when close reports an error; never retry.
    if (::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, m_path);
}
