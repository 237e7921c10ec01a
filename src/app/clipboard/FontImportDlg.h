#pragma once

#include "app/KalmioDialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

// "ﾌｫﾝﾄの指定": an installed TrueType face, its style and writing system, and one
// character, which the character field shows in the chosen face as the choice changes.
// OK closes only on exactly one character.
class CFontImportDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    static constexpr const char *kNoCharacterMessage = "文字を入力してください。";
    static constexpr const char *kOneCharacterMessage = "1文字しか指定できません。";

    explicit CFontImportDlg(QWidget *parent = nullptr);

    void accept() override;

    // In before the dialog runs, out after OK.
    QString m_strFace;          // family; empty or not installed: the first listed
    QString m_strStyle;
    QString m_strCharacter;

    // The one character of text (a surrogate pair is one); nothing for none or more.
    static std::optional<char32_t> OneCharacter(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillStyles();
    // The character field and the sample in the chosen face.
    void OnFontChanged();

    QComboBox *m_pFace;
    QComboBox *m_pStyle;
    QComboBox *m_pScript;
    QLabel *m_pSample;
    QLineEdit *m_pCharacter;
};
