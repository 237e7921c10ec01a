/*
 * Feeds BMP files built in memory to CDIB1 and checks what it keeps. The reader accepts one-bit
 * pictures of two colours, tells a picture of another kind apart from a broken file by its result
 * code, and leaves the picture it held untouched when it refuses. Pixel rows count from the
 * bottom, whichever way the file stored them.
 */
#include "bitmap/Dib1.h"

#include "document/ByteFile.h"
#include "support/BmpFile.h"

#include <gtest/gtest.h>

namespace {

int Read(CDIB1 &dib, std::vector<uint8_t> bytes)
{
    CMemFile file(std::move(bytes), "picture.bmp");
    return dib.ReadMonochromeBmp(file);
}

TEST(Dib1Test, StartsAsTheGreyPlaceholder)
{
    // A new object already holds a picture, so its size and colour table can be used before a file
    // is read.
    CDIB1 dib;
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(dib.Height(), 16);
    EXPECT_EQ(dib.BitCount(), 8);
    ASSERT_EQ(dib.ColorTable().size(), 256u);
    EXPECT_EQ(dib.ColorTable()[128], 0x808080u);
    EXPECT_EQ(dib.RowStride(), 16u);
}

TEST(Dib1Test, ReadsTwoColourFilesOfEveryHeader)
{
    struct Case {
        const char *name;
        int header;
        int width;
        int height;
        size_t stride;
    };
    const Case cases[] = {
        {"info header, 17 wide", 40, 17, 2, 4},
        {"info header, 33 wide", 40, 33, 1, 8},
        {"core header", 12, 17, 2, 4},
        {"later header version", 108, 9, 3, 4},
        {"top-down", 40, 8, -2, 4},
    };
    for (const Case &c : cases) {
        const int rows = c.height < 0 ? -c.height : c.height;
        // BMP rows are padded to four bytes: 17 one-bit pixels need 3 bytes and take 4, 33 need 5
        // and take 8.
        std::vector<uint8_t> bits(c.stride * size_t(rows), 0);
        bits[0] = 0x80;   // the first stored row's first pixel uses colour 1
        CDIB1 dib;
        ASSERT_EQ(Read(dib, MakeBmp(c.header, c.width, c.height, 1, {0x102030, 0xFFFFFF}, bits)), CDIB1::READ_OK)
            << c.name;
        EXPECT_EQ(dib.Width(), c.width) << c.name;
        EXPECT_EQ(dib.Height(), rows) << c.name;
        EXPECT_EQ(dib.BitCount(), 1) << c.name;
        EXPECT_EQ(dib.RowStride(), c.stride) << c.name;
        ASSERT_EQ(dib.ColorTable().size(), 2u) << c.name;
        EXPECT_EQ(dib.ColorTable()[0], 0x102030u) << c.name;
        EXPECT_EQ(dib.DarkerEntry(), 0u) << c.name;
        // A top-down file's first row is the top one.
        const int firstRow = c.height < 0 ? rows - 1 : 0;
        EXPECT_EQ(dib.PixelIndex(0, firstRow), 1u) << c.name;
        EXPECT_EQ(dib.PixelIndex(1, firstRow), 0u) << c.name;
    }
}

TEST(Dib1Test, CoreHeaderSidesAreUnsigned)
{
    // 40000 wide would be negative as a signed 16-bit value; it is past the tracer's
    // limit, so the file is refused as unreadable rather than misread.
    CDIB1 dib;
    // Both files carry a full row, 40000 / 8 = 5000 bytes and 32767 bits rounded up to 4096 bytes,
    // so the width alone decides between them.
    EXPECT_EQ(Read(dib, MakeBmp(12, 40000, 1, 1, {0, 0xFFFFFF}, std::vector<uint8_t>(5000, 0))), CDIB1::READ_ERROR);
    EXPECT_EQ(Read(dib, MakeBmp(12, 32767, 1, 1, {0, 0xFFFFFF}, std::vector<uint8_t>(4096, 0))), CDIB1::READ_OK);
    EXPECT_EQ(dib.Width(), 32767);
}

TEST(Dib1Test, RefusesAndKeepsThePreviousPicture)
{
    const std::vector<uint8_t> rows(4, 0);
    // Takes the bytes by value, so good stays intact for the next case. Offset 0 starts the BM
    // mark, 10 to 13 hold the bits offset, 14 starts the header size and 30 the compression.
    auto withByte = [](std::vector<uint8_t> b, size_t at, uint8_t value) { b[at] = value; return b; };
    const std::vector<uint8_t> good = MakeBmp(40, 3, 1, 1, {0, 0xFFFFFF}, rows);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int result;
    };
    const Case cases[] = {
        {"four bits of two colours", MakeBmp(40, 1, 1, 4, {0, 0xFFFFFF}, rows, 2), CDIB1::READ_NOT_MONOCHROME},
        {"eight bits of two colours", MakeBmp(40, 1, 1, 8, {0, 0xFFFFFF}, rows, 2), CDIB1::READ_NOT_MONOCHROME},
        {"one bit of one colour", MakeBmp(40, 1, 1, 1, {0}, rows, 1), CDIB1::READ_NOT_MONOCHROME},
        {"true colour", MakeBmp(40, 1, 1, 24, {}, rows), CDIB1::READ_NOT_MONOCHROME},
        {"compressed", withByte(good, 30, 1), CDIB1::READ_ERROR},
        {"header size 20", withByte(good, 14, 20), CDIB1::READ_ERROR},
        {"not BM", withByte(good, 0, 'X'), CDIB1::READ_ERROR},
        {"too short", {'B', 'M', 0, 0}, CDIB1::READ_ERROR},
        {"rows cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), CDIB1::READ_ERROR},
        {"bits past the end", withByte(good, 12, 0x10), CDIB1::READ_ERROR},
        {"colour table cut short", std::vector<uint8_t>(good.begin(), good.begin() + 58), CDIB1::READ_ERROR},
        {"zero width", MakeBmp(40, 0, 1, 1, {0, 0xFFFFFF}, rows), CDIB1::READ_ERROR},
    };
    for (const Case &c : cases) {
        CDIB1 dib;
        // 0xF8 sets five pixels and none of the refused files is five wide, so a width of 5 with
        // pixel 4 set shows that the old size and the old bits are both still there.
        ASSERT_EQ(Read(dib, MakeBmp(40, 5, 1, 1, {0, 0xFFFFFF}, {0xF8, 0, 0, 0})), CDIB1::READ_OK);
        EXPECT_EQ(Read(dib, c.bytes), c.result) << c.name;
        EXPECT_EQ(dib.Width(), 5) << c.name;
        EXPECT_EQ(dib.PixelIndex(4, 0), 1u) << c.name;
    }
}

} // namespace
