#pragma once

#include "app/KalmioDialog.h"

#include <optional>
#include <string>

class CKalmioDoc;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "文字指定": a character given as typed text or as a Shift-JIS, JIS or Unicode code, and
// whether its vertical form is meant. OK closes only on a character the active font has.
class CCharSpecifyDlg : public CKalmioDialog
{
    Q_OBJECT

public:
    static constexpr const char *kWrongDataMessage = "入力ﾃﾞｰﾀが間違っています。";

    // doc: the active font document, asked whether the character exists.
    explicit CCharSpecifyDlg(const CKalmioDoc *doc, QWidget *parent = nullptr);

    std::span<const HelpIdPair> GetHelpIDs() const override;
    void DoDataExchange(CDataExchange &dx) override;
    void accept() override;

    // The code the text stands for with an input method (a CodeKind); nullopt when its
    // form is wrong: method 0 takes one character (one byte, or a lead and a trail byte),
    // the others one to four hexadecimal digits. data is code page 932 bytes.
    static std::optional<uint16_t> ParseCode(int method, const std::string &data);
    // Whether the font has the character (and, for vertical, a vertical form it may use);
    // anyVertical lifts the vertical-form list (Shift, Ctrl and Alt held, or the ini option).
    static bool FontHasChar(const CKalmioDoc &doc, uint16_t code, int method, bool vertical, bool anyVertical);

    int m_nInputMethod = -1;
    QString m_strData;
    bool m_bVertical = false;
    int m_nCode = 0;

private:
    const CKalmioDoc *m_pDoc;
    std::vector<QAbstractButton *> m_methods;
    QLineEdit *m_pData;
    QCheckBox *m_pVertical;
};
