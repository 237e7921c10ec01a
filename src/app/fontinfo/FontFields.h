#pragma once

#include <QWidget>

#include <string>

class CBitmapStatic;
class CDataExchange;
class CNumEdit;
class CSpinButtonCtrl;
class QLabel;
class QLineEdit;

// The messages of the name checks of the new-font wizard and the font information sheet.
namespace fontnames {
inline constexpr const char *kAsciiFaceE =
    "書体名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
inline constexpr const char *kAsciiCopyrightE =
    "著作権者名[英語用]にはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
inline constexpr const char *kAsciiVersion = "バージョンにはASCII文字列を入力してください。\nｶﾀｶﾅや漢字は使用できません。";
inline constexpr const char *kShortFaceJ = "書体名は4文字(漢字で2文字)以上入力してください。";
inline constexpr const char *kShortFaceE = "書体名は4文字以上入力してください。";
inline constexpr const char *kNoCopyright = "著作権者を入力してください。";
inline constexpr const char *kNoVersion = "バージョンを入力してください。";

enum NameControl : int {
    kFamilyJId = 1051,
    kCopyrightJId = 1052,
    kFamilyEId = 1053,
    kCopyrightEId = 1054,
    kVersionId = 1055,
};
} // namespace fontnames

// The body of a page about a font: its picture in the frame 1132 on the left, the page's
// fields, and below them the explanation 1129 of the choice or field in use.
class CExplainedFields : public QWidget
{
    Q_OBJECT

public:
    // explanationId 0 starts without an explanation.
    CExplainedFields(int pictureId, int explanationId, QWidget *parent);

    // The page's own controls go here.
    QWidget *Fields() const { return m_pFields; }
    // The explanation shown now.
    QString Explanation() const;
    // One of the texts 10029..10040; another id empties the explanation.
    void ShowExplanation(int textId);
    // Shows textId while the focus is in control.
    void ExplainOnFocus(QWidget *control, int textId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CBitmapStatic *m_pPicture;
    QWidget *m_pFields;
    QLabel *m_pExplanation;
};

// The user can change what the edit holds: it is enabled and not read-only.
bool IsEditable(const QLineEdit *edit);
// Makes the edit read-only or writable; a read-only edit takes the window's ground, so the
// user sees at once which fields cannot be changed.
void SetReadOnly(QLineEdit *edit, bool readOnly);

// The five name edits (1051..1055) in a form on the panel's fields, each explained while
// it has the focus.
struct CFontNameEdits
{
    explicit CFontNameEdits(CExplainedFields &panel);

    // The names as code page 932 bytes within their limits: 31 bytes for a face name,
    // 256 for the others. With keepLocked, an edit that is disabled or read-only is not
    // read back, so its name stays as it was.
    void Exchange(CDataExchange &dx, std::string &familyJ, std::string &familyE, std::string &copyrightJ,
                  std::string &copyrightE, std::string &version, bool keepLocked = false);

    QLineEdit *familyJ, *familyE, *copyrightJ, *copyrightE, *version;
};

// The ascent (1106, arrows 1108, 512..1024) and descent (1107, arrows 1109, 0..512) in a
// form on the panel's fields, each explained while it has the focus.
struct CFontMetricEdits
{
    explicit CFontMetricEdits(CExplainedFields &panel);

    // With checkRanges, a value outside its range keeps the page with the range message.
    void Exchange(CDataExchange &dx, unsigned &ascentValue, unsigned &descentValue, bool checkRanges);

    CNumEdit *ascent, *descent;
    CSpinButtonCtrl *ascentSpin, *descentSpin;
};
