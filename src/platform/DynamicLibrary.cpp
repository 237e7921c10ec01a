#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

CDynamicLibrary::CDynamicLibrary(CDynamicLibrary &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

CDynamicLibrary &CDynamicLibrary::operator=(CDynamicLibrary &&other) noexcept
{
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool CDynamicLibrary::Load(const std::filesystem::path &path)
{
    Unload();
    std::string name = path.string();
    if (name.find('/') == std::string::npos)
        name = "./" + name;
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
    void *symbol = ::dlsym(m_handle, name);
    const char *error = symbol ? nullptr : ::dlerror();
    m_error = error ? error : (symbol ? "" : "symbol is null");
    return symbol;
}
