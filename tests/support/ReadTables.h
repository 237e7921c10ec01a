#pragma once

#include "document/ByteFile.h"
#include "document/KalmioDoc.h"

// The reader's steps from a font's first bytes to its table model, without the checks and
// the first character that opening the font adds: what tests and benchmarks of the tables
// and glyphs start from.
// member: which font of a collection.
inline void ReadTables(CKalmioDoc &doc, CByteFile &file, int member = 0)
{
    doc.SniffFontFile(file);
    if (doc.m_bCollection) {
        doc.ReadTtcHeader(file);
        doc.m_nTtcIndex = member;
    }
    doc.ReadOffsetTable(file);
    doc.ReadTableDirectory(file);
    doc.ReadTableModel(file);
}

// How many fonts the read file holds: the members of a collection, else one.
inline int FontCount(const CKalmioDoc &doc)
{
    return doc.m_bCollection ? int(doc.m_ttc_header.numFonts) : 1;
}
