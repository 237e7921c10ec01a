// The corner-raising filter "角立て" as a plug-in: the FLT_ functions of its own over RaiseCorners.

#include "filters/EDGE/EdgeFilter.h"
#include "filters/EDGE/EdgeSettingsDlg.h"
#include "filters/FilterApi.h"
#include "filters/FilterRun.h"
#include "filters/SettingsDialogRun.h"
#include "platform/PrivateProfile.h"

namespace {

EdgeSettings g_settings;

EdgeSettings LoadSettings() {
    return ReadEdgeSettings(CPrivateProfile(filter_run::SettingsPathForReading()));
}

}  // namespace

extern "C" {

FLT_EXPORT const char *FLT_GetName(void) noexcept {
    return "\x8a\x70\x97\xa7\x82\xc4";  // "角立て" in code page 932
}

FLT_EXPORT int FLT_Initialize(int, int) noexcept {
    return filter_run::Initialize([] { g_settings = LoadSettings(); });
}

// The dialog is not owned by the host's window, as the host expects of this filter.
FLT_EXPORT int FLT_SetEnvironment(void *) noexcept {
    return filter_run::EditSettings(
        g_settings, LoadSettings,
        [](const EdgeSettings &settings) { return CEdgeSettingsDlg(settings); }, WriteEdgeSettings);
}

FLT_EXPORT int FLT_Convert(int, int, int, int, FLT_POINT *points, int count, FLT_POINT **out,
                           int *outCount) noexcept {
    return filter_run::Convert(points, count, out, outCount, [](std::span<FLT_POINT> input) {
        return RaiseCorners(input, g_settings);
    });
}
}  // extern "C"
