#pragma once

#include <filesystem>
#include <string>

// A shared library loaded for the life of the object (RTLD_NOW | RTLD_LOCAL: every symbol
// resolved at once, none of them visible to other libraries), unloaded when it ends.
class CDynamicLibrary {
public:
    CDynamicLibrary() = default;
    explicit CDynamicLibrary(const std::filesystem::path &path) { Load(path); }
    ~CDynamicLibrary() { Unload(); }
    CDynamicLibrary(CDynamicLibrary &&other) noexcept;
    CDynamicLibrary &operator=(CDynamicLibrary &&other) noexcept;
    CDynamicLibrary(const CDynamicLibrary &) = delete;
    CDynamicLibrary &operator=(const CDynamicLibrary &) = delete;

    // Loads path (unloading what was loaded); false with GetError() on failure. Only an
    // absolute path is loaded (never one of the search path or the working folder), and
    // only an ELF file whose program headers and loadable segments lie within the file: a
    // file cut short would fault inside the loader when a segment is touched.
    bool Load(const std::filesystem::path &path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The function exported under name, or null (GetError() says why).
    template <typename Function> Function *GetFunction(const char *name)
    {
        return reinterpret_cast<Function *>(GetSymbol(name));
    }
    void *GetSymbol(const char *name);

    const std::string &GetError() const { return m_error; }

private:
    void *m_handle = nullptr;
    std::string m_error;
};
