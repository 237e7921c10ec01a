#pragma once

#include "document/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A file layer that makes one step of a save fail, as a full disk, a vanished folder or a
// failing rename would.
enum class SaveFault {
    None,
    CannotCreateTemporary,  // the temporary file beside the target cannot be made
    ShortWrite,             // a write stops half-way with the disk full
    NoRoomAtFlush,          // the data does not fit when it is flushed to disk
    RenameFails,            // the finished file cannot be put in the target's place
};

class CFaultySaveFile : public CSaveFile {
public:
    CFaultySaveFile(const std::string &target, SaveFault fault) : CSaveFile(target), m_fault(fault) {}

    void Write(const void *buffer, size_t count) override
    {
        if (m_fault == SaveFault::ShortWrite && count > 1) {
            CSaveFile::Write(buffer, count / 2);
            throw CFileException(FE_DISK_FULL, GetFilePath(), ENOSPC);
        }
        CSaveFile::Write(buffer, count);
    }

    void Commit() override
    {
        if (m_fault == SaveFault::NoRoomAtFlush)
            throw CFileException(FE_DISK_FULL, GetFilePath(), ENOSPC);
        if (m_fault == SaveFault::RenameFails)
            throw CFileException(FE_ACCESS_DENIED, GetFilePath(), EACCES);
        CSaveFile::Commit();
    }

private:
    SaveFault m_fault;
};

class CFaultyFileLayer : public CFileLayer {
public:
    explicit CFaultyFileLayer(SaveFault fault) : m_fault(fault) {}

    std::unique_ptr<CSaveFile> CreateSaveFile(const std::string &target) override
    {
        if (m_fault == SaveFault::CannotCreateTemporary)
            throw CFileException(FE_ACCESS_DENIED, target, EACCES);
        return std::make_unique<CFaultySaveFile>(target, m_fault);
    }

private:
    SaveFault m_fault;
};

// Files of folder, by name (to see that a failed save leaves no temporary file behind).
inline std::vector<std::string> FolderEntries(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
