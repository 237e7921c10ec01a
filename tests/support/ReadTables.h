#pragma once

#include "document/ByteFile.h"
#include "document/KalmioDoc.h"

// The reader's steps from a font's first bytes to its table model, without the checks and
// the first character that opening the font adds: what tests and benchmarks of the tables
// and glyphs start from.
inline void ReadTables(CKalmioDoc &doc, CByteFile &file)
{
    doc.SniffFontFile(file);
    doc.ReadOffsetTable(file);
    doc.ReadTableDirectory(file);
    doc.ReadTableModel(file);
}
