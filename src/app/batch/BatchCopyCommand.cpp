/*
 * Carries out the batch copy command. OnBatchCopy decides whether this process may copy at all,
 * shows the dialog, turns its values into settings and runs a CBatchCopyDriver on them. The driver
 * reaches the window, the progress display and the other instances through CBatchCopySite. Stop
 * requests travel through a counter in the main frame, which is cleared before the run, offered to
 * the driver during it and read again afterwards to decide about quitting.
 */
#include "app/batch/BatchCopyCommand.h"

#include "app/CommandIds.h"
#include "app/InstanceBus.h"
#include "app/KalmioApp.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/ShellDocumentHost.h"
#include "app/batch/BatchCopyDlg.h"
#include "app/batch/CopyProgressDlg.h"
#include "platform/FilePaths.h"
#include "platform/PathText.h"
#include "platform/Process.h"

#include <QMdiArea>

// The frame and the host must outlive the site. The bus may be null; then no file counts as open
// elsewhere.
CBatchCopySite::CBatchCopySite(CMainFrame &frame, IDocumentHost &host, CInstanceBus *bus)
    : m_frame(frame), m_host(host), m_pBus(bus)
{
}

CBatchCopySite::~CBatchCopySite()
{
    // A run that ended by an exception still gives the program back.
    EndCopying();
}

bool CBatchCopySite::IsOpenInAnotherInstance(const std::string &path)
{
    // The instance that has it comes to the front, so the user sees where it is open.
    return m_pBus && m_pBus->ShowFileInAnotherInstance(QByteArray::fromStdString(CanonicalPath(path)));
}

void CBatchCopySite::BeginCopying()
{
    m_frame.SetBatchCopying(true);
    m_pProgress = std::make_unique<CCopyProgressDlg>(&m_frame);
    // show() returns at once, unlike exec(), so the copy goes on in the caller and the dialog is
    // painted when waiting events are pumped.
    m_pProgress->show();
    m_pProgress->raise();
}

void CBatchCopySite::ShowProgress(uint16_t code, int percent)
{
    // Progress reported outside BeginCopying and EndCopying is ignored.
    if (m_pProgress)
        m_pProgress->SetProgress(code, percent);
}

bool CBatchCopySite::PumpWaitingMessages()
{
    return CMainFrame::PumpWaitingMessages();
}

int CBatchCopySite::StopRequest() const
{
    return m_frame.m_nCopyStopRequest;
}

void CBatchCopySite::EndCopying()
{
    m_pProgress.reset();
    m_frame.SetBatchCopying(false);
}

void CBatchCopySite::ShowReport(const CBatchCopyReport &report)
{
    const std::string text = report.Text();
    if (!text.empty())
        KalmioMessageBox(QString::fromStdString(text),
                         MB_OK | (report.outcome == CBatchCopyReport::Written ? MB_ICONINFORMATION : MB_ICONEXCLAMATION),
                         &m_frame);
}

CBatchCopySettings BatchCopySettingsOf(const CBatchCopyDlg &dialog, const std::vector<CFilterInfo> &filters)
{
    CBatchCopySettings settings;
    settings.sourcePath = PathFromQString(dialog.m_strSourcePath);
    settings.destinationPath = PathFromQString(dialog.m_strDestPath);
    settings.useList = dialog.m_bUseList;
    settings.listPath = PathFromQString(dialog.m_strListPath);
    // OK let only valid codes through; a list run does not read them.
    settings.sourceFirst = CBatchCopyDlg::ParseCode(dialog.m_strSourceFirst).value_or(0);
    settings.sourceLast = CBatchCopyDlg::ParseCode(dialog.m_strSourceLast).value_or(0);
    // With "same code" chosen, accept() did not check this field, so unreadable text can arrive
    // here and becomes 0.
    settings.destinationFirst = CBatchCopyDlg::ParseCode(dialog.m_strDestFirst).value_or(0);
    settings.sameCode = dialog.m_bSameCode;
    // Radio index 1 is JIS and 2 Unicode; 0, and -1 for no choice, give Shift-JIS.
    settings.codeKind = dialog.m_nCodeKind == 1 ? CODE_JIS : dialog.m_nCodeKind == 2 ? CODE_UNICODE : CODE_SJIS;
    // No choice counts as 2, the same kind as the source.
    settings.widthMode = dialog.m_nWidthMode < 0 ? 2 : dialog.m_nWidthMode;
    settings.gaiji = dialog.m_bGaijiFile;
    settings.sameMetrics = dialog.m_bSameMetrics;
    settings.ascent = dialog.m_nNewAscent;
    settings.descent = dialog.m_nNewDescent;
    // Entry 0 of the combo box means no filter, so entry 3 is filters[2]. Any index outside the
    // list leaves the library path unset.
    if (dialog.m_nFilter > 0 && size_t(dialog.m_nFilter) <= filters.size())
        settings.filterLibrary = PathFromQString(filters[size_t(dialog.m_nFilter - 1)].m_strPath);
    return settings;
}

void OnBatchCopy(CMainFrame &frame, CKalmioApp &app)
{
    // One copy per process, in a process that shows no font.
    if (frame.MdiArea()->activeSubWindow() || frame.m_pFontDoc) {
        StartDetachedProcess(GetProgramPath().string(), {"/KalmioFileCopy"});
        return;
    }

    CBatchCopyDlg dialog(app.m_aFilters, &app.Settings(), &frame);
    dialog.m_bAllCodes = frame.m_bCopyAllCodes;
    dialog.m_bSameCode = frame.m_bCopySameCode;
    // The frame counts the code kinds from 1, the radio buttons from 0: a stored 2 selects button
    // 1, JIS. The way back after OK adds the 1 again.
    dialog.m_nCodeKind = frame.m_nCopyCodeKind - 1;
    dialog.m_nWidthMode = 2;
    dialog.m_nNewAscent = 880;
    dialog.m_nNewDescent = 144;
    dialog.m_bSameMetrics = true;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    frame.update();

    // A process started only for the copy quits even when the dialog was cancelled.
    bool quit = frame.m_bFileCopyInstance;
    if (accepted && app.DocumentHost()) {
        frame.m_bCopyAllCodes = dialog.m_bAllCodes;
        frame.m_bCopySameCode = dialog.m_bSameCode;
        frame.m_nCopyCodeKind = dialog.m_nCodeKind + 1;
        // Cleared before the run, since a request left from an earlier copy would otherwise count
        // for this one.
        frame.m_nCopyStopRequest = 0;
        // The site ends with this block, so the frame is released before the exit command is
        // posted.
        CBatchCopySite site(frame, *app.DocumentHost(), app.InstanceBus());
        CBatchCopyDriver(site, BatchCopySettingsOf(dialog, app.m_aFilters)).Run();
        // Closing the window or ending the session during the copy asked to quit after it;
        // the session's end does not log the user off from here.
        quit = quit || frame.m_nCopyStopRequest >= 2;
    }
    if (quit)
        frame.PostCommand(cmd::ID_APP_EXIT);
}
