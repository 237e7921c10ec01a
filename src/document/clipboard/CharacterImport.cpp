/*
 * Turns a glyph of an installed font into contours the editor can append. LoadImportOutline
 * fetches the native outline and passes it to ShapeNativeOutline, which cuts the point list at the
 * contour ends, has StartOnCurve put each contour in order, then scales and flags the points. The
 * caller's vector is written only once a non-empty result is at hand.
 */
#include "document/clipboard/CharacterImport.h"

#include "platform/GlyphOutline.h"
#include "platform/Int16Range.h"

#include <algorithm>

namespace {

constexpr size_t kMinContourPoints = 3;

COutlinePoint Scaled(const CNativeOutlinePoint &p, double ratio)
{
    return {TruncateToInt16(p.x * ratio), TruncateToInt16(p.y * ratio), uint16_t(p.onCurve ? PT_ONCURVE : 0)};
}

// One contour rotated to start on-curve, without a closing repeat of its start.
std::vector<CNativeOutlinePoint> StartOnCurve(std::vector<CNativeOutlinePoint> contour)
{
    size_t start = 0;
    while (start < contour.size() && !contour[start].onCurve)
        ++start;
    if (start == contour.size()) {
        // Only control points: TrueType implies an on-curve point between each pair.
        const CNativeOutlinePoint &a = contour.back(), &b = contour.front();
        // The midpoint is computed before insert moves the elements a and b refer to; last (0, 0)
        // and first (10, 20) give (5, 10).
        contour.insert(contour.begin(), {(a.x + b.x) / 2, (a.y + b.y) / 2, true});
        start = 0;
    }
    std::rotate(contour.begin(), contour.begin() + std::ptrdiff_t(start), contour.end());
    const CNativeOutlinePoint &first = contour.front(), &last = contour.back();
    // Dropping the repeat needs more than three points, so at least three remain: four become
    // three, while three stay three.
    if (contour.size() > kMinContourPoints && last.onCurve && last.x == first.x && last.y == first.y)
        contour.pop_back();
    return contour;
}

} // namespace

std::vector<COutlinePoint> ShapeNativeOutline(const CNativeOutline &outline, uint16_t unitsPerEm)
{
    std::vector<COutlinePoint> out;
    // A source em of 0 would divide by zero, so coordinates then keep their size.
    const double ratio = outline.unitsPerEm ? double(unitsPerEm) / outline.unitsPerEm : 1.0;
    size_t begin = 0;
    for (uint16_t end : outline.contourEnds) {
        // Ends are inclusive: 3 and 7 give points 0 to 3 and 4 to 7. An end that runs backwards or
        // past the points stops the loop but keeps the contours already shaped; one that passes
        // gives StartOnCurve the point or more it needs.
        if (end < begin || end >= outline.points.size())
            break;
        std::vector<CNativeOutlinePoint> contour(outline.points.begin() + std::ptrdiff_t(begin),
                                                 outline.points.begin() + std::ptrdiff_t(end) + 1);
        begin = size_t(end) + 1;
        contour = StartOnCurve(std::move(contour));
        if (contour.size() < kMinContourPoints)
            continue;
        const size_t first = out.size();
        for (const CNativeOutlinePoint &p : contour)
            out.push_back(Scaled(p, ratio));
        out[first].flags |= PT_FIRST;
        out.back().flags |= PT_LAST;
    }
    return out;
}

bool LoadImportOutline(const CImportRequest &request, uint16_t unitsPerEm, std::vector<COutlinePoint> &out)
{
    CNativeOutline outline;
    if (GetInstalledGlyphOutline(request.face, request.code, outline, request.style) != GlyphOutlineResult::Ok)
        return false;
    std::vector<COutlinePoint> shaped = ShapeNativeOutline(outline, unitsPerEm);
    if (shaped.empty())
        return false;
    out = std::move(shaped);
    return true;
}
