#pragma once

#include "app/KalmioDialog.h"
#include "bitmap/FontBitmapDoc.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

// "ｵﾌﾟｼｮﾝ": the trace settings. The sliders show their values in the edits beside them;
// "初期設定" puts every control back to the defaults.
class CTraceOptionDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CTraceOptionDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    CTraceOptions m_options;

    QSlider *m_pPointsSlider;
    QSlider *m_pLimitSlider;
    QLineEdit *m_pPointsEdit;
    QLineEdit *m_pLimitEdit;
    QRadioButton *m_pFitHeight;
    QRadioButton *m_pFitWidth;
    QRadioButton *m_pFitPixel;
    QCheckBox *m_pBackPaper;
    QAbstractButton *m_pDefaults;

private:
    void OnDefaults();
};
