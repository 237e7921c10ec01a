#pragma once

#include "app/KalmioDialog.h"

#include <string>
#include <vector>

class QListWidget;

// "ﾌｫﾝﾄの指定": one member of a TrueType collection, listed by full name in member order.
// The names are code page 932 bytes; a member without a Windows full name shows "????".
class CCollectionFontDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CCollectionFontDlg(std::vector<std::string> memberNames, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void accept() override;

    int m_nSelectedIndex = -1;

protected:
    void OnInitDialog() override;

private:
    std::vector<std::string> m_names;
    QListWidget *m_pList;
};
