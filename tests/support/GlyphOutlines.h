#pragma once

#include "document/OutlinePoint.h"

#include <string>
#include <vector>

// Glyph outlines of an installed TrueType font read through FreeType in font units, each
// contour starting at an on-curve point, for tests and benchmarks.
class CGlyphSource {
public:
    explicit CGlyphSource(const std::string &path);
    ~CGlyphSource();
    CGlyphSource(const CGlyphSource &) = delete;
    CGlyphSource &operator=(const CGlyphSource &) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    int GlyphCount() const;
    std::vector<COutlinePoint> Outline(int glyphIndex) const;
    // The glyph index the character map gives a character, 0 when it has none.
    int GlyphOf(char32_t character) const;

private:
    void *m_library = nullptr;
    void *m_face = nullptr;
};

// The IPA Gothic font of the test machine.
std::string IpaGothicPath();

// The outline followed by a copy of itself moved by (dx, dy).
std::vector<COutlinePoint> WithShiftedCopy(const std::vector<COutlinePoint> &outline, int dx,
                                           int dy);

// The test and benchmark set: the first count non-empty glyphs taking every step-th glyph
// index, each superimposed with a copy shifted by (dx, dy).
std::vector<std::vector<COutlinePoint>> ShiftedGlyphPairs(int count = 1000, int dx = 5,
                                                          int dy = 3);
// The same set taken from the font at path.
std::vector<std::vector<COutlinePoint>> ShiftedGlyphPairs(const std::string &path, int count,
                                                          int dx, int dy);
