#pragma once

#include "document/FileItems.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Every fixed-layout table lists its fields once, in file order, in a static
// Fields(table, visit); its Read and Write are that list walked with one of these, so a
// reader and its writer twin cannot drift apart. Integers are big-endian items; byte
// arrays (tags, panose, vendor ID) are copied as stored.

struct FieldReader {
    CByteFile &file;

    template <class T>
    void operator()(T &item) const
    {
        static_assert(!std::is_array_v<T> || sizeof(std::remove_extent_t<T>) == 1);
        if constexpr (std::is_array_v<T>)
            ReadBigEndianExact(file, item, 1, sizeof(T));
        else
            ReadBigEndianExact(file, &item, sizeof(T), 1);
    }
};

struct FieldWriter {
    CByteFile &file;

    template <class T>
    void operator()(const T &item) const
    {
        static_assert(!std::is_array_v<T> || sizeof(std::remove_extent_t<T>) == 1);
        if constexpr (std::is_array_v<T>)
            WriteBigEndian(file, item, 1, sizeof(T));
        else
            WriteBigEndian(file, &item, sizeof(T), 1);
    }
};

// Bytes the listed fields take in the file.
struct FieldSizer {
    size_t &size;

    template <class T>
    void operator()(const T &) const { size += sizeof(T); }
};

// The Read, Write and FileSize of a table that has a static Fields(self, visit).
template <class Table>
struct FixedLayoutTable {
    // Reads the fields at the file's position; a short read throws FE_END_OF_FILE.
    void Read(CByteFile &file) { Table::Fields(Self(), FieldReader{file}); }
    // Writes exactly the fields Read read, at the file's position.
    void Write(CByteFile &file) const { Table::Fields(Self(), FieldWriter{file}); }
    // Bytes the fields take in the file (the fields a version lacks not counted).
    size_t FileSize() const
    {
        size_t size = 0;
        Table::Fields(Self(), FieldSizer{size});
        return size;
    }

private:
    Table &Self() { return static_cast<Table &>(*this); }
    const Table &Self() const { return static_cast<const Table &>(*this); }
};

// Damage in a font's structure (a count, offset or length reaching past what is there)
// is reported as the error of a read that ran off the end: following the value would
// have been one.
[[noreturn]] inline void ThrowFontDamaged(const CByteFile &file)
{
    throw CFileException(FE_END_OF_FILE, file.GetFilePath());
}

// Throws the damage error unless [offset, offset + size) lies within [0, limit).
inline void RequireWithin(const CByteFile &file, uint64_t offset, uint64_t size, uint64_t limit)
{
    if (offset > limit || size > limit - offset)
        ThrowFontDamaged(file);
}
