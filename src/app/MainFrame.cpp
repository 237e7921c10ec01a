/*
 * Builds the main window around an MDI area and sends commands along one chain: the active child's
 * targets, then the frame, then the application. The menus are rebuilt when the kind of active
 * child changes and when a batch copy begins or ends. Work finished elsewhere arrives through
 * PostMessage and is handled later from the event loop. The constructor registers the commands,
 * but the bars exist only after Create, which must run before the window is shown or restored.
 * Closing is first checked against a running trace, macro or copy; then the layout is stored and
 * the documents are asked to save.
 */
#include "app/MainFrame.h"
#include "app/gaiji/CreateGaiji.h"
#include "app/batch/BatchCopyCommand.h"
#include "platform/EudcLinks.h"

#include "app/CommandIcons.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/CommandTable.h"
#include "app/DocTemplate.h"
#include "app/HelpService.h"
#include "app/InstanceBus.h"
#include "platform/Process.h"
#include "app/KalmioApp.h"
#include "app/MessageBox.h"
#include "app/Notices.h"
#include "app/PaletteToolBar.h"
#include "app/ProgressStatusBar.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/charinfo/CharInfoCommand.h"
#include "app/chartable/CharListCommand.h"
#include "app/macro/MacroCommands.h"
#include "app/options/EditOptionsCommand.h"
#include "app/toolbars/DrawToolBar.h"
#include "app/toolbars/ZoomToolBar.h"
#include "app/WindowHelpers.h"
#include "app/bitmap/ChildFrameBmp.h"
#include "bitmap/FontBitmapDoc.h"
#include "document/KalmioDoc.h"
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "views/RoutedChildFrame.h"
#include "platform/PathText.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

using namespace cmd;

namespace {

// Set when a close has been accepted and cleared when a frame is constructed. PumpWaitingMessages
// reads it to tell a long loop that the program is ending.
bool g_quitPosted = false;

// While a batch copy runs, every command but Exit is shut: the copy owns the documents
// and the files, and Exit becomes a request to stop.
class CBatchCopyGate : public CCommandTarget
{
public:
    // Answering true without doing anything uses the command up, so the targets behind the gate
    // never see it; false lets Exit travel on along the chain.
    bool ExecuteCommand(int id) override { return id != ID_APP_EXIT; }
    bool HasCommandHandler(int id) const override { return id != ID_APP_EXIT; }
    bool UpdateCommand(CCmdUI &ui) override
    {
        if (ui.m_nID == ID_APP_EXIT)
            return false;
        ui.Enable(false);
        return true;
    }
};

const QString kSettings = QStringLiteral("Settings");
const QString kFrameWindow = QStringLiteral("FrameWindow");
const QString kToolBarValue = QStringLiteral("Tool Bar");
// The framework's profile of the bars' docking state.
const QString kBarStateSection = QStringLiteral("Tool");

// The program that stands in for the character map, when one is installed.
QString CharacterMapProgram()
{
    // The first program found in this order is taken; the empty result disables the menu command.
    for (const char *name : {"gucharmap", "gnome-characters", "kcharselect"})
        if (QString path = QStandardPaths::findExecutable(QLatin1String(name)); !path.isEmpty())
            return path;
    return {};
}

} // namespace

CMainFrame::CMainFrame(CKalmioApp *app)
    : m_pApp(app),
      m_pRouter(new CCommandRouter(this, [this] { return CommandChain(); })),
      m_pMdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Kalmio"));
    setWindowIcon(ProgramIcon());
    setObjectName(QStringLiteral("KalmioMainFrame"));
    g_quitPosted = false;
    RegisterCommands();
}

CMainFrame::~CMainFrame()
{
    // The children go after this object's own part is gone: no more menu switching.
    disconnect(m_pMdiArea, nullptr, this, nullptr);
    delete m_pCharListWnd;
}

// Built anew whenever the router asks, so a command goes to the window that is active at that
// moment. With a font window active during a batch copy the order is gate, the window's targets,
// frame, application.
std::vector<CCommandTarget *> CMainFrame::CommandChain()
{
    // Static because the returned chain keeps its address after this function has ended; the gate
    // has no state, so one object serves all calls.
    static CBatchCopyGate gate;
    std::vector<CCommandTarget *> chain;
    if (QMdiSubWindow *child = m_pMdiArea->activeSubWindow())
        if (auto *routed = dynamic_cast<CRoutedChildFrame *>(child->widget()))
            chain = routed->RoutingTargets();
    // The gate comes first, also before a window that opened during the copy (a font
    // file dropped onto the frame).
    if (m_bBatchCopying)
        chain.insert(chain.begin(), &gate);
    chain.push_back(this);
    chain.push_back(m_pApp);
    return chain;
}

QToolBar *CMainFrame::MakeToolBar(const QString &name, const char *title, std::span<const int> buttons,
                                  QToolBar *bar)
{
    if (!bar)
        bar = new QToolBar(QString::fromUtf8(title), this);
    // QMainWindow's saveState and restoreState recognise a bar by its object name. A changed name
    // would lose the bar's saved position.
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    m_pRouter->FillToolBar(bar, buttons);
    return bar;
}

CPaletteToolBar *CMainFrame::MakePalette(std::span<const int> buttons)
{
    auto *palette = new CPaletteToolBar(this);
    QList<QAction *> actions;
    for (int id : buttons)
        actions.append(m_pRouter->Action(id));
    palette->SetActions(actions);
    palette->SetColumns(4);
    return palette;
}

bool CMainFrame::Create()
{
    setCentralWidget(m_pMdiArea);
    m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        ShowMenuOfActiveChild();
        if (auto *frame = window ? dynamic_cast<CChildFrame *>(window->widget()) : nullptr)
            frame->OnMDIActivate();
    });

    m_wndToolBar = MakeToolBar(QStringLiteral("StandardBar"), "標準", StandardToolbarButtons());
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    m_wndStatusBar = new CProgressStatusBar(this);
    setStatusBar(m_wndStatusBar);

    // The zoom bar gets functions instead of views, so each use looks up the window anew. The
    // first only looks; the second may activate another window, because FindFontEditView brings
    // the one it finds to the front.
    auto *zoomBar = new CZoomToolBar(QString::fromUtf8("表示"), {[this] { return ActiveOutlineView(); }, [this] {
        return qobject_cast<CKalmioView *>(FindFontEditView());
    }}, this);
    m_wndViewBar = MakeToolBar(QStringLiteral("ViewBar"), "表示", ViewToolbarButtons(), zoomBar);
    zoomBar->PlaceZoomCombo();
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_wndViewBar);
    m_wndDrawBar = MakeToolBar(QStringLiteral("DrawBar"), "描画", DrawToolbarButtons(),
                               new CDrawToolBar(QString::fromUtf8("描画"), [this](int id, QPoint at) {
                                   OpenShapePalette(id, at.x(), at.y());
                               }, this));
    addToolBar(Qt::LeftToolBarArea, m_wndDrawBar);
    m_wndRetouchBar = MakeToolBar(QStringLiteral("RetouchBar"), "修整", RetouchToolbarButtons());
    addToolBar(Qt::LeftToolBarArea, m_wndRetouchBar);

    m_wndRectPalette = MakePalette(RectanglePaletteButtons());
    m_wndEllipsePalette = MakePalette(EllipsePaletteButtons());

    // The clipboard formats are MIME types in this program; the ids only tell that
    // they are registered.
    m_cfOutline = 1;
    m_cfRichText = 2;

    // Both restores need the four bars made, named and added: the first replaces the buttons of
    // the standard bar, the second places bars by name. Without saved values the layout built
    // above stays.
    RestoreToolbarButtons();
    QByteArray barState;
    if (m_pApp->GetRegBinary(kBarStateSection, QStringLiteral("BarState"), barState))
        restoreState(barState);

    // This comes after restoreState, so the palettes start hidden whatever the saved state
    // brought.
    ShowPaletteAt(m_wndRectPalette, false, 0, 0);
    ShowPaletteAt(m_wndEllipsePalette, false, 0, 0);

    m_pRouter->BuildMenuBar(menuBar(), MainMenuBar());
    // The address of the menu table stands for its identity. ShowMenuOfActiveChild compares it to
    // skip needless rebuilds, so each table has to keep one fixed address.
    m_pShownMenuBar = MainMenuBar().data();
    AppendUserToolItems();
    m_pRouter->EnableIdleUpdates();
    // The title's mark of unsaved changes follows the font document, as the toolbar
    // buttons follow their commands.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // The signal comes each time the event loop is about to wait, which is often;
            // comparing first means the title is touched only when the state has changed.
            const bool modified = m_pFontDoc && m_pFontDoc->IsModified();
            if (modified != isWindowModified())
                setWindowModified(modified);
        });
    return true;
}

void CMainFrame::ShowMenuOfActiveChild()
{
    // A font document window brings the document's menus and a bitmap import window its
    // own; the main window's menus stand while no child window is active.
    QMdiSubWindow *child = m_pMdiArea->activeSubWindow();
    const std::span<const MenuDef> menus = !child ? MainMenuBar()
                                           : qobject_cast<CChildFrameBmp *>(child->widget()) ? BitmapDocumentMenuBar()
                                                                                              : FontDocumentMenuBar();
    // Moving between two font windows asks for the same table and rebuilds nothing. During a copy
    // the copying menu stays, and SetBatchCopying catches up when the copy ends.
    if (m_bBatchCopying || menus.data() == m_pShownMenuBar)
        return;
    m_pShownMenuBar = menus.data();
    m_pRouter->BuildMenuBar(menuBar(), menus);
    // The rebuild replaced the menus, so the tool items and the window list have to be added to
    // the new ones.
    AppendUserToolItems();
    AttachWindowList();
}

void CMainFrame::SetBatchCopying(bool copying)
{
    // A second call with true would record the toolbar, by then hidden, as hidden by the user, and
    // the end of the copy would not bring it back.
    if (copying == m_bBatchCopying)
        return;
    m_bBatchCopying = copying;
    if (copying)
    {
        m_bToolBarHiddenForCopy = m_wndToolBar->isVisible();
        m_wndToolBar->hide();
        m_pRouter->BuildMenuBar(menuBar(), BatchCopyingMenuBar());
    }
    else
    {
        if (m_bToolBarHiddenForCopy)
            m_wndToolBar->show();
        m_bToolBarHiddenForCopy = false;
        // Forgets the table shown before the copy. If it were kept and the same kind of window is
        // active, ShowMenuOfActiveChild would see no change and leave the copying menu standing.
        m_pShownMenuBar = nullptr;
        ShowMenuOfActiveChild();
    }
    m_pRouter->UpdateToolBars();
}

void CMainFrame::AttachWindowList()
{
    // The Window menu ends with the open windows, the active one checked.
    for (QAction *item : menuBar()->actions())
    {
        QMenu *menu = item->menu();
        if (!menu || menu->actions().isEmpty() || CCommandRouter::CommandId(menu->actions().first()) != ID_WINDOW_NEW)
            continue;
        // Counts the menu's own items once, before any window is listed; what lies beyond is
        // replaced at each opening. With 5 own items and 2 windows the separator is at index 5 and
        // the entries at 6 and 7, and the next opening removes 7, 6 and 5.
        const qsizetype fixed = menu->actions().size();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, fixed] {
            const QList<QAction *> items = menu->actions();
            for (qsizetype i = items.size() - 1; i >= fixed; --i)
            {
                menu->removeAction(items[i]);
                // Only actions that belong to the menu are deleted; one with another parent is
                // merely taken out.
                if (items[i]->parent() == menu)
                    delete items[i];
            }
            const QList<QMdiSubWindow *> windows = m_pMdiArea->subWindowList();
            if (!windows.isEmpty())
                menu->addSeparator();
            for (qsizetype i = 0; i < windows.size(); ++i)
            {
                QMdiSubWindow *window = windows[i];
                QAction *entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
                entry->setCheckable(true);
                entry->setChecked(window == m_pMdiArea->activeSubWindow());
                connect(entry, &QAction::triggered, this, [this, window] { m_pMdiArea->setActiveSubWindow(window); });
            }
        });
        return;
    }
}

void CMainFrame::AppendUserToolItems()
{
    if (m_pApp->m_aTools.empty())
        return;
    const QList<QAction *> menus = menuBar()->actions();
    // Searches from the right, so the last menu that begins with the customise command receives
    // the tools. If no menu does, nothing is added.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
    {
        QMenu *menu = (*it)->menu();
        if (!menu || menu->actions().isEmpty() ||
            CCommandRouter::CommandId(menu->actions().first()) != ID_CUSTOMIZE_TOOLBAR)
            continue;
        menu->addSeparator();
        for (const CToolInfo &tool : m_pApp->m_aTools)
        {
            QAction *action = m_pRouter->Action(tool.m_nCommandId);
            action->setText(tool.m_strName);
            menu->addAction(action);
        }
        return;
    }
}

QMenuBar *CMainFrame::FrameMenuBar() { return menuBar(); }

int CMainFrame::MenuCommandId(const QAction *item) const { return CCommandRouter::CommandId(item); }

QAction *CMainFrame::MenuCommandAction(const CMenuCommand &command)
{
    QAction *action = m_pRouter->Action(command.id);
    action->setText(command.name);
    return action;
}

std::vector<CMenuCommand> CMainFrame::FilterCommands() const
{
    std::vector<CMenuCommand> commands;
    for (const CFilterInfo &filter : m_pApp->m_aFilters)
        commands.push_back({filter.m_strName, filter.m_nCommandId});
    return commands;
}

std::vector<CMenuCommand> CMainFrame::ToolCommands() const
{
    std::vector<CMenuCommand> commands;
    for (const CToolInfo &tool : m_pApp->m_aTools)
        commands.push_back({tool.m_strName, tool.m_nCommandId});
    return commands;
}

void CMainFrame::RegisterCommands()
{
    // One pair of handlers serves four bars through a pointer to member, which is read when the
    // command runs. The bars don't exist yet at registration, and the update handler tests for
    // null because it may be asked before Create has made them.
    auto barToggle = [this](int id, QToolBar *CMainFrame::*bar) {
        OnCommand(
            id, [this, bar] { (this->*bar)->setVisible(!(this->*bar)->isVisible()); },
            [this, bar](CCmdUI &ui) { ui.SetCheck((this->*bar) && (this->*bar)->isVisible()); });
    };
    barToggle(ID_VIEW_TOOLBAR, &CMainFrame::m_wndToolBar);
    barToggle(ID_TOGGLE_VIEW_BAR, &CMainFrame::m_wndViewBar);
    barToggle(ID_TOGGLE_DRAW_BAR, &CMainFrame::m_wndDrawBar);
    barToggle(ID_TOGGLE_RETOUCH_BAR, &CMainFrame::m_wndRetouchBar);
    OnCommand(
        ID_VIEW_STATUS_BAR, [this] { m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible()); },
        [this](CCmdUI &ui) { ui.SetCheck(m_wndStatusBar && m_wndStatusBar->isVisible()); });

    RegisterCharListCommand(*this);
    RegisterMacroCommands(*this);
    OnCommand(ID_CUSTOMIZE_TOOLBAR, [this] { OnCustomizeToolbar(); });
    OnCommand(ID_FONTS_FOLDER, [this] { OnFontsFolder(); });
    OnCommand(ID_CREATE_GAIJI, [this] { OnCreateGaiji(); });
    OnCommand(ID_BATCH_COPY, [this] { OnBatchCopy(*this, *m_pApp); });
    // The program is looked for at each update, so the command becomes available once one is
    // installed.
    OnCommand(ID_CHARACTER_MAP, [this] { OnCharacterMap(); },
              [](CCmdUI &ui) { ui.Enable(!CharacterMapProgram().isEmpty()); });
    OnCommand(ID_IMPORT_BITMAP, [this] { OnImportBitmap(); }, [this](CCmdUI &ui) {
        CDocTemplate *bitmap = m_pApp->FindTemplate(QStringLiteral("Kalmio BmpDocument"));
        ui.Enable(bitmap && bitmap->CanOpen());
    });

    auto hasChildren = [this](CCmdUI &ui) { ui.Enable(!m_pMdiArea->subWindowList().isEmpty()); };
    OnCommand(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); }, hasChildren);
    // QMdiArea has a single tiling layout, which serves both this command and the arrange command
    // below.
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); }, hasChildren);
    OnCommand(ID_WINDOW_ARRANGE, [this] { m_pMdiArea->tileSubWindows(); }, hasChildren);
    OnCommand(ID_WINDOW_NEW, [this] { OpenNewWindow(); },
              [this](CCmdUI &ui) { ui.Enable(m_pMdiArea->activeSubWindow() != nullptr); });

    OnCommand(ID_HELP_FINDER, [this] { ShowHelpContents(); });
    OnCommand(ID_HELP, [this] { ShowHelpContents(); });
    OnCommand(ID_DEFAULT_HELP, [this] { ShowHelpContents(); });
    OnCommand(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });

    // Handlers are given to the tools listed at this moment, so the list must be loaded before the
    // frame is constructed. The index is captured instead of the entry, and RunUserTool checks it
    // against the list as it then stands.
    for (size_t i = 0; i < m_pApp->m_aTools.size(); ++i)
        OnCommand(m_pApp->m_aTools[i].m_nCommandId, [this, i] { RunUserTool(int(i)); });
}

bool CMainFrame::SendCommand(int id)
{
    return m_pRouter->Execute(id);
}

void CMainFrame::PostCommand(int id)
{
    // Queued, so the command runs after the caller has returned to the event loop, for example
    // when the caller is a window that the command may close. If the frame is destroyed first, Qt
    // drops the call.
    QMetaObject::invokeMethod(this, [this, id] { SendCommand(id); }, Qt::QueuedConnection);
}

void CMainFrame::PostMessage(FrameMessage message, int wParam)
{
    // All messages are queued, so the sender finishes its own work before a handler changes the
    // document or opens a dialog. Only WM_GLYPH_OPENED hands its wParam on.
    switch (message)
    {
    case WM_CANCEL_BATCH_COPY:
        QMetaObject::invokeMethod(this, &CMainFrame::OnCancelBatchCopy, Qt::QueuedConnection);
        break;
    case WM_BITMAP_IMPORT_DONE:
        QMetaObject::invokeMethod(this, &CMainFrame::OnBitmapImportDone, Qt::QueuedConnection);
        break;
    case WM_GLYPH_OPENED:
        QMetaObject::invokeMethod(this, [this, wParam] { OnRefreshFontViews(wParam); }, Qt::QueuedConnection);
        break;
    case WM_CHARINFO_APPLY:
        QMetaObject::invokeMethod(this, &CMainFrame::OnCharInfoApplied, Qt::QueuedConnection);
        break;
    case WM_OPTIONS_APPLY:
        QMetaObject::invokeMethod(this, &CMainFrame::OnEditOptionsApplied, Qt::QueuedConnection);
        break;
    }
}

// The request is 0 while none is made; this sets 1, closing the window sets 2 and the end of the
// session sets 3. A cancel that arrives after either of those leaves it as it is.
void CMainFrame::OnCancelBatchCopy()
{
    // A cancel never takes back a request to quit once the copy has stopped.
    if (m_nCopyStopRequest == 0)
        m_nCopyStopRequest = 1;
}

void CMainFrame::OnBitmapImportDone()
{
    // Exactly 10000 points still pass without a notice. The dialog runs an event loop of its own,
    // so the edit view is looked up only after it has closed.
    if (m_aImportPoints.size() > 10000 && !m_bPointNoticeOff)
    {
        CPointCountNoticeDlg notice(this);
        notice.exec();
        m_bPointNoticeOff = notice.m_bNoShowAgain;
    }
    // The lookup also activates the window it finds, so a font window comes to the front even if
    // another kind of window was active. Without one the traced outline is not added.
    if (FindFontEditView() && m_pFontDoc)
        m_pFontDoc->AddTracedOutline();
}

void CMainFrame::OnRefreshFontViews(int wParam)
{
    // A character opened into the active window shows there; the table follows its points.
    if (QMdiSubWindow *child = m_pMdiArea->activeSubWindow())
        if (auto *frame = dynamic_cast<CChildFrame *>(child->widget()))
        {
            // With 1 the view moves to the document's current record before repainting; any other
            // value only refreshes the point table and repaints what is shown.
            if (wParam == 1 && m_pFontDoc)
                frame->EditView()->SetViewGlyph(m_pFontDoc->m_nCurRecord);
            frame->PointTable()->UpdateScrollBar();
            frame->EditView()->InvalidateAll();
        }
    // Outside the test for a child window, since the character list is refreshed even when no font
    // window is active.
    if (m_pCharListWnd)
        m_pCharListWnd->update();
}

void CMainFrame::OnCharInfoApplied()
{
    if (m_pFontDoc)
        ApplyCharInfoToActiveCharacter(*m_pFontDoc, *this);
}

void CMainFrame::OnEditOptionsApplied()
{
    // The document applies the options first, as the argument is evaluated before the call, and
    // its result goes to the repaint.
    if (m_pFontDoc)
        RepaintAfterEditOptions(*m_pMdiArea, m_pFontDoc->ApplyEditOptions());
}

void CMainFrame::ShowStatusProgress(int mode, int position, const QString *text)
{
    m_wndStatusBar->ShowStatusProgress(mode, position, text);
}

bool CMainFrame::PumpWaitingMessages()
{
    // Gives a long loop the chance to handle waiting events, a close of the main window included.
    // On false the caller has to stop its work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (g_quitPosted)
        return false;
    // The application and its frame are fetched anew because the events just handled may have
    // changed them. This kind of processing doesn't wait, so the loop's idle signal can't be
    // relied on to refresh the toolbars.
    if (CKalmioApp *app = CKalmioApp::Instance(); app && app->MainFrame())
        app->MainFrame()->Router()->UpdateToolBars();
    return true;
}

CKalmioView *CMainFrame::ActiveOutlineView() const
{
    // The current window, also while another program is active.
    QMdiSubWindow *child = m_pMdiArea->currentSubWindow();
    // A window of another kind gives null, as does an empty area. Unlike FindFontEditView, this
    // never changes which window is active.
    auto *frame = child ? dynamic_cast<CChildFrame *>(child->widget()) : nullptr;
    return frame ? frame->EditView() : nullptr;
}

QWidget *CMainFrame::FindFontEditView()
{
    const QList<QMdiSubWindow *> children = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    QMdiSubWindow *active = m_pMdiArea->activeSubWindow();
    // Without an active window the answer is null even if windows are open. The test also keeps
    // the index below from being looked up for a null window.
    if (!active)
        return nullptr;
    const qsizetype start = children.indexOf(active);
    for (qsizetype i = 0; i < children.size(); ++i)
    {
        // Starts at the active window and wraps around: of four windows with the active one at
        // index 3, the order is 3, 0, 1, 2. An active window that has an edit view is therefore
        // preferred to all others.
        QMdiSubWindow *child = children[(start + i) % children.size()];
        if (auto *routed = dynamic_cast<CRoutedChildFrame *>(child->widget()))
            if (QWidget *view = routed->GetEditView())
            {
                m_pMdiArea->setActiveSubWindow(child);
                return view;
            }
    }
    return nullptr;
}

void CMainFrame::OpenNewWindow()
{
    // The application is asked only while a window is active; both refusals end in the same
    // message.
    if (!m_pMdiArea->activeSubWindow() || !m_pApp->OpenWindowOnCurrentCharacter())
        KalmioMessageBox(QString::fromUtf8("ｺﾏﾝﾄﾞの実行に失敗しました。"), MB_OK | MB_ICONEXCLAMATION, this);
}

void CMainFrame::OpenBitmapFile(const QString &path)
{
    CDocTemplate *bitmap = m_pApp->FindTemplate(QStringLiteral("Kalmio BmpDocument"));
    // If no template has that name, the last one in the list is tried.
    if (!bitmap && !m_pApp->Templates().empty())
        bitmap = m_pApp->Templates().back().get();
    if (bitmap)
        bitmap->OpenDocumentFile(path);
}

BitmapImportEnd CMainFrame::ImportBitmapFile(const QString &path)
{
    // After the call a non-null pointer is taken as success, so one left from an earlier import
    // must not remain.
    m_pBitmapDoc = nullptr;
    OpenBitmapFile(path);
    if (!m_pBitmapDoc)
        return BitmapImportEnd::NotOpened;
    return m_pBitmapDoc->TraceAndEndImport();
}

void CMainFrame::OnImportBitmap()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟの取り込み"), DialogFolder(),
        QString::fromUtf8("ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp *.BMP);;すべてのﾌｧｲﾙ (*)"));
    if (!path.isEmpty())
        OpenBitmapFile(path);
}

void CMainFrame::ShowPaletteAt(CPaletteToolBar *palette, bool show, int x, int y)
{
    if (!palette)
        return;
    // Hidden first even when it is about to be shown, so that an open palette is laid out and
    // moved out of sight.
    palette->hide();
    if (!show)
        return;
    palette->SetColumns(4);
    palette->move(x, y);
    palette->show();
    palette->raise();
}

void CMainFrame::OpenShapePalette(int id, int x, int y)
{
    if (id == ID_TOOL_RECTANGLE)
        ShowPaletteAt(m_wndRectPalette, true, x, y);
    else if (id == ID_TOOL_ELLIPSE)
        ShowPaletteAt(m_wndEllipsePalette, true, x, y);
    // Runs for every id, so the tool is chosen even if the user picks nothing from the palette,
    // and an id without a palette is simply executed.
    SendCommand(id);
}

void CMainFrame::OnCreateGaiji()
{
    CEudcLinks links;
    CreateGaiji(*this, links);
}

int CMainFrame::OpenEUDC(const QString &face)
{
    // Without the leading colons the name would find this member, which takes other arguments, and
    // the call would not compile.
    return ::OpenEUDC(*this, CEudcLinks(), face);
}

void CMainFrame::OnFontsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    // The user's font folder need not exist yet, so it is made first. Each step runs only if the
    // one before it succeeded, and all failures share one message.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowErrorBox(QString::fromUtf8("実行に失敗しました。"));
}

void CMainFrame::OnCharacterMap()
{
    const QString program = CharacterMapProgram();
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

void CMainFrame::ShowHelpContents()
{
    CHelpService::Instance().ShowContents(this);
}

void CMainFrame::RunUserTool(int index)
{
    if (index < 0 || size_t(index) >= m_pApp->m_aTools.size())
        return;
    const CToolInfo &tool = m_pApp->m_aTools[size_t(index)];
    // Quotes keep words together: "my tool" -a b gives three parts, of which the first is the
    // program and the rest are its arguments.
    QStringList arguments = QProcess::splitCommand(tool.m_strCommandLine);
    // A blank command line ends here without a message; taking the first part of an empty list is
    // not allowed.
    if (arguments.isEmpty())
        return;
    // Started by absolute path only: never whatever lies in the working folder.
    const std::filesystem::path program = FindProgram(arguments.takeFirst().toStdString());
    // Each H in the flags, in either case, adds the main window's handle as a decimal number after
    // the tool's own arguments. Other letters have no effect here.
    for (QChar flag : tool.m_strFlags)
        if (flag == u'H' || flag == u'h')
            arguments.append(QString::number(static_cast<long long>(winId())));
    if (program.empty() || !QProcess::startDetached(QString::fromStdString(program.string()), arguments))
        ShowErrorBox(QString::fromUtf8("実行に失敗しました。"));
}

// Window placement

bool CMainFrame::LoadWindowPos(WindowPlacement &placement)
{
    QString text;
    if (!m_pApp->GetRegString(kFrameWindow, QStringLiteral("WindowPos"), text))
        return false;
    const auto parsed = WindowPlacement::Parse(text);
    if (!parsed)
        return false;
    // Written only after the text was found and parsed, so on false the caller's values are
    // untouched.
    placement = *parsed;
    return true;
}

void CMainFrame::SaveWindowPos(const WindowPlacement &placement)
{
    m_pApp->SetRegString(kFrameWindow, QStringLiteral("WindowPos"), placement.Format());
}

void CMainFrame::RestoreWindowPlacement(uint32_t showCmd)
{
    WindowPlacement placement;
    const bool saved = LoadWindowPos(placement);
    const QRect rect = placement.NormalRect();
    const bool usable = saved && rect.width() > 0 && rect.height() > 0;
    // The window is made at the saved size in any case; the saved place is taken only
    // by the first instance, or when the window was left maximised.
    resize(usable ? rect.size() : QSize(1024, 768));
    // A start that asks for a particular state, such as minimised, gets it; the saved position and
    // the saved maximised state count only for a normal or default show.
    if (usable && (showCmd == WindowPlacement::SW_SHOWNORMAL || showCmd == WindowPlacement::SW_SHOWDEFAULT))
    {
        const bool maximised = placement.showCmd == WindowPlacement::SW_SHOWMAXIMIZED;
        const bool alone = !m_pApp->InstanceBus() || !m_pApp->InstanceBus()->AnotherInstanceExists();
        // For a maximised window this is set before it is shown, so it has a size and place to
        // return to when the user restores it.
        if (maximised || alone)
            setGeometry(rect);
        if (maximised)
            showCmd = WindowPlacement::SW_SHOWMAXIMIZED;
    }
    if (showCmd == WindowPlacement::SW_SHOWMAXIMIZED)
        showMaximized();
    else if (showCmd == WindowPlacement::SW_SHOWMINIMIZED)
        showMinimized();
    else
        show();
}

// Toolbar state

QList<int> CMainFrame::ToolbarButtons() const
{
    // A separator is listed as 0, which SetToolbarButtons turns back into a separator, so a list
    // read here can be put back unchanged.
    QList<int> ids;
    for (QAction *action : m_wndToolBar->actions())
        ids.append(action->isSeparator() ? 0 : CCommandRouter::CommandId(action));
    return ids;
}

void CMainFrame::SetToolbarButtons(const QList<int> &ids)
{
    m_wndToolBar->clear();
    for (int id : ids)
    {
        if (id == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(m_pRouter->Action(id));
    }
}

void CMainFrame::SaveToolbarButtons()
{
    QStringList ids;
    for (int id : ToolbarButtons())
        ids.append(QString::number(id));
    // Stored as text in bar order: button 5, a separator and button 7 become "5 0 7", which
    // RestoreToolbarButtons splits at the spaces.
    m_pApp->SetRegBinary(kSettings, kToolBarValue, ids.join(u' ').toLatin1());
}

bool CMainFrame::RestoreToolbarButtons()
{
    QByteArray bytes;
    if (!m_pApp->GetRegBinary(kSettings, kToolBarValue, bytes))
        return false;
    const QString text = QString::fromLatin1(bytes);
    QList<int> ids;
    for (const QString &field : text.split(u' ', Qt::SkipEmptyParts))
    {
        bool ok = false;
        const int id = field.toInt(&ok);
        // Only buttons of the customise table (or separators) come back.
        bool known = id == 0;
        for (int i = 0; i < kCustomizeButtonCount && !known; ++i)
            known = CustomizeButtonCommand(i) == id;
        // One bad entry rejects the whole list and leaves the bar as it was, since nothing is set
        // before the loop ends. The ok test matters because text that is no number converts to 0
        // and would pass for a separator.
        if (!ok || !known)
            return false;
        ids.append(id);
    }
    // An empty list is turned down as well, so the bar keeps the buttons it has.
    if (ids.isEmpty())
        return false;
    SetToolbarButtons(ids);
    return true;
}

void CMainFrame::OnCustomizeToolbar()
{
    SaveToolbarButtons(); // the state that Reset goes back to
    CToolbarCustomizeDlg dlg(this);
    dlg.exec();
}

// Closing

bool CMainFrame::IsClosingRefused()
{
    // A trace pumps messages from inside its loop; it ends first (or is cancelled).
    if (m_bTracing)
        return true;
    // The macro and the copy are told apart by their answer: a macro can only be waited for, while
    // a copy can be asked to stop.
    if (m_bMacroRunning)
    {
        KalmioMessageBox(QString::fromUtf8("マクロを実行中です。終了するまでお待ちください。"), MB_OK, this);
        return true;
    }
    if (m_bBatchCopying)
    {
        // Anything but No leaves the request to stop. The close is refused either way, because the
        // copy has to notice the request and end first.
        if (KalmioMessageBox(QString::fromUtf8("一括コピーを中止しますか？"), MB_YESNO | MB_ICONQUESTION, this) != IDNO)
            m_nCopyStopRequest = 2;
        return true;
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (IsClosingRefused())
    {
        event->ignore();
        return;
    }
    // The layout is stored before the documents are asked, so it is kept even if one of them stops
    // the close.
    WindowPlacement placement;
    placement.flags = isMaximized() ? WindowPlacement::WPF_RESTORETOMAXIMIZED : 0;
    placement.showCmd = isMaximized()   ? WindowPlacement::SW_SHOWMAXIMIZED
                        : isMinimized() ? WindowPlacement::SW_SHOWMINIMIZED
                                        : WindowPlacement::SW_SHOWNORMAL;
    // A maximised or minimised window stores the rectangle it would return to; its present
    // geometry would make the restored window as large as the screen, or useless.
    placement.SetNormalRect(isMaximized() || isMinimized() ? normalGeometry() : geometry());
    SaveWindowPos(placement);
    SaveToolbarButtons();
    m_pApp->SetRegBinary(kBarStateSection, QStringLiteral("BarState"), saveState());
    // The first refusal keeps the window open and later templates are not asked; what earlier ones
    // saved stays saved.
    for (const auto &docTemplate : m_pApp->Templates())
        if (!docTemplate->SaveAllModified())
        {
            event->ignore();
            return;
        }
    m_wndRectPalette->hide();
    m_wndEllipsePalette->hide();
    event->accept();
    // quit ends the event loop but not a long loop that is pumping messages; that one learns of
    // the end from this flag.
    g_quitPosted = true;
    QCoreApplication::quit();
}

bool CMainFrame::OnQueryEndSession()
{
    // True lets the session end. A refusal to save settles the matter before the copy or the trace
    // is looked at.
    for (const auto &docTemplate : m_pApp->Templates())
        if (!docTemplate->SaveAllModified())
            return false;
    if (m_bBatchCopying)
    {
        if (KalmioMessageBox(QString::fromUtf8("一括コピーを中止しますか？"), MB_YESNO | MB_ICONQUESTION, this) == IDYES)
            m_nCopyStopRequest = 3;
        // Refused even after Yes, since the copy is still running; the request noted above is for
        // the copy to act on.
        return false;
    }
    // A running trace refuses without asking the user anything.
    return !m_bTracing;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // A font opened during a batch copy would be a document the copy's gate never meant to
    // have; the pointer shows that nothing can be dropped.
    if (event->mimeData()->hasUrls() && !m_bBatchCopying)
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    // A drag that entered before the copy began may still end here.
    if (m_bBatchCopying)
    {
        event->ignore();
        return;
    }
    // One drop may carry several files, handed over in the order of the list; addresses that are
    // not local files are passed over.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_pApp->OpenFontFile(LocalPathOfUrl(url));
    event->acceptProposedAction();
}
