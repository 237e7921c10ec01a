#include "app/automation/KalmioAutoProxy.h"

#include "document/KalmioDoc.h"
#include "document/automation/AutomationError.h"
#include "platform/DebugLog.h"
#include "platform/EudcLinks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace automation_error;

namespace {

// Window coordinates far beyond any screen are clamped: a float that does not fit an int
// must not reach the conversion.
constexpr float kMaxWindowCoordinate = 16777215.0f;

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

}  // namespace

// Sets the request block for the call it spans and clears it on every way out, so that a
// later open by the user shows its dialogs again.
class CKalmioAutoProxy::RequestBracket {
public:
    explicit RequestBracket(IAutomationAppSite &site, int16_t kind = 0, bool proportional = false,
                            const AutomationOpenOption &option = {})
        : m_site(site)
    {
        m_site.BeginRequest(kind, proportional, option);
    }
    ~RequestBracket() { m_site.EndRequest(); }
    RequestBracket(const RequestBracket &) = delete;
    RequestBracket &operator=(const RequestBracket &) = delete;

private:
    IAutomationAppSite &m_site;
};

std::string CKalmioAutoProxy::FullName() const { return m_site.ProgramPath(); }

std::string CKalmioAutoProxy::Path() const { return FolderOf(m_site.ProgramPath()); }

bool CKalmioAutoProxy::Visible() const { return m_site.HasMainWindow() && m_site.IsMainWindowVisible(); }

void CKalmioAutoProxy::SetVisible(bool visible)
{
    if (m_site.HasMainWindow())
        m_site.ShowMainWindow(visible);
}

float CKalmioAutoProxy::GetWindowEdge(WindowEdge edge) const
{
    return m_site.HasMainWindow() ? float(m_site.MainWindowRect().*edge) : 0;
}

void CKalmioAutoProxy::SetWindowEdge(WindowEdge edge, float value)
{
    if (!m_site.HasMainWindow() || std::isnan(value))
        return;
    AutomationWindowRect rect = m_site.MainWindowRect();
    // Truncated towards zero: 10.9 gives 10, -10.9 gives -10.
    rect.*edge = int(std::clamp(value, -kMaxWindowCoordinate, kMaxWindowCoordinate));
    m_site.SetMainWindowRect(rect);
}

int32_t CKalmioAutoProxy::Hwnd() const { return m_site.HasMainWindow() ? m_site.MainWindowId() : 0; }

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::ActiveDocument() const { return m_site.FontDocument(); }

void CKalmioAutoProxy::RefuseWhileDocumentOpen() const
{
    if (!m_site.FontDocument().expired())
        RaiseAutomationError(DocumentAlreadyOpen);
}

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::OpenedDocument() const
{
    std::weak_ptr<CKalmioDoc> document = m_site.FontDocument();
    if (document.expired())
        RaiseAutomationError(OpenFailed);
    return document;
}

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::NewFile(int16_t kind, bool proportional)
{
    RefuseWhileDocumentOpen();
    if (kind < 0 || kind > 2)
        RaiseAutomationError(BadArgument);
    {
        RequestBracket request(m_site, kind, proportional);
        m_site.NewFile();
    }
    return OpenedDocument();
}

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::OpenFile(const std::string &path, const AutomationOpenOption &option)
{
    RefuseWhileDocumentOpen();
    if (std::holds_alternative<std::monostate>(option))
        RaiseAutomationError(BadArgument);
    // The caller's working folder is not this program's: a relative path would name
    // another file than the caller meant.
    if (!std::filesystem::path(path).is_absolute())
        RaiseAutomationError(RelativePath);
    {
        RequestBracket request(m_site, 0, false, option);
        m_site.OpenFontFile(path);
    }
    return OpenedDocument();
}

void CKalmioAutoProxy::Quit()
{
    // Quitting asks whether to save a changed font. Where nobody can see the question it
    // would wait for ever, so the client is told to save or close the font first; a
    // hidden window comes back to ask it.
    if (const std::shared_ptr<CKalmioDoc> doc = m_site.FontDocument().lock(); doc && doc->AsksToSaveOnClose()) {
        if (!m_site.CanAskUser())
            RaiseAutomationError(DocumentAlreadyOpen);
        if (m_site.HasMainWindow() && !m_site.IsMainWindowVisible())
            m_site.ShowMainWindow(true);
    }
    m_site.PostQuit();
}

void CKalmioAutoProxy::CheckEudcFace(const std::string &face) const
{
    if (face.empty())
        RaiseAutomationError(BadArgument);
    if (face == EUDC_ALL_FACES)
        return;
    const std::vector<std::string> faces = m_site.ShiftJisFaces();
    if (std::ranges::find(faces, face) == faces.end())
        RaiseAutomationError(FaceNotInstalled);
}

void CKalmioAutoProxy::CheckInstalledFace(const std::string &face) const
{
    if (face.empty())
        RaiseAutomationError(BadArgument);
    const std::vector<std::string> faces = m_site.TrueTypeFaces();
    if (std::ranges::find(faces, face) == faces.end())
        RaiseAutomationError(FaceNotInstalled);
}

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::OpenEUDC(const std::string &face)
{
    RefuseWhileDocumentOpen();
    CheckEudcFace(face);
    int result;
    {
        RequestBracket request(m_site);
        result = m_site.OpenEUDCFont(face);
    }
    if (result == 1)
        RaiseAutomationError(NoGaijiLink);
    return OpenedDocument();
}

void CKalmioAutoProxy::LinkEUDC(const std::string &face, const std::string &path)
{
    CheckEudcFace(face);
    int result;
    {
        RequestBracket request(m_site);
        result = m_site.LinkEUDC(face, path);
    }
    switch (result) {
    case LINK_DONE: return;
    case LINK_NOT_ABSOLUTE: RaiseAutomationError(RelativePath);
    case LINK_NOT_TRUETYPE: RaiseAutomationError(NotGaijiFile);
    case LINK_COPY_FAILED: RaiseAutomationError(GaijiCopyFailed);
    case LINK_DEFAULT_MISSING: RaiseAutomationError(DefaultGaijiMissing);
    default: RaiseAutomationError(LinkWriteFailed);
    }
}

std::string CKalmioAutoProxy::GetEUDCFilePath(const std::string &face)
{
    CheckEudcFace(face);
    RequestBracket request(m_site);
    return m_site.GetEUDCFilePath(face);
}

std::string CKalmioAutoProxy::GetFontFilePath(const std::string &face)
{
    CheckInstalledFace(face);
    RequestBracket request(m_site);
    return m_site.GetFontFilePath(face);
}

std::weak_ptr<CKalmioDoc> CKalmioAutoProxy::OpenInstalledFont(const std::string &face)
{
    RefuseWhileDocumentOpen();
    CheckInstalledFace(face);
    {
        // The face as the option picks its own member inside a collection.
        RequestBracket request(m_site, 0, false, face);
        const std::string path = m_site.GetFontFilePath(face);
        if (path.empty()) {
            WriteLog("エラー：OpenInstalledFont()　ファイルパスの取得に失敗しました。 書体名=%s\n", face.c_str());
            return {};
        }
        m_site.OpenFontFile(path);
    }
    return OpenedDocument();
}

void CKalmioAutoProxy::PeekAndPumpMessage() { m_site.PumpWaitingMessages(); }
