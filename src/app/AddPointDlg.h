#pragma once

#include "app/KalmioDialog.h"

class CNumEdit;
class QCheckBox;
class QRadioButton;

// "制御点の追加": one point to add, on-curve or off-curve, optionally ending its contour.
// The caller sets the two disable switches and the fields before exec and reads the
// fields after it was accepted.
class CAddPointDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CAddPointDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    CNumEdit *m_editX;
    CNumEdit *m_editY;
    bool m_bDisableContourEnd = false;
    bool m_bDisableOffCurve = false;
    int m_nPointKind = -1;      // 0 on-curve, 1 off-curve
    int m_nX = 0;               // -32768..32767
    int m_nY = 0;
    bool m_bContourEnd = false;

protected:
    void OnInitDialog() override;

private:
    QRadioButton *m_pOnCurve;
    QRadioButton *m_pOffCurve;
    QCheckBox *m_pContourEnd;
};
