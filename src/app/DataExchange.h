#pragma once

#include <QString>

#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

// Dialog data exchange: moves values between a dialog's fields and its controls, and,
// when saving, validates them with the framework's standard messages. The first failure
// is kept (control and message); the exchange stops there and the dialog stays open.
class CDataExchange
{
public:
    explicit CDataExchange(bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate) {}

    const bool m_bSaveAndValidate;

    bool Failed() const { return m_pFailedControl != nullptr || m_bFailed; }
    QWidget *FailedControl() const { return m_pFailedControl; }
    const QString &FailedMessage() const { return m_strFailedMessage; }

    // The control the following validations refer to.
    void PrepareCtrl(QWidget *control) { m_pLastControl = control; }
    // Records a failure on the last prepared control and stops the exchange.
    [[noreturn]] void Fail(const QString &message);

private:
    QWidget *m_pLastControl = nullptr;
    QWidget *m_pFailedControl = nullptr;
    bool m_bFailed = false;
    QString m_strFailedMessage;
};

// Thrown by CDataExchange::Fail; caught by CKalmioDialog::UpdateData.
struct CDataExchangeFailed
{
};

// The framework's messages.
QString ParseIntMessage();                       // "整数を入力してください。"
QString ParseUIntMessage();                      // "正の整数を入力してください。"
QString RangeMessage(long long min, long long max); // "%1 から %2 までの整数を入力してください。"
QString MaxCharsMessage(int count);              // "%1 文字以内で入力してください。"

// Text in the way the framework reads numbers: blanks around, an optional sign, digits.
bool ParseDecimal(const QString &text, long long &value);

void DDX_Text(CDataExchange &dx, QLineEdit *edit, int &value);
void DDX_Text(CDataExchange &dx, QLineEdit *edit, unsigned &value);
void DDX_Text(CDataExchange &dx, QLineEdit *edit, QString &value);
// A text stored as code page 932 bytes, at most maxBytes of them: a character the code
// page cannot hold is refused with Cp932RefusedMessage, never replaced.
void DDX_Cp932Text(CDataExchange &dx, QLineEdit *edit, std::string &value, int maxBytes);
QString Cp932RefusedMessage(QChar character);
void DDX_Check(CDataExchange &dx, QAbstractButton *check, bool &value);
// A radio group in group order; -1 when none is checked.
void DDX_Radio(CDataExchange &dx, const std::vector<QAbstractButton *> &group, int &value);

void DDV_MinMaxInt(CDataExchange &dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange &dx, unsigned value, unsigned min, unsigned max);
// Counts code page 932 bytes, as the font strings do.
void DDV_MaxChars(CDataExchange &dx, const QString &value, int count);

// The code page 932 length of a text (a character the code page lacks counts as two).
int Cp932Length(const QString &text);
