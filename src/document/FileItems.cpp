/*
 * Moves items between host byte order and big-endian file order, replaces and copies file
 * contents, and sums and converts the number formats of font tables. The big-endian reads and
 * writes share TotalBytes for the size and ReverseItems for the swap, while sizes that IsSwapped
 * rejects go straight through. A size that overflows, or bytes that are not there, surface as a
 * CFileException with the file's path. CalcTableChecksum works on memory alone: it sums 8-byte
 * groups in lanes and leaves the rest to a plain word loop.
 */
#include "document/FileItems.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool IsSwapped(size_t itemSize)
{
    return itemSize == 2 || itemSize == 4 || itemSize == 8;
}

template <class Word>
void SwapWords(uint8_t *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i, bytes += sizeof(Word)) {
        // Goes through a local word because bytes need not be aligned for Word.
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        if constexpr (sizeof(Word) == 2)
            word = __builtin_bswap16(word);
        else if constexpr (sizeof(Word) == 4)
            word = __builtin_bswap32(word);
        else
            word = __builtin_bswap64(word);
        std::memcpy(bytes, &word, sizeof word);
    }
}

// Whole tables (loca, hmtx) pass through here: a word at a time, not a byte. Only the
// sizes IsSwapped names come here.
void ReverseItems(uint8_t *bytes, size_t itemSize, size_t count)
{
    switch (itemSize) {
    case 2: SwapWords<uint16_t>(bytes, count); break;
    case 4: SwapWords<uint32_t>(bytes, count); break;
    case 8: SwapWords<uint64_t>(bytes, count); break;
    }
}

size_t TotalBytes(const CByteFile &file, size_t itemSize, size_t count)
{
    // Divides instead of multiplying, so the test itself cannot overflow; an itemSize of 0 would
    // divide by zero and is passed on as 0 bytes.
    if (itemSize != 0 && count > std::numeric_limits<size_t>::max() / itemSize)
        throw CFileException(FE_GENERIC, file.GetFilePath());
    return itemSize * count;
}

}  // namespace

size_t ReadBigEndian(CByteFile &file, void *buffer, size_t itemSize, size_t count)
{
    size_t total = TotalBytes(file, itemSize, count);
    size_t read = file.Read(buffer, total);
    if (!IsSwapped(itemSize))
        return read;
    // Rounds down to whole items: 10 bytes read as 4-byte items give 2 items and a result of 8.
    size_t items = read / itemSize;
    ReverseItems(static_cast<uint8_t *>(buffer), itemSize, items);
    return items * itemSize;
}

void ReadBigEndianExact(CByteFile &file, void *buffer, size_t itemSize, size_t count)
{
    if (ReadBigEndian(file, buffer, itemSize, count) != TotalBytes(file, itemSize, count))
        throw CFileException(FE_END_OF_FILE, file.GetFilePath());
}

void WriteBigEndian(CByteFile &file, const void *buffer, size_t itemSize, size_t count)
{
    size_t total = TotalBytes(file, itemSize, count);
    if (!IsSwapped(itemSize)) {
        file.Write(buffer, total);
        return;
    }
    // The caller's buffer stays in host order, so the swap is done on a copy of the same size.
    std::vector<uint8_t> swapped(static_cast<const uint8_t *>(buffer),
                                 static_cast<const uint8_t *>(buffer) + total);
    ReverseItems(swapped.data(), itemSize, count);
    file.Write(swapped.data(), total);
}

std::vector<uint8_t> ReadFileContents(CByteFile &source)
{
    uint64_t length = source.GetLength();
    if (length > std::numeric_limits<size_t>::max())
        throw CFileException(FE_GENERIC, source.GetFilePath());
    std::vector<uint8_t> bytes(length);
    source.SeekToBegin();
    source.ReadExact(bytes.data(), bytes.size());
    return bytes;
}

void WriteFileContents(CByteFile &target, const std::vector<uint8_t> &bytes)
{
    target.SeekToBegin();
    target.Write(bytes.data(), bytes.size());
    // Cuts off what is left of longer old contents; it comes last, when the new bytes are in
    // place.
    target.SetLength(bytes.size());
}

void CopyFileContents(CByteFile &source, CByteFile &target)
{
    // The source is read to its end before the target is touched, so a failed read leaves the
    // target as it was.
    WriteFileContents(target, ReadFileContents(source));
}

namespace {

// 64-bit words whose four 16-bit lanes each sum one byte of every 8, in place: every 8
// bytes of a table are two of its big-endian words, so a byte's weight in the sum
// follows from its place alone, and no word needs its bytes swapped. A lane takes
// kLaneRun additions of 255 at most before it could overflow.
constexpr uint64_t kAlternateBytes = 0x00FF00FF00FF00FFull;
constexpr size_t kLaneRun = 256;
using WordPair = uint64_t __attribute__((vector_size(16)));   // two at a time

// The checksum of count 8-byte groups at p, count <= kLaneRun.
uint32_t ChecksumOfGroups(const uint8_t *p, size_t count)
{
    WordPair even = {0, 0}, odd = {0, 0};   // bytes 0, 2, 4, 6 and 1, 3, 5, 7 of each group
    size_t k = 0;
    for (; k + 2 <= count; k += 2) {
        WordPair groups;
        std::memcpy(&groups, p + 8 * k, sizeof groups);
        even += groups & kAlternateBytes;
        odd += (groups >> 8) & kAlternateBytes;
    }
    // Both halves together have taken at most 256 bytes a lane, 256 * 255 = 65,280, so adding them
    // cannot carry into the next lane.
    uint64_t e = even[0] + even[1], o = odd[0] + odd[1];
    if (k < count) {
        uint64_t group;
        std::memcpy(&group, p + 8 * k, sizeof group);
        e += group & kAlternateBytes;
        o += (group >> 8) & kAlternateBytes;
    }
    auto lane = [](uint64_t sums, int n) { return uint32_t(sums >> (16 * n)) & 0xFFFFu; };
    // Bytes 0 and 4 of a group weigh 2^24, bytes 1 and 5 2^16, bytes 2 and 6 2^8, bytes 3 and 7
    // one. The group 00 00 00 01 00 00 00 02 leaves 1 and 2 in odd lanes 1 and 3 and sums to 3.
    return ((lane(e, 0) + lane(e, 2)) << 24) + ((lane(o, 0) + lane(o, 2)) << 16) +
           ((lane(e, 1) + lane(e, 3)) << 8) + lane(o, 1) + lane(o, 3);
}

}  // namespace

uint32_t CalcTableChecksum(const void *bytes, size_t length)
{
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    uint32_t sum = 0;
    size_t i = 0;
    // The lane weights hold only where the first byte in memory is the lowest of the word; other
    // hosts use the word loop below for the whole table.
    if constexpr (std::endian::native == std::endian::little) {
        while (length - i >= 8) {
            const size_t groups = std::min((length - i) / 8, kLaneRun);
            sum += ChecksumOfGroups(p + i, groups);
            i += 8 * groups;
        }
    }
    for (; i < length; i += 4) {   // a last partial word is padded with zeros
        uint32_t word = 0;
        // The bytes 01 02 03 04 05 make the words 01020304 and 05000000, sum 06020304.
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? p[i + k] : 0);
        sum += word;
    }
    return sum;
}

std::span<const uint8_t> ReadSpan(CByteFile &file, uint64_t offset, size_t length, std::vector<uint8_t> &storage)
{
    if (const auto *memory = dynamic_cast<const CMemFile *>(&file)) {
        const std::vector<uint8_t> &bytes = memory->GetBytes();
        // Compares length with what is left after offset, since offset + length could wrap.
        if (offset > bytes.size() || length > bytes.size() - offset)
            throw CFileException(FE_END_OF_FILE, file.GetFilePath());
        file.Seek(int64_t(offset + length), CByteFile::begin);
        return {bytes.data() + offset, length};
    }
    // Here the view points into storage, so it lasts only as long as the caller leaves storage
    // alone.
    storage.resize(length);
    file.Seek(int64_t(offset), CByteFile::begin);
    file.ReadExact(storage.data(), length);
    return storage;
}

int MulF2Dot14(int16_t value, int16_t factor)
{
    // 16384 is 1.0 in F2Dot14: 100 times 24576 (1.5) gives 150, and -5 times 8192 (0.5) gives -2.
    return static_cast<int>(value * (factor / 16384.0));
}

int32_t DoubleToFixed(double value)
{
    double scaled = std::trunc(value * 65536.0);
    // NaN fails both range tests below, and casting it to an integer is undefined.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

double FixedToDouble(int32_t value)
{
    return value / 65536.0;
}

int FixedToInt(int32_t value)
{
    // The shift rounds down and bit 15 is the half: 0x18000 (1.5) gives 1 + 1 = 2, and -0x18000
    // (-1.5) gives -2 + 1 = -1.
    return (value >> 16) + ((value & 0x8000) ? 1 : 0);
}
