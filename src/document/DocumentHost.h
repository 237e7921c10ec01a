#pragma once

#include "document/OutlinePoint.h"
#include "document/filter/FilterDiscovery.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CKalmioDoc;
class CSettingsStore;
class IPointEditSite;
struct CClipboardContents;

// What the font document asks of the application shell. The document reaches the user
// only through this interface, so that every operation runs in a test with a recording
// host and no display. Texts are UTF-8; the document converts its code page 932 strings
// before it hands them over. Every call is made on the user-interface thread.

enum class MessageIcon { None, Stop, Exclamation, Question, Information };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The status-bar progress protocol: start (with a text), position 0..100, end.
enum ProgressMode : int { PROGRESS_START = 0, PROGRESS_POSITION = 1, PROGRESS_END = -1 };

// Notices that offer "次回から表示しない"; the caller keeps the choice.
enum class NoticeKind {
    UnsupportedGlyph,   // the glyph carries instructions the editor cannot show
    CharListFace,       // the character list falls back to the standard gaiji face
    DataRange,          // a glyph leaves the configured point range (with a detail text)
    PointCount,         // a pasted outline has more than 10,000 points
};

// How an import of a picture into the active character ended.
enum class BitmapImportEnd {
    Imported,
    NotOpened,      // the picture could not be read
    Stopped,        // the trace was stopped (Cancel, the window closed, the program quitting)
    NoMemory,       // the picture is too large to trace
    NothingTraced,  // no contour came out of the picture
};

// Values of a new font, preset by the document and filled in by the new-font wizard.
// Name strings are code page 932 bytes, as the font stores them.
struct NewFontSettings {
    int fontKind = 0;       // FontKind
    int widthMode = 0;      // 0 proportional, 1 fixed pitch
    unsigned ascent = 880;
    unsigned descent = 144;
    std::string familyJ, familyE, copyrightJ, copyrightE, version;
};

// Which member of a collection an automation request opens: a member index, a member's
// full name (code page 932 bytes), or nothing usable (no request, or a value of another kind).
using CollectionOpenOption = std::variant<std::monostate, int, std::string>;

// An installed font file (paths UTF-8, names as the font list gives them).
struct InstalledFontEntry {
    std::string path;       // the font file
    std::string name;       // the name it is installed under
    std::string regName;    // the file name its font resource is registered with
};

// An EUDC link: the gaiji file that supplies a typeface's missing characters.
struct EudcLinkEntry {
    std::string face;       // UTF-8
    std::string path;
};

class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // A modal message box; returns the button chosen.
    virtual MessageAnswer ShowMessage(const std::string &text, MessageIcon icon = MessageIcon::None,
                                      MessageButtons buttons = MessageButtons::Ok) = 0;
    // A modal notice; true when the user set "do not show again" and pressed OK.
    virtual bool ShowNotice(NoticeKind kind, const std::string &detail = {}) = 0;

    // Status-bar progress; text, when given, goes into the first pane.
    virtual void ShowStatusProgress(ProgressMode mode, int position = 0,
                                    const std::optional<std::string> &text = std::nullopt) = 0;
    // Wait cursor, nested: shown from the first Begin to the matching End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Handles waiting events so the windows stay alive; false when the program is quitting.
    virtual bool PumpWaitingMessages() = 0;

    // The collection member dialog over the members' full names (code page 932, in member
    // order); the chosen row, or nullopt when cancelled.
    virtual std::optional<int> ChooseCollectionMember(const std::vector<std::string> &memberNames) = 0;
    // The new-font wizard, starting from settings; true (settings filled) when finished.
    virtual bool RunNewFontWizard(NewFontSettings &settings) = 0;

    // Main frame state the document reads.
    virtual bool IsGaijiMode() const = 0;
    virtual bool IsEudcFileCreated() const = 0;   // the gaiji file was created just now
    // The open option of the automation request being served (a quiet document's).
    virtual CollectionOpenOption GetOpenOption() const = 0;

    // Queued notice that a character was opened: shown in the active window when
    // inActiveWindow, else in a new window or after a font was read.
    virtual void PostGlyphOpened(bool inActiveWindow) = 0;
    virtual void SetMainWindowTitle(const std::string &title) = 0;
    // Repaints the character list window when it is open (its glyphs changed).
    virtual void RefreshCharList() = 0;
    // Repaints the code bar of every window of the font (a gaiji file's bar shows the
    // character itself).
    virtual void RepaintCodeBars() = 0;


    // ---- The one font document of the process (main frame state) ---------------------
    // Whether the main frame's active window shows a document.
    virtual bool HasActiveDocument() const = 0;
    // m_pFontDoc: the process's font document, nullptr when none.
    virtual CKalmioDoc *GetFontDoc() const = 0;
    virtual void SetFontDoc(CKalmioDoc *doc) = 0;
    // m_nFontDocCount changed by delta; returns the new count.
    virtual int ChangeFontDocCount(int delta) = 0;
    virtual void SetGaijiMode(bool gaijiMode) = 0;
    virtual void SetEudcFileCreated(bool created) = 0;
    virtual bool IsBatchCopying() const = 0;
    // m_strEudcLinkFace: the face whose gaiji file is being edited (UTF-8).
    virtual std::string GetEudcLinkFace() const = 0;
    // Closes the character list window when it is open.
    virtual void CloseCharList() = 0;
    // Opens one more character window on the font document.
    virtual void OpenNewWindow() = 0;
    // The edit record of the active character window's outline view; nullopt without one.
    virtual std::optional<int> GetActiveRecordIndex() const = 0;
    // The edit record of every outline view of the font document, in the order the views
    // were made.
    virtual std::vector<int> GetOutlineViewRecords() const = 0;
    // Brings the frame of an outline view (an index into GetOutlineViewRecords) to the
    // top and refreshes its caption and code bar.
    virtual void ActivateOutlineView(size_t view) = 0;
    // Shift, Ctrl and Alt are all held down at this moment.
    virtual bool IsShiftCtrlAltDown() const = 0;
    // After the active record's outline changed: recompute the selection box, repaint the
    // outline view without erasing and refresh the numeric point table.
    virtual void RefreshActiveOutline() = 0;
    // The point-edit site of the active character window; nullptr without one.
    virtual IPointEditSite *GetActivePointEditSite() = 0;
    // Repaints every outline view (the font's metric lines changed).
    virtual void RepaintAllOutlines() = 0;
    // Brings the main window to the foreground.
    virtual void ActivateMainWindow() = 0;
    // Closes doc, when it is the process's font document, with every window on it; the
    // framework's question comes first when it still has unsaved changes.
    virtual void CloseDocument(CKalmioDoc &doc) = 0;

    // ---- Automation -------------------------------------------------------------------
    // The user asked the running macro to stop (m_bMacroStop).
    virtual bool IsMacroStopRequested() const = 0;
    // What the system clipboard offers now.
    virtual CClipboardContents ReadClipboard() const = 0;
    // The glyph filters of the Filter menu, in menu order.
    virtual std::vector<CFilterEntry> GetFilters() const = 0;
    // Opens the picture at path, traces it and appends the outline to the active
    // character, showing no message box. Any end but Imported leaves the character as it was.
    virtual BitmapImportEnd ImportBitmapFile(const std::string &path) = 0;

    // ---- The application --------------------------------------------------------------
    // The automation request block: m_bAutomationCall, m_nNewFileKind, m_bNewFileProportional.
    virtual bool IsAutomationCall() const = 0;
    virtual int GetNewFileKind() const = 0;
    virtual bool IsNewFileProportional() const = 0;
    // m_strDefaultCopyrightJ / m_strDefaultCopyrightE (code page 932 bytes).
    virtual std::string GetDefaultCopyright(bool japanese) const = 0;
    // The traced outline and advance width handed over by the bitmap import.
    virtual std::vector<COutlinePoint> GetImportPoints() const = 0;
    virtual int GetImportWidth() const = 0;
    // The folder of the program (System/, Data/, "Kalmio.ini").
    virtual std::filesystem::path GetProgramFolder() const = 0;
    // The settings store; nullptr keeps every setting at its default.
    virtual CSettingsStore *GetSettingsStore() const = 0;
    // Starts a further instance of the program with these arguments, not waited for.
    virtual bool StartInstance(const std::vector<std::string> &arguments) = 0;
    // The installed fonts and the EUDC links.
    virtual std::vector<InstalledFontEntry> EnumInstalledFonts() const = 0;
    virtual std::vector<EudcLinkEntry> ReadEudcLinks() const = 0;
    // The font refresh around a save of an installed or linked file: EUDC off and on,
    // an installed font's resource removed and added again under its registered name
    // (each true when done, after which every program was told the fonts changed).
    virtual void EnableEUDC(bool enable) = 0;
    virtual bool RemoveFontResource(const std::string &regName) = 0;
    virtual bool AddFontResource(const std::string &regName) = 0;
    // The Save As dialog, starting from suggestedName; nullopt when cancelled.
    virtual std::optional<std::string> AskSaveAsPath(const std::string &suggestedName) = 0;
};

// Shows the wait cursor for the life of the object.
class CWaitCursor {
public:
    explicit CWaitCursor(IDocumentHost &host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~CWaitCursor() { m_host.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

private:
    IDocumentHost &m_host;
};
