/*
 * Owns one dlopen handle and hands out symbols from it. Load drops the previous library, checks
 * the file's ELF headers and only then calls the loader. Load and GetSymbol both overwrite
 * m_error, so it describes the latest of them. Pointers from GetSymbol must not be used after
 * Unload, another Load or the object's end.
 */
#include "platform/DynamicLibrary.h"

#include "platform/FileError.h"
#include "platform/RegularFile.h"

#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CDynamicLibrary::CDynamicLibrary(CDynamicLibrary &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

CDynamicLibrary &CDynamicLibrary::operator=(CDynamicLibrary &&other) noexcept
{
    if (this != &other) {
        // Closes the library held so far before its handle is overwritten; the exchange then
        // leaves other empty, so each handle is closed once.
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

namespace {

// Why the library at path must not be given to the loader; empty when it may.
std::string CheckElfFile(const std::string &path)
{
    int fd;
    try {
        fd = OpenRegularFile(path, O_RDONLY);
    } catch (const CFileException &e) {
        return path + ": cannot open shared object file: " +
               (e.m_lOsError ? std::strerror(e.m_lOsError) : "not a regular file");
    }
    std::string problem;
    struct stat st {};
    Elf64_Ehdr header {};
    // If fstat fails the size counts as 0, and a file that lists program headers is then refused
    // by the bounds check below.
    uint64_t size = ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    // The bounds check compares e_phoff with size first, so that the subtraction cannot wrap. With
    // size 1000, e_phoff 64 and 20 headers of 56 bytes, 1120 exceeds the 936 left and the file is
    // refused.
    if (::pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header))
        problem = "file too short";
    else if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
             header.e_phentsize != sizeof(Elf64_Phdr))
        problem = "invalid ELF header";
    else if (header.e_phoff > size || uint64_t(header.e_phnum) * sizeof(Elf64_Phdr) > size - header.e_phoff)
        problem = "program headers past the end of the file";
    // Stepping by sizeof segment is right because e_phentsize was checked to equal it. The loop
    // ends at the first problem.
    for (uint16_t i = 0; problem.empty() && i < header.e_phnum; ++i) {
        Elf64_Phdr segment {};
        // Only p_filesz is measured against the file, as a segment may take more memory than file
        // bytes, the rest being zero-filled.
        if (::pread(fd, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof segment)) != ssize_t(sizeof segment))
            problem = "file too short";
        else if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            problem = "ELF load command past the end of the file";
    }
    ::close(fd);
    return problem.empty() ? problem : path + ": " + problem;
}

}  // namespace

bool CDynamicLibrary::Load(const std::filesystem::path &path)
{
    // Comes first, so after a failed Load nothing is loaded, not even the earlier library.
    Unload();
    std::string name = path.string();
    if (!path.is_absolute()) {
        m_error = name + ": not an absolute path";
        return false;
    }
    m_error = CheckElfFile(name);
    if (!m_error.empty())
        return false;
    m_handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char *error = m_handle ? nullptr : ::dlerror();
    m_error = error ? error : "";
    return m_handle != nullptr;
}

void CDynamicLibrary::Unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

void *CDynamicLibrary::GetSymbol(const char *name)
{
    if (!m_handle) {
        m_error = "no library loaded";
        return nullptr;
    }
    ::dlerror();
    // The dlerror call before this clears any older message, so the text read next belongs to this
    // lookup. A null result without a message means the symbol exists but its value is null.
    void *symbol = ::dlsym(m_handle, name);
    const char *error = symbol ? nullptr : ::dlerror();
    m_error = error ? error : (symbol ? "" : "symbol is null");
    return symbol;
}
