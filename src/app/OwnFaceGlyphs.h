#pragma once

#include "platform/FaceRasterizer.h"

#include <QHash>
#include <QImage>

#include <filesystem>

class QPainter;

// The glyphs of a font document's own file, as pictures for the windows that show a
// font's characters in a grid (the character list, the gaiji code picker). Each glyph is
// rendered once at the current size and kept, so that scrolling costs only the drawing.
class COwnFaceGlyphs {
public:
    // Reads face faceIndex of the file; false when FreeType cannot open it.
    bool Open(const std::filesystem::path &file, int faceIndex);
    bool IsOpen() const { return m_raster.IsOpen(); }
    void SetPixelSize(int pixels);
    int PixelSize() const { return m_pixels; }
    // The line of the face at the pixel size: ascender and descender (positive) in pixels.
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    // Draws the glyph in black with its pen position at (x, baseline).
    void Draw(QPainter &painter, int x, int baseline, uint16_t glyph);

private:
    struct Picture {
        QImage image;
        QPoint offset;      // of the picture's top-left corner from the pen position
    };
    const Picture &Rendered(uint16_t glyph);

    CFaceRasterizer m_raster;
    QHash<uint16_t, Picture> m_pictures;
    int m_pixels = 0;
    int m_ascent = 0;
    int m_descent = 0;
};
