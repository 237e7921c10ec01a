#pragma once

#include "document/DocumentHost.h"

class CMainFrame;

// The font document's host in the running program: message boxes and notices as modal
// dialogs over the main window, the status-bar progress, the wait cursor, the event pump,
// and the main frame's state and title.
class CShellDocumentHost : public IDocumentHost
{
public:
    explicit CShellDocumentHost(CMainFrame &frame) : m_frame(frame) {}
    ~CShellDocumentHost() override;

    // Set while another program's call runs: no message box waits for a click that
    // nobody may be there to give; the call reports its failure itself.
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }

    MessageAnswer ShowMessage(const std::string &text, MessageIcon icon, MessageButtons buttons) override;
    bool ShowNotice(NoticeKind kind, const std::string &detail) override;
    void ShowStatusProgress(ProgressMode mode, int position, const std::optional<std::string> &text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool PumpWaitingMessages() override;
    std::optional<int> ChooseCollectionMember(const std::vector<std::string> &memberNames) override;
    bool RunNewFontWizard(NewFontSettings &settings) override;
    bool IsGaijiMode() const override;
    bool IsEudcFileCreated() const override;
    CollectionOpenOption GetOpenOption() const override;
    void PostGlyphOpened(bool inActiveWindow) override;
    void SetMainWindowTitle(const std::string &title) override;
    void RefreshCharList() override;
    void RepaintCodeBars() override;

    bool HasActiveDocument() const override;
    CKalmioDoc *GetFontDoc() const override;
    void SetFontDoc(CKalmioDoc *doc) override;
    int ChangeFontDocCount(int delta) override;
    void SetGaijiMode(bool gaijiMode) override;
    void SetEudcFileCreated(bool created) override;
    bool IsBatchCopying() const override;
    std::string GetEudcLinkFace() const override;
    void CloseCharList() override;
    void OpenNewWindow() override;
    std::optional<int> GetActiveRecordIndex() const override;
    std::vector<int> GetOutlineViewRecords() const override;
    void ActivateOutlineView(size_t view) override;
    bool IsShiftCtrlAltDown() const override;
    void RefreshActiveOutline() override;
    IPointEditSite *GetActivePointEditSite() override;
    void RepaintAllOutlines() override;
    void ActivateMainWindow() override;
    void CloseDocument(CKalmioDoc &doc) override;
    bool IsMacroStopRequested() const override;
    CClipboardContents ReadClipboard() const override;
    std::vector<CFilterEntry> GetFilters() const override;
    BitmapImportEnd ImportBitmapFile(const std::string &path) override;
    bool IsAutomationCall() const override;
    int GetNewFileKind() const override;
    bool IsNewFileProportional() const override;
    std::string GetDefaultCopyright(bool japanese) const override;
    std::vector<COutlinePoint> GetImportPoints() const override;
    int GetImportWidth() const override;
    std::filesystem::path GetProgramFolder() const override;
    CSettingsStore *GetSettingsStore() const override;
    bool StartInstance(const std::vector<std::string> &arguments) override;
    std::vector<InstalledFontEntry> EnumInstalledFonts() const override;
    std::vector<EudcLinkEntry> ReadEudcLinks() const override;
    void EnableEUDC(bool enable) override;
    bool RemoveFontResource(const std::string &regName) override;
    bool AddFontResource(const std::string &regName) override;
    std::optional<std::string> AskSaveAsPath(const std::string &suggestedName) override;

    int WaitCursorDepth() const { return m_nWaitCursor; }

private:
    // No box and no dialog while an automation request or another program's call runs:
    // nobody may be there to close it, and the caller learns of the failure from the
    // request's own error.
    bool IsQuiet() const { return m_bQuiet || IsAutomationCall(); }

    CMainFrame &m_frame;
    int m_nWaitCursor = 0;
    bool m_bQuiet = false;
};
