#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Draws the glyphs of one face of a font file through FreeType, for the windows that show
// a font's own characters: never a substitute from another font, whatever the system's
// font rules say. The file is read whole when it is opened, so a file that changes or
// shrinks later never reaches FreeType; after a save the caller opens it again.
class CFaceRasterizer {
public:
    // A glyph's coverage, one byte per pixel (0 clear .. 255 covered), placed with left and
    // top from the pen position on the baseline (top counts up).
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;
        std::vector<uint8_t> coverage;    // width x height, rows from the top
    };

    CFaceRasterizer();
    ~CFaceRasterizer();
    CFaceRasterizer(const CFaceRasterizer &) = delete;
    CFaceRasterizer &operator=(const CFaceRasterizer &) = delete;

    // False (and closed) when the file cannot be read or FreeType cannot open the face.
    bool Open(const std::filesystem::path &file, int faceIndex);
    void Close();
    bool IsOpen() const;
    // The em size in pixels; false when the face cannot be scaled to it.
    bool SetPixelSize(int pixels);
    // The outline of glyph (an index of the face) filled at the pixel size, unhinted; an
    // empty bitmap for an empty glyph or one FreeType refuses.
    Bitmap Render(uint16_t glyph) const;
    // The face's ascender and descender (positive below the baseline) at the pixel size,
    // in pixels, from its OS/2 Windows metrics when it has them: the line a Windows
    // program lays out with.
    int Ascender() const;
    int Descender() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
