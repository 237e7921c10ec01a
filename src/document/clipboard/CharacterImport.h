#pragma once

#include "document/OutlinePoint.h"

#include <cstdint>
#include <string>
#include <vector>

struct CNativeOutline;

// The contours of a native outline as the editor holds them: each starts on an on-curve
// point (a contour without one starts at the midpoint its last and first control points
// imply), a closing point that repeats the start is dropped, contours of fewer than three
// points are left out. Coordinates are scaled once from the outline's em to unitsPerEm,
// truncated toward zero and saturated to 16 bits.
std::vector<COutlinePoint> ShapeNativeOutline(const CNativeOutline &outline, uint16_t unitsPerEm);

// A character of an installed face to bring into a character.
struct CImportRequest {
    std::string face;           // family name, UTF-8
    std::string style;          // fontconfig style; empty: the face's first
    char32_t code = 0;          // Unicode; in a symbol font, its symbol map's code
};

// The outline of the request's character, shaped and scaled for unitsPerEm; false (out
// untouched) when the face is not installed or has no TrueType outlines, or the character
// has no glyph or no contour (a blank).
bool LoadImportOutline(const CImportRequest &request, uint16_t unitsPerEm, std::vector<COutlinePoint> &out);
