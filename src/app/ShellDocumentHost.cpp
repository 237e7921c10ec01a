/*
 * Answers the font document's requests by passing them to the main frame, the application object
 * and the platform helpers, converting between the document's strings and Qt's on the way. The
 * message, notice, collection, wizard and save dialogs first check IsQuiet and, when it holds,
 * return an answer without opening. The host itself stores just the wait-cursor depth and the
 * quiet flag; the rest of the state it reports lives in the frame or the application. The frame is
 * held by reference and must outlive the host.
 */
#include "app/ShellDocumentHost.h"

#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/Notices.h"
#include "app/WindowHelpers.h"
#include "app/chartable/ChrTblWnd.h"
#include "app/clipboard/ClipboardCommandTable.h"
#include "app/newfont/NewFontSheet.h"
#include "document/KalmioDoc.h"
#include "document/OutlineSelection.h"
#include "platform/Cp932.h"
#include "platform/DebugLog.h"
#include "platform/EudcLinks.h"
#include "platform/InstalledFonts.h"
#include "platform/Process.h"
#include "platform/StringTable.h"
#include "platform/ProgramFiles.h"
#include "views/ChildFrame.h"
#include "views/GridView.h"
#include "views/KalmioView.h"
#include "views/OutlineEditHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "app/CollectionFontDlg.h"
#include "platform/PathText.h"
#include <QStringList>

#include <memory>
#include <utility>

CShellDocumentHost::~CShellDocumentHost()
{
    // Override cursors belong to the whole application, so those left on Qt's stack would outlast
    // this host.
    while (m_nWaitCursor > 0)
        EndWaitCursor();
}

MessageAnswer CShellDocumentHost::ShowMessage(const std::string &text, MessageIcon icon, MessageButtons buttons)
{
    if (IsQuiet())
    {
        // The text goes to the log and the least committing answer comes back: Ok for a lone OK
        // button, No for Yes/No, Cancel for both sets that have a Cancel button.
        WriteLog("%s\n", text.c_str());
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                 : MessageAnswer::Cancel;
    }
    unsigned type = 0;
    switch (buttons)
    {
    case MessageButtons::Ok: type = MB_OK; break;
    case MessageButtons::OkCancel: type = MB_OKCANCEL; break;
    case MessageButtons::YesNo: type = MB_YESNO; break;
    case MessageButtons::YesNoCancel: type = MB_YESNOCANCEL; break;
    }
    switch (icon)
    {
    case MessageIcon::None: break;
    case MessageIcon::Stop: type |= MB_ICONSTOP; break;
    case MessageIcon::Exclamation: type |= MB_ICONEXCLAMATION; break;
    case MessageIcon::Question: type |= MB_ICONQUESTION; break;
    case MessageIcon::Information: type |= MB_ICONINFORMATION; break;
    }
    // A box of its own must not show the wait cursor.
    const int depth = m_nWaitCursor;
    // Qt stacks override cursors, so every one this host pushed has to come off before the box
    // opens. m_nWaitCursor stays unchanged and the same number goes back on afterwards, to match
    // the EndWaitCursor calls still to come: at depth 2, two come off and two return.
    for (int i = 0; i < depth; ++i)
        QApplication::restoreOverrideCursor();
    const int answer = KalmioMessageBox(QString::fromStdString(text), type, &m_frame);
    for (int i = 0; i < depth; ++i)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (answer)
    {
    case IDYES: return MessageAnswer::Yes;
    case IDNO: return MessageAnswer::No;
    case IDCANCEL: return MessageAnswer::Cancel;
    // IDOK and any result not listed above count as Ok.
    default: return MessageAnswer::Ok;
    }
}

// Runs the dialog for kind and returns its no-show-again flag. A quiet call returns false, so a
// notice nobody saw is not taken as dismissed for good.
bool CShellDocumentHost::ShowNotice(NoticeKind kind, const std::string &detail)
{
    if (IsQuiet())
        return false;
    std::unique_ptr<CNoticeDlg> notice;
    switch (kind)
    {
    case NoticeKind::UnsupportedGlyph: notice = std::make_unique<CUnsupportedGlyphDlg>(&m_frame); break;
    case NoticeKind::CharListFace: notice = std::make_unique<CCharListNoticeDlg>(&m_frame); break;
    case NoticeKind::PointCount: notice = std::make_unique<CPointCountNoticeDlg>(&m_frame); break;
    case NoticeKind::DataRange:
    {
        // Of the four kinds only this one uses detail, which has to be set before exec runs the
        // dialog.
        auto range = std::make_unique<CDataRangeNoticeDlg>(&m_frame);
        range->m_strDetail = QString::fromStdString(detail);
        notice = std::move(range);
        break;
    }
    }
    notice->exec();
    return notice->m_bNoShowAgain;
}

void CShellDocumentHost::ShowStatusProgress(ProgressMode mode, int position, const std::optional<std::string> &text)
{
    // The frame gets a null pointer for no text, which keeps that case apart from an empty text.
    // The string is a local and lasts only for the call.
    const QString shown = text ? QString::fromStdString(*text) : QString();
    m_frame.ShowStatusProgress(int(mode), position, text ? &shown : nullptr);
}

void CShellDocumentHost::BeginWaitCursor()
{
    // Each call pushes one more cursor, so calls may nest, and each needs its own EndWaitCursor.
    ++m_nWaitCursor;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CShellDocumentHost::EndWaitCursor()
{
    // An unmatched call must not pop an override cursor that other code has set.
    if (m_nWaitCursor == 0)
        return;
    --m_nWaitCursor;
    QApplication::restoreOverrideCursor();
}

bool CShellDocumentHost::PumpWaitingMessages()
{
    return CMainFrame::PumpWaitingMessages();
}

std::optional<int> CShellDocumentHost::ChooseCollectionMember(const std::vector<std::string> &memberNames)
{
    if (IsQuiet())
        return std::nullopt;
    // The row, not the name: two members may share a full name (or both lack one).
    CCollectionFontDlg dlg(memberNames, &m_frame);
    // OK without a selected row counts as no choice, just like Cancel.
    if (dlg.exec() != QDialog::Accepted || dlg.m_nSelectedIndex < 0)
        return std::nullopt;
    return dlg.m_nSelectedIndex;
}

bool CShellDocumentHost::RunNewFontWizard(NewFontSettings &settings)
{
    if (IsQuiet())
        return false;
    CNewFontSheet sheet(QString(), &m_frame);
    sheet.SetValues(settings);
    // The settings given fill the wizard and are overwritten only after Finish, so a cancelled or
    // quiet run leaves the caller's values as they were.
    if (sheet.DoModal() != CNewFontSheet::ID_WIZFINISH)
        return false;
    settings = sheet.Values();
    return true;
}

bool CShellDocumentHost::IsGaijiMode() const { return m_frame.m_bGaijiMode; }
bool CShellDocumentHost::IsEudcFileCreated() const { return m_frame.m_bEudcFileCreated; }

CollectionOpenOption CShellDocumentHost::GetOpenOption() const
{
    const CKalmioApp *app = CKalmioApp::Instance();
    // The option counts only during an automation call. Otherwise, and for a value that is neither
    // an integer nor a string, the default option is returned.
    if (!app || !app->m_bAutomationCall)
        return {};
    const QVariant &option = app->m_varOpenOption;
    switch (option.typeId())
    {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
        return option.toInt();
    case QMetaType::QString:
        // A name is handed on in code page 932; one that cannot be converted gives the default
        // option.
        if (auto name = cp932::FromUtf8(option.toString().toStdString()))
            return *name;
        return {};
    default:
        return {};
    }
}

void CShellDocumentHost::PostGlyphOpened(bool inActiveWindow)
{
    m_frame.PostMessage(WM_GLYPH_OPENED, inActiveWindow ? 1 : 0);
}

void CShellDocumentHost::SetMainWindowTitle(const std::string &title)
{
    // While a font is open the title carries the mark that shows unsaved changes; a "[*]"
    // of the font's own name or path is doubled, so that it stays text.
    QString text = QString::fromStdString(title);
    // With a font open, "A[*]B" becomes "A[*][*]B[*]": Qt shows the doubled pair as a plain "[*]"
    // and uses the last one as the place of the modified mark. Without a font the title goes
    // through as given.
    if (m_frame.m_pFontDoc)
        text = text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]");
    SetWindowTextIfChanged(&m_frame, text);
}

void CShellDocumentHost::RefreshCharList()
{
    // The glyphs are read again once the save has replaced the file, when the event loop
    // comes back.
    if (auto *list = qobject_cast<CChrTblWnd *>(m_frame.m_pCharListWnd))
        QMetaObject::invokeMethod(list, &CChrTblWnd::ReloadFace, Qt::QueuedConnection);
}

void CShellDocumentHost::RepaintCodeBars()
{
    // Subwindows that hold something other than a CChildFrame are passed over.
    for (QMdiSubWindow *window : m_frame.MdiArea()->subWindowList())
        if (auto *child = qobject_cast<CChildFrame *>(window->widget()))
            child->CodeBar()->update();
}

// ---- The main frame's state around the font document -----------------------------------

bool CShellDocumentHost::HasActiveDocument() const
{
    // Either condition is enough: a font document that is set, even with no window active, or an
    // active MDI subwindow, even with no font document.
    return m_frame.m_pFontDoc || (m_frame.MdiArea() && m_frame.MdiArea()->activeSubWindow());
}

CKalmioDoc *CShellDocumentHost::GetFontDoc() const { return m_frame.m_pFontDoc; }
void CShellDocumentHost::SetFontDoc(CKalmioDoc *doc) { m_frame.m_pFontDoc = doc; }
// Returns the count after the change: from 2, a delta of -1 gives 1.
int CShellDocumentHost::ChangeFontDocCount(int delta) { return m_frame.m_nFontDocCount += delta; }
void CShellDocumentHost::SetGaijiMode(bool gaijiMode) { m_frame.m_bGaijiMode = gaijiMode; }
void CShellDocumentHost::SetEudcFileCreated(bool created) { m_frame.m_bEudcFileCreated = created; }
bool CShellDocumentHost::IsBatchCopying() const { return m_frame.m_bBatchCopying; }
std::string CShellDocumentHost::GetEudcLinkFace() const { return m_frame.m_strEudcLinkFace.toStdString(); }

void CShellDocumentHost::CloseCharList()
{
    if (m_frame.m_pCharListWnd)
        m_frame.m_pCharListWnd->close();
}

void CShellDocumentHost::OpenNewWindow() { m_frame.OpenNewWindow(); }

std::optional<int> CShellDocumentHost::GetActiveRecordIndex() const
{
    // Without an active character window there is no record to name, which nullopt tells apart
    // from record 0.
    CChildFrame *frame = ActiveCharacterWindow(m_frame.MdiArea());
    if (!frame)
        return std::nullopt;
    return frame->EditView()->State().m_nEditRecord;
}

void CShellDocumentHost::RefreshActiveOutline()
{
    CChildFrame *frame = ActiveCharacterWindow(m_frame.MdiArea());
    if (!frame)
        return;
    // The selection box is recomputed before the repaint is requested, so that the view does not
    // draw a box that no longer fits the points. A view without a record skips this step but is
    // still repainted.
    if (CGlyphEditState *record = frame->EditView()->Record())
        COutlineSelection(*record).RecalcSelectionBox();
    frame->EditView()->InvalidateAll();
    frame->PointTable()->UpdateScrollBar();
}

IPointEditSite *CShellDocumentHost::GetActivePointEditSite()
{
    CChildFrame *frame = ActiveCharacterWindow(m_frame.MdiArea());
    // Only an edit host directly under the active character window counts, and only while it has a
    // record; otherwise the result is null. The host is a child of that window and goes with it,
    // so the pointer must not be kept beyond the window's life.
    auto *site = frame ? frame->findChild<COutlineEditHost *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return site && site->HasRecord() ? site : nullptr;
}

void CShellDocumentHost::ActivateMainWindow()
{
    // Raising alone would leave a minimised window minimised, so it is restored first.
    if (m_frame.isMinimized())
        m_frame.showNormal();
    m_frame.raise();
    m_frame.activateWindow();
}

void CShellDocumentHost::CloseDocument(CKalmioDoc &doc)
{
    // Closing goes through the application object; when there is none, the call does nothing.
    if (CKalmioApp *app = CKalmioApp::Instance())
        app->CloseDocument(doc);
}

bool CShellDocumentHost::IsMacroStopRequested() const { return m_frame.m_bMacroStop; }

// The :: selects the free function; without it the member would call itself.
CClipboardContents CShellDocumentHost::ReadClipboard() const { return ::ReadClipboard(); }

std::vector<CFilterEntry> CShellDocumentHost::GetFilters() const
{
    std::vector<CFilterEntry> filters;
    // Without an application object the list stays empty.
    if (const CKalmioApp *app = CKalmioApp::Instance())
        for (const CFilterInfo &filter : app->m_aFilters)
            filters.push_back({filter.m_strNameBytes, filter.m_strPath.toStdString(), filter.m_bHasSetEnvironment});
    return filters;
}

BitmapImportEnd CShellDocumentHost::ImportBitmapFile(const std::string &path)
{
    // The caller raises the failure; a box would wait for a click in the middle of a call.
    const bool quiet = std::exchange(m_bQuiet, true);
    const BitmapImportEnd end = m_frame.ImportBitmapFile(PathToQString(path));
    m_bQuiet = quiet;
    // The traced outline is handed over, or the window closed, when the event loop next runs.
    CMainFrame::PumpWaitingMessages();
    return end;
}

namespace {

// The character windows in the order they were made.
std::vector<CChildFrame *> CharacterFrames(QMdiArea *area)
{
    std::vector<CChildFrame *> frames;
    if (area)
        for (QMdiSubWindow *child : area->subWindowList(QMdiArea::CreationOrder))
            if (auto *frame = dynamic_cast<CChildFrame *>(child->widget()))
                frames.push_back(frame);
    return frames;
}

} // namespace

std::vector<int> CShellDocumentHost::GetOutlineViewRecords() const
{
    // A record's position in this list is the view number that ActivateOutlineView takes, since
    // both walk the windows in creation order. Closing a window between the two calls shifts the
    // numbers of those made after it.
    std::vector<int> records;
    for (CChildFrame *frame : CharacterFrames(m_frame.MdiArea()))
        records.push_back(frame->EditView()->State().m_nEditRecord);
    return records;
}

void CShellDocumentHost::ActivateOutlineView(size_t view)
{
    const std::vector<CChildFrame *> frames = CharacterFrames(m_frame.MdiArea());
    // A number past the last window is ignored.
    if (view >= frames.size())
        return;
    CChildFrame *frame = frames[view];
    // The MDI area activates subwindows, not the frame inside one, so the loop climbs the parents
    // to the first QMdiSubWindow.
    for (QWidget *window = frame; window; window = window->parentWidget())
        if (auto *child = qobject_cast<QMdiSubWindow *>(window)) {
            m_frame.MdiArea()->setActiveSubWindow(child);
            break;
        }
    // The record's code may have changed kind: the caption and the code bar follow.
    frame->EditView()->SetViewGlyph(frame->EditView()->State().m_nEditRecord);
}

void CShellDocumentHost::RepaintAllOutlines()
{
    for (CChildFrame *frame : CharacterFrames(m_frame.MdiArea()))
        frame->EditView()->InvalidateAll();
}

bool CShellDocumentHost::IsShiftCtrlAltDown() const
{
    // Asks for the keys' state at this moment instead of the state as of the last event handled.
    // All three must be down: Shift+Ctrl gives false, while a further modifier such as Meta is
    // masked out and makes no difference.
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return (QGuiApplication::queryKeyboardModifiers() & all) == all;
}

// ---- The application -------------------------------------------------------------------

bool CShellDocumentHost::IsAutomationCall() const
{
    const CKalmioApp *app = CKalmioApp::Instance();
    return app && app->m_bAutomationCall;
}

int CShellDocumentHost::GetNewFileKind() const
{
    const CKalmioApp *app = CKalmioApp::Instance();
    // A missing application object gives kind 0.
    return app ? app->m_nNewFileKind : 0;
}

bool CShellDocumentHost::IsNewFileProportional() const
{
    const CKalmioApp *app = CKalmioApp::Instance();
    return app && app->m_bNewFileProportional;
}

std::string CShellDocumentHost::GetDefaultCopyright(bool japanese) const
{
    const CKalmioApp *app = CKalmioApp::Instance();
    if (!app)
        return {};
    const QString &text = japanese ? app->m_strDefaultCopyrightJ : app->m_strDefaultCopyrightE;
    // The text is returned in code page 932; if it cannot be converted, the result is an empty
    // string.
    return cp932::FromUtf8(text.toStdString()).value_or(std::string());
}

// Returns a copy, so a later import does not change the points a caller already holds.
std::vector<COutlinePoint> CShellDocumentHost::GetImportPoints() const { return m_frame.m_aImportPoints; }
int CShellDocumentHost::GetImportWidth() const { return m_frame.m_nImportWidth; }
std::filesystem::path CShellDocumentHost::GetProgramFolder() const
{
    return CKalmioApp::ProgramFolder().toStdString();
}

CSettingsStore *CShellDocumentHost::GetSettingsStore() const
{
    CKalmioApp *app = CKalmioApp::Instance();
    // The store belongs to the application: callers borrow the pointer, must not delete it and
    // have to expect null.
    return app ? &app->Settings() : nullptr;
}

bool CShellDocumentHost::StartInstance(const std::vector<std::string> &arguments)
{
    return StartDetachedProcess(GetProgramPath().string(), arguments);
}

std::vector<InstalledFontEntry> CShellDocumentHost::EnumInstalledFonts() const
{
    std::vector<CInstalledFontInfo> fonts;
    int failure = 0;
    // On failure, failure holds the string-table number of the message to show. The :: again keeps
    // the member from calling itself.
    if (!::EnumInstalledFonts(fonts, &failure))
        ShowErrorBox(QString::fromUtf8(LoadStringResource(failure)));
    std::vector<InstalledFontEntry> entries;
    for (const CInstalledFontInfo &font : fonts)
        entries.push_back({font.m_strPath, font.m_strFace, font.m_strRegValue});
    return entries;
}

std::vector<EudcLinkEntry> CShellDocumentHost::ReadEudcLinks() const
{
    std::vector<CEudcLink> links;
    CEudcLinks().ReadEudcLinks(links);
    std::vector<EudcLinkEntry> entries;
    for (const CEudcLink &link : links)
        entries.push_back({link.m_strFace, link.m_strPath});
    return entries;
}

void CShellDocumentHost::EnableEUDC(bool enable) { CEudcLinks().EnableEUDC(enable); }

// fontconfig reads font files afresh when its cache is rescanned: nothing holds the file
// while it is replaced, and adding it back is the rescan.
bool CShellDocumentHost::RemoveFontResource(const std::string &) { return true; }

bool CShellDocumentHost::AddFontResource(const std::string &)
{
    ReloadFontConfiguration();
    return true;
}

std::optional<std::string> CShellDocumentHost::AskSaveAsPath(const std::string &suggestedName)
{
    // A save without a file name fails rather than wait in a dialog: the client names
    // the file with SaveAs.
    if (IsQuiet())
        return std::nullopt;
    // The dialog opens in the folder of the font's file, and a name typed without an
    // extension gets the one of the chosen type.
    QString start = QString::fromStdString(suggestedName);
    // "Sample" becomes "Sample.ttf", while "Sample.tte" keeps its own extension.
    if (QFileInfo(start).suffix().isEmpty())
        start += QStringLiteral(".ttf");
    QString folder;
    // With no font open, or one that has no path yet, folder stays empty and DialogFolder decides
    // on that basis.
    if (m_frame.m_pFontDoc && !m_frame.m_pFontDoc->GetPathName().empty())
        folder = QFileInfo(PathToQString(m_frame.m_pFontDoc->GetPathName())).absolutePath();
    start = QDir(DialogFolder(folder)).filePath(start);
    QFileDialog dialog(&m_frame, QString::fromUtf8("名前を付けて保存"), start,
                       QString::fromUtf8("TrueType フォント (*.ttf);;外字ファイル (*.tte)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ttf"));
    // The default suffix does not follow the type list by itself. With this handler, "Sample"
    // typed while the *.tte type is chosen comes back as "Sample.tte". The dialog is captured by
    // reference, which works because the connection ends with it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.tte")) ? QStringLiteral("tte") : QStringLiteral("ttf"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return PathFromQString(dialog.selectedFiles().first());
}
