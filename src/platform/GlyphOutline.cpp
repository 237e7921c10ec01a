/*
 * Reads the unscaled TrueType outline of one character from a font file, or from an installed font
 * that FindFontFace locates. Each call starts its own FreeType library, opens the face, copies the
 * points and closes both again. CopyOutline builds its result apart, so the caller's outline is
 * written only when the answer is Ok.
 */
#include "platform/GlyphOutline.h"

#include "platform/InstalledFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <memory>

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Symbol fonts map their characters only in the Windows symbol map, a byte b mostly at
// U+F000 + b; FreeType does not choose that map by itself.
FT_UInt SymbolGlyphIndex(FT_Face face, char32_t code)
{
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0)
        return 0;
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Byte 0x41 is tried as it stands first, then as U+F041.
    if (glyph == 0 && code < 0x100)
        glyph = FT_Get_Char_Index(face, 0xF000 + code);
    return glyph;
}

GlyphOutlineResult CopyOutline(FT_Face face, char32_t code, CNativeOutline &outline)
{
    const char *format = FT_Get_Font_Format(face);
    if (!format || std::strcmp(format, "TrueType") != 0)
        return GlyphOutlineResult::NotTrueType;
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0)
        glyph = SymbolGlyphIndex(face, code);
    // Glyph 0 is the font's missing-character glyph, so it counts as not found.
    if (glyph == 0)
        return GlyphOutlineResult::NoGlyph;
    // FT_LOAD_NO_SCALE keeps the points in font units, so no pixel size has to be set and
    // unitsPerEm gives their scale.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return GlyphOutlineResult::NoGlyph;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return GlyphOutlineResult::NotTrueType;

    const FT_Outline &source = face->glyph->outline;
    CNativeOutline result;
    result.unitsPerEm = face->units_per_EM;
    result.advanceWidth = static_cast<int32_t>(face->glyph->metrics.horiAdvance);
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    result.cellAscent = os2 ? os2->usWinAscent : face->ascender;
    for (int i = 0; i < source.n_points; ++i) {
        char tag = FT_CURVE_TAG(source.tags[i]);
        // A point is stored with just an on-curve flag, which cannot tell a cubic control point
        // from a quadratic one.
        if (tag == FT_CURVE_TAG_CUBIC)
            return GlyphOutlineResult::NotTrueType;
        result.points.push_back({static_cast<int32_t>(source.points[i].x),
                                 static_cast<int32_t>(source.points[i].y), tag == FT_CURVE_TAG_ON});
    }
    // Each entry is the index of a contour's last point: contours of 4 and 3 points give 3 and 6.
    for (int i = 0; i < source.n_contours; ++i)
        result.contourEnds.push_back(static_cast<uint16_t>(source.contours[i]));
    outline = std::move(result);
    return GlyphOutlineResult::Ok;
}

} // namespace

GlyphOutlineResult GetGlyphOutline(const std::filesystem::path &file, int faceIndex,
                                   char32_t code, CNativeOutline &outline)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return GlyphOutlineResult::NoFont;
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    // A negative index is refused first because FreeType takes it as a query about the file, not
    // as a face to open.
    if (faceIndex < 0 || FT_New_Face(library.get(), file.c_str(), faceIndex, &rawFace) != 0)
        return GlyphOutlineResult::NoFont;
    // Declared after library and so destroyed before it; the other way round, FT_Done_FreeType
    // would close the face first and leave this pointer dangling.
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    return CopyOutline(face.get(), code, outline);
}

GlyphOutlineResult GetInstalledGlyphOutline(std::string_view face, char32_t code,
                                            CNativeOutline &outline, std::string_view style)
{
    std::optional<CFontFaceLocation> location = FindFontFace(face, style);
    if (!location)
        return GlyphOutlineResult::NoFont;
    return GetGlyphOutline(location->path, location->index, code, outline);
}
