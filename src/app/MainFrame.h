#pragma once

#include "app/WindowPlacement.h"
#include "document/OutlinePoint.h"
#include "platform/CommandTarget.h"
#include "views/FrameMenus.h"

#include <QMainWindow>

#include <span>

#include <vector>

class CCommandRouter;
struct MenuDef;
class CFontBitmapDoc;
enum class BitmapImportEnd;
class CKalmioApp;
class CKalmioDoc;
class CKalmioView;
class CPaletteToolBar;
class CProgressStatusBar;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// Private messages posted to the main window (queued calls; none carries a pointer).
enum FrameMessage : unsigned {
    WM_CANCEL_BATCH_COPY = 0x464,
    WM_BITMAP_IMPORT_DONE = 0x465,
    WM_GLYPH_OPENED = 0x467,
    WM_CHARINFO_APPLY = 0x46A,
    WM_OPTIONS_APPLY = 0x46B,
};

// The program's main window: MDI children, menus and toolbars, status bar with progress,
// and the state the other parts share through it.
class CMainFrame : public QMainWindow, public CCommandTarget, public IFrameMenus
{
    Q_OBJECT

public:
    explicit CMainFrame(CKalmioApp *app);
    ~CMainFrame() override;

    // Creates bars, menus and status bar and restores the toolbar state; false fails
    // the start-up.
    bool Create();

    // Services for the long operations
    void ShowStatusProgress(int mode, int position = 0, const QString *text = nullptr);
    // Works off the waiting events and the idle update; false once the program is
    // ending, so that loops stop.
    static bool PumpWaitingMessages();

    // Commands through the chain: Send runs at once, Post when the event loop comes back.
    bool SendCommand(int id);
    void PostCommand(int id);
    void PostMessage(FrameMessage message, int wParam = 0);
    CCommandRouter *Router() const { return m_pRouter; }
    std::vector<CCommandTarget *> CommandChain();

    QMdiArea *MdiArea() const { return m_pMdiArea; }
    // The outline view of a font document child, activating that child; null when none.
    QWidget *FindFontEditView();
    // The outline view of the active character window (its point table active or not);
    // null when the active window is none or not a character window.
    CKalmioView *ActiveOutlineView() const;
    void OpenNewWindow();
    void OpenBitmapFile(const QString &path);
    // The automation's import: opens the picture, traces it and accepts the result at
    // once. The outline reaches the active character when the event loop next runs (the
    // hand-off is queued, as the OK button's is). Any other end closes the picture's
    // window and hands nothing over.
    BitmapImportEnd ImportBitmapFile(const QString &path);
    void ShowPaletteAt(CPaletteToolBar *palette, bool show, int x, int y);
    void OpenShapePalette(int id, int x, int y);

    // Window placement in "FrameWindow" / "WindowPos"
    bool LoadWindowPos(WindowPlacement &placement);
    void SaveWindowPos(const WindowPlacement &placement);
    void RestoreWindowPlacement(uint32_t showCmd);

    // The standard toolbar's buttons in "Settings" / "Tool Bar", and the customise table
    void SaveToolbarButtons();
    bool RestoreToolbarButtons();
    QList<int> ToolbarButtons() const;
    void SetToolbarButtons(const QList<int> &ids);
    void OnCustomizeToolbar();

    bool OnQueryEndSession();

    // A batch copy begins or ends: while it runs the menu holds only Exit, the standard
    // toolbar is hidden and every other command is disabled.
    void SetBatchCopying(bool copying);

    // Create gaiji (32948), and the gaiji file linked to a face opened in gaiji mode
    // (0 being opened, 1 the face has no link, 2 no face).
    void OnCreateGaiji();
    int OpenEUDC(const QString &face);

    // The menus that a character window rebuilds when it becomes active.
    QMenuBar *FrameMenuBar() override;
    int MenuCommandId(const QAction *item) const override;
    QAction *MenuCommandAction(const CMenuCommand &command) override;
    std::vector<CMenuCommand> FilterCommands() const override;
    std::vector<CMenuCommand> ToolCommands() const override;
    void RunUserTool(int index);

    // Shared state
    unsigned m_cfOutline = 0;
    unsigned m_cfRichText = 0;
    std::vector<COutlinePoint> m_aImportPoints;
    int m_nImportWidth = 0;
    bool m_bTracing = false;
    bool m_bFileCopyInstance = false;
    bool m_bBatchCopying = false;
    bool m_bGaijiMode = false;
    bool m_bEudcFileCreated = false;
    QWidget *m_pCharListWnd = nullptr;
    int m_nFontDocCount = 0;
    CKalmioDoc *m_pFontDoc = nullptr;
    CFontBitmapDoc *m_pBitmapDoc = nullptr;
    QString m_strEudcLinkFace;
    QString m_strEudcViewFace;
    bool m_bMacroRunning = false;
    bool m_bMacroStop = false;
    CProgressStatusBar *m_wndStatusBar = nullptr;
    QToolBar *m_wndToolBar = nullptr;
    QToolBar *m_wndViewBar = nullptr;
    QToolBar *m_wndRetouchBar = nullptr;
    QToolBar *m_wndDrawBar = nullptr;
    CPaletteToolBar *m_wndRectPalette = nullptr;
    CPaletteToolBar *m_wndEllipsePalette = nullptr;
    int m_nCopyStopRequest = 0;
    bool m_bPointNoticeOff = false;
    bool m_bCopyAllCodes = true;
    bool m_bCopySameCode = true;
    int m_nCopyCodeKind = 1;
    QString m_strLastMacro;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void OnCancelBatchCopy();
    void OnBitmapImportDone();
    void OnRefreshFontViews(int wParam);
    void OnCharInfoApplied();
    void OnEditOptionsApplied();

private:
    // Fills bar (a plain toolbar when null) with the buttons.
    QToolBar *MakeToolBar(const QString &name, const char *title, std::span<const int> buttons,
                          QToolBar *bar = nullptr);
    CPaletteToolBar *MakePalette(std::span<const int> buttons);
    void RegisterCommands();
    void AppendUserToolItems();
    void AttachWindowList();
    void ShowMenuOfActiveChild();
    bool IsClosingRefused();
    void OnFontsFolder();
    void OnCharacterMap();
    void OnImportBitmap();
    void ShowHelpContents();

    CKalmioApp *m_pApp;
    CCommandRouter *m_pRouter;
    QMdiArea *m_pMdiArea;
    const MenuDef *m_pShownMenuBar = nullptr;   // the menu bar's resource, as last built
    bool m_bToolBarHiddenForCopy = false;
};
