#pragma once

#include "app/KalmioDialog.h"

class CStaticLink;

// "ﾊﾞｰｼﾞｮﾝ情報": the program's name, version and a line that opens the help contents.
class CAboutDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget *parent = nullptr);

    CStaticLink *Link() const { return m_pLink; }

protected:
    void OnInitDialog() override;

private:
    CStaticLink *m_pLink;
};
