#pragma once

#include "filters/FilterApi.h"

class CPrivateProfile;

#include <filesystem>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// What every delivered plug-in keeps behind its FLT_ functions: the error flag and the
// output buffer of the current run, and where its settings file lives. The state is global
// to one library: each plug-in links its own copy, and a library serves one host thread.
// FilterRun.cpp also defines the exports that are the same in every plug-in
// (FLT_GetVersion, FLT_GetLastErrorMessage, FLT_Shutdown); a plug-in defines the other four.
namespace filter_run {

// "メモリ不足です。" in code page 932: the one failure the delivered plug-ins report.
inline constexpr char kOutOfMemoryMessage[] =
    "\x83\x81\x83\x82\x83\x8a\x95\x73\x91\xab\x82\xc5\x82\xb7\x81\x42";

void ClearError() noexcept;
void SetOutOfMemory() noexcept;
// kOutOfMemoryMessage after a failure, else null.
const char *LastErrorMessage() noexcept;

// Runs body and gives its result; when it throws, the run fails as out of memory with
// onFailure as the result. Allocation is all that can fail inside a plug-in (file access
// reports through results), so any exception counts as that rather than ending the host.
template <class Body, class Result>
Result Guarded(Result onFailure, Body &&body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        SetOutOfMemory();
        return onFailure;
    }
}

// FLT_Initialize's protocol: the error flag is cleared and the settings are loaded.
template <class LoadSettings>
int Initialize(LoadSettings &&load) noexcept {
    ClearError();
    return Guarded(0, [&] {
        load();
        return 1;
    });
}

// Frees the output buffer.
void ReleaseOutput() noexcept;
// Keeps result as the output buffer (valid until the next conversion or FLT_Shutdown) and
// publishes it.
void PublishOutput(std::vector<FLT_POINT> result, FLT_POINT **out, int *outCount) noexcept;

// FLT_Convert's protocol around a conversion (std::span<FLT_POINT> → std::vector<FLT_POINT>):
// the error flag is cleared; a count of 0 succeeds with an output count of 0; otherwise the
// previous output is freed, the conversion runs, and its result becomes the output, or the
// run fails as out of memory.
template <class Conversion>
int Convert(FLT_POINT *points, int count, FLT_POINT **out, int *outCount,
            Conversion &&convert) noexcept {
    ClearError();
    if (!out || !outCount || (count > 0 && !points))
        return 0;
    if (count <= 0) {
        *outCount = 0;
        return 1;
    }
    ReleaseOutput();
    return Guarded(0, [&] {
        PublishOutput(convert(std::span<FLT_POINT>(points, static_cast<size_t>(count))), out,
                      outCount);
        return 1;
    });
}

// The settings file of this library: its own path with the extension "ini" (EDGE.so keeps
// EDGE.ini beside it). When that cannot be written (an installed program's folder), the
// settings go to the user's folder, $XDG_CONFIG_HOME/Kalmio/Filter/<name>.ini, which is
// read and written from then on.
std::filesystem::path SettingsPathForReading();
// Stores the settings with write (false when the file could not be written) in the file
// that SettingsPathForReading will give; false when no place could be written.
bool WriteSettings(const std::function<bool(CPrivateProfile &)> &write);

}  // namespace filter_run
