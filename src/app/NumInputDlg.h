#pragma once

#include "app/KalmioDialog.h"

class CNumEdit;

// "数値入力": the coordinates of one point. The values are signed 16-bit font units;
// anything outside -32768..32767 is refused with the range message.
class CNumInputDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CNumInputDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    CNumEdit *m_editX;
    CNumEdit *m_editY;
    int m_nX = 0;
    int m_nY = 0;
};
