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

    int WaitCursorDepth() const { return m_nWaitCursor; }

private:
    CMainFrame &m_frame;
    int m_nWaitCursor = 0;
};
