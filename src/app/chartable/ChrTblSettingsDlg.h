#pragma once

#include "app/KalmioDialog.h"

#include <vector>

class QCheckBox;
class QLineEdit;

// "表示設定": the character list's font size (12..512 points), cell width, single-click
// opening, always on top and the code kind of its grid (0 Shift-JIS, 1 Unicode).
class CChrTblSettingsDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CChrTblSettingsDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    int m_nFontSize = 24;
    int m_nWidthType = 0;
    bool m_bSGClick = false;
    bool m_bTopMost = false;
    int m_nCodeKind = 0;

private:
    QLineEdit *m_pSize;
    std::vector<QAbstractButton *> m_widths;
    QCheckBox *m_pSGClick;
    QCheckBox *m_pTopMost;
    std::vector<QAbstractButton *> m_codeKinds;
};
