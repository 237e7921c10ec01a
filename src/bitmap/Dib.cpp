/*
 * Reads an uncompressed .bmp file into memory and looks up the colour of single pixels in it.
 * Reading goes through the file header, the core or info header, the colour table and then the
 * rows, and sizes taken from the file are tested before memory is reserved for them. The table and
 * the rows are filled in place while the header is stored last, so a failure on the way goes
 * through Free to leave the object empty. The pixel lookup relies on what reading settled:
 * bottom-up rows and one of six depths.
 */
#include "bitmap/Dib.h"

#include "document/ByteFile.h"
#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
// Larger than any picture a window could show; keeps the row arithmetic far from overflow.
constexpr int32_t kMaxSide = 32768;

uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool IsKnownDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

uint32_t CDib::CountColorEntries(int bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void CDib::Free()
{
    m_header = InfoHeader();
    m_colors.clear();
    m_bits.clear();
}

bool CDib::ReadBmp(CByteFile &file, IDocumentHost &host)
{
    Free();
    try {
        // Offsets in a .bmp count from its own first byte, so each Seek below adds this start
        // position; the bitmap need not begin at byte 0 of the file.
        const uint64_t base = file.GetPosition();
        uint8_t fileHeader[kFileHeaderSize];
        if (file.Read(fileHeader, sizeof fileHeader) < sizeof fileHeader) {
            host.ShowMessage("read error 1");
            return false;
        }
        // Returns false itself, so that a check can free, report and leave in one return
        // statement.
        auto invalid = [&] {
            Free();
            host.ShowMessage("Invalid bitmap file");
            return false;
        };
        if (Le16(fileHeader) != 0x4D42)
            return invalid();
        const uint32_t offBits = Le32(fileHeader + 10);

        // The header's size decides its layout: 12 is the core header, 40 and more the
        // info header (later versions only add fields after the first 40 bytes).
        uint8_t sizeBytes[4];
        file.ReadExact(sizeBytes, 4);
        const uint32_t headerSize = Le32(sizeBytes);
        InfoHeader h;
        uint32_t entrySize = 4;
        if (headerSize == kCoreHeaderSize) {
            uint8_t core[8];
            file.ReadExact(core, sizeof core);
            h.biWidth = Le16(core);
            h.biHeight = Le16(core + 2);
            h.biPlanes = Le16(core + 4);
            h.biBitCount = Le16(core + 6);
            entrySize = 3;
        } else if (headerSize >= kInfoHeaderSize) {
            uint8_t info[kInfoHeaderSize - 4];
            file.ReadExact(info, sizeof info);
            h.biWidth = int32_t(Le32(info));
            h.biHeight = int32_t(Le32(info + 4));
            h.biPlanes = Le16(info + 8);
            h.biBitCount = Le16(info + 10);
            h.biCompression = Le32(info + 12);
            h.biSizeImage = Le32(info + 16);
            h.biXPelsPerMeter = int32_t(Le32(info + 20));
            h.biYPelsPerMeter = int32_t(Le32(info + 24));
            h.biClrUsed = Le32(info + 28);
            h.biClrImportant = Le32(info + 32);
        } else {
            return invalid();
        }
        const bool topDown = h.biHeight < 0;
        // Negated in 64 bits, because the lowest 32-bit height, -2147483648, has no positive
        // 32-bit counterpart.
        const int64_t height = topDown ? -int64_t(h.biHeight) : h.biHeight;
        if (h.biWidth <= 0 || height == 0 || h.biWidth > kMaxSide || height > kMaxSide
            || !IsKnownDepth(h.biBitCount) || h.biCompression != kBiRgb)
            return invalid();
        h.biHeight = int32_t(height);

        // The colour table lies between the header and the bits; it must be there whole.
        const uint64_t tableStart = uint64_t(kFileHeaderSize) + headerSize;
        // Held in 64 bits so that the multiplication by the entry size cannot wrap. For an indexed
        // depth the count is cut to what an index can reach: a 4-bit file claiming 300 colours
        // gets 16.
        uint64_t colorCount = h.biClrUsed != 0 ? h.biClrUsed : CountColorEntries(h.biBitCount);
        if (h.biBitCount <= 8)
            colorCount = std::min<uint64_t>(colorCount, uint64_t(1) << h.biBitCount);
        // The first test must come first: it keeps the unsigned subtraction from wrapping. An
        // 8-bit file with a 40-byte header and 256 colours has its table at 54 and needs its bits
        // at 54 + 1024 = 1078 or later.
        if (offBits < tableStart || colorCount * entrySize > offBits - tableStart)
            return invalid();
        // A table that claims more than the file holds is a short read, found before
        // its memory is taken (a 24-bit header may claim four billion colours).
        const uint64_t tableBytes = colorCount * entrySize;
        if (base + tableStart + tableBytes > file.GetLength())
            throw CFileException(FE_END_OF_FILE, file.GetFilePath());
        file.Seek(int64_t(base + tableStart), CByteFile::SeekOrigin::begin);
        std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
        file.ReadExact(table.data(), table.size());
        m_colors.resize(size_t(colorCount));
        for (size_t i = 0; i < m_colors.size(); ++i) {
            // Entries lie in the file as blue, green, red; the fourth byte of an info-header entry
            // is skipped by entrySize and not kept.
            const uint8_t *e = table.data() + i * entrySize;
            m_colors[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }

        const size_t stride = Stride(h.biBitCount, h.biWidth);
        const uint64_t imageSize = uint64_t(stride) * uint64_t(height);
        // Tested before the resize, so that a small file claiming huge sides cannot make the
        // program reserve gigabytes.
        if (imageSize > file.GetLength())
            return invalid();
        m_bits.resize(size_t(imageSize));
        file.Seek(int64_t(base + offBits), CByteFile::SeekOrigin::begin);
        file.ReadExact(m_bits.data(), m_bits.size());
        if (topDown) {
            std::vector<uint8_t> row(stride);
            // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4 then 1 and 3
            // change places, and row 2 stays.
            for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
                uint8_t *a = m_bits.data() + top * stride;
                uint8_t *b = m_bits.data() + bottom * stride;
                std::memcpy(row.data(), a, stride);
                std::memcpy(a, b, stride);
                std::memcpy(b, row.data(), stride);
            }
        }
        // The stored header describes the picture as held, not as read: a core header or a longer
        // one also becomes 40 bytes, and the image size is the computed one, whatever the file
        // claimed.
        h.biSize = kInfoHeaderSize;
        h.biSizeImage = uint32_t(imageSize);
        m_header = h;
        return true;
    } catch (const CFileException &error) {
        Free();
        ReportFileReadError(host, error);
        return false;
    }
}

uint32_t CDib::PixelAt(int x, int y) const
{
    // An empty picture and a point outside it both give opaque black, so a caller cannot tell them
    // from a black pixel.
    if (IsEmpty() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0xFF000000u;
    // Turns y from the top into a stored row: in a picture 10 high, y = 0 is row 9, the last one
    // in memory.
    const uint8_t *row = m_bits.data() + size_t(Height() - 1 - y) * RowStride();
    // A table may hold fewer entries than the depth allows, so an index beyond its end gives black
    // instead of reading past it.
    auto indexed = [&](uint32_t index) {
        return 0xFF000000u | (index < m_colors.size() ? m_colors[index] : 0);
    };
    switch (BitCount()) {
    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted right by 5.
    case 1: return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return indexed((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return indexed(row[x]);
    case 16: {
        const uint16_t v = Le16(row + 2 * x);   // 5-5-5, each channel widened to 8 bits
        // Repeating the top bits at the bottom makes the range end at full brightness: 31 gives
        // 248 | 7 = 255, where a plain shift would stop at 248.
        auto channel = [](uint32_t c) { return (c << 3) | (c >> 2); };
        return 0xFF000000u | channel((v >> 10) & 31) << 16 | channel((v >> 5) & 31) << 8 | channel(v & 31);
    }
    case 24: {
        const uint8_t *p = row + 3 * size_t(x);
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // Only 32 bits a pixel is left here, since ReadBmp refuses unknown depths. The fourth byte is
    // ignored and the result is opaque.
    default: {
        const uint8_t *p = row + 4 * size_t(x);
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    }
}
