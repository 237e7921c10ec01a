#pragma once

#include "app/KalmioDialog.h"

class QCheckBox;
class QLabel;

// A notice about a situation that does not stop the work, with the check box
// "次回から表示しない(&P)". Only OK hands the check back; closing leaves it false.
class CNoticeDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    bool m_bNoShowAgain = false;

protected:
    CNoticeDlg(int dialogId, const char *text, QWidget *parent, bool withDetail = false, bool withHelp = false);
    void DoDataExchange(CDataExchange &dx) override;

    QLabel *m_pDetail = nullptr;

private:
    QCheckBox *m_pCheck;
};

class CUnsupportedGlyphDlg : public CNoticeDlg
{
    Q_OBJECT
public:
    explicit CUnsupportedGlyphDlg(QWidget *parent = nullptr);
};

class CCharListNoticeDlg : public CNoticeDlg
{
    Q_OBJECT
public:
    explicit CCharListNoticeDlg(QWidget *parent = nullptr);
};

class CDataRangeNoticeDlg : public CNoticeDlg
{
    Q_OBJECT
public:
    explicit CDataRangeNoticeDlg(QWidget *parent = nullptr);
    QString m_strDetail; // shown below the fixed sentence

protected:
    void DoDataExchange(CDataExchange &dx) override;
};

class CPointCountNoticeDlg : public CNoticeDlg
{
    Q_OBJECT
public:
    explicit CPointCountNoticeDlg(QWidget *parent = nullptr);
};
