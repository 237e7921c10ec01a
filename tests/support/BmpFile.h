#pragma once

#include <cstdint>
#include <vector>

namespace bmp_file {

inline void Put16(std::vector<uint8_t> &b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void Put32(std::vector<uint8_t> &b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

} // namespace bmp_file

// A .bmp file: the header of headerSize bytes (12 core, 40 and more info), the colour
// table (0x00RRGGBB entries) and the rows as given.
inline std::vector<uint8_t> MakeBmp(int headerSize, int width, int height, int bits,
                                    const std::vector<uint32_t> &colors, const std::vector<uint8_t> &rows,
                                    uint32_t clrUsed = 0)
{
    using namespace bmp_file;
    const uint32_t entry = headerSize == 12 ? 3 : 4;
    const uint32_t offBits = 14 + headerSize + entry * uint32_t(colors.size());
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, offBits + uint32_t(rows.size()));
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, headerSize);
    if (headerSize == 12) {
        Put16(b, width); Put16(b, height); Put16(b, 1); Put16(b, bits);
    } else {
        Put32(b, width); Put32(b, uint32_t(height)); Put16(b, 1); Put16(b, bits);
        Put32(b, 0); Put32(b, 0); Put32(b, 0); Put32(b, 0); Put32(b, clrUsed); Put32(b, 0);
        b.resize(14 + headerSize, 0);
    }
    for (uint32_t c : colors) {
        b.push_back(uint8_t(c)); b.push_back(uint8_t(c >> 8)); b.push_back(uint8_t(c >> 16));
        if (entry == 4) b.push_back(0);
    }
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// The rows of a one-bit picture drawn as text, top row first: 'X' is a pixel of colour 1,
// anything else colour 0. Rows are stored bottom-up and padded to 4 bytes.
inline std::vector<uint8_t> MonochromeRows(const std::vector<const char *> &art, int &width)
{
    width = 0;
    for (const char *line : art)
        for (int n = 0; line[n]; ++n)
            width = n + 1 > width ? n + 1 : width;
    const size_t stride = (size_t(width) + 31) / 32 * 4;
    std::vector<uint8_t> rows(stride * art.size(), 0);
    for (size_t r = 0; r < art.size(); ++r) {
        const char *line = art[art.size() - 1 - r];
        for (int c = 0; line[c]; ++c)
            if (line[c] == 'X')
                rows[r * stride + size_t(c) / 8] |= uint8_t(0x80 >> (c % 8));
    }
    return rows;
}

// A one-bit .bmp of the drawing, ink ('X') black on white; inverted, the palette is
// swapped and the bits with it, so the picture looks the same.
inline std::vector<uint8_t> MonochromeBmp(const std::vector<const char *> &art, bool inverted = false)
{
    int width = 0;
    std::vector<uint8_t> rows = MonochromeRows(art, width);
    if (!inverted)
        return MakeBmp(40, width, int(art.size()), 1, {0x000000, 0xFFFFFF}, [&] {
            for (uint8_t &b : rows) b = uint8_t(~b);
            return rows;
        }());
    return MakeBmp(40, width, int(art.size()), 1, {0xFFFFFF, 0x000000}, rows);
}

// A width x height picture with a filled block of inkWidth x inkRows at its bottom left.
inline std::vector<uint8_t> MonochromeBlock(int width, int height, int inkWidth, int inkRows)
{
    std::vector<std::vector<char>> lines(size_t(height), std::vector<char>(size_t(width), '.'));
    for (int row = 0; row < inkRows; ++row)
        for (int column = 0; column < inkWidth; ++column)
            lines[size_t(height - 1 - row)][size_t(column)] = 'X';
    std::vector<const char *> art;
    for (std::vector<char> &line : lines) {
        line.push_back('\0');
        art.push_back(line.data());
    }
    return MonochromeBmp(art);
}
