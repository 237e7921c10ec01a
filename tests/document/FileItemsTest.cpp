/*
 * Checks big-endian item access, table checksums, fixed-point arithmetic and the two kinds of byte
 * file, one in memory and one on disk. The item functions take either kind through their common
 * base, so several tests run the same steps on both and demand equal results. Where a disk file is
 * compared with one in memory, the memory file serves as the simple model for the buffered one.
 * Disk tests work in a folder named after the process id, created before and deleted after each
 * test, so parallel runs don't meet.
 */
#include "document/FileItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The cast lets callers write plain int literals; a braced list of computed ints would be refused
// as narrowing.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(uint8_t(v));
    return bytes;
}

TEST(FileItems, ItemsRoundTripBigEndian)
{
    // The 17 bytes are one 4-byte item, one 2-byte item, one 8-byte item and three single bytes,
    // read in that order because each read continues where the last one stopped.
    CMemFile file(Bytes({0x00, 0x01, 0x00, 0x00,  0x12, 0x34,  0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  'a', 'b', 'c'}));
    uint32_t fixed = 0;
    uint16_t word = 0;
    uint64_t wide = 0;
    char tag[3];
    EXPECT_EQ(ReadBigEndian(file, &fixed, 4, 1), 4u);
    EXPECT_EQ(ReadBigEndian(file, &word, 2, 1), 2u);
    EXPECT_EQ(ReadBigEndian(file, &wide, 8, 1), 8u);
    EXPECT_EQ(ReadBigEndian(file, tag, 1, 3), 3u);
    EXPECT_EQ(fixed, 0x00010000u);
    EXPECT_EQ(word, 0x1234u);
    EXPECT_EQ(wide, 0x0102030405060708u);
    EXPECT_EQ(std::string(tag, 3), "abc");

    CMemFile out;
    WriteBigEndian(out, &fixed, 4, 1);
    WriteBigEndian(out, &word, 2, 1);
    WriteBigEndian(out, &wide, 8, 1);
    WriteBigEndian(out, tag, 1, 3);
    EXPECT_EQ(out.GetBytes(), file.GetBytes());
}

TEST(FileItems, ArraysAreSwappedItemByItem)
{
    // Item size 2 and count 3 must swap within each pair: on a little-endian machine 0x0102 lies
    // in memory as 2, 1 and is written as 1, 2. Swapping the six bytes as one block would also
    // reverse the order of the words.
    uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    CMemFile out;
    WriteBigEndian(out, words, 2, 3);
    EXPECT_EQ(out.GetBytes(), Bytes({1, 2, 3, 4, 5, 6}));
    uint8_t record[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};  // larger than 8: unchanged
    WriteBigEndian(out, record, 12, 1);
    // The comparison starts at byte 6, after the three words written above.
    EXPECT_EQ(0, std::memcmp(out.GetBytes().data() + 6, record, 12));
}

// A short read is visible: the count of whole items read, and the checked form throws.
TEST(FileItems, ShortReadIsReported)
{
    // The expected value counts bytes, not items, and is rounded down to whole items: 5 bytes read
    // as three 2-byte items give two whole items, so 4.
    struct Case {
        size_t fileBytes, itemSize, count, expected;
    } cases[] = {
        {6, 4, 2, 4},   // second item has only two bytes: not counted
        {8, 4, 2, 8},
        {0, 2, 3, 0},   // nothing at all
        {5, 2, 3, 4},
        {3, 1, 5, 3},   // byte strings count their bytes
    };
    for (const Case &c : cases) {
        CMemFile file(std::vector<uint8_t>(c.fileBytes, 0xAB), "font.ttf");
        uint8_t buffer[64] = {};
        EXPECT_EQ(ReadBigEndian(file, buffer, c.itemSize, c.count), c.expected) << c.fileBytes;
        // The first read has moved the position, so without the rewind the checked form would
        // start at the wrong place and fail even when enough bytes exist.
        file.SeekToBegin();
        if (c.expected == c.itemSize * c.count) {
            EXPECT_NO_THROW(ReadBigEndianExact(file, buffer, c.itemSize, c.count));
        } else {
            try {
                ReadBigEndianExact(file, buffer, c.itemSize, c.count);
                ADD_FAILURE() << "no exception for " << c.fileBytes;
            } catch (const CFileException &e) {
                EXPECT_EQ(e.m_cause, FE_END_OF_FILE);
                EXPECT_EQ(e.m_strFileName, "font.ttf");
            }
        }
    }
}

// A last group of fewer than four bytes is padded with zeros on the right: 1, 2, 3 counts as
// 0x01020300, and the lone 0x12 in the last case adds 0x12000000 to 0x00010000.
TEST(FileItems, TableChecksum)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t sum;
    } cases[] = {
        {Bytes({1, 2, 3}), 0x01020300u},
        {{}, 0},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}), 1},  // wraps modulo 2^32
        {Bytes({0, 1, 0, 0, 0x12}), 0x12010000u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcTableChecksum(c.bytes.data(), c.bytes.size()), c.sum);
}

// Whole tables are summed by byte place in wide lanes: every length around the group and
// run boundaries, at every start alignment, with bytes of 0xFF, which fill a lane fastest.
TEST(FileItems, TableChecksumOfWholeTablesMatchesWordByWordSum)
{
    // The plain reference: it builds each big-endian word byte by byte and takes zero for
    // positions past the length, so it depends on neither alignment nor grouping.
    auto wordByWord = [](const uint8_t *p, size_t length) {
        uint32_t sum = 0;
        for (size_t i = 0; i < length; i += 4) {
            uint32_t word = 0;
            for (size_t k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < length ? p[i + k] : 0);
            sum += word;
        }
        return sum;
    };
    // The size leaves room for the longest case from the furthest start, 3 + 69990 = 69993 bytes.
    std::vector<uint8_t> mixed(70000), full(70000, 0xFF);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = uint8_t(i * 2654435761u >> 13);
    for (const std::vector<uint8_t> *bytes : {&mixed, &full})
        for (size_t start : {0, 1, 3})
            for (size_t length : {5, 7, 8, 9, 15, 16, 17, 2047, 2048, 2049, 2052, 4095, 4096, 4103, 69990}) {
                const uint8_t *p = bytes->data() + start;
                EXPECT_EQ(CalcTableChecksum(p, length), wordByWord(p, length))
                    << "length " << length << " from " << start << (bytes == &full ? " of 0xFF" : "");
            }
}

TEST(FileItems, ReadSpanViewsMemoryAndReadsDisk)
{
    const std::vector<uint8_t> image = Bytes({1, 2, 3, 4, 5, 6});
    std::string path = (std::filesystem::temp_directory_path() / ("kalmio-span-" + std::to_string(getpid()))).string();
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file is closed before the disk file below opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(image.data()), image.size());
    CMemFile memory(image, "font.ttf");
    CDiskFile disk(path, CDiskFile::modeRead);
    for (CByteFile *file : {static_cast<CByteFile *>(&memory), static_cast<CByteFile *>(&disk)}) {
        std::vector<uint8_t> storage;
        std::span<const uint8_t> bytes = ReadSpan(*file, 2, 3, storage);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), Bytes({3, 4, 5}));
        EXPECT_EQ(file->GetPosition(), 5u);
        // An empty span that starts exactly at the end, 6 + 0, is allowed and must not throw.
        EXPECT_EQ(ReadSpan(*file, 6, 0, storage).size(), 0u);
        // 4 + 3 ends one byte past the six, and 7 starts past them. UINT64_MAX + 2 wraps round to
        // 1, so a bounds check that merely adds offset and length would let it through.
        for (auto [offset, length] : {std::pair<uint64_t, size_t>{4, 3}, {7, 1}, {UINT64_MAX, 2}})
            EXPECT_THROW(ReadSpan(*file, offset, length, storage), CFileException) << offset << "+" << length;
    }
    std::vector<uint8_t> unused;
    EXPECT_EQ(ReadSpan(memory, 0, 6, unused).data(), memory.GetBytes().data());   // no copy
    std::filesystem::remove(path);
}

TEST(FileItems, FixedPoint)
{
    // The factor has 14 fraction bits: 0x4000 is 1, 0x2000 is a half and 0xC000 is -1. Results are
    // cut towards zero, so 3 and -3 times a half give 1 and -1. The product of -32768 and -2 is
    // 65536, which needs a result wider than 16 bits.
    struct Mul {
        int16_t value;
        uint16_t factor;
        int expected;
    } muls[] = {{100, 0x4000, 100}, {100, 0xC000, -100}, {100, 0x2000, 50}, {-3, 0x2000, -1},
                {3, 0x2000, 1}, {-32768, 0x8000, 65536}, {7, 0, 0}};
    for (const Mul &m : muls)
        EXPECT_EQ(MulF2Dot14(m.value, int16_t(m.factor)), m.expected) << m.value << " " << m.factor;

    // Halves round upwards, not away from zero: 1.5 gives 2, -0.5 gives 0 and -1.5 gives -1. Just
    // below a half, 0xFFFF7FFF, the result is -1.
    struct ToInt {
        uint32_t fixed;
        int expected;
    } toInts[] = {{0x00018000, 2}, {0xFFFF8000, 0}, {0x00017FFF, 1}, {0xFFFE8000, -1},
                  {0xFFFF7FFF, -1}, {0, 0}};
    for (const ToInt &t : toInts)
        EXPECT_EQ(FixedToInt(int32_t(t.fixed)), t.expected) << std::hex << t.fixed;

    EXPECT_EQ(DoubleToFixed(1.5), 0x18000);
    EXPECT_EQ(DoubleToFixed(-1.5), -0x18000);
    // 1/131072 is half of the smallest fixed-point step of 1/65536, so rounding to nearest could
    // give 1 where truncation gives 0.
    EXPECT_EQ(DoubleToFixed(1.0 / 131072), 0);        // truncated towards zero
    EXPECT_EQ(DoubleToFixed(-1.0 / 131072), 0);
    EXPECT_EQ(DoubleToFixed(1e9), INT32_MAX);         // saturated, never undefined
    EXPECT_EQ(DoubleToFixed(-1e9), INT32_MIN);
    EXPECT_EQ(DoubleToFixed(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(FixedToDouble(-0x8000), -0.5);
}

// Both files start away from their beginning, so the test also shows that the copy covers the
// whole source whatever the positions are, and that the target shrinks from six bytes to three.
TEST(FileItems, CopyCutsLongerTarget)
{
    CMemFile source(Bytes({1, 2, 3}));
    source.Seek(2, CByteFile::begin);
    CMemFile target(Bytes({9, 9, 9, 9, 9, 9}));
    target.SeekToEnd();
    CopyFileContents(source, target);
    EXPECT_EQ(target.GetBytes(), Bytes({1, 2, 3}));
}

TEST(MemFile, SeekWriteAndLength)
{
    CMemFile file;
    file.Seek(4, CByteFile::begin);
    uint8_t b = 7;
    file.Write(&b, 1);
    EXPECT_EQ(file.GetBytes(), Bytes({0, 0, 0, 0, 7}));  // the gap is filled with zeros
    EXPECT_EQ(file.Seek(-2, CByteFile::end), 3u);
    EXPECT_EQ(file.Read(&b, 1), 1u);
    EXPECT_EQ(b, 0);
    // The position stays at 4 when the length becomes 2, so the next read starts beyond the end
    // and returns 0 instead of failing.
    file.SetLength(2);
    EXPECT_EQ(file.Read(&b, 1), 0u);                       // position past the end reads nothing
    // Two bytes minus three would put the position at -1. A seek that would land before the start
    // throws, while one past the end is allowed, as the first seek here shows.
    EXPECT_THROW(file.Seek(-3, CByteFile::end), CFileException);
    EXPECT_THROW(file.Seek(INT64_MIN, CByteFile::current), CFileException);
    // Detach hands over the bytes and leaves the file empty but still usable.
    std::vector<uint8_t> bytes = file.Detach();
    EXPECT_EQ(bytes.size(), 2u);
    EXPECT_EQ(file.GetLength(), 0u);
}

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("kalmio-diskfile-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string PathOf(const char *name) const { return (m_dir / name).string(); }
    // A file of size bytes that differ from their neighbours; returns them.
    static std::vector<uint8_t> WriteImage(const std::string &path, size_t size)
    {
        std::vector<uint8_t> image(size);
        // The term i / 251 is needed because i * 13 alone repeats every 256 bytes, and data taken
        // from a wrong block could then pass as correct. With it, bytes 256 or 65536 apart differ.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 13 + i / 251);
        CDiskFile out(path, CDiskFile::modeCreate);
        out.Write(image.data(), image.size());
        return image;
    }

    std::filesystem::path m_dir;
};

TEST_F(DiskFileTest, WritesReadsAndCuts)
{
    std::string path = PathOf("a.bin");
    {
        CDiskFile file(path, CDiskFile::modeCreate);
        uint32_t value = 0x00010000;
        WriteBigEndian(file, &value, 4, 1);
        file.Write("xyz", 3);
        EXPECT_EQ(file.GetLength(), 7u);
        // Of the seven bytes, five remain: the 4-byte value and the 'x' that the second half looks
        // for.
        file.SetLength(5);
        file.Flush();
        file.Close();
        EXPECT_THROW(file.GetLength(), CFileException);
    }
    CDiskFile file(path, CDiskFile::modeRead);
    uint32_t value = 0;
    ReadBigEndianExact(file, &value, 4, 1);
    EXPECT_EQ(value, 0x00010000u);
    char rest[4] = {};
    EXPECT_EQ(file.Read(rest, 4), 1u);
    EXPECT_EQ(rest[0], 'x');
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_THROW(file.Write("a", 1), CFileException);  // opened for reading only
}

// The read-ahead must never show bytes older than the last write or cut.
TEST_F(DiskFileTest, BehavesLikeMemoryFileAcrossReadsWritesAndCuts)
{
    std::vector<uint8_t> image(200000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + i / 256);
    std::string path = PathOf("image.bin");
    CDiskFile disk(path, CDiskFile::modeCreate);
    disk.Write(image.data(), image.size());
    CMemFile memory(image);

    // Runs one step on both files and then compares position and length, so a difference shows at
    // the step that caused it.
    auto both = [&](auto step) {
        step(disk);
        step(memory);
        EXPECT_EQ(disk.GetPosition(), memory.GetPosition());
        EXPECT_EQ(disk.GetLength(), memory.GetLength());
    };
    auto readBoth = [&](size_t count) {
        std::vector<uint8_t> a(count), b(count);
        size_t na = disk.Read(a.data(), count), nb = memory.Read(b.data(), count);
        EXPECT_EQ(na, nb);
        a.resize(na);
        b.resize(nb);
        EXPECT_EQ(a, b);
    };
    both([](CByteFile &f) { f.Seek(10, CByteFile::begin); });
    for (int i = 0; i < 1000; ++i)
        readBoth(2);                                    // item by item from the read-ahead
    // The 1000 small reads end at 2010, so ABCD replaces bytes 2006 to 2009, which have already
    // been read. The step back to 2004 makes the next read return two old bytes, ABCD and two more
    // old bytes.
    both([](CByteFile &f) { f.Seek(-4, CByteFile::current); f.Write("ABCD", 4); });
    both([](CByteFile &f) { f.Seek(-6, CByteFile::current); });
    readBoth(8);                                        // sees the bytes just written
    readBoth(100000);                                   // a large read bypasses the buffer
    both([](CByteFile &f) { f.SetLength(150000); });
    both([](CByteFile &f) { f.Seek(149990, CByteFile::begin); });
    readBoth(64);                                       // stops at the new end
    // The seek goes to 150010 and the write makes the length 150011. Reading from 149991 then
    // yields 20 of the 40 bytes: nine old ones, ten zeros and the Z.
    both([](CByteFile &f) { f.Seek(10, CByteFile::end); f.Write("Z", 1); });
    both([](CByteFile &f) { f.Seek(-20, CByteFile::end); });
    readBoth(40);                                       // the gap reads as zeros
}

// A read-only file keeps the blocks it has read; what it has grown by, or lost, since it
// was opened reads as the file now stands.
TEST_F(DiskFileTest, ReadOnlyFileReadsLikeMemoryAtJumpsAndAfterItChanges)
{
    std::string path = PathOf("font.bin");
    std::vector<uint8_t> image = WriteImage(path, 300000);
    CDiskFile disk(path, CDiskFile::modeRead);
    auto readAt = [&](uint64_t offset, size_t count) {
        disk.Seek(int64_t(offset), CByteFile::begin);
        std::vector<uint8_t> got(count);
        got.resize(disk.Read(got.data(), count));
        return got;
    };
    // Both ends are clamped to the image, so a range that crosses the end gives a shorter vector
    // and one beyond it gives an empty one, just as a read does.
    auto expected = [&](uint64_t offset, size_t count) {
        size_t end = std::min<size_t>(image.size(), offset + count);
        return std::vector<uint8_t>(image.begin() + std::min<size_t>(offset, end), image.begin() + end);
    };
    for (uint64_t offset : {0u, 250000u, 70000u, 299990u, 131072u, 5u, 200000u})
        EXPECT_EQ(readAt(offset, 40), expected(offset, 40)) << offset;
    EXPECT_EQ(readAt(1000, 150000), expected(1000, 150000));  // a large read from the copy

    std::vector<uint8_t> more(100000, 0x5a);
    {
        // The file grows through a second object while the first stays open; the scope closes the
        // writer before the reads that follow.
        CDiskFile grow(path, CDiskFile::modeReadWrite);
        grow.SeekToEnd();
        grow.Write(more.data(), more.size());
    }
    image.insert(image.end(), more.begin(), more.end());
    // These 40 bytes straddle the old end at 300000: 20 from the original image and 20 that were
    // appended.
    EXPECT_EQ(readAt(299980, 40), expected(299980, 40));
    EXPECT_EQ(readAt(390000, 100), expected(390000, 100));
    EXPECT_EQ(readAt(10, 40), expected(10, 40));

    CDiskFile cut(path, CDiskFile::modeRead);
    std::vector<uint8_t> tail(40);
    // Reading before the cut matters: the file object has then seen the old length of 400000, and
    // the later reads show that it doesn't rely on it.
    EXPECT_EQ(cut.Read(tail.data(), 4), 4u);               // its first block, before the cut
    std::filesystem::resize_file(path, 100000);
    cut.Seek(99990, CByteFile::begin);
    EXPECT_EQ(cut.Read(tail.data(), tail.size()), 10u);
    cut.Seek(200000, CByteFile::begin);
    EXPECT_EQ(cut.Read(tail.data(), tail.size()), 0u);
}

TEST_F(DiskFileTest, OnlyAReadOnlyFileLendsItsBytesAndOnlyWithinItsLength)
{
    std::string path = PathOf("font.bin");
    std::vector<uint8_t> image = WriteImage(path, 300000);
    CDiskFile disk(path, CDiskFile::modeRead);
    disk.Seek(17, CByteFile::begin);
    struct Case {
        uint64_t offset;
        size_t count;
        bool lent;
    };
    // 299990 + 11 passes the end by one byte. An empty range is lent at 300000 but not at 300001.
    // The last case would wrap round to 4 if offset and count were simply added.
    for (const Case &c : {Case{0, 40, true}, Case{65530, 20, true}, Case{1000, 200000, true},
                          Case{299990, 10, true}, Case{300000, 0, true}, Case{299990, 11, false},
                          Case{300001, 0, false}, Case{UINT64_MAX - 5, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.count);
        const uint8_t *bytes = disk.Peek(c.offset, c.count);
        ASSERT_EQ(bytes != nullptr, c.lent);
        if (bytes) {
            EXPECT_TRUE(std::equal(bytes, bytes + c.count, image.begin() + ptrdiff_t(c.offset)));
        }
    }
    // Peek leaves the position at 17, so it can be mixed with sequential reads.
    EXPECT_EQ(disk.GetPosition(), 17u);

    CDiskFile written(path, CDiskFile::modeReadWrite);
    EXPECT_EQ(written.Peek(0, 40), nullptr);

    // Cut short after its first block was read: what lies past the new end is not lent.
    CDiskFile cut(path, CDiskFile::modeRead);
    ASSERT_NE(cut.Peek(0, 4), nullptr);
    std::filesystem::resize_file(path, 100000);
    EXPECT_EQ(cut.Peek(99990, 20), nullptr);
    const uint8_t *last = cut.Peek(99990, 10);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(std::equal(last, last + 10, image.begin() + 99990));

    CMemFile memory(std::vector<uint8_t>(image.begin(), image.begin() + 3));
    EXPECT_EQ(memory.Peek(0, 3), memory.GetBytes().data());
    EXPECT_EQ(memory.Peek(1, 3), nullptr);
}

TEST_F(DiskFileTest, OpenFailuresCarryCauseAndPath)
{
    // An ordinary file that one case below uses as if it were a folder, which must give a bad path
    // and not a missing file.
    std::ofstream(PathOf("plain")) << "x";
    struct Case {
        std::string path;
        CDiskFile::OpenMode mode;
        int cause;
    } cases[] = {
        {PathOf("missing.ttf"), CDiskFile::modeRead, FE_FILE_NOT_FOUND},
        {PathOf("no/such/dir.ttf"), CDiskFile::modeCreate, FE_FILE_NOT_FOUND},
        {PathOf("plain") + "/under-a-file", CDiskFile::modeCreate, FE_BAD_PATH},
        {m_dir.string(), CDiskFile::modeRead, FE_ACCESS_DENIED},  // a folder is not a file
        {PathOf("x") + std::string(5000, 'a'), CDiskFile::modeCreate, FE_BAD_PATH},
    };
    for (const Case &c : cases) {
        try {
            CDiskFile file(c.path, c.mode);
            ADD_FAILURE() << "opened " << c.path;
        } catch (const CFileException &e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.path;
            EXPECT_EQ(e.m_strFileName, c.path);
            // The system error must be set in each case, also for the folder, which POSIX systems
            // let a program open for reading without an error.
            EXPECT_NE(e.m_lOsError, 0);
        }
    }
}

}  // namespace
