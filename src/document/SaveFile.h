#pragma once

#include "document/ByteFile.h"

#include <memory>
#include <string>

// The file a document is saved into. Everything is written to a new temporary file in the
// target's folder; only Commit, once the whole image is there and flushed, puts it in the
// target's place by a rename, so the old file stays whole until the new one is complete.
// Destroyed without a successful Commit, the temporary file is removed and the target is
// untouched. Errors name the target, not the temporary file.
class CSaveFile : public CByteFile {
public:
    // Creates the temporary file beside target (beside the file a symbolic link names, so
    // that the link survives the save). Throws CFileException when it cannot, and when an
    // existing target may not be replaced (CheckReplaceableFile).
    explicit CSaveFile(const std::string &target);
    ~CSaveFile() override;
    CSaveFile(const CSaveFile &) = delete;
    CSaveFile &operator=(const CSaveFile &) = delete;

    size_t Read(void *buffer, size_t count) override;
    void Write(const void *buffer, size_t count) override;
    uint64_t Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t GetPosition() const override;
    uint64_t GetLength() const override;
    void SetLength(uint64_t length) override;
    void Flush() override;
    const std::string &GetFilePath() const override { return m_target; }
    // The temporary file's stamp; after Commit, the stamp the replaced file has then.
    std::optional<FileStamp> GetStamp() const override;

    // Flushes the temporary file to disk, gives it the extended attributes, the permissions
    // (and, when allowed, the owner) of an existing target and renames it over the target. Throws
    // CFileException on failure; the temporary file is then removed by the destructor.
    virtual void Commit();

    const std::string &GetTemporaryPath() const { return m_tempPath; }
    // The file that is replaced (the target, or the file its symbolic link names).
    const std::string &GetReplacedPath() const { return m_replaced; }

private:
    template <typename Action>
    auto UnderTargetName(Action &&action) const -> decltype(action());
    // User attributes and access control lists of the replaced file, when there is one.
    void CopyAttributesOfReplacedFile() const;

    std::string m_target;
    std::string m_replaced;
    std::string m_tempPath;
    std::unique_ptr<CDiskFile> m_file;
    bool m_committed = false;
    std::optional<FileStamp> m_committedStamp;
};

// How a document reaches its files. The disk implementation is the default; tests derive
// from it to make a step fail.
class CFileLayer {
public:
    virtual ~CFileLayer() = default;

    // An existing file opened for reading; throws CFileException.
    virtual std::unique_ptr<CByteFile> OpenForReading(const std::string &path);
    // A save file for target; throws CFileException.
    virtual std::unique_ptr<CSaveFile> CreateSaveFile(const std::string &target);
};
