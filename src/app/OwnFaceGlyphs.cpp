/*
 * Draws glyphs from cached pictures, rendering each through the rasterizer on first use. The cache
 * is keyed by glyph number alone, so Open and SetPixelSize must empty it whenever the face or size
 * changes. A size set before Open is remembered and applied once the face is open.
 */
#include "app/OwnFaceGlyphs.h"

#include <QPainter>

bool COwnFaceGlyphs::Open(const std::filesystem::path &file, int faceIndex)
{
    m_pictures.clear();
    if (!m_raster.Open(file, faceIndex))
        return false;
    if (m_pixels > 0)
        SetPixelSize(m_pixels);
    return true;
}

void COwnFaceGlyphs::SetPixelSize(int pixels)
{
    m_pictures.clear();
    m_pixels = pixels;
    // Cleared first, so that a refused size leaves zeros and not the measures of the previous one.
    m_ascent = m_descent = 0;
    if (!m_raster.SetPixelSize(pixels))
        return;
    m_ascent = m_raster.Ascender();
    m_descent = m_raster.Descender();
}

const COwnFaceGlyphs::Picture &COwnFaceGlyphs::Rendered(uint16_t glyph)
{
    // The returned reference points into the hash, so use it before the next insertion or clear.
    auto found = m_pictures.constFind(glyph);
    if (found != m_pictures.constEnd())
        return *found;
    const CFaceRasterizer::Bitmap bitmap = m_raster.Render(glyph);
    Picture picture;
    // A glyph without pixels, such as a space, is cached as a null picture and not rendered again.
    if (bitmap.width > 0) {
        // Black, the coverage as its alpha (premultiplied: the alpha byte alone).
        picture.image = QImage(bitmap.width, bitmap.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < bitmap.height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.image.scanLine(y));
            const uint8_t *coverage = &bitmap.coverage[size_t(y) * size_t(bitmap.width)];
            for (int x = 0; x < bitmap.width; ++x)
                line[x] = QRgb(coverage[x]) << 24;
        }
        // top counts upwards from the baseline while Qt's y grows downwards: a top of 12 puts the
        // picture 12 pixels above it.
        picture.offset = QPoint(bitmap.left, -bitmap.top);
    }
    return *m_pictures.insert(glyph, std::move(picture));
}

void COwnFaceGlyphs::Draw(QPainter &painter, int x, int baseline, uint16_t glyph)
{
    if (glyph == 0 || !m_raster.IsOpen())
        return;
    const Picture &picture = Rendered(glyph);
    if (!picture.image.isNull())
        painter.drawImage(QPoint(x, baseline) + picture.offset, picture.image);
}
