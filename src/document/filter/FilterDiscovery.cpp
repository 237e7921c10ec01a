/*
 * Builds the sorted list of plug-ins for the Filter menu by loading each shared library of a
 * folder and asking it for its version, name and exports. FindFilters gathers and sorts the paths,
 * then hands them one by one to ProbeFilter, which either inserts an entry at its place by name or
 * returns without touching the list.
 */
#include "document/filter/FilterDiscovery.h"

#include "filters/FilterApi.h"
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace {

// A menu name is read only up to this many bytes: a name without its terminator cannot
// make the probe read on without end.
constexpr size_t kMaxNameBytes = 255;

template <typename Proc> Proc Bind(CDynamicLibrary &library, const char *name)
{
    return library.GetFunction<std::remove_pointer_t<Proc>>(name);
}

} // namespace

void ProbeFilter(const std::filesystem::path &library, std::vector<CFilterEntry> &list)
{
    CDynamicLibrary plugin;
    if (!plugin.Load(library))
        return;
    auto getVersion = Bind<FLT_GetVersionProc>(plugin, "FLT_GetVersion");
    auto getName = Bind<FLT_GetNameProc>(plugin, "FLT_GetName");
    // The pointers are tested before getVersion is called, as || stops at the first true operand.
    if (!getVersion || !getName || getVersion() != FLT_INTERFACE_VERSION || list.size() >= kMaxFilters)
        return;
    if (!plugin.GetSymbol("FLT_Initialize") || !plugin.GetSymbol("FLT_Convert") || !plugin.GetSymbol("FLT_Shutdown"))
        return;
    const char *name = getName();
    if (!name)
        return;
    // The name is copied into the entry because the plug-in's own text must not be used once the
    // library is freed.
    CFilterEntry entry{std::string(name, ::strnlen(name, kMaxNameBytes)), library,
                       plugin.GetSymbol("FLT_SetEnvironment") != nullptr};
    // std::string compares its chars as unsigned bytes, as the code page 932 order needs.
    auto at = std::upper_bound(list.begin(), list.end(), entry,
                               [](const CFilterEntry &a, const CFilterEntry &b) { return a.name < b.name; });
    // upper_bound needs a list already sorted by name; inserting at its result keeps it so, and
    // equal names stay in probing order.
    list.insert(at, std::move(entry));
}

std::vector<CFilterEntry> FindFilters(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> libraries;
    std::error_code error;
    // A folder that cannot be opened sets error, so the loop is skipped and the list comes back
    // empty.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->path().extension() == ".so" && it->is_regular_file(kind))
            libraries.push_back(std::filesystem::absolute(it->path(), kind));
    }
    std::sort(libraries.begin(), libraries.end());
    std::vector<CFilterEntry> list;
    for (const std::filesystem::path &library : libraries)
        ProbeFilter(library, list);
    return list;
}
