#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CByteFile;

// The picture of the bitmap import: a two-colour, one-bit-per-pixel bitmap whose rows
// are kept exactly as the file stores them (bottom-up, padded to 4 bytes), so that the
// tracer reads its pixels in place. It always holds a picture: a grey 16 x 16 one until
// a file is read, and a failed read keeps the picture it had.
class CDIB1 {
public:
    // Results of ReadMonochromeBmp.
    enum ReadResult { READ_OK = 0, READ_NOT_MONOCHROME = 1, READ_ERROR = 2 };

    CDIB1();

    // Replaces the picture by an 8-bit grey one of w x h (all black, colour i = grey i).
    bool CreateGray(int width, int height);
    // Reads a .bmp file from its current position. Core (12-byte) and info headers of 40
    // bytes or more are read; only a one-bit file of exactly two colours is taken (1
    // otherwise). A compressed file, a file whose rows are not all there and anything
    // that cannot be read give 2.
    int ReadMonochromeBmp(CByteFile &file);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int BitCount() const { return m_nBitCount; }
    size_t RowStride() const { return m_nStride; }
    // Stored rows, row 0 the bottom one; RowStride() x Height() bytes.
    const uint8_t *Bits() const { return m_bits.data(); }
    // Colour-table entries as 0x00RRGGBB: two for a file, 256 for the grey picture.
    const std::vector<uint32_t> &ColorTable() const { return m_colors; }
    void SetColor(size_t index, uint32_t rgb);
    // The colour index of pixel (column, row), row 0 at the bottom.
    unsigned PixelIndex(int column, int row) const;
    // The index of the darker of entries 0 and 1 (0 on a tie): the ink.
    unsigned DarkerEntry() const;

    // Pictures beyond this size are refused as unreadable: the tracer's coordinates are
    // 16-bit and each pixel costs it two bytes.
    static constexpr int kMaxSide = 32767;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    size_t m_nStride = 0;
    std::vector<uint32_t> m_colors;
    std::vector<uint8_t> m_bits;
};

// The sum of red, green and blue of a 0x00RRGGBB colour.
inline unsigned ColorBrightness(uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); }
