#pragma once

#include "document/ByteFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Items of 2, 4 or 8 bytes are big-endian in a font file and in host order in memory;
// items of 1 byte, or larger than 8 (byte strings), are copied as they are.

// Reads count items of itemSize bytes into buffer. Returns the bytes of the whole items
// read: fewer than itemSize * count at the end of the file, and a partial last item is
// not counted (its bytes in buffer are unspecified). Callers that need every byte use
// ReadBigEndianExact.
size_t ReadBigEndian(CByteFile &file, void *buffer, size_t itemSize, size_t count);

// ReadBigEndian that treats any short read as damage: it throws CFileException with
// FE_END_OF_FILE and the file's path.
void ReadBigEndianExact(CByteFile &file, void *buffer, size_t itemSize, size_t count);

// Writes count items of itemSize bytes from buffer in file order.
void WriteBigEndian(CByteFile &file, const void *buffer, size_t itemSize, size_t count);

// Replaces target's contents with source's whole contents: both are read and written
// from their start, and target is cut to source's length.
void CopyFileContents(CByteFile &source, CByteFile &target);
// The whole contents of a file, read from its start.
std::vector<uint8_t> ReadFileContents(CByteFile &source);
// Replaces target's contents with bytes, written from its start; target is cut to their length.
void WriteFileContents(CByteFile &target, const std::vector<uint8_t> &bytes);

// The length bytes at offset of file, without a copy when the file is in memory (else
// read into storage). The position moves past them, as a read would move it; a file that
// ends before them throws FE_END_OF_FILE. The view lasts until the file is written.
std::span<const uint8_t> ReadSpan(CByteFile &file, uint64_t offset, size_t length, std::vector<uint8_t> &storage);

// TrueType table checksum: the sum modulo 2^32 of the data as big-endian 32-bit words,
// a last partial word padded with zero bytes on the right.
uint32_t CalcTableChecksum(const void *bytes, size_t length);

// value times the F2Dot14 factor, truncated towards zero.
int MulF2Dot14(int16_t value, int16_t factor);

// 16.16 fixed point.
int32_t DoubleToFixed(double value);    // truncated towards zero, saturated to 32 bits
double FixedToDouble(int32_t value);
int FixedToInt(int32_t value);          // rounded, a half going up
