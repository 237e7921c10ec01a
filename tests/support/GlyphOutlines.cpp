/*
 * Reads glyph outlines from a font file through FreeType and turns them into flat point lists in
 * which flags mark where each contour starts and ends. CGlyphSource holds the library and face
 * handles for its lifetime; without a face its queries return zero or an empty list. On top of it,
 * ShiftedGlyphPairs samples glyphs across a font and joins each outline with a displaced copy of
 * itself.
 */
#include "support/GlyphOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <filesystem>

CGlyphSource::CGlyphSource(const std::string &path)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return;
    m_library = library;
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
        m_face = face;
}

CGlyphSource::~CGlyphSource()
{
    // The face goes first: closing the library also destroys the faces it owns, so the face handle
    // would be dangling afterwards.
    if (m_face)
        FT_Done_Face(FT_Face(m_face));
    if (m_library)
        FT_Done_FreeType(FT_Library(m_library));
}

int CGlyphSource::GlyphCount() const { return m_face ? int(FT_Face(m_face)->num_glyphs) : 0; }

std::vector<COutlinePoint> CGlyphSource::Outline(int glyphIndex) const
{
    std::vector<COutlinePoint> out;
    FT_Face face = FT_Face(m_face);
    // Unscaled loading yields coordinates in font units, so no character size has to be set on the
    // face.
    if (!face || FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING |
                                                     FT_LOAD_NO_BITMAP))
        return out;
    const FT_Outline &o = face->glyph->outline;
    int begin = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        // FreeType stores the index of a contour's last point, inclusive, so the next contour
        // begins one after it.
        int end = o.contours[c];
        std::vector<COutlinePoint> contour;
        for (int i = begin; i <= end; ++i)
            contour.push_back({int16_t(o.points[i].x), int16_t(o.points[i].y),
                               uint16_t(FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON ? PT_ONCURVE : 0)});
        begin = end + 1;
        if (contour.empty())
            continue;
        auto on = std::find_if(contour.begin(), contour.end(),
                               [](const COutlinePoint &p) { return p.IsOnCurve(); });
        if (on == contour.end()) {
            // All control points: start at the midpoint implied between the first two.
            COutlinePoint mid{int16_t((contour[0].x + contour[1 % contour.size()].x) / 2),
                              int16_t((contour[0].y + contour[1 % contour.size()].y) / 2),
                              PT_ONCURVE};
            contour.insert(contour.begin() + 1, mid);
            // The insertion may reallocate the vector, so the iterator is taken anew.
            on = contour.begin() + 1;
        }
        // Rotation keeps the cyclic order, so the shape is unchanged while the first point is now
        // on the curve; the last may still be a control point.
        std::rotate(contour.begin(), on, contour.end());
        contour.front().flags |= PT_FIRST;
        contour.back().flags |= PT_LAST;
        out.insert(out.end(), contour.begin(), contour.end());
    }
    return out;
}

int CGlyphSource::GlyphOf(char32_t character) const
{
    // FreeType also returns 0 for a character the font does not map, the same result as having no
    // face.
    return m_face ? int(FT_Get_Char_Index(FT_Face(m_face), FT_ULong(character))) : 0;
}

std::string IpaGothicPath()
{
    for (const char *p : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                          "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
                          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

std::vector<COutlinePoint> WithShiftedCopy(const std::vector<COutlinePoint> &outline, int dx,
                                           int dy)
{
    std::vector<COutlinePoint> out = outline;
    // Each point is taken by value and keeps its flags, so the copy forms contours of its own
    // after the originals.
    for (COutlinePoint p : outline) {
        p.x = int16_t(p.x + dx);
        p.y = int16_t(p.y + dy);
        out.push_back(p);
    }
    return out;
}

std::vector<std::vector<COutlinePoint>> ShiftedGlyphPairs(int count, int dx, int dy)
{
    return ShiftedGlyphPairs(IpaGothicPath(), count, dx, dy);
}

std::vector<std::vector<COutlinePoint>> ShiftedGlyphPairs(const std::string &path, int count,
                                                          int dx, int dy)
{
    std::vector<std::vector<COutlinePoint>> pairs;
    CGlyphSource font(path);
    int total = font.GlyphCount();
    // Aims at about a tenth more candidates than needed, to make up for glyphs without an outline:
    // 11000 glyphs and a count of 100 give a step of 100 and 110 candidates. Fewer pairs than
    // count can still result.
    int step = std::max(1, total / (count + count / 10));
    for (int g = 1; g < total && int(pairs.size()) < count; g += step) {
        auto outline = font.Outline(g);
        if (!outline.empty())
            pairs.push_back(WithShiftedCopy(outline, dx, dy));
    }
    return pairs;
}
