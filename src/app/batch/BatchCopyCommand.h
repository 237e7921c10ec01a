#pragma once

#include "app/FilterInfo.h"
#include "document/batch/BatchCopyDriver.h"

#include <memory>
#include <vector>

class CBatchCopyDlg;
class CCopyProgressDlg;
class CInstanceBus;
class CKalmioApp;
class CMainFrame;

// The program around one batch copy: the progress dialog, the events worked off between
// characters, the main frame closed to everything but Exit while the copy runs, its stop
// requests, and the end report in a box.
class CBatchCopySite final : public IBatchCopySite
{
public:
    CBatchCopySite(CMainFrame &frame, IDocumentHost &host, CInstanceBus *bus);
    ~CBatchCopySite() override;

    IDocumentHost &DocumentHost() override { return m_host; }
    bool IsOpenInAnotherInstance(const std::string &path) override;
    void BeginCopying() override;
    void ShowProgress(uint16_t code, int percent) override;
    bool PumpWaitingMessages() override;
    int StopRequest() const override;
    void EndCopying() override;
    void ShowReport(const CBatchCopyReport &report) override;

    CCopyProgressDlg *ProgressDialog() const { return m_pProgress.get(); }

private:
    CMainFrame &m_frame;
    IDocumentHost &m_host;
    CInstanceBus *m_pBus;
    std::unique_ptr<CCopyProgressDlg> m_pProgress;
};

// The settings of a run from the dialog's values after OK.
CBatchCopySettings BatchCopySettingsOf(const CBatchCopyDlg &dialog, const std::vector<CFilterInfo> &filters);

// The batch copy command (File "一括ｺﾋﾟｰ"): with a font open here, another instance runs
// it; otherwise the dialog, then the copy. A request to quit made while it ran, and a
// process started only for the copy, end the program afterwards.
void OnBatchCopy(CMainFrame &frame, CKalmioApp &app);
