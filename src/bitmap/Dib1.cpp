/*
 * Loads a one-bit, two-colour .bmp for tracing, or makes a blank grey picture, and gives access to
 * pixel indexes and colours. A file is first read and checked completely into a separate
 * structure, and the object's members change only after that has succeeded, so a failed read
 * leaves the old picture usable. Rows are kept bottom-up in both kinds of picture, which lets one
 * row formula serve the 8-bit and the 1-bit layout.
 */
#include "bitmap/Dib1.h"

#include "document/ByteFile.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Rounds a row of bits up to whole 4-byte units: 33 pixels take (33 + 31) / 32 = 2 units, or 8
// bytes.
size_t MonochromeStride(int width) { return (size_t(width) + 31) / 32 * 4; }

// What ReadMonochromeBmp learns before it commits.
struct MonochromeFile {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colors;
    std::vector<uint8_t> bits;
};

// Reads from the current position into out and returns a ReadResult. On failure out may be partly
// filled, so the caller must drop it; exceptions from the file or from memory pass through to
// ReadMonochromeBmp.
int ReadFile(CByteFile &file, MonochromeFile &out)
{
    const uint64_t base = file.GetPosition();
    uint8_t fileHeader[kFileHeaderSize];
    if (file.Read(fileHeader, sizeof fileHeader) < sizeof fileHeader || Le16(fileHeader) != 0x4D42)
        return CDIB1::READ_ERROR;
    const uint32_t offBits = Le32(fileHeader + 10);

    // The header's size decides its layout: 12 is the core header, 40 and more the info
    // header, of which later versions only extend the end.
    uint8_t header[kInfoHeaderSize] = {};
    if (file.Read(header, 4) < 4)
        return CDIB1::READ_ERROR;
    const uint32_t headerSize = Le32(header);
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = 0, clrUsed = 0, entrySize = 4;
    if (headerSize == kCoreHeaderSize) {
        if (file.Read(header + 4, 8) < 8)
            return CDIB1::READ_ERROR;
        width = Le16(header + 4);
        height = Le16(header + 6);
        bitCount = Le16(header + 10);
        entrySize = 3;
    } else if (headerSize >= kInfoHeaderSize) {
        if (file.Read(header + 4, kInfoHeaderSize - 4) < kInfoHeaderSize - 4)
            return CDIB1::READ_ERROR;
        width = int32_t(Le32(header + 4));
        height = int32_t(Le32(header + 8));
        bitCount = Le16(header + 14);
        compression = Le32(header + 16);
        clrUsed = Le32(header + 32);
    } else {
        return CDIB1::READ_ERROR;
    }

    // A core header has no colour count, so clrUsed stays 0 and the depth decides. This test comes
    // before those of compression and size: a compressed 8-bit file is reported as not monochrome,
    // not as unreadable. A one-bit file that declares a single colour is refused here too.
    const uint32_t colorCount = clrUsed != 0 ? clrUsed : bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    if (bitCount != 1 || colorCount != 2)
        return CDIB1::READ_NOT_MONOCHROME;

    // A top-down file (negative height) is turned over into the stored order.
    const bool topDown = height < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    if (topDown)
        height = -height;
    if (compression != 0 || width <= 0 || height <= 0 || width > CDIB1::kMaxSide || height > CDIB1::kMaxSide)
        return CDIB1::READ_ERROR;

    // Room for two 4-byte entries; a core-header file fills only 6 of the 8 bytes.
    uint8_t table[8];
    file.Seek(int64_t(base + kFileHeaderSize + headerSize), CByteFile::SeekOrigin::begin);
    if (file.Read(table, 2 * entrySize) < 2 * entrySize)
        return CDIB1::READ_ERROR;
    for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t *e = table + i * entrySize;
        out.colors.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }

    // Every row must be in the file: a shorter file, or bits that start past its end,
    // would leave the tracer reading past the rows.
    const size_t stride = MonochromeStride(int(width));
    const uint64_t imageSize = uint64_t(stride) * uint64_t(height);
    const uint64_t length = file.GetLength();
    // The start is compared with the length first, so that the subtraction cannot wrap. The last
    // test covers a bitmap that does not begin at byte 0; rows that then still run past the end
    // are caught by the short read below.
    if (uint64_t(offBits) > length || length - offBits < imageSize || base + offBits > length)
        return CDIB1::READ_ERROR;
    out.bits.resize(size_t(imageSize));
    file.Seek(int64_t(base + offBits), CByteFile::SeekOrigin::begin);
    if (file.Read(out.bits.data(), out.bits.size()) < out.bits.size())
        return CDIB1::READ_ERROR;
    if (topDown) {
        std::vector<uint8_t> row(stride);
        // The height is at least 1 by now, so the unsigned height - 1 cannot wrap; a single row
        // leaves the loop at once.
        for (size_t top = 0, bottom = size_t(height) - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), out.bits.data() + top * stride, stride);
            std::memcpy(out.bits.data() + top * stride, out.bits.data() + bottom * stride, stride);
            std::memcpy(out.bits.data() + bottom * stride, row.data(), stride);
        }
    }
    out.width = int(width);
    out.height = int(height);
    return CDIB1::READ_OK;
}

} // namespace

CDIB1::CDIB1() { CreateGray(16, 16); }

// Both buffers are built in locals and moved in only when complete, so a refused size or a lack of
// memory leaves the previous picture and its sizes as they were.
bool CDIB1::CreateGray(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    try {
        // One byte a pixel, rounded up to a multiple of 4: width 17 gives a stride of 20.
        const size_t stride = (size_t(width) + 3) & ~size_t(3);
        std::vector<uint8_t> bits(stride * size_t(height), 0);
        std::vector<uint32_t> colors(256);
        for (uint32_t i = 0; i < 256; ++i)
            colors[i] = i << 16 | i << 8 | i;
        m_bits = std::move(bits);
        m_colors = std::move(colors);
        m_nStride = stride;
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = 8;
    return true;
}

// File and memory failures both become READ_ERROR, so the caller has a single result to look at
// and no CFileException to catch.
int CDIB1::ReadMonochromeBmp(CByteFile &file)
{
    MonochromeFile read;
    int result = READ_ERROR;
    try {
        result = ReadFile(file, read);
    } catch (const CFileException &) {
        return READ_ERROR;
    } catch (const std::bad_alloc &) {
        return READ_ERROR;
    }
    if (result != READ_OK)
        return result;
    // Sizes, depth, stride and buffers must change together, because PixelIndex computes its
    // address from all of them.
    m_nWidth = read.width;
    m_nHeight = read.height;
    m_nBitCount = 1;
    m_nStride = MonochromeStride(read.width);
    m_colors = std::move(read.colors);
    m_bits = std::move(read.bits);
    return READ_OK;
}

void CDIB1::SetColor(size_t index, uint32_t rgb)
{
    // An index beyond the table is ignored, and the mask keeps entries in the 0x00RRGGBB form.
    if (index < m_colors.size())
        m_colors[index] = rgb & 0xFFFFFF;
}

unsigned CDIB1::PixelIndex(int column, int row) const
{
    // Outside the picture the answer is 0, which is also a real colour index; it does not by
    // itself mean paper.
    if (column < 0 || row < 0 || column >= m_nWidth || row >= m_nHeight)
        return 0;
    const uint8_t *line = m_bits.data() + size_t(row) * m_nStride;
    if (m_nBitCount == 8)
        return line[column];
    // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1.
    return (line[column / 8] >> (7 - column % 8)) & 1;
}

unsigned CDIB1::DarkerEntry() const
{
    if (m_colors.size() < 2)
        return 0;
    // With white as entry 0 and black as entry 1 the sums are 765 and 0, so the ink is 1. Equal
    // sums give 0.
    return ColorBrightness(m_colors[0]) <= ColorBrightness(m_colors[1]) ? 0 : 1;
}
