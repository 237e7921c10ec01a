#pragma once

#include "app/DocTemplate.h"
#include "app/FilterInfo.h"
#include "app/KalmioCommandLineInfo.h"
#include "app/ToolInfo.h"
#include "platform/CommandTarget.h"
#include "platform/Settings.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class CAutomationServer;
class CInstanceBus;
class CFontDocumentViewSource;
class CKalmioDoc;
class CShellDocumentHost;
class CMainFrame;
class CRecentFileList;
class QSessionManager;

// The application object: starts and ends the program and owns what lives as long as
// it does (document templates, filter and user-tool lists, the instance bus, the main
// frame). One per process, made after the QApplication.
class CKalmioApp : public QObject, public CCommandTarget
{
    Q_OBJECT

public:
    explicit CKalmioApp(QObject *parent = nullptr);
    ~CKalmioApp() override;

    static CKalmioApp *Instance();

    // Start-up with the arguments after the program name; false ends the program.
    bool InitInstance(const QStringList &arguments);
    // Shut-down after the event loop; returns the exit code.
    int ExitInstance();
    // Start-up ended because every file of the command line is open in another instance,
    // which was brought to the front: nothing failed.
    bool HandedOver() const { return m_bHandedOver; }

    // The program folder (the executable's, unless a test set another).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString &folder);

    // The settings store, section "Settings" or "FrameWindow" and the framework's own
    // profile sections. A missing value leaves the caller's default and returns false.
    bool SetRegDword(const QString &section, const QString &name, uint32_t value);
    bool GetRegDword(const QString &section, const QString &name, uint32_t &value) const;
    bool SetRegString(const QString &section, const QString &name, const QString &text);
    bool GetRegString(const QString &section, const QString &name, QString &text) const;
    bool SetRegBinary(const QString &section, const QString &name, const QByteArray &bytes);
    bool GetRegBinary(const QString &section, const QString &name, QByteArray &bytes) const;
    CSettingsStore &Settings() { return m_settings; }

    // Commands of the application
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenInstalled();
    void CloseAllInstances();
    // Used by automation: opens a file through the font template.
    void OpenFontFile(const QString &path);
    // Used by automation: the gaiji file linked to face opened in gaiji mode; 0 being
    // opened, 1 the face has no link, 2 the face is empty (CMainFrame::OpenEUDC).
    int OpenEUDCFont(const QString &face);

    CDocTemplate *FindTemplate(const QString &regFileTypeName) const;
    const std::vector<std::unique_ptr<CDocTemplate>> &Templates() const { return m_templates; }
    CRecentFileList *RecentFiles() const { return m_pRecentFiles.get(); }
    CInstanceBus *InstanceBus() const { return m_pInstanceBus; }
    // A user can see and answer the program's questions: its windows are on a screen, not
    // on the offscreen platform of a program started for scripts.
    static bool CanAskUser();
    CMainFrame *MainFrame() const { return m_pMainWnd; }
    CKalmioDoc *FontDocument() const { return m_pFontDocument.get(); }
    // One more character window on the font document's current character; false without
    // a document.
    bool OpenWindowOnCurrentCharacter();
    // File Close for automation: closes document, when it is the font document, and every
    // window on it, after the question about unsaved changes.
    void CloseDocument(const CKalmioDoc &document);
    CShellDocumentHost *DocumentHost() const { return m_pDocumentHost.get(); }
    // The instance's automation (its application object for macros and the bus).
    CAutomationServer *Automation() const { return m_pAutomation.get(); }

    // Members the other parts of the program read
    CKalmioCommandLineInfo m_cmdInfo;
    CDocTemplate *m_pFontTemplate = nullptr;
    QString m_strDefaultCopyrightJ;
    QString m_strDefaultCopyrightE;
    // Linux is of the NT family for the parts that choose folders and templates by it.
    uint32_t m_dwPlatformId = 2;
    // The code page 932 codec never falls back to a best-fit character.
    uint32_t m_dwWideCharFlags = 0x400;
    std::vector<CFilterInfo> m_aFilters;
    std::vector<CToolInfo> m_aTools;
    bool m_bLogging = false;
    QString m_strLogPath;
    // The automation request block, set only around a call of the automation object.
    bool m_bAutomationCall = false;
    int16_t m_nNewFileKind = 0;
    bool m_bNewFileProportional = false;
    QVariant m_varOpenOption;

private:
    // Start-up's discovery (KalmioAppDiscovery.cpp): the glyph filters of the program's
    // Filter folder and the user tools of "tool.csv".
    void LoadFilters();
    void LoadUserTools();
    void StartLog(bool requested);
    void RegisterCommands();
    void OnQueryEndSession(QSessionManager &manager);
    bool OpenFontDocument(const QString &path);
    // Brings the window of the font file at path to the front, this instance's or another
    // running instance's; false when none has it open.
    bool ShowOpenFontFile(const QString &path);
    // The same for this instance alone.
    bool ShowsFontFile(const std::string &path);
    bool NewFontDocument();
    // Makes a document that was read or created the process's font document and shows
    // its current character.
    void AdoptFontDocument(std::unique_ptr<CKalmioDoc> document);
    // File Save, Save As, Close and the font-data check, on the document's link of the
    // command chain.
    void RegisterDocumentCommands(CKalmioDoc &document);
    // A character window on record of the font document; the document goes when its
    // last window is closed.
    void OpenCharacterWindow(int record);
    // Closing the last character window asks about unsaved changes; false keeps it open.
    bool CanCloseCharacterWindow() const;
    // File Close: asks about unsaved changes, then closes every window of the document.
    void OnFileClose();
    void CloseFontDocument();
    static bool StartInstance(const QStringList &arguments);

    CSettingsStore m_settings;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFiles;
    CInstanceBus *m_pInstanceBus = nullptr;
    CMainFrame *m_pMainWnd = nullptr;
    std::unique_ptr<CShellDocumentHost> m_pDocumentHost;
    std::unique_ptr<CKalmioDoc> m_pFontDocument; // a process holds at most one
    std::unique_ptr<CFontDocumentViewSource> m_pViewSource;
    std::unique_ptr<CAutomationServer> m_pAutomation;
    bool m_bHandedOver = false;
};
