#pragma once

#include "app/KalmioDialog.h"

class QPlainTextEdit;

// "スクリプトエラー": how a macro failed, with a button that copies the text.
class CScriptErrorDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CScriptErrorDlg(QWidget *parent = nullptr);

    QString m_strText;

    QPlainTextEdit *TextControl() const { return m_pText; }
    void OnCopy();

protected:
    void OnInitDialog() override;

private:
    QPlainTextEdit *m_pText;
};
