/*
 * Reads BMP files from memory with CDib and looks at the result as opaque colours, with y = 0 at
 * the top. A refused file must leave the object empty and put exactly one message on the host. The
 * picture loaded before is lost too, unlike in CDIB1, which keeps its old one.
 */
#include "bitmap/Dib.h"

#include "document/ByteFile.h"
#include "support/BmpFile.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

namespace {

// Reads in its constructor, where the file is a local object, so the checks that follow see what
// the CDib still has once the file is gone.
struct DibRead {
    CDib dib;
    CRecordingHost host;
    bool ok = false;
    explicit DibRead(std::vector<uint8_t> bytes)
    {
        CMemFile file(std::move(bytes), "wall.bmp");
        ok = dib.ReadBmp(file, host);
    }
};

TEST(DibTest, ReadsTrueColourRowsBottomUp)
{
    // 2 x 2, 24 bits: bottom row red, blue; top row green, white. Stride 8.
    DibRead r(MakeBmp(40, 2, 2, 24, {}, {0, 0, 255, 255, 0, 0, 0, 0,
                                         0, 255, 0, 255, 255, 255, 0, 0}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.Width(), 2);
    EXPECT_EQ(r.dib.Height(), 2);
    EXPECT_FALSE(r.dib.HasPalette());
    EXPECT_FALSE(r.dib.CreateSystemPalette());
    // The file stores blue, green, red, so the bytes 0, 0, 255 are red. They start the bottom row,
    // which is y = 1 here.
    EXPECT_EQ(r.dib.PixelAt(0, 0), 0xFF00FF00u);
    EXPECT_EQ(r.dib.PixelAt(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(r.dib.PixelAt(0, 1), 0xFFFF0000u);
    EXPECT_EQ(r.dib.PixelAt(1, 1), 0xFF0000FFu);
}

TEST(DibTest, CoreHeaderTriplesBecomeTheColourTable)
{
    // 17 x 1, one bit: a stride of 4 bytes; the first pixel uses colour 1.
    DibRead r(MakeBmp(12, 17, 1, 1, {0x000000, 0xFF8000}, {0x80, 0, 0, 0}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.RowStride(), 4u);
    ASSERT_EQ(r.dib.ColorTable().size(), 2u);
    // The table holds plain 0xRRGGBB values, and PixelAt adds the opaque top byte. The uneven
    // colour would show swapped channels.
    EXPECT_EQ(r.dib.ColorTable()[1], 0xFF8000u);
    EXPECT_EQ(r.dib.PixelAt(0, 0), 0xFFFF8000u);
    EXPECT_EQ(r.dib.PixelAt(1, 0), 0xFF000000u);
}

TEST(DibTest, LaterHeaderVersionsAndTopDownFilesRead)
{
    // 108-byte header, 4 bits, top-down: the first stored row is the top.
    std::vector<uint8_t> bmp = MakeBmp(108, 2, -2, 4, {0x000000, 0x00FF00, 0x0000FF},
                                       {0x12, 0, 0, 0, 0x21, 0, 0, 0}, 3);
    DibRead r(bmp);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.Height(), 2);
    // The high half of a byte is the left pixel: 0x12 gives colour 1, green, then colour 2, blue.
    EXPECT_EQ(r.dib.PixelAt(0, 0), 0xFF00FF00u);
    EXPECT_EQ(r.dib.PixelAt(1, 0), 0xFF0000FFu);
    EXPECT_EQ(r.dib.PixelAt(0, 1), 0xFF0000FFu);
}

TEST(DibTest, RefusesWhatIsNotACompleteBitmap)
{
    const std::vector<uint8_t> good = MakeBmp(40, 2, 2, 24, {}, std::vector<uint8_t>(16, 0));
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        // Empty where the text is not compared; one message is still required.
        std::string message;
    };
    std::vector<uint8_t> notBm = good;
    notBm[0] = 'X';
    const std::vector<uint8_t> shortBits(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 1));
    std::vector<uint8_t> offInsideHeader = good;
    offInsideHeader[10] = 20;
    const std::vector<Case> cases = {
        {"too short", {'B', 'M', 0}, "read error 1"},
        {"not BM", notBm, "Invalid bitmap file"},
        {"header size 20", [&] { auto b = good; b[14] = 20; return b; }(), "Invalid bitmap file"},
        {"bits offset inside the header", offInsideHeader, "Invalid bitmap file"},
        {"colour table beyond the bits offset", MakeBmp(40, 1, 1, 8, {0}, {0, 0, 0, 0}, 200),
         "Invalid bitmap file"},
        {"rows cut short", shortBits, ""},
        {"colour table longer than the file", [] {
             // 0x40000000 entries of four bytes come to 4 GB, a product that wraps to 0 in 32
             // bits, so the table shows as too large only when its size is worked out in a wider
             // type.
             auto b = MakeBmp(40, 1, 1, 24, {}, {0, 0, 0, 0}, 0x40000000);
             b[10] = 0xF0; b[11] = 0xFF; b[12] = 0xFF; b[13] = 0xFF;  // bits at 4 GB
             return b;
         }(), ""},
        {"zero width", MakeBmp(40, 0, 2, 24, {}, {}), "Invalid bitmap file"},
        {"compressed", [] { auto b = MakeBmp(40, 2, 2, 8, {0}, std::vector<uint8_t>(8, 0)); b[30] = 1; return b; }(),
         "Invalid bitmap file"},
    };
    for (const Case &c : cases) {
        DibRead r(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.dib.IsEmpty()) << c.name;
        ASSERT_EQ(r.host.messages.size(), 1u) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(r.host.messages[0].text, c.message) << c.name;
        }
    }
}

TEST(DibTest, AFailedReadDropsThePreviousPicture)
{
    CRecordingHost host;
    CDib dib;
    CMemFile good(MakeBmp(40, 1, 1, 24, {}, {1, 2, 3, 0}));
    ASSERT_TRUE(dib.ReadBmp(good, host));
    CMemFile bad(std::vector<uint8_t>{'B', 'M'});
    EXPECT_FALSE(dib.ReadBmp(bad, host));
    EXPECT_TRUE(dib.IsEmpty());
}

} // namespace
