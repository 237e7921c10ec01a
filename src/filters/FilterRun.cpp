/*
 * Keeps the state behind one plug-in's exports and decides which ini file its settings use.
 * PublishOutput hands the host a pointer into g_output, so that memory lasts until ReleaseOutput
 * or the next publish, while g_failed alone decides whether an error message is reported. Reading
 * and writing settings build the same two candidate paths and prefer the user's file once it
 * exists.
 */
#include "filters/FilterRun.h"

#include "platform/PrivateProfile.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

namespace filter_run {

namespace {

bool g_failed = false;
std::vector<FLT_POINT> g_output;

std::filesystem::path BesideLibrary() {
    // Any address inside this library finds the file it was loaded from.
    static const char anchor = 0;
    Dl_info info{};
    if (!dladdr(&anchor, &info) || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).replace_extension("ini");
}

std::filesystem::path InUserFolder(const std::filesystem::path &beside) {
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME; with neither usable, both
    // candidate paths are the same file.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return beside;
    return config / "Kalmio" / "Filter" / beside.filename();
}

bool Exists(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

void ClearError() noexcept { g_failed = false; }

void SetOutOfMemory() noexcept { g_failed = true; }

const char *LastErrorMessage() noexcept { return g_failed ? kOutOfMemoryMessage : nullptr; }

// clear() would keep the capacity; swapping with an empty temporary gives the memory back.
void ReleaseOutput() noexcept { std::vector<FLT_POINT>().swap(g_output); }

void PublishOutput(std::vector<FLT_POINT> result, FLT_POINT **out, int *outCount) noexcept {
    g_output = std::move(result);
    *out = g_output.data();
    *outCount = static_cast<int>(g_output.size());
}

std::filesystem::path SettingsPathForReading() {
    const std::filesystem::path beside = BesideLibrary();
    const std::filesystem::path user = InUserFolder(beside);
    return Exists(user) ? user : beside;
}

bool WriteSettings(const std::function<bool(CPrivateProfile &)> &write) {
    const std::filesystem::path beside = BesideLibrary();
    const std::filesystem::path user = InUserFolder(beside);
    // Once the user's file exists, reading prefers it, so a write beside the library would have no
    // effect on the next load.
    if (!Exists(user)) {
        CPrivateProfile ini(beside);
        if (write(ini))
            return true;
    }
    std::error_code error;
    std::filesystem::create_directories(user.parent_path(), error);
    CPrivateProfile ini(user);
    return write(ini);
}

}  // namespace filter_run

extern "C" {

FLT_EXPORT int FLT_GetVersion(void) noexcept { return FLT_INTERFACE_VERSION; }

FLT_EXPORT const char *FLT_GetLastErrorMessage(void) noexcept {
    return filter_run::LastErrorMessage();
}

FLT_EXPORT void FLT_Shutdown(void) noexcept { filter_run::ReleaseOutput(); }

}  // extern "C"
