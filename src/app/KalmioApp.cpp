/*
 * Runs the application from start to exit: it owns the settings access, document templates, main
 * frame, instance bus and the single font document. InitInstance builds these in a fixed order and
 * then carries out the command line; ExitInstance saves the recent files and leaves the bus.
 * Requests to open a file pass through OpenFontFile and the font template to OpenFontDocument,
 * which shows the file where it is already open, starts another process, or loads it here.
 * AdoptFontDocument then sets up commands, view source and first window; CloseFontDocument takes
 * the document down again.
 */
#include "app/KalmioApp.h"
#include "app/Translations.h"
#include "app/WindowHelpers.h"
#include "app/gaiji/CreateGaiji.h"

#include "app/AboutDlg.h"
#include "app/CommandIcons.h"
#include "app/print/ViewPrinting.h"
#include "app/CommandIds.h"
#include "app/MessageBox.h"
#include "app/DesktopIntegration.h"
#include "app/FilterCommands.h"
#include "app/FontWindowEditing.h"
#include "app/GlyphCsvCommands.h"
#include "app/FontDocumentViewSource.h"
#include "app/InstalledFontDlg.h"
#include "app/InstanceBus.h"
#include "app/MainFrame.h"
#include "app/charinfo/CharInfoCommand.h"
#include "app/options/EditOptionsCommand.h"
#include "app/fontinfo/FontInfoCommand.h"
#include "app/RecentFileList.h"
#include "app/ShellDocumentHost.h"
#include "app/navigation/NavigationCommands.h"
#include "document/ByteFile.h"
#include "document/ErrorBoxes.h"
#include "document/KalmioDoc.h"
#include "platform/Cp932.h"
#include "views/ChildFrame.h"
#include "views/CodeDisplay.h"
#include "views/KalmioView.h"
#include "app/WindowPlacement.h"
#include "app/bitmap/BitmapImport.h"
#include "app/automation/AutomationServer.h"
#include "platform/DebugLog.h"
#include "platform/FilePaths.h"
#include "platform/ProgramFiles.h"
#include "platform/PathText.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSettings>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

using namespace cmd;

namespace {

CKalmioApp *g_app = nullptr;
QString g_programFolder;

// The fields are separated by line breaks. The last one, "Kalmio Document", is the type name
// OnFileNew looks for, so the two must stay the same.
const char *const kFontDocString =
    "\nKalmio\nKalmio\nTrueTypeﾌｫﾝﾄﾌｧｲﾙ (*.ttf)\n.TTF\nKalmio.Document\nKalmio Document";
const char *const kBitmapDocString = "\n\n\n\n.BMP\nKalmio.BmpDocument\nKalmio BmpDocument";


} // namespace

// The commands are registered before InitInstance has made the templates, which is why their
// handlers test m_pFontTemplate first.
CKalmioApp::CKalmioApp(QObject *parent)
    : QObject(parent), m_pRecentFiles(std::make_unique<CRecentFileList>(kRecentFileCount))
{
    g_app = this;
    RegisterCommands();
}

CKalmioApp::~CKalmioApp()
{
    // The windows on the document go before it, the document before its host.
    if (m_pMainWnd)
        qDeleteAll(m_pMainWnd->MdiArea()->subWindowList());
    // Each object goes before the one it was built on: the view source refers to the document, the
    // document to its host, and the host to the main window, which is therefore deleted last.
    m_pAutomation.reset();
    m_pViewSource.reset();
    m_pFontDocument.reset();
    m_pDocumentHost.reset();
    delete m_pMainWnd;
    // Cleared only if it still points here, so that an application object made later keeps its
    // place.
    if (g_app == this)
        g_app = nullptr;
}

CKalmioApp *CKalmioApp::Instance() { return g_app; }

// A folder given to SetProgramFolder wins; an empty one falls back to the program's real folder.
QString CKalmioApp::ProgramFolder()
{
    return g_programFolder.isEmpty() ? QString::fromStdString(GetProgramFolder().string()) : g_programFolder;
}

void CKalmioApp::SetProgramFolder(const QString &folder) { g_programFolder = folder; }

bool CKalmioApp::SetRegDword(const QString &section, const QString &name, uint32_t value)
{
    return m_settings.SetRegDword(section.toStdString(), name.toStdString(), value);
}

bool CKalmioApp::GetRegDword(const QString &section, const QString &name, uint32_t &value) const
{
    return m_settings.GetRegDword(section.toStdString(), name.toStdString(), value);
}

bool CKalmioApp::SetRegString(const QString &section, const QString &name, const QString &text)
{
    return m_settings.SetRegString(section.toStdString(), name.toStdString(), text.toStdString());
}

// When the value is missing, text keeps what the caller put in it, so a default can be set
// beforehand.
bool CKalmioApp::GetRegString(const QString &section, const QString &name, QString &text) const
{
    std::string stored;
    if (!m_settings.GetRegString(section.toStdString(), name.toStdString(), stored))
        return false;
    text = QString::fromStdString(stored);
    return true;
}

bool CKalmioApp::SetRegBinary(const QString &section, const QString &name, const QByteArray &bytes)
{
    return m_settings.SetRegBinary(section.toStdString(), name.toStdString(),
                                   std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Like GetRegString, leaves the caller's bytes alone when nothing is stored.
bool CKalmioApp::GetRegBinary(const QString &section, const QString &name, QByteArray &bytes) const
{
    std::vector<uint8_t> stored;
    if (!m_settings.GetRegBinary(section.toStdString(), name.toStdString(), stored))
        return false;
    // This constructor copies the bytes, so the result does not depend on the local vector.
    bytes = QByteArray(reinterpret_cast<const char *>(stored.data()), qsizetype(stored.size()));
    return true;
}

void CKalmioApp::StartLog(bool requested)
{
    // The program folder keeps "LOG.txt" where it can; an installed, read-only program
    // writes it to the user's data folder.
    const QString folder = ProgramFolder();
    m_strLogPath = QFileInfo(folder).isWritable()
                       ? QDir(folder).filePath(QStringLiteral("LOG.txt"))
                       : QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                             .filePath(QStringLiteral("LOG.txt"));
    // Asks the window system for the keys held right now; the state Qt tracks from events would
    // still be empty this early in the start.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    m_bLogging = requested || ((held & Qt::ShiftModifier) && (held & Qt::ControlModifier));
    // The folder is made only when a log will be written, so a normal start leaves no empty folder
    // behind.
    if (m_bLogging)
        QDir().mkpath(QFileInfo(m_strLogPath).absolutePath());
    InitLog(m_bLogging, m_strLogPath.toStdString());
}

// Returns false in two cases: the main frame could not be created, or every file on the command
// line is already shown elsewhere. m_bHandedOver is set in the second, so the caller can tell them
// apart.
bool CKalmioApp::InitInstance(const QStringList &arguments)
{
    // 1-3: settings are ready on first use; the log, when Shift and Ctrl are held (or
    // KALMIO_LOG=1, where the session cannot report held keys: Wayland, a script).
    StartLog(qEnvironmentVariableIntValue("KALMIO_LOG") == 1);
    InstallJapaneseTranslations();

    // 4-6: the platform facts are fixed members; the recent-file list.
    m_pRecentFiles->ReadList([this](const QString &name, QString &value) {
        return GetRegString(QStringLiteral("Recent File List"), name, value);
    });

    // 7: the instance's own name on the bus (outlines travel inside the drag data, so
    // nothing else is shared between instances). Without a bus the program runs alone.
    m_pInstanceBus = new CInstanceBus(QDBusConnection::sessionBus(), {}, this);
    // The result is not needed: an unconnected bus reports no other instances, and start-up goes
    // on the same way.
    m_pInstanceBus->Connect();
    connect(m_pInstanceBus, &CInstanceBus::quitRequested, this, [this] {
        // The save question of a changed font would wait for ever where nobody sees it:
        // such an instance stays, with its font, rather than hang.
        if (m_pFontDocument && m_pFontDocument->AsksToSaveOnClose() && !CanAskUser()) {
            WriteLog("%s\n", "終了の要求を無視しました：変更された文字を保存するか確認できません。");
            return;
        }
        // Goes through the ordinary exit command, which closes the main window, so a request from
        // outside is treated like the user's own.
        if (m_pMainWnd)
            m_pMainWnd->PostCommand(ID_APP_EXIT);
    });
    // Uses ShowsFontFile, which looks at this instance only. ShowOpenFontFile would ask the other
    // instances in turn, and they would ask back.
    m_pInstanceBus->SetFileShower([this](const QByteArray &path) { return ShowsFontFile(path.toStdString()); });

    // 8: the document templates; their documents install the openers.
    m_templates.push_back(std::make_unique<CDocTemplate>(129, QString::fromUtf8(kFontDocString)));
    // Must be taken before the next push_back, while the font template is still the last. The
    // pointer stays good when the vector grows, because the template itself lives on the heap.
    m_pFontTemplate = m_templates.back().get();
    m_templates.push_back(std::make_unique<CDocTemplate>(106, QString::fromUtf8(kBitmapDocString)));

    // 9: the filter and user-tool lists.
    LoadFilters();
    LoadUserTools();

    // 10: the main frame.
    m_pMainWnd = new CMainFrame(this);
    if (!m_pMainWnd->Create())
        return false;
    // The host needs the finished main frame, and the openers set below need the host, so this
    // order has to stay.
    m_pDocumentHost = std::make_unique<CShellDocumentHost>(*m_pMainWnd);
    m_pAutomation = std::make_unique<CAutomationServer>(*this);
    m_pFontTemplate->SetOpener([this](const QString &path) { return OpenFontDocument(path); });
    m_pFontTemplate->SetCreator([this](const QString &) { return NewFontDocument(); });
    // Having no document counts as everything saved.
    m_pFontTemplate->SetSaveAllModified([this] { return !m_pFontDocument || m_pFontDocument->SaveModified(); });
    // back() is the bitmap template here; a template added after it would receive the bitmap
    // import instead.
    InstallBitmapImport(*m_templates.back(), *m_pMainWnd, *m_pDocumentHost, &m_settings);

    // 11: dropped files open; the launcher entry and the gaiji file type.
    m_pMainWnd->setAcceptDrops(true);
    DesktopIntegration::Install(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                QCoreApplication::applicationFilePath());
    // The signal that the session is ending exists only in a GUI application, so a plain core
    // application skips the connection.
    if (QGuiApplication *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &CKalmioApp::OnQueryEndSession);

    // 12: the command line.
    m_cmdInfo.Parse(arguments);

    // 15: the shell command. A file that cannot be opened leaves the program running
    // without a document.
    if (m_cmdInfo.m_nShellCommand == CKalmioCommandLineInfo::FileNew)
        OnFileNew();
    else if (m_cmdInfo.m_nShellCommand == CKalmioCommandLineInfo::FileOpen)
    {
        // Take a.ttf shown in another instance and b.ttf open nowhere: all_of stops at b.ttf, so
        // this instance goes on, and the loop below brings a.ttf forward once more and loads b.ttf
        // here.
        const QStringList files = QStringList{m_cmdInfo.m_strFileName} + m_cmdInfo.m_aMoreFileNames;
        // A file is open once: when another instance shows every one, this one ends.
        if (std::all_of(files.begin(), files.end(), [this](const QString &path) { return ShowOpenFontFile(path); }))
        {
            m_bHandedOver = true;
            return false;
        }
        // The first file that loads becomes this instance's document; OpenFontDocument starts a
        // separate process for each later one that is not open yet.
        for (const QString &path : files)
            OpenFontFile(path);
    }

    // 16: the window at its saved place.
    m_pInstanceBus->SetFoundOtherInstance(m_pInstanceBus->AnotherInstanceExists());
    m_pMainWnd->RestoreWindowPlacement(WindowPlacement::SW_SHOWNORMAL);

    // 17: a batch copy or a gaiji creation asked for on the command line.
    if (m_cmdInfo.m_bFileCopy)
    {
        // The flag is set before the command is posted, so it is already in place when the batch
        // copy runs. If both requests are on the command line, the copy wins.
        m_pMainWnd->m_bFileCopyInstance = true;
        m_pMainWnd->PostCommand(ID_BATCH_COPY);
    }
    else if (m_cmdInfo.m_bGaiji)
        m_pMainWnd->PostCommand(ID_CREATE_GAIJI);

    // 18: last, so that this instance did not see itself when it placed its window.
    m_pInstanceBus->QueueForWellKnownName();
    return true;
}

// Writes the recent files under the same section InitInstance read them from.
int CKalmioApp::ExitInstance()
{
    m_pRecentFiles->WriteList([this](const QString &name, const QString &value) {
        SetRegString(QStringLiteral("Recent File List"), name, value);
    });
    // Deleting the bus object releases its names now, not when the application object goes. The
    // pointer is cleared because CloseAllInstances and ShowOpenFontFile test it.
    delete m_pInstanceBus;
    m_pInstanceBus = nullptr;
    return 0;
}

// Cancels the end of the session when the main frame refuses it; without a main frame nothing
// stands in the way.
void CKalmioApp::OnQueryEndSession(QSessionManager &manager)
{
    if (m_pMainWnd && !m_pMainWnd->OnQueryEndSession())
        manager.cancel();
}

// Returns null when no template carries that type name; the comparison is exact, including case.
CDocTemplate *CKalmioApp::FindTemplate(const QString &regFileTypeName) const
{
    for (const auto &docTemplate : m_templates)
        if (docTemplate->GetDocString(CDocTemplate::regFileTypeName) == regFileTypeName)
            return docTemplate.get();
    return nullptr;
}

// These two Qt platforms show no windows, so a question box on them would wait for an answer
// nobody can give.
bool CKalmioApp::CanAskUser()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Ties the command ids to their handlers; a second function, where given, updates the state of the
// menu item or button. The handlers look at the members when they run, so they follow whatever is
// open at that time.
void CKalmioApp::RegisterCommands()
{
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); },
              [this](CCmdUI &ui) { ui.Enable(m_pFontTemplate && m_pFontTemplate->CanCreate()); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); },
              [this](CCmdUI &ui) { ui.Enable(m_pFontTemplate && m_pFontTemplate->CanOpen()); });
    OnCommand(ID_OPEN_INSTALLED, [this] { OnOpenInstalled(); },
              [this](CCmdUI &ui) { ui.Enable(m_pFontTemplate && m_pFontTemplate->CanOpen()); });
    OnCommand(ID_QUIT_ALL, [this] { CloseAllInstances(); });
    OnCommand(ID_FILE_PRINT_SETUP, [this] { RunPrintSetup(m_pMainWnd); });
    OnCommand(ID_APP_EXIT, [this] {
        if (m_pMainWnd)
            m_pMainWnd->close();
    });
    OnCommandRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kRecentFileCount - 1,
        [this](int id) {
            // The ids run on from the first entry, so ID_FILE_MRU_FILE1 + 2 means the third path.
            // value() gives an empty string for an index past the end, and then nothing opens.
            const QString path = m_pRecentFiles->Paths().value(id - ID_FILE_MRU_FILE1);
            if (!path.isEmpty())
                OpenFontFile(path);
        },
        [this](CCmdUI &ui) {
            // With two recent files, entries 0 and 1 show their paths and the rest are hidden.
            // With none, entry 0 stays as a disabled placeholder so that the menu keeps its place
            // for the list.
            const int index = ui.m_nID - ID_FILE_MRU_FILE1;
            const QStringList &paths = m_pRecentFiles->Paths();
            if (index < paths.size())
            {
                ui.SetText(m_pRecentFiles->MenuText(index).toStdString());
                ui.Enable(m_pFontTemplate && m_pFontTemplate->CanOpen());
            }
            else if (index == 0)
            {
                ui.SetText("最近使ったﾌｧｲﾙ");
                ui.Enable(false);
            }
            else
                ui.Show(false);
        });
}

void CKalmioApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd);
    dlg.exec();
}

void CKalmioApp::OnFileNew()
{
    // The empty path asks the template for a new document instead of a file.
    if (CDocTemplate *font = FindTemplate(QStringLiteral("Kalmio Document")))
        font->OpenDocumentFile(QString());
}

void CKalmioApp::OnFileOpen()
{
    if (!m_pFontTemplate)
        return;
    // Qt separates the filters with ";;". The extensions are given in both cases because file
    // names may be matched case-sensitively.
    const QString filter = m_pFontTemplate->FileDialogFilter() +
                           QStringLiteral(";;TrueType (*.ttf *.ttc *.tte *.TTF *.TTC *.TTE)") +
                           QString::fromUtf8(";;すべてのﾌｧｲﾙ (*)");
    const QString path = QFileDialog::getOpenFileName(m_pMainWnd, QString::fromUtf8("開く"), DialogFolder(), filter);
    if (!path.isEmpty())
        OpenFontFile(path);
}

void CKalmioApp::OnOpenInstalled()
{
    if (const std::optional<QString> path = ChooseInstalledFont(m_pMainWnd, &m_settings))
        OpenFontFile(*path);
}

// A path joins the recent files only when the template reports it as opened. One that failed to
// load is not added.
void CKalmioApp::OpenFontFile(const QString &path)
{
    if (m_pFontTemplate && m_pFontTemplate->OpenDocumentFile(path))
        m_pRecentFiles->Add(path);
}

int CKalmioApp::OpenEUDCFont(const QString &face)
{
    return m_pMainWnd ? m_pMainWnd->OpenEUDC(face) : OPEN_EUDC_NO_FACE;
}

// The new process is detached, so it keeps running after this one ends; true means only that it
// was started.
bool CKalmioApp::StartInstance(const QStringList &arguments)
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

// Answers for this instance alone. A new font without a path matches no file. On a match the
// window is restored if minimised, then raised, so the user sees the font that was asked for.
bool CKalmioApp::ShowsFontFile(const std::string &path)
{
    if (!m_pFontDocument || m_pFontDocument->m_strFontPath.empty() || !SamePath(m_pFontDocument->m_strFontPath, path))
        return false;
    if (m_pMainWnd->isMinimized())
        m_pMainWnd->showNormal();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
    return true;
}

// Looks here first, because asking the other instances may block for their answers. They are sent
// the canonical path, since a relative one would mean something else in a process with another
// working folder.
bool CKalmioApp::ShowOpenFontFile(const QString &path)
{
    const std::string file = PathFromQString(path);
    return ShowsFontFile(file) ||
           (m_pInstanceBus && m_pInstanceBus->ShowFileInAnotherInstance(QByteArray::fromStdString(CanonicalPath(file))));
}

// Returns true only when this instance has taken the file as its document. A file shown elsewhere
// or passed to a new process gives false, and so does a failed load.
bool CKalmioApp::OpenFontDocument(const QString &path)
{
    // A file open in a window already is shown there, never opened twice: two saves of
    // one file would each keep only their own changes.
    if (ShowOpenFontFile(path))
        return false;
    // One document per process: a second font opens in an instance of its own.
    if (m_pFontDocument)
    {
        StartInstance({path});
        return false;
    }
    auto document = std::make_unique<CKalmioDoc>(*m_pDocumentHost);
    // On failure the new document is destroyed here and m_pFontDocument stays empty, so the next
    // file can still open in this instance.
    if (!document->OnOpenDocument(PathFromQString(path)))
        return false;
    AdoptFontDocument(std::move(document));
    return true;
}

// Follows the same rule of one document per process: with a font already open, a second instance
// is started with the switch for a new file.
bool CKalmioApp::NewFontDocument()
{
    if (m_pFontDocument)
    {
        StartInstance({QStringLiteral("/KalmioNewFile")});
        return false;
    }
    auto document = std::make_unique<CKalmioDoc>(*m_pDocumentHost);
    if (!document->OnNewDocument())
        return false;
    AdoptFontDocument(std::move(document));
    return true;
}

// The order matters: the view source is built on the stored document, and OpenCharacterWindow uses
// both.
void CKalmioApp::AdoptFontDocument(std::unique_ptr<CKalmioDoc> document)
{
    m_pFontDocument = std::move(document);
    RegisterDocumentCommands(*m_pFontDocument);
    m_pViewSource = std::make_unique<CFontDocumentViewSource>(*m_pFontDocument);
    OpenCharacterWindow(m_pFontDocument->m_nCurRecord);
}

// The handlers hold the document by reference and are registered on that same document, or passed
// it to work on, so this must be done again for each document adopted.
void CKalmioApp::RegisterDocumentCommands(CKalmioDoc &document)
{
    // A font saved, under a new name or its first, is one of the recent files.
    auto saved = [this, &document] {
        // Both tests are needed, because the save handlers return nothing here: a cancelled first
        // save leaves the path empty, and a save that failed leaves the font modified.
        if (!document.IsModified() && !document.GetPathName().empty())
            m_pRecentFiles->Add(PathToQString(document.GetPathName()));
    };
    document.OnCommand(ID_FILE_SAVE, [&document, saved] { document.OnFileSave(); saved(); },
                       [&document](CCmdUI &ui) { ui.Enable(document.CanFileSave()); });
    document.OnCommand(ID_FILE_SAVE_AS, [&document, saved] { document.OnFileSaveAs(); saved(); },
                       [&document](CCmdUI &ui) { ui.Enable(document.CanFileSaveAs()); });
    // The font-data check item does nothing; it shows only for fonts that may be saved.
    document.OnCommand(ID_FONT_DATA_CHECK, [] {}, [&document](CCmdUI &ui) { ui.Enable(document.m_bSavable); });
    document.OnCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    RegisterGlyphCsvCommands(document, *m_pMainWnd->MdiArea(), *m_pMainWnd);
    RegisterFilterCommands(document, m_aFilters, *m_pMainWnd->MdiArea(), *m_pMainWnd);
    RegisterNavigationCommands(document, *this);
    RegisterEditOptionsCommand(document, *m_pMainWnd);
    RegisterFontInfoCommand(document, *m_pMainWnd);
    RegisterCharInfoCommand(document, *m_pMainWnd);
}

// Opens one more window on the current font, showing the given record. The services are the child
// frame's way back to the application; they use the main window when called, so it must outlive
// the child.
void CKalmioApp::OpenCharacterWindow(int record)
{
    CChildFrame::Services services;
    services.isMacroRunning = [this] { return m_pMainWnd->m_bMacroRunning; };
    services.showMessage = [this](const QString &text) { KalmioMessageBox(text, MB_OK, m_pMainWnd); };
    services.canClose = [this] { return CanCloseCharacterWindow(); };
    services.menus = m_pMainWnd;
    services.isGaijiMode = [this] { return m_pMainWnd->m_bGaijiMode; };
    auto *child = new CChildFrame(*m_pViewSource, services);
    child->m_pDocumentTarget = m_pFontDocument.get();
    AttachPointEditing(*child, *m_pViewSource, *m_pFontDocument, *m_pMainWnd->Router(), m_pMainWnd->m_wndStatusBar);
    QMdiSubWindow *window = m_pMainWnd->MdiArea()->addSubWindow(child);
    // A closed window has to be deleted, not hidden, because its destroyed signal below is what
    // starts the check for the last window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(ProgramIcon());
    // The caption and the code bar name the character the view shows.
    auto showCode = [this, child, window] {
        // Without a record to show, the old caption and code bar stay as they are.
        const CGlyphEditState *shown = child->EditView()->Record();
        if (!shown || !m_pFontDocument)
            return;
        const CCharData &data = shown->m_charData;
        const CCodeDisplay display = MakeCodeDisplay(data.m_wCode, data.m_nCodeKind, m_pFontDocument->m_nFontKind,
                                                     data.m_bVertical, m_pViewSource->Conversions());
        window->setWindowTitle(display.caption);
        child->CodeBar()->m_pCharacter->setText(display.character);
        child->CodeBar()->m_pSjis->setText(display.sjis);
        child->CodeBar()->m_pJis->setText(display.jis);
        child->CodeBar()->m_pUnicode->setText(display.unicode);
    };
    // The window is the connection's context object, so the handler, which uses window and child,
    // is dropped when the window goes.
    connect(child->EditView(), &CKalmioView::viewGlyphChanged, window, showCode);
    // The check is queued, so it runs from the event loop after the destruction is over. If no
    // window is left by then, the document closes too.
    connect(window, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            if (m_pMainWnd && m_pMainWnd->MdiArea()->subWindowList().isEmpty())
                CloseFontDocument();
        }, Qt::QueuedConnection);
    });
    // Another window on the same character repaints once the outline it shows has
    // changed, so that every window shows what the active one did.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, child,
                [this, child, window, shown = CCharData()]() mutable {
                    // Runs whenever the event loop is about to wait. The active window is passed
                    // over without updating shown, so after losing the activation it compares with
                    // its older copy and repaints if that differs.
                    const CGlyphEditState *record = child->EditView()->Record();
                    if (!record || m_pMainWnd->MdiArea()->activeSubWindow() == window)
                        return;
                    const CCharData &now = record->m_charData;
                    if (now.m_aPoints == shown.m_aPoints && now.m_nAdvanceWidth == shown.m_nAdvanceWidth)
                        return;
                    // Keeps just the two values compared above; without this copy the window would
                    // repaint at every idle moment.
                    shown.m_aPoints = now.m_aPoints;
                    shown.m_nAdvanceWidth = now.m_nAdvanceWidth;
                    child->EditView()->InvalidateAll();
                });
    // At the frame's own size; the MDI area maximises it when the active window is.
    window->resize(CChildFrame::kInitialSize);
    window->show();
    // The glyph is set once the window is sized and shown. The direct call after it fills in
    // caption and code bar even if the view signalled no change.
    child->EditView()->SetViewGlyph(record);
    showCode();
}

bool CKalmioApp::OpenWindowOnCurrentCharacter()
{
    if (!m_pFontDocument)
        return false;
    OpenCharacterWindow(m_pFontDocument->m_nCurRecord);
    return true;
}

// Asks about unsaved changes only for the last window: with two open, either closes at once; with
// one, SaveModified decides, and false keeps it open.
bool CKalmioApp::CanCloseCharacterWindow() const
{
    if (!m_pFontDocument)
        return true;
    int windows = 0;
    // Counts only character windows, so another kind of window in the area does not put off the
    // save question.
    for (QMdiSubWindow *window : m_pMainWnd->MdiArea()->subWindowList())
        windows += dynamic_cast<CChildFrame *>(window->widget()) != nullptr;
    return windows > 1 || m_pFontDocument->SaveModified();
}

// Asks once for the whole font; a refusal leaves windows and document untouched. The windows are
// then deleted, not closed, which is how their canClose question is avoided.
void CKalmioApp::OnFileClose()
{
    if (!m_pFontDocument || !m_pFontDocument->SaveModified())
        return;
    // The windows go before the document they show; none of them asks again.
    for (QMdiSubWindow *window : m_pMainWnd->MdiArea()->subWindowList())
        if (dynamic_cast<CChildFrame *>(window->widget()))
            delete window;
    CloseFontDocument();
}

// Compares addresses, so a request for a document other than the one open here does nothing.
void CKalmioApp::CloseDocument(const CKalmioDoc &document)
{
    if (&document == m_pFontDocument.get())
        OnFileClose();
}

// Can run twice for one close: OnFileClose calls it directly, and the windows it deleted queue
// another call, which finds no document and returns.
void CKalmioApp::CloseFontDocument()
{
    if (!m_pFontDocument)
        return;
    // The view source refers to the document and must go first; the main frame's pointer is then
    // cleared so that it does not outlive the font.
    m_pViewSource.reset();
    m_pFontDocument.reset();
    m_pMainWnd->m_pFontDoc = nullptr;
    m_pMainWnd->m_nFontDocCount = 0;
    m_pDocumentHost->SetMainWindowTitle("Kalmio");
}

// Does nothing once ExitInstance has removed the bus object.
void CKalmioApp::CloseAllInstances()
{
    if (m_pInstanceBus)
        m_pInstanceBus->CloseAllInstances();
}
