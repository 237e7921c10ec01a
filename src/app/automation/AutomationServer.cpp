/*
 * Connects the automation object to the running program. The site class answers each request of
 * the automation interface with a call on the application, its main frame or the platform's font
 * and link functions. CAutomationServer builds the site first, then the application object over
 * it, then the bus that offers that object to other programs. The bus gets callbacks rather than
 * values, so document, busy state and quiet mode are looked up anew at each call. An opening
 * request travels as BeginRequest, the opener, EndRequest, and its parameters wait in members of
 * the application meanwhile.
 */
#include "app/automation/AutomationServer.h"

#include "app/ProgressStatusBar.h"
#include "app/ShellDocumentHost.h"
#include "app/automation/AutomationBus.h"

#include "app/CommandIds.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "document/KalmioDoc.h"
#include "platform/DebugLog.h"
#include "platform/EudcLinks.h"
#include "platform/InstalledFonts.h"

#include <QApplication>

#include <limits>

namespace {

// The application object's road into the running program: the application's request
// block and openers, the main frame's window, the EUDC links and the installed fonts.
class CShellAutomationSite : public IAutomationAppSite {
public:
    explicit CShellAutomationSite(CKalmioApp &app) : m_app(app) {}

    std::string ProgramPath() const override { return QCoreApplication::applicationFilePath().toStdString(); }

    // Callers ask this first: the window methods below use MainFrame() without a test. PostQuit
    // tests for itself.
    bool HasMainWindow() const override { return m_app.MainFrame() != nullptr; }
    bool IsMainWindowVisible() const override { return m_app.MainFrame()->isVisible(); }
    void ShowMainWindow(bool show) override { m_app.MainFrame()->setVisible(show); }

    AutomationWindowRect MainWindowRect() const override
    {
        const QRect frame = m_app.MainFrame()->frameGeometry();
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }

    void SetMainWindowRect(const AutomationWindowRect &rect) override
    {
        // The rectangle counts the window's frame; resize() does not.
        CMainFrame *window = m_app.MainFrame();
        // If the outer size is 816x639 and the inner one 800x600, the difference is 16x39, and a
        // requested width of 1000 becomes resize(984). Widths smaller than the borders end at 0.
        // move() already places the outer frame, so left and top need no correction.
        const QSize frame = window->frameGeometry().size() - window->size();
        window->move(rect.left, rect.top);
        window->resize(std::max(0, rect.width - frame.width()), std::max(0, rect.height - frame.height()));
    }

    int32_t MainWindowId() const override
    {
        // X11 ids fit in 32 bits; an id that does not is no handle a client could use.
        const WId id = m_app.MainFrame()->winId();
        // The comparison is made in the wide type, before narrowing: an id of 0x80000000 gives 0
        // and not a negative number.
        return id <= WId(std::numeric_limits<int32_t>::max()) ? int32_t(id) : 0;
    }

    std::weak_ptr<CKalmioDoc> FontDocument() const override
    {
        const CKalmioDoc *document = m_app.FontDocument();
        return document ? document->AutomationHandle() : std::weak_ptr<CKalmioDoc>();
    }

    void BeginRequest(int16_t newFileKind, bool newFileProportional, const AutomationOpenOption &option) override
    {
        m_app.m_bAutomationCall = true;
        m_app.m_nNewFileKind = newFileKind;
        m_app.m_bNewFileProportional = newFileProportional;
        // get_if gives null for an alternative that is not held, so a monostate falls through to
        // the invalid QVariant and clears what an earlier request left.
        if (const int32_t *index = std::get_if<int32_t>(&option))
            m_app.m_varOpenOption = QVariant(int(*index));
        else if (const std::string *name = std::get_if<std::string>(&option))
            m_app.m_varOpenOption = QVariant(QString::fromStdString(*name));
        else
            m_app.m_varOpenOption = QVariant();
    }

    void EndRequest() override
    {
        // The file kind and the proportional flag keep their last values; BeginRequest writes both
        // again before the next use.
        m_app.m_bAutomationCall = false;
        m_app.m_varOpenOption = QVariant();
    }

    void NewFile() override { m_app.OnFileNew(); }
    void OpenFontFile(const std::string &path) override { m_app.OpenFontFile(QString::fromStdString(path)); }
    int OpenEUDCFont(const std::string &face) override { return m_app.OpenEUDCFont(QString::fromStdString(face)); }

    int LinkEUDC(const std::string &face, const std::string &path) override
    {
        return CEudcLinks().LinkEUDC(face, path,
                                     CKalmioDoc::GaijiTemplatePath(CKalmioApp::ProgramFolder().toStdString()));
    }

    std::string GetEUDCFilePath(const std::string &face) const override
    {
        const std::string path = CEudcLinks().GetEUDCFilePath(face);
        WriteLog("GetEUDCFilePath() 書体名=%s リンクファイルパス=%s\n", face.c_str(), path.c_str());
        return path;
    }

    // The leading :: selects the platform function. Without it the name would find this method,
    // which would call itself without end.
    std::string GetFontFilePath(const std::string &face) const override { return ::GetFontFilePath(face); }

    std::vector<std::string> ShiftJisFaces() const override { return EnumJapaneseFaces(); }

    std::vector<std::string> TrueTypeFaces() const override
    {
        // A collection's record names its faces joined by " & ".
        static constexpr std::string_view kJoin = " & ";
        std::vector<CInstalledFontInfo> fonts;
        EnumInstalledFonts(fonts);
        std::vector<std::string> faces;
        for (const CInstalledFontInfo &font : fonts) {
            // "A & B & C" gives A and B in the loop and C after it; a record without the joint
            // gives its whole name. The view points into the record, so the list must not change
            // meanwhile.
            std::string_view rest = font.m_strFace;
            for (size_t at; (at = rest.find(kJoin)) != std::string_view::npos; rest.remove_prefix(at + kJoin.size()))
                faces.emplace_back(rest.substr(0, at));
            faces.emplace_back(rest);
        }
        return faces;
    }

    void PostQuit() override
    {
        if (CMainFrame *window = m_app.MainFrame())
            window->PostCommand(cmd::ID_APP_EXIT);
    }

    void PumpWaitingMessages() override { CMainFrame::PumpWaitingMessages(); }

    bool CanAskUser() const override { return CKalmioApp::CanAskUser(); }

private:
    CKalmioApp &m_app;
};

// Another program's call waits while the user is in a dialog or the program works on
// something long: the call would change what the user is looking at or working on.
bool IsBusy(const CKalmioApp &app)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || QGuiApplication::overrideCursor())
        return true;
    const CMainFrame *frame = app.MainFrame();
    // A missing main frame or status bar counts as idle.
    return frame && (frame->m_bMacroRunning || frame->m_bTracing || frame->m_bBatchCopying ||
                     (frame->m_wndStatusBar && frame->m_wndStatusBar->IsProgressShown()));
}

}  // namespace

// The order of members in the class matters: the site is made before the application object that
// needs it, and the bus, declared last, is destroyed first, while what its callbacks use still
// exists.
CAutomationServer::CAutomationServer(CKalmioApp &app)
    : m_site(std::make_unique<CShellAutomationSite>(app)), m_application(CApplicationDispatch::Create(*m_site))
{
    CAutomationBus::Services services;
    services.application = m_application;
    services.document = [site = m_site.get()] { return site->FontDocument(); };
    services.isBusy = [&app] { return IsBusy(app); };
    services.setQuiet = [&app](bool quiet) {
        if (CShellDocumentHost *host = app.DocumentHost())
            host->SetQuiet(quiet);
    };
    m_bus = std::make_unique<CAutomationBus>(QDBusConnection::sessionBus(), std::move(services));
    m_bus->Register();
}

// Defined here because the header only declares CAutomationBus, and unique_ptr needs the complete
// type to delete it.
CAutomationServer::~CAutomationServer() = default;
