/*
 * Carries out the framework steps of a document: new, open, save and the question before closing,
 * and passes change notices to its views. Loading and storing both run Serialize on a CArchive
 * inside RunFileWork, which turns exceptions into a message and a false result. SaveModified leads
 * through DoFileSave and DoSave to OnSaveDocument, and the modified flag is cleared only after
 * success. Opening does not set the path; that is left to the caller.
 */
#include "document/Document.h"

#include "document/DocumentHost.h"
#include "document/ErrorBoxes.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <new>

CDocument::CDocument(IDocumentHost &host)
    : m_docHost(host), m_fileLayer(std::make_unique<CFileLayer>())
{
}

CDocument::~CDocument() = default;

void CDocument::SetPathName(const std::string &path)
{
    // The error_code form does not throw for a path that cannot be made absolute; the path is then
    // kept as given. Normalising works on the text alone: /a/b/../c becomes /a/c.
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    m_strPathName = error ? path : full.lexically_normal().string();
    m_strTitle = std::filesystem::path(m_strPathName).filename().string();
}

void CDocument::AddView(CDocumentView *view)
{
    // A view added twice would otherwise get two updates per change.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CDocumentView *view)
{
    std::erase(m_views, view);
}

void CDocument::UpdateAllViews(CDocumentView *sender)
{
    // Loops over a copy, so OnUpdate may add or remove views. A view removed meanwhile is still
    // called, and must therefore live until the loop ends.
    for (CDocumentView *view : std::vector<CDocumentView *>(m_views))
        if (view != sender)
            view->OnUpdate(sender);
}

std::unique_ptr<CByteFile> CDocument::GetFile(const std::string &path)
{
    return m_fileLayer->OpenForReading(path);
}

std::unique_ptr<CSaveFile> CDocument::GetSaveFile(const std::string &path)
{
    return m_fileLayer->CreateSaveFile(path);
}

bool CDocument::OnNewDocument()
{
    // The title stays, and GetDocumentName falls back to it once the path is empty.
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

namespace {

// Runs one load or store. A file error is shown with report, a lack of memory with its
// own box; an abort was explained to the user already. False in all those cases.
template <typename Work>
bool RunFileWork(IDocumentHost &host, void (*report)(IDocumentHost &, const CFileException &),
                 Work &&work)
{
    // Exceptions of other types pass through to the caller.
    try {
        work();
    } catch (const CFileException &e) {
        report(host, e);
        return false;
    } catch (const std::bad_alloc &) {
        ShowErrorBox(host, IDS_OUT_OF_MEMORY);
        return false;
    } catch (const CUserAbort &) {
        return false;
    }
    return true;
}

} // namespace

bool CDocument::OnOpenDocument(const std::string &path)
{
    const bool loaded = RunFileWork(m_docHost, ReportFileOpenError, [&] {
        std::unique_ptr<CByteFile> file = GetFile(path);
        CArchive archive(*file, CArchive::load);
        Serialize(archive);
        // Ownership moves out here, so an override can keep the file open for later reads. The
        // archive still refers to the file but is not used again.
        OnFileLoaded(std::move(file));
    });
    if (loaded)
        m_bModified = false;
    return loaded;
}

bool CDocument::OnSaveDocument(const std::string &path)
{
    const bool saved = RunFileWork(m_docHost, ReportFileWriteError, [&] {
        std::unique_ptr<CSaveFile> file = GetSaveFile(path);
        CArchive archive(*file, CArchive::store);
        Serialize(archive);
        file->Commit();
        // Still inside the guarded work: a CFileException from an override is reported as a write
        // error.
        OnFileCommitted(*file);
    });
    if (saved)
        m_bModified = false;
    return saved;
}

std::string CDocument::GetDocumentName() const
{
    if (!m_strPathName.empty())
        return std::filesystem::path(m_strPathName).filename().string();
    if (!m_strTitle.empty())
        return m_strTitle;
    return std::string(LoadStringResource(IDS_UNTITLED));
}

bool CDocument::SaveModified()
{
    if (!m_bModified)
        return true;
    std::string question = FormatString(LoadStringResource(IDS_SAVE_CHANGES), {GetDocumentName()});
    switch (m_docHost.ShowMessage(question, MessageIcon::Exclamation, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Cancel:
        return false;
    case MessageAnswer::Yes:
        // A failed save or a cancelled Save As gives false, so the document stays open with its
        // changes.
        return DoFileSave();
    default:
        return true;
    }
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const std::string &path)
{
    std::string target = path;
    if (target.empty()) {
        std::optional<std::string> chosen = m_docHost.AskSaveAsPath(GetDocumentName());
        if (!chosen || chosen->empty())
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    // Set after the save succeeded, so a failed Save As leaves the old path and title in place.
    SetPathName(target);
    return true;
}
