/*
 * Creates, opens, saves and titles a font document. A new font takes its tables from a template
 * file through the same readers that serve an opened file. Loading ends in Serialize, which calls
 * ReadFont; storing goes through StoreFont, which edits a whole copy of the source file in memory
 * and writes the target only once that copy is complete. The path, the file stamp and the open
 * file are shared between these steps: saving an existing font checks the disk against them, and a
 * failed save has to put the path and title back.
 */
#include "document/KalmioDoc.h"

#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "document/FileItems.h"
#include "platform/BackgroundRelease.h"
#include "platform/Cp932.h"
#include "platform/FilePaths.h"
#include "platform/StringTable.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace {

constexpr const char *kNewFileSwitch = "/KalmioNewFile";
constexpr const char *kUntitledFaceJ = "書体名未設定";
constexpr const char *kDefaultFaceE = "Kalmio Font";
constexpr unsigned kNewFontAscent = 880;
constexpr unsigned kNewFontDescent = 144;

// Template files by font kind, proportional then fixed pitch.
constexpr const char *kTemplateFiles[3][2] = {
    {"Kalmio2P.bin", "Kalmio2F.bin"},
    {"Kalmio1P.bin", "Kalmio1F.bin"},
    {"KalmioSP.bin", "KalmioSF.bin"},
};
// The gaiji template of the platform family the program runs on (the NT family's layout).
constexpr const char *kGaijiTemplateFile = "GAIJI2.bin";

// The initial character of a new font of each kind.
uint16_t InitialCodeOf(int fontKind)
{
    // The codes are Unicode: hiragana A, Latin A, and for every other kind 0xF041, which is the
    // same 0x41 moved up into the symbol range at 0xF000.
    return fontKind == FONT_JAPANESE ? 0x3042 : fontKind == FONT_ONEBYTE ? 0x41 : 0xF041;
}

}  // namespace

// ---- One font per process ---------------------------------------------------------------

bool CKalmioDoc::StartInstanceInstead(const std::string &argument)
{
    // Callers ask this before they touch any state and give up when it returns true, because the
    // request then belongs to the new process and the font already open here must stay as it is.
    if (!m_host.HasActiveDocument())
        return false;
    m_host.StartInstance({argument});
    return true;
}

// ---- Templates --------------------------------------------------------------------------

std::string CKalmioDoc::GetTemplateFilePath(int fontKind, bool fixedPitch, bool gaiji) const
{
    // The gaiji flag overrides the other two arguments. The kind is clamped to the table's rows,
    // so kind 5 with fixed pitch gives KalmioSF.bin instead of reading past the array.
    const char *name = gaiji ? kGaijiTemplateFile
                             : kTemplateFiles[std::clamp(fontKind, 0, 2)][fixedPitch ? 1 : 0];
    return (m_host.GetProgramFolder() / "System" / name).string();
}

// Works from the folder it is given and not from the host, so no document state is involved.
std::filesystem::path CKalmioDoc::GaijiTemplatePath(const std::filesystem::path &programFolder)
{
    return programFolder / "System" / kGaijiTemplateFile;
}

void CKalmioDoc::InitDefaultVmtx()
{
    // Needs head and maxp to be read already. Each glyph gets its own long metric, one em high
    // with no bearing, so no separate bearings remain: 300 glyphs at 1024 units per em give 300
    // entries of {1024, 0}.
    m_aLongVerMetric.assign(m_maxp_tbl.numGlyphs, LONG_METRIC{m_head_tbl.unitsPerEm, 0});
    m_aTopSideBearing.clear();
}

// ---- New font ---------------------------------------------------------------------------

bool CKalmioDoc::OnNewDocument()
{
    if (StartInstanceInstead(kNewFileSwitch))
        return false;
    m_host.SetFontDoc(this);
    if (!CDocument::OnNewDocument())
        return false;

    NewFontSettings values;
    values.version = "1.0";
    values.familyE = kDefaultFaceE;
    values.copyrightE = m_host.GetDefaultCopyright(false);
    // The settings come from one of three places: fixed values for batch copying, the host's
    // options in quiet mode, or the wizard. Only the wizard can be cancelled.
    bool batchCopying = m_host.IsBatchCopying();
    if (batchCopying) {
        values.fontKind = FONT_SYMBOL;
        m_bFixedPitch = false;
    } else if (m_bQuiet) {
        values.fontKind = std::clamp(m_host.GetNewFileKind(), 0, 2);
        m_bFixedPitch = !m_host.IsNewFileProportional();
        values.familyJ = cp932::FromUtf8(kUntitledFaceJ).value_or("");
        values.copyrightJ = m_host.GetDefaultCopyright(true);
    } else {
        values.familyJ = cp932::FromUtf8(kUntitledFaceJ).value_or("");
        values.copyrightJ = m_host.GetDefaultCopyright(true);
        // The names and font kind are copied to the document only after this succeeds, so a
        // cancelled wizard leaves those members alone.
        if (!m_host.RunNewFontWizard(values))
            return false;
        // The kind later picks a template row and an initial character, so it is brought into 0 to
        // 2 here, as in the quiet branch.
        values.fontKind = std::clamp(values.fontKind, 0, 2);
        m_bFixedPitch = values.widthMode == 1;
        TrimRightSpaces(values.familyJ);
        TrimRightSpaces(values.familyE);
    }
    m_nFontKind = values.fontKind;
    m_nInitCode = InitialCodeOf(m_nFontKind);
    m_strFamilyE = values.familyE;
    m_strCopyrightE = values.copyrightE;
    m_strVersion = values.version;
    // Only a Japanese font has separate Japanese strings. Other kinds repeat the English ones, and
    // batch copying leaves the Japanese ones empty, which makes the title below fall back to the
    // English family name.
    if (batchCopying) {
        m_strFamilyJ.clear();
        m_strCopyrightJ.clear();
    } else if (m_nFontKind == FONT_JAPANESE) {
        m_strFamilyJ = values.familyJ;
        m_strCopyrightJ = values.copyrightJ;
    } else {
        m_strFamilyJ = m_strFamilyE;
        m_strCopyrightJ = m_strCopyrightE;
    }

    m_host.ShowStatusProgress(PROGRESS_START, 0, "初期化中...");
    CWaitCursor wait(m_host);
    // A template is read as a single font. With the collection flag still set, MemberOffset could
    // take a start offset from an earlier collection header.
    m_bCollection = false;
    m_nTtcIndex = 0;
    try {
        // The order matters: cmap aside, head and maxp come before loca, which needs the offset
        // format and glyph count, and hhea comes before OS/2 and hmtx, which use its metrics and
        // count. The name table is not read, since the strings were set above.
        std::unique_ptr<CByteFile> file =
            FileLayer().OpenForReading(GetTemplateFilePath(m_nFontKind, m_bFixedPitch, false));
        auto step = [&](int position) { m_host.ShowStatusProgress(PROGRESS_POSITION, position); };
        ReadOffsetTable(*file);
        step(10);
        ReadTableDirectory(*file);
        step(15);
        ReadCmap(*file);
        step(20);
        ReadHead(*file);
        step(25);
        ReadMaxp(*file);
        step(30);
        ReadHhea(*file);
        step(35);
        ReadOS2(*file);
        step(40);
        ReadMort(*file);
        step(45);
        ReadVhea(*file);
        step(50);
        ReadHmtx(*file);
        step(55);
        // The vertical metrics are made up from the em size and not read from the template, and
        // only when the template has a table to hold them.
        if (m_nFontKind == FONT_JAPANESE && HasTable(TBL_VMTX))
            InitDefaultVmtx();
        step(60);
        ReadLoca(*file);
        step(90);
    } catch (const CFileException &e) {
        // The progress display is ended before the error is reported, since no scope object does
        // it here.
        m_host.ShowStatusProgress(PROGRESS_END);
        ReportFileOpenError(m_host, e);
        return false;
    }
    DetectDisplayCodeKind();

    // Batch copying has no ascent and descent of its own choosing, so it keeps the template's.
    if (!batchCopying) {
        FontInfo().SetMetrics(values.ascent, values.descent);
    } else {
        m_nAscent = m_OS2_tbl.usWinAscent;
        m_nDescent = m_OS2_tbl.usWinDescent;
    }

    m_host.ShowStatusProgress(PROGRESS_POSITION, 100);
    // The first edit record shows the initial character with the template's glyph index and
    // advance width. No outline is loaded for it here.
    CGlyphEditState &record = m_aEditRecord[size_t(m_nCurRecord)];
    CCharData &data = record.m_charData;
    data.m_wCode = m_nInitCode;
    data.m_nCodeKind = CODE_UNICODE;
    data.m_bVertical = false;
    data.m_wGlyphIndex = GetGlyphIndex(m_nInitCode, CODE_UNICODE, false);
    SetupCharMetrics(record, m_nInitCode, CODE_UNICODE, false, m_nAscent,
                     GetAdvanceWidth(data.m_wGlyphIndex));
    // Comes last, so that the undo history starts from the prepared record and not from a
    // half-filled one.
    record.ResetUndo();
    m_host.ShowStatusProgress(PROGRESS_END);

    // The names are held in code page 932, while the title is built in UTF-8.
    const std::string &name = m_strFamilyJ.empty() ? m_strFamilyE : m_strFamilyJ;
    m_host.SetMainWindowTitle(std::string(LoadStringResource(IDS_APP_TITLE)) + " - " +
                              cp932::ToUtf8Lossy(name));
    return true;
}

// ---- Opening a font ---------------------------------------------------------------------

bool CKalmioDoc::OnOpenDocument(const std::string &path)
{
    std::error_code error;
    // A new process may run in another working folder, so it is given an absolute path. If none
    // can be formed, the path goes on as it came.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (StartInstanceInstead(error ? path : absolute.string()))
        return false;
    m_host.SetFontDoc(this);

    // Remembers that the file is an installed font, because DoFileSave must then have the system
    // let go of it first.
    for (const InstalledFontEntry &font : m_host.EnumInstalledFonts()) {
        if (SamePath(font.path, path)) {
            m_bInstalledFont = true;
            m_strInstalledName = font.name;
            break;
        }
    }
    // A file linked as a gaiji font switches the mode on before the file is read: ReadFontFile,
    // the choice of initial character and the title all depend on the mode.
    for (const EudcLinkEntry &link : m_host.ReadEudcLinks()) {
        if (SamePath(link.path, path)) {
            m_strLinkedFace = link.face;
            m_host.SetGaijiMode(true);
            break;
        }
    }
    if (m_host.IsGaijiMode())
        m_nInputCodeKind = CODE_UNICODE;

    // Serialize returns nothing, so a refused read is passed back through this flag and checked
    // beside the base class's own result.
    m_bReadFailed = false;
    if (!CDocument::OnOpenDocument(path) || m_bReadFailed)
        return false;
    SetPathName(path);
    return true;
}

void CKalmioDoc::Serialize(CArchive &archive)
{
    if (archive.IsStoring()) {
        StoreFont(archive);
        return;
    }
    // Set before the read so that UpdateTitle can show it. The normalized absolute form is also
    // what CheckFontFileUnchanged compares target names with.
    m_strFontPath = std::filesystem::absolute(archive.GetFile().GetFilePath()).lexically_normal().string();
    m_bReadFailed = false;
    if (!ReadFont(archive.GetFile())) {
        m_bReadFailed = true;
        return;
    }
    UpdateTitle();
}

void CKalmioDoc::UpdateTitle()
{
    std::string title = std::string(LoadStringResource(IDS_APP_TITLE)) + " - ";
    // In gaiji mode the title names the linked face and not the font's own family. A font never
    // saved has no path, so the bracketed part is left out.
    if (m_host.IsGaijiMode())
        title += "外字(" + m_host.GetEudcLinkFace() + ")";
    else
        title += cp932::ToUtf8Lossy(m_strFamilyJ.empty() ? m_strFamilyE : m_strFamilyJ);
    if (!m_strFontPath.empty())
        title += " [" + m_strFontPath + "]";
    m_host.SetMainWindowTitle(title);
}

// ---- Saving -----------------------------------------------------------------------------

bool CKalmioDoc::SaveModified()
{
    // Returning true lets the caller carry on, for example with closing, since asking to save
    // would lead nowhere.
    if (!m_bSavable) {
        // The changes cannot be kept; say so rather than drop them silently.
        if (IsModified() && !m_bQuiet)
            m_host.ShowMessage(kNotSavableMessage, MessageIcon::Exclamation, MessageButtons::Ok);
        return true;
    }
    return CDocument::SaveModified();
}

bool CKalmioDoc::DoFileSave()
{
    // The font may have been installed since it was opened, so the list is searched again before
    // the save relies on the flag.
    if (!m_bInstalledFont) {
        for (const InstalledFontEntry &font : m_host.EnumInstalledFonts()) {
            if (SamePath(font.path, m_strFontPath)) {
                m_bInstalledFont = true;
                m_strInstalledName = font.name;
                break;
            }
        }
    }
    bool gaiji = m_host.IsGaijiMode();
    std::string registeredName;
    bool released = false;
    if (m_bInstalledFont) {
        // The system can keep an installed font's file in use, which would block its replacement.
        // End-user characters are switched off first, then the font resource is removed under its
        // registered name.
        m_host.EnableEUDC(false);
        for (const InstalledFontEntry &font : m_host.EnumInstalledFonts()) {
            if (SamePath(font.path, m_strFontPath)) {
                m_host.RemoveFontResource(font.regName);
                registeredName = font.regName;
                released = true;
            }
        }
    } else if (gaiji) {
        m_host.EnableEUDC(false);
    }

    bool saved = CDocument::DoFileSave();

    // Undone in the reverse order and whether or not the save worked, so that a failed save does
    // not leave the font unloaded or end-user characters switched off. The resource is added back
    // only if it was removed above.
    if (m_bInstalledFont) {
        if (released)
            m_host.AddFontResource(registeredName);
        m_host.EnableEUDC(true);
    } else if (gaiji) {
        m_host.EnableEUDC(true);
    }
    // An aborted gaiji save counts as failed whatever the base class returned, and the changes
    // stay marked as unsaved.
    if (gaiji && m_bSaveAborted) {
        SetModifiedFlag(true);
        return false;
    }
    return saved;
}

bool CKalmioDoc::OnSaveDocument(const std::string &path)
{
    // StoreFont changes both members before the target file is complete, so they are kept here for
    // the failure path below.
    std::string fontPath = m_strFontPath;
    bool trueType = m_bTrueType;
    // StoreFont sets this once WriteFont has succeeded. It tells the failure path whether there is
    // a font write to revert or the save stopped earlier.
    m_bImageWritten = false;
    bool saved = CDocument::OnSaveDocument(path);
    // The image is kept only while it is written; a 12,000-glyph font is megabytes.
    m_pSaveBuffer = std::make_unique<CMemFile>();
    if (saved)
        return true;
    // The file was not replaced: the document stays what it was, changes and all.
    if (m_bImageWritten)
        RevertFontWrite();
    m_strFontPath = fontPath;
    m_bTrueType = trueType;
    SetModifiedFlag(true);
    // The store may have named the new file in the title before the file failed.
    UpdateTitle();
    return false;
}

bool CKalmioDoc::CanFileSaveAs() const
{
    // A gaiji font can only be saved in place, under the name it is linked by.
    return m_bSavable && !m_host.IsGaijiMode();
}

void CKalmioDoc::OnFileSave()
{
    if (m_bSavable)
        DoFileSave();
}

void CKalmioDoc::OnFileSaveAs()
{
    if (!CanFileSaveAs())
        return;
    DoSave({});
    // Whatever came of it: the list shows the old file's glyphs, and the file saved is
    // not the installed one.
    m_host.CloseCharList();
    m_bInstalledFont = false;
}

std::unique_ptr<CByteFile> CKalmioDoc::GetFile(const std::string &path)
{
    // Only the case of something that is not a regular file is handled here. The user has then
    // seen a message, so CUserAbort ends the operation; other file errors travel on unchanged.
    try {
        return CDocument::GetFile(path);
    } catch (const CFileException &e) {
        if (!e.m_bNotRegularFile)
            throw;
        m_host.ShowMessage(kNotTrueTypeMessage);
        throw CUserAbort{};
    }
}

void CKalmioDoc::OnFileLoaded(std::unique_ptr<CByteFile> file)
{
    // The stamp is taken from the open file itself, not by name, so it describes exactly the data
    // that was read.
    m_fontFileStamp = file->GetStamp();
    m_pFontFile = std::move(file);
}

void CKalmioDoc::OnFileCommitted(const CSaveFile &file)
{
    // From now on the file just written is the reference that the next save is checked against.
    m_fontFileStamp = file.GetStamp();
    // The file just replaced is freed when its last handle closes, which can take longer
    // than the rest of the save; the save's outcome does not depend on it. Only a plain
    // disk file goes: another layer's file may belong to its owner's thread.
    if (dynamic_cast<CDiskFile *>(m_pFontFile.get()))
        ReleaseInBackground(std::move(m_pFontFile));
    // Files of other kinds are closed here, on the calling thread.
    m_pFontFile.reset();
    // Held only when it is still the file just written; else the next save reopens it by
    // name and finds it changed.
    try {
        std::unique_ptr<CByteFile> written = FileLayer().OpenForReading(file.GetReplacedPath());
        if (written->GetStamp() == m_fontFileStamp)
            m_pFontFile = std::move(written);
    } catch (const CFileException &) {
    }
}

bool CKalmioDoc::CheckFontFileUnchanged(const CByteFile &source, const std::string &target)
{
    // Without a stamp there is no loaded file to compare with.
    if (!m_fontFileStamp)
        return true;
    // Two checks are made: the file about to be copied must still carry the stamp, and so must the
    // target when it is the document's own file.
    bool unchanged = source.GetStamp() == m_fontFileStamp;
    if (unchanged) {
        std::optional<FileStamp> now = GetFileStamp(target);
        std::error_code error;
        bool ownName = std::filesystem::absolute(target, error).lexically_normal().string() == m_strFontPath;
        // StoreFont catches this, reports it as an open error and aborts the save.
        if (!now && ownName)
            CFileException::ThrowErrno(ENOENT, target);     // not recreated from memory
        // The same device and inode mean the document's file reached by another name, such as a
        // link. An unrelated existing file chosen in Save As fails both tests and is not compared.
        bool sameFile = now && now->device == m_fontFileStamp->device && now->inode == m_fontFileStamp->inode;
        if (now && (ownName || sameFile))
            unchanged = *now == *m_fontFileStamp;
    }
    if (!unchanged)
        m_host.ShowMessage(FormatString(kChangedOnDiskMessage, {m_strFontPath}), MessageIcon::Stop,
                           MessageButtons::Ok);
    return unchanged;
}

void CKalmioDoc::StoreFont(CArchive &archive)
{
    CByteFile &target = archive.GetFile();
    std::string source = m_strFontPath;
    // An empty path means a font never saved, so the template serves as the base image to edit.
    if (source.empty()) {
        m_bTrueType = true;
        source = GetTemplateFilePath(m_nFontKind, m_bFixedPitch, false);
    }
    try {
        std::unique_ptr<CByteFile> opened;
        // An existing font is read through the file still held open. It is opened by name only
        // when none is held.
        CByteFile *file = m_strFontPath.empty() ? nullptr : m_pFontFile.get();
        if (!file) {
            opened = FileLayer().OpenForReading(source);
            file = opened.get();
        }
        if (!m_strFontPath.empty() && !CheckFontFileUnchanged(*file, target.GetFilePath()))
            throw CUserAbort{};
        // A failure in the image is a failure to write the target: its errors name it.
        m_pSaveBuffer = std::make_unique<CMemFile>(ReadFileContents(*file), target.GetFilePath());
    } catch (const CFileException &e) {
        ReportFileOpenError(m_host, e);
        throw CUserAbort{};
    }
    // WriteFont and the title work with the new path. OnSaveDocument puts the old one back if
    // anything after this fails.
    m_strFontPath = std::filesystem::absolute(target.GetFilePath()).lexically_normal().string();

    if (!WriteFont(*m_pSaveBuffer))
        throw CUserAbort{};
    m_bImageWritten = true;
    if (m_host.IsGaijiMode())
        m_host.RepaintCodeBars();

    // The target receives the finished image in one go, so a failure while building the image
    // writes nothing to it from here.
    WriteFileContents(target, m_pSaveBuffer->GetBytes());
    UpdateTitle();
}

// ---- Active record ----------------------------------------------------------------------

const CGlyphEditState *CKalmioDoc::GetActiveRecord() const
{
    std::optional<int> index = m_host.GetActiveRecordIndex();
    // The host may report no record or an index outside the array; both give null.
    if (!index || *index < 0 || size_t(*index) >= m_aEditRecord.size())
        return nullptr;
    return &m_aEditRecord[size_t(*index)];
}

CGlyphEditState *CKalmioDoc::GetActiveRecord()
{
    // The const version makes the checks. Casting back is valid because this object is not const.
    return const_cast<CGlyphEditState *>(std::as_const(*this).GetActiveRecord());
}

uint16_t CKalmioDoc::GetCurrentCode() const
{
    // Needs an active record, as do the two getters after this one.
    return GetActiveRecord()->m_charData.m_wCode;
}

int CKalmioDoc::GetCurrentCodeKind() const
{
    return GetActiveRecord()->m_charData.m_nCodeKind;
}

bool CKalmioDoc::GetCurrentVertical() const
{
    return GetActiveRecord()->m_charData.m_bVertical;
}

int CKalmioDoc::GetOutlineState() const
{
    // The results are 3 for no active record, 0 for an empty outline, 1 when the final point ends
    // its contour and 2 while a contour is still open.
    const CGlyphEditState *record = GetActiveRecord();
    if (!record)
        return 3;
    const std::vector<COutlinePoint> &points = record->m_charData.m_aPoints;
    if (points.empty())
        return 0;
    return points.back().IsLast() ? 1 : 2;
}
