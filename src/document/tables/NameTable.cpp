/*
 * Moves the name table between a file and memory. Read takes all the records before any string,
 * since the strings lie elsewhere and are reached by seeking; Write keeps the same two passes.
 */
#include "document/tables/NameTable.h"

#include <algorithm>

void NAME_TABLE::Read(CByteFile &file, uint64_t tableOffset, uint32_t tableLength)
{
    *this = NAME_TABLE{};
    RequireWithin(file, 0, 6, tableLength);
    file.Seek(int64_t(tableOffset), CByteFile::begin);
    ReadBigEndianExact(file, &format, 2, 1);
    ReadBigEndianExact(file, &count, 2, 1);
    ReadBigEndianExact(file, &stringOffset, 2, 1);
    RequireWithin(file, 6, uint64_t(count) * 12, tableLength);
    records.resize(count);
    for (auto &record : records)
        record.Read(file);
    for (auto &record : records) {
        // Clamped before the range check, so of a 600-byte string only the first 512 bytes must
        // lie in the table, and a later Write records 512.
        record.length = std::min(record.length, kMaxStringBytes);
        uint64_t start = uint64_t(stringOffset) + record.offset;
        RequireWithin(file, start, record.length, tableLength);
        record.string.resize(record.length);
        file.Seek(int64_t(tableOffset + start), CByteFile::begin);
        ReadBigEndianExact(file, record.string.data(), 1, record.length);
    }
}

void NAME_TABLE::Write(CByteFile &file, uint64_t tableOffset) const
{
    file.Seek(int64_t(tableOffset), CByteFile::begin);
    WriteBigEndian(file, &format, 2, 1);
    // Written as held, not taken from records.size(), so the two must be kept equal.
    WriteBigEndian(file, &count, 2, 1);
    WriteBigEndian(file, &stringOffset, 2, 1);
    for (const auto &record : records)
        record.Write(file);
    for (const auto &record : records) {
        file.Seek(int64_t(tableOffset + stringOffset + record.offset), CByteFile::begin);
        // The smaller size stops a length greater than the held bytes from reading past the
        // string.
        WriteBigEndian(file, record.string.data(), 1, std::min<size_t>(record.length, record.string.size()));
    }
}
