// The edge-offset filters as plug-ins: built once as SLIM ("細字", edges move into clockwise
// contours) and once as BOLD ("太字", out of them) with KALMIO_OFFSET_OUTWARD 0 or 1, the
// seven FLT_ functions over OffsetEdges.

#include "filters/FilterApi.h"
#include "filters/FilterRun.h"
#include "filters/OFFSET/OffsetFilter.h"
#include "filters/OFFSET/OffsetSettingsDlg.h"
#include "filters/SettingsDialogRun.h"
#include "platform/PrivateProfile.h"

#include <QWidget>

#ifndef KALMIO_OFFSET_OUTWARD
#error "KALMIO_OFFSET_OUTWARD selects SLIM (0) or BOLD (1)"
#endif

namespace {

#if KALMIO_OFFSET_OUTWARD
constexpr OffsetSide kSide = OffsetSide::Outward;
constexpr char kName[] = "\x91\xbe\x8e\x9a";  // "太字" in code page 932
#else
constexpr OffsetSide kSide = OffsetSide::Inward;
constexpr char kName[] = "\x8d\xd7\x8e\x9a";  // "細字" in code page 932
#endif

OffsetSettings g_settings;

OffsetSettings LoadSettings() {
    return ReadOffsetSettings(CPrivateProfile(filter_run::SettingsPathForReading()));
}

}  // namespace

extern "C" {

FLT_EXPORT const char *FLT_GetName(void) noexcept { return kName; }

FLT_EXPORT int FLT_Initialize(int, int) noexcept {
    return filter_run::Initialize([] { g_settings = LoadSettings(); });
}

FLT_EXPORT int FLT_SetEnvironment(void *window) noexcept {
    return filter_run::EditSettings(
        g_settings, LoadSettings,
        [window](const OffsetSettings &settings) {
            return COffsetSettingsDlg(kSide, settings, static_cast<QWidget *>(window));
        },
        WriteOffsetSettings);
}

FLT_EXPORT int FLT_Convert(int em, int ascent, int descent, int advance, FLT_POINT *points,
                           int count, FLT_POINT **out, int *outCount) noexcept {
    return filter_run::Convert(points, count, out, outCount, [&](std::span<FLT_POINT> input) {
        return OffsetEdges(input, g_settings, kSide, {em, ascent, descent, advance});
    });
}
}  // extern "C"
