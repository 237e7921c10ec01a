#pragma once

#include "platform/FileError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What tells one state of a file on disk from another: the same device and inode, size
// and modification time. A file replaced, swapped for a link or written in place since
// has another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the file that path names now (through symbolic links); nothing when it
// cannot be had.
std::optional<FileStamp> GetFileStamp(const std::string &path);

// A file of bytes with a position, on disk or in memory. Every failure throws
// CFileException; reaching the end of the file is not a failure of Read.
class CByteFile {
public:
    enum SeekOrigin { begin, current, end };

    virtual ~CByteFile() = default;

    // Reads up to count bytes at the position and moves past them. Returns the number
    // read, fewer than count only at the end of the file.
    virtual size_t Read(void *buffer, size_t count) = 0;
    // Writes all count bytes at the position, extending the file as needed.
    virtual void Write(const void *buffer, size_t count) = 0;
    // Moves the position; a position past the end is allowed (a later write fills the
    // gap with zeros), one before the start throws FE_BAD_SEEK. Returns the new position.
    virtual uint64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual uint64_t GetLength() const = 0;
    // Cuts or extends (with zeros) the file; the position stays where it was.
    virtual void SetLength(uint64_t length) = 0;
    // Makes everything written so far durable (a no-op in memory).
    virtual void Flush() = 0;
    // The path reported in this file's errors (UTF-8); empty for an unnamed memory file.
    virtual const std::string &GetFilePath() const = 0;
    // The stamp of the open file on disk; nothing for a file in memory.
    virtual std::optional<FileStamp> GetStamp() const { return std::nullopt; }
    // The count bytes at offset where the file holds them in memory of its own, readable
    // until it is written or closed; nullptr where they are not all there (Read them
    // then). The position does not move.
    virtual const uint8_t *Peek(uint64_t /*offset*/, size_t /*count*/) { return nullptr; }

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    // Reads exactly count bytes; a short read throws FE_END_OF_FILE.
    void ReadExact(void *buffer, size_t count);
};

// A growable file held in memory.
class CMemFile final : public CByteFile {
public:
    explicit CMemFile(std::vector<uint8_t> bytes = {}, std::string name = {});

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    uint64_t Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override { return m_bytes.size(); }
    void SetLength(uint64_t length) override;
    void Flush() override {}
    const std::string &GetFilePath() const override { return m_name; }
    const uint8_t *Peek(uint64_t offset, size_t count) override;

    const std::vector<uint8_t> &GetBytes() const { return m_bytes; }
    // Hands the bytes over and leaves the file empty at position 0.
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
    std::string m_name;
};

// A file on disk, open from construction to destruction (or Close). Reads go through a
// read-ahead buffer, so that reading a font item by item costs few system calls. A file
// open for reading only keeps every 64 KiB block it has read: a font's composites jump
// back and forth across the glyph table, and each jump would refill a single window. It
// is read, not mapped: a file cut short by another program then reads short, where a
// mapping would end the program.
class CDiskFile final : public CByteFile {
public:
    enum OpenMode {
        modeRead,       // existing file, read only
        modeReadWrite,  // existing file, read and write
        modeCreate,     // read and write; created, or cut to length 0 when it exists
    };

    // Opens path (UTF-8); throws CFileException when it cannot.
    CDiskFile(const std::string &path, OpenMode mode);
    ~CDiskFile() override;
    CDiskFile(const CDiskFile &) = delete;
    CDiskFile &operator=(const CDiskFile &) = delete;

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    uint64_t Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() const override { return m_position; }
    uint64_t GetLength() const override;
    void SetLength(uint64_t length) override;
    void Flush() override;
    const std::string &GetFilePath() const override { return m_path; }
    std::optional<FileStamp> GetStamp() const override;
    // Only a file open for reading lends its bytes: from its kept blocks.
    const uint8_t *Peek(uint64_t offset, size_t count) override;

    // Closes the file and reports a failed close (a write that failed late); further
    // calls other than the destructor throw FE_INVALID_FILE.
    void Close();
    // The open descriptor, for calls this class does not make; throws FE_INVALID_FILE once closed.
    int Handle() const;

private:
    size_t ReadAt(uint64_t offset, void *buffer, size_t count);
    void KeepBlocks();
    // Reads a kept block unless it is loaded or the file now ends before it.
    void LoadBlock(size_t block);
    size_t ReadThroughBlocks(uint8_t *out, size_t count);
    size_t ReadThroughReadAhead(uint8_t *out, size_t count);

    int m_fd = -1;
    std::string m_path;
    uint64_t m_position = 0;
    std::vector<uint8_t> m_readAhead;   // the bytes at m_readAheadStart, as last read
    uint64_t m_readAheadStart = 0;
    bool m_readOnly = false;
    bool m_blocksChecked = false;
    std::unique_ptr<uint8_t[]> m_blocks;  // the file's bytes where m_blockLoaded says so
    std::vector<bool> m_blockLoaded;
    uint64_t m_blockedLength = 0;         // the length the blocks cover
};
