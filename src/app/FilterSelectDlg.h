#pragma once

#include "app/KalmioDialog.h"

#include <QStringList>

class QListWidget;

// "フィルタの選択": the filter whose settings are to be edited.
class CFilterSelectDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CFilterSelectDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void accept() override;

    QStringList m_aNames;
    int m_nSelectedIndex = -1;    // -1: none

protected:
    void OnInitDialog() override;

private:
    QListWidget *m_pList;
};
