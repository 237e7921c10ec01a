#pragma once

#include "document/ByteFile.h"
#include "document/CharData.h"
#include "document/tables/CmapTable.h"
#include "document/tables/HeadTable.h"
#include "document/tables/HheaTable.h"
#include "document/tables/LongMetric.h"
#include "document/tables/MaxpTable.h"
#include "document/tables/MortTable.h"
#include "document/tables/NameTable.h"
#include "document/tables/OS2Table.h"
#include "document/tables/PostTable.h"
#include "document/tables/SfntDirectory.h"
#include "document/tables/VheaTable.h"

#include <cstdint>
#include <string>
#include <vector>

class IDocumentHost;

// The font document: one open font file held as in-memory TrueType tables, its font
// strings and the edit records of its open characters. It reaches the user only through
// its host. Its members are defined by concern, one source file each:
//   KalmioDoc.cpp          construction and the document's life
//   KalmioDocReader.cpp    reading a font file into the table model, the table writers
//   KalmioDocCmap.cpp      cmap lookups, font and code kinds, code conversion
//   KalmioDocGlyph.cpp     glyph outlines and the metrics accessors
// (the font writer and the editing commands add theirs).
class CKalmioDoc {
public:
    explicit CKalmioDoc(IDocumentHost &host);
    CKalmioDoc(const CKalmioDoc &) = delete;
    CKalmioDoc &operator=(const CKalmioDoc &) = delete;
    virtual ~CKalmioDoc();

    IDocumentHost &Host() const { return m_host; }

    // ---- Reading the font file (KalmioDocReader.cpp) ----------------------------------
    // Each reader reads one table at its directory offset and replaces what an earlier
    // read left; the reader of an absent table leaves the model's empty value. Counts and
    // offsets are checked against the table and the file: damage throws CFileException
    // with FE_END_OF_FILE (ReadFont turns it into the damage message).

    // Sets m_bTrueType and m_bCollection from the first four bytes.
    void SniffFontFile(CByteFile &file);
    void ReadTtcHeader(CByteFile &file);
    // The offset table of member m_nTtcIndex (or of the single font); numTables clamped.
    void ReadOffsetTable(CByteFile &file);
    // -1 when the font has no tables, else 0.
    int ReadTableDirectory(CByteFile &file);
    // False when a directory record reaches beyond the end of the file.
    bool CheckTableBounds(CByteFile &file) const;
    void ReadCmap(CByteFile &file);
    void ReadHead(CByteFile &file);
    void ReadMaxp(CByteFile &file);
    void ReadHhea(CByteFile &file);
    void ReadVhea(CByteFile &file);
    void ReadLoca(CByteFile &file);     // after head and maxp
    void ReadHmtx(CByteFile &file);     // after hhea and maxp
    void ReadVmtx(CByteFile &file);     // after vhea and maxp; nothing without vhea
    void ReadName(CByteFile &file);
    void ReadOS2(CByteFile &file);
    void ReadPost(CByteFile &file);
    void ReadMort(CByteFile &file);

    // The table writers: each writes exactly the fields its reader read, in place at the
    // table's directory offset; nothing when the table is absent.
    void WriteHead(CByteFile &file) const;
    void WriteMaxp(CByteFile &file) const;
    void WriteHhea(CByteFile &file) const;
    void WriteVhea(CByteFile &file) const;
    void WriteLoca(CByteFile &file) const;
    void WriteHmtx(CByteFile &file) const;
    void WriteVmtx(CByteFile &file) const;
    void WriteOS2(CByteFile &file) const;

    // Whether the font has the table (its directory record was read).
    bool HasTable(KnownTable table) const { return m_table_dir.Has(table); }
    // Seeks to a present table and returns its record; nullptr (no seek) when absent.
    const TABLE_RECORD *SeekTable(CByteFile &file, KnownTable table) const;
    // The start of the current member (its offset table) in the file.
    uint64_t MemberOffset() const;

    // ---- Table model ------------------------------------------------------------------
    TTC_HEADER m_ttc_header;
    OFFSET_TABLE m_offset_tbl;
    TABLE_DIRECTORY m_table_dir;
    HEAD_TABLE m_head_tbl;
    double m_dFontRevision = 1.0;               // head fontRevision as a double
    MAXP_TABLE m_maxp_tbl;
    HHEA_TABLE m_hhea_tbl;
    VHEA_TABLE m_vhea_tbl;
    OS2_TABLE m_OS2_tbl;
    POST_TABLE m_post_tbl;
    NAME_TABLE m_name_tbl;
    std::vector<uint32_t> m_aLoca;              // numGlyphs + 1 entries as stored (16-bit: halved)
    std::vector<LONG_METRIC> m_aLongHorMetric;  // numberOfHMetrics entries
    std::vector<int16_t> m_aLeftSideBearing;    // the lsb of every later glyph
    std::vector<LONG_METRIC> m_aLongVerMetric;  // numOfLongVerMetrics entries
    std::vector<int16_t> m_aTopSideBearing;     // the tsb of every later glyph
    CMAP_TABLE m_cmap_tbl;
    MORT_TABLE m_mort_tbl;
    std::vector<VERT_PAIR> m_aVertPair;         // 'mort' pairs; sorted by glyph when searched binarily
    bool m_bBinarySearchVertPairs = false;      // more than 9999 pairs

    // ---- Values derived while reading -------------------------------------------------
    bool m_bTrueType = false;       // the file is a TrueType font or collection
    bool m_bCollection = false;
    int m_nTtcIndex = 0;            // the collection member in use
    uint16_t m_nAscent = 0;         // OS/2 usWinAscent
    uint16_t m_nDescent = 0;        // OS/2 usWinDescent, positive
    bool m_bFixedPitch = false;
    bool m_bSavable = true;         // a font the program made; never set again once cleared
    bool m_bQuiet = false;          // a document of an automation request: no dialogs
    int m_nFontKind = FONT_JAPANESE;
    int m_nDispCodeKind = CODE_UNICODE;
    bool m_bNoSymbolRange = false;

    // ---- Font strings (code page 932 bytes) -------------------------------------------
    std::string m_strFamilyJ;
    std::string m_strFamilyE;
    std::string m_strCopyrightJ;
    std::string m_strCopyrightE;
    std::string m_strVersion;

    // ---- Edit records -----------------------------------------------------------------
    std::vector<CGlyphEditState> m_aEditRecord;     // one default record from construction
    int m_nCurRecord = 0;

private:
    IDocumentHost &m_host;
};
