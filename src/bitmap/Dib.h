#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CByteFile;
class IDocumentHost;

// A Windows bitmap of any depth, held as the file stores it: the 40-byte info header
// with its colour table, and bottom-up rows padded to 4 bytes. It is the picture behind
// an outline (the wallpaper). Every size from the file is checked against what was read,
// so the rows and the colour table are always complete.
class CDib {
public:
    // Offsets of the info header's fields, little-endian.
    struct InfoHeader {
        uint32_t biSize = 40;
        int32_t biWidth = 0;
        int32_t biHeight = 0;   // stored rows are bottom-up; a top-down file is turned over
        uint16_t biPlanes = 1;
        uint16_t biBitCount = 0;
        uint32_t biCompression = 0;
        uint32_t biSizeImage = 0;
        int32_t biXPelsPerMeter = 0;
        int32_t biYPelsPerMeter = 0;
        uint32_t biClrUsed = 0;
        uint32_t biClrImportant = 0;
    };

    CDib() = default;

    // Reads a whole .bmp file from its current position; the old picture is freed first.
    // A file that is not a bitmap shows "read error 1" (too short) or "Invalid bitmap
    // file"; a read failure shows the read-error box. False leaves the object empty.
    bool ReadBmp(CByteFile &file, IDocumentHost &host);
    // Returns the object to the empty state.
    void Free();

    bool IsEmpty() const { return m_bits.empty(); }
    int Width() const { return m_header.biWidth; }
    int Height() const { return m_header.biHeight; }
    int BitCount() const { return m_header.biBitCount; }
    const InfoHeader &Header() const { return m_header; }
    // Entries of the colour table as 0x00RRGGBB; empty for 16, 24 and 32 bits a pixel.
    std::vector<uint32_t> &ColorTable() { return m_colors; }
    const std::vector<uint32_t> &ColorTable() const { return m_colors; }
    bool HasPalette() const { return !m_colors.empty(); }
    size_t ImageSize() const { return m_bits.size(); }
    size_t RowStride() const { return Stride(m_header.biBitCount, m_header.biWidth); }

    // The colour of pixel (x, y), y counted from the top, as 0xFFRRGGBB.
    uint32_t PixelAt(int x, int y) const;

    // There are no palette-based displays here: a true-colour device needs no system
    // palette, so this never makes one.
    bool CreateSystemPalette() { return false; }

    // Colour-table entries a depth implies when biClrUsed is 0.
    static uint32_t CountColorEntries(int bitCount);
    static size_t Stride(int bitCount, int width)
    {
        return (static_cast<size_t>(bitCount) * static_cast<size_t>(width) + 31) / 32 * 4;
    }

private:
    InfoHeader m_header;
    std::vector<uint32_t> m_colors;
    std::vector<uint8_t> m_bits;
};
