#pragma once

#include "document/ByteFile.h"
#include "document/CharData.h"
#include "document/HintGenerator.h"
#include "document/Document.h"
#include "document/TransformCommands.h"
#include "document/batch/GlyphTransfer.h"
#include "document/charinfo/CharInfo.h"
#include "document/clipboard/ClipboardCommands.h"
#include "document/fontinfo/FontInfo.h"
#include "document/options/EditOptions.h"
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

#include <array>
#include <filesystem>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

#include <memory>
#include <string>
#include <vector>

class IDocumentHost;
class CGlyphFilter;
enum class FilterStatus;

// The header of a glyph in glyf.
struct GLYPH_HEADER {
    int16_t numberOfContours = 0;   // below 0: a composite glyph
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
};

// The font document: one open font file held as in-memory TrueType tables, its font
// strings and the edit records of its open characters. It reaches the user only through
// its host. Its members are defined by concern, one source file each:
//   KalmioDoc.cpp          construction with the settings, destruction
//   KalmioDocLifecycle.cpp new, open, save and close; opening characters
//   KalmioDocReader.cpp    reading a font file into the table model, the table writers
//   KalmioDocCmap.cpp      cmap lookups, font and code kinds, code conversion
//   KalmioDocGlyph.cpp     glyph outlines and the metrics accessors
//   KalmioDocOutline.cpp   what the commands that change an outline share
//   filter/KalmioDocFilter.cpp  running a glyph filter plug-in over the active character
//   csv/KalmioDocCsv.cpp   importing and exporting the active character as a glyph CSV file
// (the font writer and the editing commands add theirs).
class CKalmioDoc : public CDocument {
public:
    explicit CKalmioDoc(IDocumentHost &host);
    CKalmioDoc(const CKalmioDoc &) = delete;
    CKalmioDoc &operator=(const CKalmioDoc &) = delete;
    virtual ~CKalmioDoc();

    IDocumentHost &Host() const { return m_host; }
    // What automation objects hold: it expires when the document goes, so a script that
    // kept a document past its close reaches nothing instead of freed memory.
    std::weak_ptr<CKalmioDoc> AutomationHandle() const { return m_automationSelf; }

    static constexpr const char *kNotTrueTypeMessage = "TrueType フォントではありません。";
    static constexpr const char *kDamagedFontMessage = "ファイルが壊れている可能性があります。";
    static constexpr size_t kMaxFontStringBytes = 511;

    // ---- Opening characters (KalmioDoc.cpp) -------------------------------------------
    // Metric lines and locks of a newly opened character, from its glyph's metrics.
    void SetupCharMetrics(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                          int16_t topBase, uint16_t advance);
    // The top and bottom lines alone, from the vertical metrics of the glyph in use.
    void SetupMetricLines(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical, int16_t topBase);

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

    // Reads a font file into the document: the sniff, the member choice of a collection,
    // the directory, every table, the savable decision, the first character and the font
    // strings. False (with its message shown) when the file is not a font the editor
    // can open; a file error other than damage is passed on.
    bool ReadFont(CByteFile &file);
    // The tables of the font whose directory has been read, in reading order; progress
    // gets the position after each.
    void ReadTableModel(CByteFile &file, const std::function<void(int)> &progress = [](int) {});
    // The collection member whose full name is name, or -1; reads each member's directory
    // and names on the way.
    int FindCollectionFontByName(const std::string &name, CByteFile &file);
    // The full name of every member, in order; false when a member's tables reach beyond
    // the end of the file.
    bool ListCollectionMembers(CByteFile &file, std::vector<std::string> &names);
    // The full name of the font whose name table was read last ("????" when it has none).
    std::string GetMemberFullName() const;
    // The five font strings from the name table.
    void ChooseFontStrings();

    // Whether the font has the table (its directory record was read).
    bool HasTable(KnownTable table) const { return m_table_dir.Has(table); }
    // Seeks to a present table and returns its record; nullptr (no seek) when absent.
    const TABLE_RECORD *SeekTable(CByteFile &file, KnownTable table) const;
    // The start of the current member (its offset table) in the file.
    uint64_t MemberOffset() const;

    // ---- Character map and codes (KalmioDocCmap.cpp) -----------------------------------
    // Codes are 16-bit values of a CodeKind; a fontKind of -1 means m_nFontKind.

    // The glyph of a character through the kept format 4 (else format 2) subtable; with
    // vertical, its 'mort' substitute. 0 when there is none.
    uint16_t GetGlyphIndex(uint16_t code, int codeKind, bool vertical) const;
    bool HasGlyph(uint16_t code, int codeKind, int fontKind = -1) const;
    // The character has a glyph whose data in glyf is not empty.
    bool HasGlyphOutline(uint16_t code, int codeKind, bool vertical) const;
    bool HasVerticalGlyph(uint16_t glyph) const;
    uint16_t GetVerticalGlyph(uint16_t glyph) const;
    // Sets m_nFontKind from the cmap; false when the cmap is of a kind not supported.
    bool DetectFontKind();
    // Sets m_nDispCodeKind: Shift-JIS for a (3, 2) cmap without (3, 1), else Unicode.
    void DetectDisplayCodeKind();
    // The value for m_bNoSymbolRange: a (3, 0) cmap maps none of U+F021..U+F0FF.
    bool CheckSymbolRange() const;
    bool IsCjkIdeograph(uint16_t code, int codeKind, int fontKind) const;
    bool IsVerticalFormChar(uint16_t code, int codeKind, int fontKind) const;
    // The nearest vertical-form character above (below) code, in code's kind; 0 for none.
    uint16_t NextVerticalFormChar(uint16_t code, int codeKind, int fontKind) const;
    uint16_t PrevVerticalFormChar(uint16_t code, int codeKind, int fontKind) const;
    // Conversions for this font's kind (and m_bNoSymbolRange); 0 when not representable.
    uint16_t CodeToSjis(uint16_t code, int codeKind, int fontKind) const;
    uint16_t CodeToJis(uint16_t code, int codeKind, int fontKind) const;
    uint16_t CodeToUnicode(uint16_t code, int codeKind, int fontKind) const;

    // ---- Glyphs and metrics (KalmioDocGlyph.cpp) --------------------------------------
    // Offsets in glyf of a character's glyph data and of its end; 0 for glyph 0 or a loca
    // format other than 0 and 1; the end is -1 for a glyph index beyond the font.
    int64_t GetGlyphOffset(uint16_t code, int codeKind, bool vertical) const;
    int64_t GetNextGlyphOffset(uint16_t code, int codeKind, bool vertical) const;
    // Reads a character's glyph into the record's points (offset 0: from loca), each
    // contour starting on-curve, contours of one or two points dropped, composites
    // flattened one level deep, the outline moved to the glyph's left side bearing.
    // A malformed glyph reads as an empty outline, with the damage message: false.
    bool ReadGlyph(CGlyphEditState &record, uint16_t code, int codeKind, bool vertical,
                   CByteFile &file, int64_t offset);
    // The same for a glyph index (one that no character may reach).
    bool ReadGlyphByIndex(CGlyphEditState &record, uint16_t glyph, CByteFile &file);
    // Moves the outline so that xMin falls on the character's lsb; returns the lsb.
    int16_t AlignGlyphToLsb(CGlyphEditState &record, int16_t xMin, uint16_t code, int codeKind,
                            bool vertical) const;
    int16_t GetLsb(uint16_t code, int codeKind, bool vertical) const;
    // hmtx and vmtx of a glyph. A glyph past the long entries has the last long entry's
    // advance (so setting it sets that of all of them) and a side bearing of its own.
    uint16_t GetAdvanceWidth(uint16_t glyph) const;
    void SetAdvanceWidth(uint16_t glyph, uint16_t width);
    int16_t GetLeftSideBearing(uint16_t glyph) const;
    void SetLeftSideBearing(uint16_t glyph, int16_t lsb);
    uint16_t GetAdvanceHeight(uint16_t glyph) const;
    void SetAdvanceHeight(uint16_t glyph, uint16_t height);
    int16_t GetTopSideBearing(uint16_t glyph) const;
    void SetTopSideBearing(uint16_t glyph, int16_t tsb);
    // The vertical form's advance height and top side bearing as the character's top and
    // bottom lines and outline place them (a line drag, undo and redo of a line change).
    void SetVerticalMetricsFromLines(const CCharData &data);

    // ---- Batch copy (batch/KalmioDocBatch.cpp, batch/GlyphTransfer.h) ----------------
    // Reads every table of a font file (the member chosen, else asked for, of a
    // collection) without a glyph, progress or the checks of opening for editing, so that
    // any TrueType font with a format 4 or 2 map can be copied from (a (3, 10) one too).
    // False with the message shown for a file that is not a TrueType font or is damaged,
    // silently when the member choice was cancelled. A collection is never savable.
    bool ReadFontTables(CByteFile &file, std::optional<int> member = std::nullopt);
    void SetWorkGlyph(uint16_t code, int codeKind, bool vertical);
    std::optional<CGlyphTransfer> MakeGlyphTransfer(uint16_t advanceWidth, uint16_t advanceHeight,
                                                    int16_t topSideBearing) const;
    void ApplyGlyphTransfer(const std::optional<CGlyphTransfer> &transfer, bool emWidth);
    // Runs a loaded and begun filter over record 0; with vertical metrics the top side
    // bearing follows the outline's top. A failure shows the plug-in's text (or
    // kFilterFailedMessage); a refused output leaves the outline as it was.
    FilterStatus ApplyFilterToWorkGlyph(CGlyphFilter &filter);
    // The source's whole name table, when its strings fit the room of this font's; false
    // (names unchanged) when they do not.
    bool CopyNameTable(const CKalmioDoc &source);
    // A malformed glyph reads as an empty outline without the damage message (a batch
    // copy counts them instead).
    bool m_bQuietGlyphDamage = false;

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
    uint16_t m_nInitCode = 0;       // the first character shown, a Unicode value
    int m_nVert = 0;                // vertical substitutes are ignored for metric lines

    // ---- Glyph read last --------------------------------------------------------------
    GLYPH_HEADER m_glyph_header;
    bool m_bGlyphHasInstructions = false;   // a composite read carried instructions
    bool m_bInstructionNoticeOff = false;

    // ---- Font strings (code page 932 bytes) -------------------------------------------
    std::string m_strFamilyJ;
    std::string m_strFamilyE;
    std::string m_strCopyrightJ;
    std::string m_strCopyrightE;
    std::string m_strVersion;

    // ---- Edit records -----------------------------------------------------------------
    // One default record from construction. Windows and their point tables hold records by
    // address, so opening another character must not move the records already open.
    std::deque<CGlyphEditState> m_aEditRecord;
    int m_nCurRecord = 0;
    CTransformValues m_transformValues;             // the transform dialogs' last values

    // ---- Character window values of this document, not saved with the font ----------
    bool m_bTemplateFont = false;       // a template face is chosen: it shows under the outline
    std::string m_strTemplateFace;      // its family name

    // ---- Clipboard and character import (clipboard/ClipboardCommands.cpp) --------------
    // Copy, paste and import on a character window of this document, in its metrics.
    CClipboardCommands Clipboard(IPointEditSite &site);
    std::string m_strImportFace;        // the face of the last import (UTF-8); empty at first

    // ---- Writing the font (FontWriter.cpp) --------------------------------------------
    static constexpr const char *kNotSavableMessage =
        "本プログラムで作成したフォントでないため保存できません。";
    // %1: the font file's path.
    static constexpr const char *kChangedOnDiskMessage =
        "ファイル%1は他のプログラムによって変更されているため、保存できません。";

    // The box of the points of an outline that are written; all 0 when there are none.
    struct GlyphBox {
        int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        friend bool operator==(const GlyphBox &, const GlyphBox &) = default;
    };

    // Writes the changed characters and every derived table value into image, a whole
    // copy of the font file whose directory the document has read. Refused, with its
    // message and nothing written: a font that is not savable, a layout the writer cannot
    // keep (glyf not last, unknown tables, glyph data out of order, a short loca that
    // would overflow, a name string without room, an outline of more than 65535 points or
    // with a step beyond 32767 units), a gaiji outline beyond its range
    // (m_bSaveAborted). A refusal or a failure (memory, a file exception, which is passed
    // on) leaves the table model and every m_bChanged as they were. On success the model
    // is the image's and every m_bChanged is clear; RevertFontWrite puts the old model and
    // flags back when the image could not be stored.
    bool WriteFont(CByteFile &image);
    void RevertFontWrite();

    // Rewriting many glyphs of a font read by ReadFontTables (a batch copy). Begin runs the
    // writer's layout and room checks on image (refused with kNotSavableMessage); each
    // RewriteGlyph encodes record's outline as the glyph of its character (of its vertical
    // form when vertical) moved by xShift, box getting what it holds, and only collects
    // it (false with its message when the outline does not fit the glyph format or memory
    // runs out); WriteFontTables writes the collected glyphs, the name table when
    // writeNames, and every derived table value and checksum into image (false with
    // kNotSavableMessage when the glyphs outgrow a short loca; nothing is written then).
    bool BeginGlyphRewrites(CByteFile &image);
    bool RewriteGlyph(const CGlyphEditState &record, bool vertical, int xShift, GlyphBox &box);
    bool WriteFontTables(CByteFile &image, bool writeNames);

    // The glyph data of an outline (contours that are not closed left out, with its glyph
    // program, padded to 4 bytes; empty without contours) moved by xShift in x, and the
    // box of what it holds. The record keeps its points.
    std::vector<uint8_t> EncodeSimpleGlyph(const CGlyphEditState &record, int xShift, GlyphBox &box);
    // Marks with PT_SKIP every point that is not in a closed contour (a one-point contour
    // is open); returns the number of points left to write.
    static int MarkOpenContours(std::vector<COutlinePoint> &points);
    static int CountContours(const std::vector<COutlinePoint> &points);
    static void ClearSkipMarks(std::vector<COutlinePoint> &points);
    static GlyphBox GetOutlineBox(const std::vector<COutlinePoint> &points);
    // The glyph program of points into m_aInstruction; its length, 0 when too long.
    size_t MakeGlyphInstruction(const std::vector<COutlinePoint> &points);
    // maxp, hhea, vhea and head summaries from the glyphs in image.
    void RecalcFontMetrics(CByteFile &image);
    int16_t CalcAvgCharWidth() const;
    // The five font strings into the name records.
    void UpdateNameStrings();
    void WriteName(CByteFile &image) const;
    void WriteTableRecord(CByteFile &image, int index) const;
    void WriteTableDirectory(CByteFile &image, bool seek) const;
    uint32_t CalcTableChecksumInFile(CByteFile &image, int index) const;
    void UpdateTableChecksums(CByteFile &image);
    uint32_t SumTableChecksums() const;
    void FinishFontChecksums(CByteFile &image);
    // The notice about an outline beyond m_nPointLimit; its check sets m_bNoBoundsWarning.
    void WarnGlyphBounds(const CGlyphEditState &record, bool vertical, const GlyphBox &box);
    // The notice when the outline's box leaves m_nPointLimit, unless it was turned off.
    void CheckGlyphBounds(const CGlyphEditState &record, bool vertical, const GlyphBox &box);

    std::vector<uint8_t> m_aInstruction;            // the glyph program made last
    int m_nPointLimit[4] = {-1024, 4096, -1024, 2048};  // x min, x max, y min, y max
    bool m_bNoBoundsWarning = false;
    bool m_bSaveAborted = false;                    // the gaiji range stopped the last save

    // ---- Outline changes of the document's commands (KalmioDocOutline.cpp) ------------
    // The active record when its outline has no open contour; null without an active
    // character window, and null with the refusal shown while a contour is open.
    CGlyphEditState *GetClosedOutlineRecord(const char *refusal);
    // Records a change of the record's outline made by a command: the select tool, the
    // changed and modified flags, the selection box (with the transform centre moved to
    // its middle when centreTransform), an undo snapshot and the window's refresh.
    void RecordOutlineChange(CGlyphEditState &record, bool centreTransform);

    // Closing would ask whether to save: the font is changed and can be saved.
    bool AsksToSaveOnClose() const { return m_bSavable && IsModified(); }

    // ---- Glyph filters (filter/KalmioDocFilter.cpp) -----------------------------------
    static constexpr const char *kFilterOutputRefusedMessage =
        "フィルタの出力が正しくないため、文字を変更できませんでした。";
    static constexpr const char *kFilterFailedMessage = "フィルタの処理に失敗しました。";
    static constexpr const char *kFilterOpenContourMessage =
        "閉じていない輪郭があるため、フィルタを適用できません。";
    // Runs the plug-in at library (absolute path) over the active character, with one
    // undo entry; true when the outline changed. Refused with a message while a contour
    // is open and when the output is malformed; a failure the plug-in reports shows its
    // text (or kFilterFailedMessage). A library that cannot be loaded changes nothing and
    // says nothing.
    bool ApplyFilter(const std::filesystem::path &library);
    // The same run showing nothing: what ApplyFilter would show (UTF-8) comes back as
    // failure, so that an automation call can raise it instead of waiting on a box. A
    // library that cannot be loaded is a failure too, one the menu does not show.
    struct FilterRun {
        bool changed = false;
        std::string failure;
        bool exclamation = false;   // the message's icon
        bool shown = true;          // whether the menu's run shows the failure
    };
    FilterRun RunFilter(const std::filesystem::path &library);
    // The position, among the filters with a settings dialog, chosen last for settings.
    int m_nFilterSettingsChoice = 0;

    // ---- Glyph CSV files (csv/KalmioDocCsv.cpp) -----------------------------------------
    static constexpr const char *kCsvOpenContourMessage =
        "閉じていない輪郭があるため、CSVﾌｧｲﾙを読み込めません。";
    static constexpr const char *kCsvOutOfRangeMessage = "行目の値が範囲外のため、読み込めませんでした。";
    static constexpr const char *kCsvWriteFailedMessage = "の書き込みに失敗しました。";
    // Appends the contours of the glyph CSV file at path to the active character, with its
    // width unless the width is locked; one undo entry. Nothing changes unless the whole
    // file was read; refused with a message while a contour is open. False on failure,
    // which is reported only with reportErrors.
    bool ReadGlyphCsv(const std::string &path, bool reportErrors);
    // Writes the active character to path, with the glyph's advance when withWidth; the
    // old file stays whole unless the new one was written completely.
    bool WriteGlyphCsv(const std::string &path, bool withWidth);

    // ---- Life of the document (KalmioDocLifecycle.cpp) ---------------------------------
    // New font from a template (batch copy, quiet or wizard values); false when this
    // process holds a font already, the wizard was cancelled or the template is missing.
    bool OnNewDocument() override;
    // Opens the font at path; false when this process holds a font already or the read failed.
    bool OnOpenDocument(const std::string &path) override;
    // A font that may not be saved closes without a question; else the framework's question.
    bool SaveModified() override;
    // Saves with the installed font's resource and the EUDC links released around the save.
    bool DoFileSave() override;
    bool OnSaveDocument(const std::string &path) override;
    // File Save and Save As. Both are refused (disabled, and ignored when invoked) for a
    // font that may not be saved; Save is enabled only with changes, Save As not in gaiji
    // mode, where a gaiji file is only ever saved under its own name.
    bool CanFileSave() const { return m_bSavable && IsModified(); }
    bool CanFileSaveAs() const;
    void OnFileSave();
    void OnFileSaveAs();

    // Makes code the current character: an existing record for the same display code and
    // direction is reused; else a new record is appended and read from the font file.
    void OpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical);
    // ---- Character navigation (navigation/CharNavigation.cpp) ------------------------
    // Shows the character in the window that shows it already, else opens it (in a new
    // window or the active one); see CCharNavigation.
    void ActivateOrOpenChar(bool newWindow, uint16_t code, int codeKind, bool vertical);
    // The previous or next character the font has; false (after the message) when none.
    bool FindPrevChar(bool newWindow);
    bool FindNextChar(bool newWindow);
    // Whether the previous or next command is enabled (gaiji mode keeps to its area).
    bool CanFindPrevChar() const;
    bool CanFindNextChar() const;
    // Empties codes and appends the code of every outline view's character in codeKind
    // (2 JIS, 3 Unicode, any other Shift-JIS), in view order.
    void GetOpenCodes(std::vector<uint16_t> &codes, int codeKind) const;
    // The first installed Japanese face without an EUDC link of its own (UTF-8); false,
    // face unchanged, when there is none.
    bool FindFaceWithoutOwnEudc(std::string &face) const;
    // The face the open gaiji file is linked to, "Windows標準" for the link of every
    // typeface (UTF-8); empty outside gaiji mode.
    std::string GaijiLinkLabel() const;
    // The face the gaiji picker draws with: the face the file is linked to, else one
    // without a link of its own, else "ＭＳ Ｐゴシック" after a notice (once, unless the
    // user keeps it). UTF-8.
    std::string ChooseGaijiPreviewFace();
    bool m_bNoFaceNotice = false;
    // The character list asks once whether to show a font it cannot draw.
    bool m_bAskCharTableFont = true;

    // Vertical metrics of a new Japanese font: every glyph advance unitsPerEm, tsb 0.
    void InitDefaultVmtx();
    // The template font of a font kind and pitch, or the gaiji template.
    std::string GetTemplateFilePath(int fontKind, bool fixedPitch, bool gaiji) const;
    // The gaiji template in a program folder (create gaiji needs it without a document).
    static std::filesystem::path GaijiTemplatePath(const std::filesystem::path &programFolder);
    // The record of the active character window; nullptr without one.
    CGlyphEditState *GetActiveRecord();
    const CGlyphEditState *GetActiveRecord() const;
    // The active record's character; these require an active character window.
    uint16_t GetCurrentCode() const;
    int GetCurrentCodeKind() const;
    bool GetCurrentVertical() const;
    // 3 without an active character window, 0 no points, 1 the last contour closed, 2 open.
    int GetOutlineState() const;
    // Appends the traced outline of the bitmap import to the active character.
    void AddTracedOutline();
    // The main window's title from the font's name and path (no path for a new font).
    void UpdateTitle();

    std::string m_strFontPath;          // full path; empty for a new font until saved
    // The font file as read at open or written by the last save, held open so that the
    // save image and the glyphs come from the bytes the table model was read from, and
    // its stamp then: a save refuses a file that changed since (nothing when the file was
    // never read from disk).
    std::unique_ptr<CByteFile> m_pFontFile;
    std::optional<FileStamp> m_fontFileStamp;
    bool m_bInstalledFont = false;      // the file is an installed font
    std::string m_strInstalledName;
    std::string m_strLinkedFace;        // the face whose EUDC link names this file
    std::unique_ptr<CMemFile> m_pSaveBuffer;   // the font image a save rebuilds
    bool m_bReadFailed = false;
    int m_nInputCodeKind = CODE_CHAR;
    bool m_bInputVertical = false;

    // Editing settings, read at construction.
    int m_nGridSize = 4;
    bool m_bSnapToGrid = true;
    bool m_bEnablePartSelect = false;
    bool m_bSetWidthBySideBearing = false;
    bool m_bSetHeightBySideBearing = false;
    bool m_bVertCenterIsHalfWidth = true;
    int m_nSelectGaijiCodeDlgCodeKind = 0;
    bool m_bSaveRegBoundingBoxOffset = false;
    std::array<int32_t, 4> m_nBoundingBoxOffset{0, 0, 0, 0};          // left, right, top, bottom

    // ---- Font names and metrics (fontinfo/FontInfo.cpp) ---------------------------------
    // What the font information sheet starts from and what its OK stores.
    CFontInfo FontInfo() { return CFontInfo(*this); }

    // ---- Edit options (options/EditOptions.cpp) ----------------------------------------
    // The options sheet's page fields: filled from the settings above before each run,
    // edited by the sheet, compared and stored by ApplyEditOptions on OK and Apply.
    CEditOptionValues m_optionPages;
    void PrepareEditOptions() { m_optionPages = CurrentEditOptions(*this); }
    CEditOptionsChange ApplyEditOptions() { return ::ApplyEditOptions(*this, m_optionPages); }
    // The character information sheet's choice to move the centre line with the left
    // side bearing; the half-width rule turned on clears it.
    bool m_bMoveVertCenterWithLsb = false;

    // ---- Character information (charinfo/KalmioDocCharInfo.cpp) ----------------------
    // The sheet's page fields and the values they started from (see CCharInfo).
    CCharInfo m_charInfo;
    // Fills the pages from the active character; false without an active character window.
    bool PrepareCharInfo();
    // The sheet's OK and Apply, on the active character (nothing without one).
    void ApplyCharInfo();

protected:
    void Serialize(CArchive &archive) override;
    // Only a regular file is read: anything else is not a TrueType font.
    std::unique_ptr<CByteFile> GetFile(const std::string &path) override;
    void OnFileLoaded(std::unique_ptr<CByteFile> file) override;
    void OnFileCommitted(const CSaveFile &file) override;

private:
    // Reading (KalmioDocReader.cpp).
    bool ReadFontFile(CByteFile &file);
    // The directory of the font (or chosen member); false, with the damage message or
    // refusal shown, when it reaches past the file or the font has no TrueType outlines.
    bool ReadTrueTypeDirectory(CByteFile &file, const std::string &refusal);
    bool ChooseCollectionMember(CByteFile &file);
    bool ReadMemberNames(CByteFile &file, int member);
    bool FinishRead(CByteFile &file);
    std::optional<uint16_t> FindInitialCharacter() const;
    static std::string FontString(const NAME_RECORD &record, bool convert);

    // Lookup (KalmioDocCmap.cpp).
    uint16_t LookupGlyph(uint16_t code, int codeKind, int fontKind) const;
    const VERT_PAIR *FindVertPair(uint16_t glyph) const;

    // Glyph decoding (KalmioDocGlyph.cpp).
    // Inline: the writer's passes ask for every glyph's offset.
    int64_t LocaOffset(size_t entry) const
    {
        if (entry >= m_aLoca.size() || (m_head_tbl.indexToLocFormat != 0 && m_head_tbl.indexToLocFormat != 1))
            return 0;
        return m_head_tbl.indexToLocFormat == 0 ? int64_t(m_aLoca[entry]) * 2 : int64_t(m_aLoca[entry]);
    }
    // The bytes of one glyph, with two bytes readable after them.
    struct GlyphBytes {
        const uint8_t *data = nullptr;
        size_t size = 0;
    };
    // Where the file holds them in memory, the glyph's bytes are read in place; otherwise
    // they are read into buffer.
    bool LoadGlyphBytes(CByteFile &file, int64_t offset, int64_t end, std::vector<uint8_t> &buffer,
                        GlyphBytes &glyph) const;
    bool ReadGlyphData(CGlyphEditState &record, uint16_t glyph, CByteFile &file, int64_t offset, int64_t end);
    // Appends a simple glyph's kept contours to the scratch points: each starts on-curve,
    // flags hold the on-curve bit and the contour's ends; contours of one or two points
    // are dropped.
    bool DecodeSimpleGlyph(const uint8_t *data, size_t size);
    // Appends a component's points (nothing for a composite component); false when it is
    // malformed.
    bool ReadComponentGlyph(CByteFile &file, uint16_t glyphIndex);
    bool SetCompositeGlyphData(CByteFile &file);
    bool ReportMalformedGlyph(CGlyphEditState &record);
    static void MoveToLsb(CGlyphEditState &record, int16_t xMin, int16_t lsb);

    // Writing (FontWriter.cpp).
    struct GlyphRewrites {
        std::vector<std::vector<uint8_t>> data;     // per glyph: its new data
        std::vector<bool> rewritten;
        size_t first = 0;                           // the lowest glyph rewritten
    };
    struct SavedTableModel {
        TTC_HEADER ttc;
        OFFSET_TABLE offset;
        TABLE_DIRECTORY directory;
        HEAD_TABLE head;
        MAXP_TABLE maxp;
        HHEA_TABLE hhea;
        VHEA_TABLE vhea;
        OS2_TABLE os2;
        NAME_TABLE name;
        std::vector<uint32_t> loca;
        std::vector<LONG_METRIC> horMetrics;
        std::vector<int16_t> leftSideBearings;
        std::vector<LONG_METRIC> verMetrics;
        std::vector<int16_t> topSideBearings;
        std::vector<bool> changed;                  // m_bChanged of every record
    };
    bool WriteFontImage(CByteFile &image);
    bool CheckWriterLayout(const CByteFile &image) const;
    bool NameStringsFit() const;
    bool OutlinesFitTheGlyphFormat();  // shows which character does not fit
    void NoticeOpenContours();          // names the characters whose open contours are left out
    bool CheckGaijiRange();
    bool RewriteGlyph(GlyphRewrites &rewrites, const CGlyphEditState &record, uint16_t glyph,
                      int xShift, GlyphBox &box);
    GlyphRewrites NoGlyphRewrites() const;
    std::vector<uint64_t> PlanGlyf(const GlyphRewrites &rewrites) const;
    void ApplyGlyphRewrites(CByteFile &image, const GlyphRewrites &rewrites,
                            const std::vector<uint64_t> &newOffsets);
    SavedTableModel SaveTableModel() const;
    void RestoreTableModel(SavedTableModel &&saved);

    CHintGenerator m_hintGenerator;
    std::optional<SavedTableModel> m_savedTableModel;   // the model before the last save
    std::optional<GlyphRewrites> m_pendingRewrites;     // collected by RewriteGlyph for WriteFontTables
    bool WriteGlyphsAndTables(CByteFile &image, const GlyphRewrites &rewrites, bool writeNames,
                              const std::function<void(int)> &progress);
    static bool OutlineFitsGlyphFormat(std::vector<COutlinePoint> points);

    void ReadSettings();
    bool StartInstanceInstead(const std::string &argument);
    void StoreFont(CArchive &archive);
    // False, with the message shown, when the held font file was changed in place or
    // target is the font's file and no longer the one that was read.
    bool CheckFontFileUnchanged(const CByteFile &source, const std::string &target);

    bool m_bImageWritten = false;       // the save in progress has its new image

    IDocumentHost &m_host;
    const std::shared_ptr<CKalmioDoc> m_automationSelf{this, [](CKalmioDoc *) {}};  // owns nothing

    // Scratch data of the glyph decoded last.
    GlyphBytes m_glyphBytes;                        // its bytes: in the file's memory or m_aGlyphData
    std::vector<uint8_t> m_aGlyphData;              // its bytes when they were read, then two zero bytes
    std::vector<uint16_t> m_aEndPtsOfContours;
    std::vector<uint8_t> m_aGlyphFlags;             // as in the file
    std::vector<uint8_t> m_aCompositeData;          // a composite's bytes while its components are read
    std::vector<COutlinePoint> m_aGlyphPoints;      // its points: the first m_nGlyphPoints
    size_t m_nGlyphPoints = 0;
};
