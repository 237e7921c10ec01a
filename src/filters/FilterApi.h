/* The contract between Kalmio and a glyph filter plug-in: a shared library in the program's
 * Filter folder that exports the seven FLT_ functions below by plain name, with C linkage.
 * Shared by the host and the plug-ins; valid C and C++.
 *
 * Order of calls by the host, the library being loaded before and freed after each use:
 *   discovery:   FLT_GetVersion, FLT_GetName, presence test of FLT_SetEnvironment;
 *   settings:    FLT_SetEnvironment (host's top-level window or null);
 *   one glyph:   FLT_Initialize (2, 900); FLT_Convert once; FLT_GetLastErrorMessage when it
 *                failed; FLT_Shutdown after FLT_Convert in every case (not when
 *                FLT_Initialize itself failed);
 *   batch copy:  FLT_Initialize once, FLT_Convert per glyph, FLT_Shutdown once.
 * A library serves one host thread at a time, one call at a time; its state (settings,
 * error flag, output buffer) is global to the library. Every function is noexcept. */
#ifndef KALMIO_FILTERS_FILTERAPI_H
#define KALMIO_FILTERS_FILTERAPI_H

#include <stdint.h>

#ifdef __cplusplus
#define FLT_NOEXCEPT noexcept
extern "C" {
#else
#define FLT_NOEXCEPT
#endif

/* Interface version that FLT_GetVersion returns; the host lists only libraries that give it. */
#define FLT_INTERFACE_VERSION 1

/* Bits of FLT_POINT.flags. A contour runs from a point with FLT_CONTOUR_START up to the point
 * before the next such point, or to the end of the array, and is closed. Other bits are not
 * defined: the host sends none and ignores them in the output. */
#define FLT_ON_CURVE 0x01      /* on the curve, else a quadratic control point */
#define FLT_CONTOUR_START 0x02 /* first point of a contour */
#define FLT_SELECTED 0x04      /* selected in the editor */

/* One outline point in font units, y up: 6 bytes, packed, in the machine's (little-endian)
 * byte order. */
#pragma pack(push, 1)
typedef struct FLT_POINT {
    int16_t x;
    int16_t y;
    uint16_t flags;
} FLT_POINT;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FLT_POINT) == 6, "FLT_POINT crosses the library boundary as 6 bytes");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FLT_POINT is little-endian");
#else
_Static_assert(sizeof(FLT_POINT) == 6, "FLT_POINT crosses the library boundary as 6 bytes");
_Static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FLT_POINT is little-endian");
#endif

/* Visibility of the seven exports; everything else in a plug-in stays hidden. */
#define FLT_EXPORT __attribute__((visibility("default")))

/* FLT_INTERFACE_VERSION. */
FLT_EXPORT int FLT_GetVersion(void) FLT_NOEXCEPT;

/* The filter's menu name: a zero-terminated Shift-JIS (code page 932) string owned by the
 * plug-in, valid while the library is loaded. */
FLT_EXPORT const char *FLT_GetName(void) FLT_NOEXCEPT;

/* Prepares a conversion run: clears the error state and loads the settings. The host passes
 * 2 and 900; the delivered plug-ins ignore both. Non-zero on success. */
FLT_EXPORT int FLT_Initialize(int reserved1, int reserved2) FLT_NOEXCEPT;

/* Optional. Runs the plug-in's modal settings dialog on the host's QApplication and stores
 * the settings when the user confirms. window: the host's top-level QWidget, or null.
 * Zero when cancelled or when no dialog could be shown. */
FLT_EXPORT int FLT_SetEnvironment(void *window) FLT_NOEXCEPT;

/* Converts one character's outline. em, ascent, descent (a positive depth) and advance are
 * 16-bit quantities carried in ints: em and advance unsigned, ascent and descent signed.
 * points: count records in outline order, each contour opened by FLT_CONTOUR_START; owned by
 * the caller, who lets the plug-in change their flags during the call.
 * On success (non-zero) *out and *outCount receive the result, which the plug-in owns: it
 * stays valid until the next FLT_Convert or FLT_Shutdown of the same library; the caller
 * copies it out and never frees it. A count of 0 succeeds with *outCount = 0 and *out left
 * alone. On failure (0) FLT_GetLastErrorMessage gives the reason. */
FLT_EXPORT int FLT_Convert(int em, int ascent, int descent, int advance, FLT_POINT *points,
                           int count, FLT_POINT **out, int *outCount) FLT_NOEXCEPT;

/* The reason of the last failure as a zero-terminated Shift-JIS text owned by the plug-in,
 * or null when the last FLT_Initialize or FLT_Convert succeeded. */
FLT_EXPORT const char *FLT_GetLastErrorMessage(void) FLT_NOEXCEPT;

/* Ends a run: frees the output buffer. */
FLT_EXPORT void FLT_Shutdown(void) FLT_NOEXCEPT;

/* The same functions as the host binds them with dlsym. */
typedef int (*FLT_GetVersionProc)(void) FLT_NOEXCEPT;
typedef const char *(*FLT_GetNameProc)(void) FLT_NOEXCEPT;
typedef int (*FLT_InitializeProc)(int, int) FLT_NOEXCEPT;
typedef int (*FLT_SetEnvironmentProc)(void *) FLT_NOEXCEPT;
typedef int (*FLT_ConvertProc)(int, int, int, int, FLT_POINT *, int, FLT_POINT **,
                               int *) FLT_NOEXCEPT;
typedef const char *(*FLT_GetLastErrorMessageProc)(void) FLT_NOEXCEPT;
typedef void (*FLT_ShutdownProc)(void) FLT_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
