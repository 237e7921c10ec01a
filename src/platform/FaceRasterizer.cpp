/*
 * Reads a whole font file into memory, opens one face of it with FreeType and renders single
 * glyphs to 8-bit coverage bitmaps. The order is Open, SetPixelSize, Render; until the first two
 * have succeeded, Render returns an empty bitmap. Library, face, file bytes and pixel size live
 * together in one Impl that is replaced as a whole, so m_impl is never null and a newly opened
 * font starts without a pixel size.
 */
#include "platform/FaceRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <fstream>
#include <iterator>

struct CFaceRasterizer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_Byte> file;      // FreeType reads the face from here as long as it is open
    int pixels = 0;

    ~Impl()
    {
        // The face must go before its library. The members outlive this body, so the file bytes
        // are still there while FreeType closes the face.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

CFaceRasterizer::CFaceRasterizer() : m_impl(std::make_unique<Impl>()) {}
CFaceRasterizer::~CFaceRasterizer() = default;

bool CFaceRasterizer::Open(const std::filesystem::path &file, int faceIndex)
{
    Close();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::vector<FT_Byte> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.empty())
        return false;
    // Built apart and moved in only on success, so a failed Open leaves the closed state made
    // above.
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(bytes);
    if (FT_Init_FreeType(&impl->library) != 0 ||
        FT_New_Memory_Face(impl->library, impl->file.data(), FT_Long(impl->file.size()), faceIndex, &impl->face) != 0) {
        impl->face = nullptr;
        return false;
    }
    m_impl = std::move(impl);
    return true;
}

void CFaceRasterizer::Close()
{
    m_impl = std::make_unique<Impl>();
}

bool CFaceRasterizer::IsOpen() const
{
    return m_impl->face != nullptr;
}

bool CFaceRasterizer::SetPixelSize(int pixels)
{
    // A width of 0 makes FreeType use the height for both.
    if (!m_impl->face || pixels < 1 || FT_Set_Pixel_Sizes(m_impl->face, 0, FT_UInt(pixels)) != 0)
        return false;
    m_impl->pixels = pixels;
    return true;
}

CFaceRasterizer::Bitmap CFaceRasterizer::Render(uint16_t glyph) const
{
    Bitmap bitmap;
    FT_Face face = m_impl->face;
    if (!face || m_impl->pixels == 0 || glyph >= face->num_glyphs)
        return bitmap;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return bitmap;
    const FT_Bitmap &source = face->glyph->bitmap;
    // A glyph without ink, such as a space, ends here.
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.width == 0 || source.rows == 0)
        return bitmap;
    bitmap.width = int(source.width);
    bitmap.height = int(source.rows);
    bitmap.left = face->glyph->bitmap_left;
    bitmap.top = face->glyph->bitmap_top;
    bitmap.coverage.resize(size_t(bitmap.width) * size_t(bitmap.height));
    // Copied row by row because FreeType's rows lie pitch bytes apart, which can exceed the width,
    // while coverage has no padding.
    for (int row = 0; row < bitmap.height; ++row)
        std::memcpy(&bitmap.coverage[size_t(row) * size_t(bitmap.width)],
                    source.buffer + std::ptrdiff_t(row) * source.pitch, size_t(bitmap.width));
    return bitmap;
}

namespace {

// A value in font units at the face's pixel size, rounded up.
int ToPixels(FT_Face face, long units)
{
    if (!face || !face->size || face->units_per_EM == 0)
        return 0;
    // With 2048 units per em at 16 pixels, 1000 units give (16000 + 2047) / 2048 = 8, up from 7.8.
    return int((int64_t(units) * face->size->metrics.y_ppem + face->units_per_EM - 1) / face->units_per_EM);
}

} // namespace

int CFaceRasterizer::Ascender() const
{
    FT_Face face = m_impl->face;
    const auto *os2 = face ? static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
    return ToPixels(face, os2 ? long(os2->usWinAscent) : face ? long(face->ascender) : 0);
}

int CFaceRasterizer::Descender() const
{
    FT_Face face = m_impl->face;
    const auto *os2 = face ? static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
    // FreeType's descender is negative below the baseline, so it is negated to match usWinDescent.
    return ToPixels(face, os2 ? long(os2->usWinDescent) : face ? -long(face->descender) : 0);
}
