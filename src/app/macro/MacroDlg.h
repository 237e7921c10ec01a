#pragma once

#include "app/KalmioDialog.h"

class CSettingsStore;
class QLineEdit;
class QListWidget;

// "マクロ": the macros of the macro folder, to run, edit, delete or create, with the
// folder and the macro settings. Run ends the dialog with the macro's whole text.
class CMacroDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    // settings receives what the user changes here (none when null).
    explicit CMacroDlg(CSettingsStore *settings, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;

    // Run: ends with OK once the named macro's text is read.
    void accept() override;
    void OnEditMacro();
    void OnDeleteMacro();
    void OnMacroSettings();
    void OnChooseFolder();

    // The file of the macro named in the dialog; a name the list holds in another case
    // is the listed macro's file.
    void GetMacroPath(QString &path) const;
    void FillMacroList();
    // The names listed, in order.
    QStringList MacroNames() const;

    QString m_strMacroText;
    QString m_strStartup;
    QString m_strObjName;
    QString m_strEditor;
    QString m_strMacroName;
    QString m_strFolder;

protected:
    void OnInitDialog() override;

private:
    // The list's entry equal to name without regard to case, -1 when none.
    int FindMacro(const QString &name) const;
    // Selects the first entry beginning with prefix (case ignored) and shows it.
    void SelectMacro(const QString &prefix);
    // The name typed, checked for being there: false after the message.
    bool TakeName();
    void StoreSetting(const char *name, const QString &value);

    CSettingsStore *m_pSettings;
    QLineEdit *m_pName;
    QListWidget *m_pList;
    QLineEdit *m_pFolder;
};
