#pragma once

#include "app/KalmioDialog.h"

class QLineEdit;

// "マクロの環境設定": the editor that edits macros, the procedure that starts a macro and
// the name under which a macro reaches the application object.
class CMacroSettingsDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    explicit CMacroSettingsDlg(QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    // Any program may be the editor; an empty one leaves macros to the desktop's handler.
    void OnChooseEditor();

    QString m_strEditor;
    QString m_strObjName;
    QString m_strStartup;

private:
    QLineEdit *m_pEditor;
    QLineEdit *m_pStartup;
    QLineEdit *m_pObjName;
};
