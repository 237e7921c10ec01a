/*
 * Carries a glyph outline through a plug-in and back. CGlyphFilter binds the plug-in's functions
 * in Load, starts it in Begin, runs it in Convert and shuts it down in End. Convert encodes the
 * contours of three or more points, checks what the plug-in returns, decodes it into points of its
 * own and appends the short contours that were held back. The order is Load, Begin, any number of
 * Convert calls, End, with m_begun recording whether a shutdown is owed.
 */
#include "document/filter/GlyphFilter.h"

#include "platform/Cp932.h"

#include <cstring>

namespace {

constexpr int kMaxOutputPoints = 65535;

// Calls take(first, last) for every closed contour of the outline: a run of points that
// ends with the last-point flag. Points after the last such run belong to no closed contour.
template <typename Take>
void ForEachClosedContour(const std::vector<COutlinePoint> &points, Take take)
{
    size_t first = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i].IsLast())
            continue;
        take(first, i);
        first = i + 1;
    }
}

// Encoding, keeping and validation share this limit. The first two must split at the same size, or
// a contour would be lost or doubled.
constexpr size_t kPassedContourPoints = 3;

} // namespace

std::vector<FLT_POINT> EncodeFilterInput(const std::vector<COutlinePoint> &points)
{
    std::vector<FLT_POINT> input;
    ForEachClosedContour(points, [&](size_t first, size_t last) {
        if (last - first + 1 < kPassedContourPoints)
            return;
        for (size_t i = first; i <= last; ++i) {
            const COutlinePoint &p = points[i];
            // The first point is sent as on-curve whatever its own flag says; the others follow
            // IsOnCurve.
            uint16_t flags = i == first ? FLT_CONTOUR_START | FLT_ON_CURVE : p.IsOnCurve() ? FLT_ON_CURVE : 0;
            if (p.IsSelected())
                flags |= FLT_SELECTED;
            input.push_back({p.x, p.y, flags});
        }
    });
    return input;
}

std::vector<COutlinePoint> ContoursKeptFromFilter(const std::vector<COutlinePoint> &points)
{
    std::vector<COutlinePoint> kept;
    ForEachClosedContour(points, [&](size_t first, size_t last) {
        // The exact opposite of the test in EncodeFilterInput, so each closed contour lands in one
        // of the two results.
        if (last - first + 1 < kPassedContourPoints)
            kept.insert(kept.end(), points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(last) + 1);
    });
    return kept;
}

bool IsValidFilterOutput(const FLT_POINT *points, int count)
{
    if (!points || count < int(kPassedContourPoints) || count > kMaxOutputPoints)
        return false;
    if (!(points[0].flags & FLT_CONTOUR_START))
        return false;
    int start = 0;
    // j runs one past the last point so that the final contour is measured too; j < count keeps
    // points[count] from being read. With 6 points and starts at 0 and 4, j = 4 gives length 4,
    // then j = 6 gives length 2 and the output is refused.
    for (int j = 1; j <= count; ++j) {
        if (j < count && !(points[j].flags & FLT_CONTOUR_START))
            continue;
        if (j - start < int(kPassedContourPoints))
            return false;
        start = j;
    }
    return true;
}

std::vector<COutlinePoint> DecodeFilterOutput(std::span<const FLT_POINT> points)
{
    std::vector<COutlinePoint> outline;
    outline.reserve(points.size());
    for (const FLT_POINT &p : points) {
        uint16_t flags = 0;
        // A start flag also closes the contour before it. With 6 points and starts at 0 and 3,
        // point 2 gets PT_LAST when point 3 is reached, and point 5 gets it after the loop.
        if (outline.empty() || (p.flags & FLT_CONTOUR_START)) {
            if (!outline.empty())
                outline.back().flags |= PT_LAST;
            flags = PT_FIRST | PT_ONCURVE;  // a contour starts on the curve
        } else if (p.flags & FLT_ON_CURVE) {
            flags = PT_ONCURVE;
        }
        if (p.flags & FLT_SELECTED)
            flags |= PT_SELECTED;
        outline.push_back({p.x, p.y, flags});
    }
    if (!outline.empty())
        outline.back().flags |= PT_LAST;
    return outline;
}

bool CGlyphFilter::Load(const std::filesystem::path &library)
{
    // A plug-in that is still begun must be shut down through its old pointer, before that pointer
    // is cleared and another library loaded.
    End();
    m_initialize = nullptr;
    m_convert = nullptr;
    m_shutdown = nullptr;
    m_lastError = nullptr;
    if (!m_library.Load(library))
        return false;
    m_initialize = Bind<FLT_InitializeProc>("FLT_Initialize");
    m_convert = Bind<FLT_ConvertProc>("FLT_Convert");
    m_shutdown = Bind<FLT_ShutdownProc>("FLT_Shutdown");
    m_lastError = Bind<FLT_GetLastErrorMessageProc>("FLT_GetLastErrorMessage");
    if (m_initialize && m_convert && m_shutdown)
        return true;
    m_library.Unload();
    return false;
}

bool CGlyphFilter::Begin()
{
    m_errorText.clear();
    // A second Begin does not initialize again but reports true; without a bound FLT_Initialize
    // the answer is false.
    if (!m_initialize || m_begun)
        return m_begun;
    if (!m_initialize(2, 900)) {
        TakeErrorText();
        return false;
    }
    m_begun = true;
    return true;
}

FilterStatus CGlyphFilter::Convert(const std::vector<COutlinePoint> &points, const CFilterMetrics &metrics,
                                   std::vector<COutlinePoint> &result)
{
    m_errorText.clear();
    if (!m_begun)
        return FilterStatus::Failed;
    std::vector<FLT_POINT> input = EncodeFilterInput(points);
    // Even an empty input comes as an array, so a plug-in may copy zero points from it.
    FLT_POINT none{};
    FLT_POINT *output = nullptr;
    int count = 0;
    if (!m_convert(metrics.em, metrics.ascent, metrics.descent, metrics.advance, input.empty() ? &none : input.data(),
                   int(input.size()), &output, &count)) {
        TakeErrorText();
        return FilterStatus::Failed;
    }
    // Must come before the validity check, which would refuse a count of 0. An empty input with a
    // nonzero count goes on and may become a new outline.
    if (input.empty() && count == 0)
        return FilterStatus::NothingToDo;
    if (!IsValidFilterOutput(output, count))
        return FilterStatus::Refused;
    // result is written only from here on, so the other statuses leave the caller's vector
    // unchanged. Contours of 4, 1 and 5 points come back as the output for the first and third,
    // followed by the single point, so the order can change.
    result = DecodeFilterOutput({output, size_t(count)});
    const std::vector<COutlinePoint> kept = ContoursKeptFromFilter(points);
    result.insert(result.end(), kept.begin(), kept.end());
    return FilterStatus::Converted;
}

void CGlyphFilter::End()
{
    // Clearing m_begun afterwards makes repeated calls harmless, such as an explicit End followed
    // by the destructor.
    if (m_begun && m_shutdown)
        m_shutdown();
    m_begun = false;
}

void CGlyphFilter::TakeErrorText()
{
    const char *text = m_lastError ? m_lastError() : nullptr;
    // A text is taken only up to a bound, so a plug-in that forgot its terminator cannot
    // make the host read on without end.
    m_errorText = text ? cp932::ToUtf8Lossy(std::string_view(text, ::strnlen(text, 1024))) : std::string();
}
