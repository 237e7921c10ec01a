#pragma once

#include "document/OutlinePoint.h"
#include "filters/FilterApi.h"
#include "platform/DynamicLibrary.h"

#include <filesystem>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// The font's measures that a plug-in converts one glyph against.
struct CFilterMetrics {
    int em = 0;
    int ascent = 0;
    int descent = 0;    // a positive depth
    int advance = 0;    // the glyph's horizontal advance
};

// What crosses to a plug-in of an outline: every closed contour of three points or more,
// in order, each opened by FLT_CONTOUR_START, with the on-curve and selected bits. The
// outline must have no open contour.
std::vector<FLT_POINT> EncodeFilterInput(const std::vector<COutlinePoint> &points);
// The closed contours that EncodeFilterInput leaves out (one or two points), in order:
// they stay in the outline as they are.
std::vector<COutlinePoint> ContoursKeptFromFilter(const std::vector<COutlinePoint> &points);
// Plug-in output is taken only when the pointer is not null, the count lies in 3..65535,
// the first point starts a contour and every contour has at least three points.
bool IsValidFilterOutput(const FLT_POINT *points, int count);
// A valid output as outline points: contours closed, first points on-curve, the
// selected bit carried over; undefined bits are ignored.
std::vector<COutlinePoint> DecodeFilterOutput(std::span<const FLT_POINT> points);

enum class FilterStatus {
    Converted,      // result holds the new outline
    NothingToDo,    // no contour to pass and an empty output: the outline stays
    Refused,        // the plug-in's output is malformed: the outline stays
    Failed,         // the plug-in reported a failure (ErrorText, possibly empty)
};

// A glyph filter plug-in loaded for one use: one glyph (Begin, Convert, end) or a batch
// (Begin, Convert per glyph, end). FLT_Shutdown follows every Begin that succeeded, when
// the object ends or End is called; the plug-in's output is copied out before anything
// else is called, so nothing of it outlives the call.
class CGlyphFilter {
public:
    CGlyphFilter() = default;
    ~CGlyphFilter() { End(); }
    CGlyphFilter(const CGlyphFilter &) = delete;
    CGlyphFilter &operator=(const CGlyphFilter &) = delete;

    // Loads the plug-in at an absolute path and binds FLT_Initialize, FLT_Convert and
    // FLT_Shutdown (FLT_GetLastErrorMessage when present); false when it cannot be
    // loaded or lacks one of the three.
    bool Load(const std::filesystem::path &library);
    // FLT_Initialize (2, 900); false with the plug-in's reason in ErrorText().
    bool Begin();
    // Converts one outline without an open contour: the passed contours are replaced by
    // the plug-in's output, the contours that were not passed follow it unchanged.
    FilterStatus Convert(const std::vector<COutlinePoint> &points, const CFilterMetrics &metrics,
                         std::vector<COutlinePoint> &result);
    // FLT_Shutdown after a successful Begin; then the plug-in's output is gone.
    void End();

    // The plug-in's text for the last failure (UTF-8), empty when it gave none.
    const std::string &ErrorText() const { return m_errorText; }

private:
    void TakeErrorText();
    template <typename Proc> Proc Bind(const char *name)
    {
        return m_library.GetFunction<std::remove_pointer_t<Proc>>(name);
    }

    CDynamicLibrary m_library;
    FLT_InitializeProc m_initialize = nullptr;
    FLT_ConvertProc m_convert = nullptr;
    FLT_ShutdownProc m_shutdown = nullptr;
    FLT_GetLastErrorMessageProc m_lastError = nullptr;
    bool m_begun = false;
    std::string m_errorText;
};
