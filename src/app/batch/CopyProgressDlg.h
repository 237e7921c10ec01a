#pragma once

#include "app/KalmioDialog.h"

#include <cstdint>

class CMainFrame;
class QLabel;
class QProgressBar;
class QTimer;

// "ｺﾋﾟｰしています . . .": shown, not modal, while a batch copy runs: an animation, the
// percentage and the code being copied. Cancel (or Esc, or closing the window) only asks
// the owner to stop; the window stays until the copy has ended and its caller destroys it.
class CCopyProgressDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    // owner: the main frame that receives the stop request; none sends nothing.
    explicit CCopyProgressDlg(CMainFrame *owner);

    // The code always; the bar and the percentage only when the percent changed.
    void SetProgress(uint16_t code, int percent);

    void reject() override;

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void OnCancel();

    CMainFrame *m_pOwner;
    QWidget *m_pAnimation;
    QProgressBar *m_pProgress;
    QLabel *m_pPercent;
    QLabel *m_pCode;
    QTimer *m_pFrameTimer;
    int m_nLastPercent = 0;
};
