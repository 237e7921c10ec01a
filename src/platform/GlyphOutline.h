#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// One point of a TrueType outline, in font units with y up.
struct CNativeOutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool onCurve = false;  // else a quadratic control point
};

// The outline of one character of an installed font, as the font's glyf data gives it
// (composites resolved into their points): the points of every contour in order, and the
// index of each contour's last point.
struct CNativeOutline {
    std::vector<CNativeOutlinePoint> points;
    std::vector<uint16_t> contourEnds;
    uint16_t unitsPerEm = 0;
    int32_t advanceWidth = 0;  // font units
    // The top of the face's text cell above the baseline: OS/2 usWinAscent, or hhea's
    // ascender without an OS/2 table (font units).
    int32_t cellAscent = 0;
};

enum class GlyphOutlineResult {
    Ok,
    NoFont,      // the file or the face cannot be opened, or no installed face has the name
    NoGlyph,     // the font has no glyph for the character (an empty glyph is Ok)
    NotTrueType, // the outline is made of cubic curves (CFF) or is no outline at all
};

// The unscaled, unhinted outline of character code (a Unicode code point) in face
// faceIndex of file; in a symbol font, of the code in its symbol map (a byte also at
// U+F000 + byte).
GlyphOutlineResult GetGlyphOutline(const std::filesystem::path &file, int faceIndex,
                                   char32_t code, CNativeOutline &outline);

// The same for the installed face of that name and style (FindFontFace: no substitute).
GlyphOutlineResult GetInstalledGlyphOutline(std::string_view face, char32_t code,
                                            CNativeOutline &outline, std::string_view style = {});
