/*
 * Moves values between a dialog's variables and its controls, in the direction that
 * m_bSaveAndValidate sets. The DDX functions prepare their control first, so a DDV check must
 * directly follow the DDX call of the same field to blame the right control. Fail throws, which
 * skips the rest of the exchange; variables stored by earlier calls keep their new values.
 */
#include "app/DataExchange.h"

#include "platform/Cp932.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <limits>

void CDataExchange::Fail(const QString &message)
{
    // A flag beside the control pointer, because a failure before any PrepareCtrl leaves that
    // pointer null and Failed must still answer true.
    m_bFailed = true;
    m_pFailedControl = m_pLastControl;
    m_strFailedMessage = message;
    throw CDataExchangeFailed{};
}

QString ParseIntMessage() { return QString::fromUtf8("整数を入力してください。"); }
QString ParseUIntMessage() { return QString::fromUtf8("正の整数を入力してください。"); }

QString RangeMessage(long long min, long long max)
{
    return QString::fromUtf8("%1 から %2 までの整数を入力してください。").arg(min).arg(max);
}

QString MaxCharsMessage(int count)
{
    return QString::fromUtf8("%1 文字以内で入力してください。").arg(count);
}

bool ParseDecimal(const QString &text, long long &value)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        negative = trimmed[i++] == u'-';
    // Blank text or a sign alone is no number; value stays untouched on every false return.
    if (i == trimmed.size())
        return false;
    long long result = 0;
    for (; i < trimmed.size(); ++i)
    {
        const QChar c = trimmed[i];
        // Compared with ASCII digits, so full-width digits are refused, which QChar::isDigit would
        // take.
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c.unicode() - u'0');
        // Tested after each digit: result is at most 2^40 before the next multiplication, so it
        // cannot overflow. The callers narrow the range to their own type.
        if (result > (1LL << 40)) // far beyond any field; keeps the arithmetic in range
            return false;
    }
    value = negative ? -result : result;
    return true;
}

void DDX_Text(CDataExchange &dx, QLineEdit *edit, int &value)
{
    dx.PrepareCtrl(edit);
    if (!dx.m_bSaveAndValidate)
        return edit->setText(QString::number(value));
    long long parsed = 0;
    // Parsed wider than int so that the range is tested before narrowing: 2147483648 parses but is
    // refused. Fail does not return, so value keeps its old content.
    if (!ParseDecimal(edit->text(), parsed) || parsed < std::numeric_limits<int>::min() ||
        parsed > std::numeric_limits<int>::max())
        dx.Fail(ParseIntMessage());
    value = int(parsed);
}

void DDX_Text(CDataExchange &dx, QLineEdit *edit, unsigned &value)
{
    dx.PrepareCtrl(edit);
    if (!dx.m_bSaveAndValidate)
        return edit->setText(QString::number(value));
    long long parsed = 0;
    // A minus sign is refused rather than wrapped into a huge value.
    if (!ParseDecimal(edit->text(), parsed) || parsed < 0 || parsed > std::numeric_limits<unsigned>::max())
        dx.Fail(ParseUIntMessage());
    value = unsigned(parsed);
}

void DDX_Text(CDataExchange &dx, QLineEdit *edit, QString &value)
{
    dx.PrepareCtrl(edit);
    if (dx.m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

QString Cp932RefusedMessage(QChar character)
{
    return QString::fromUtf8("「%1」はシフトJISで表せない文字のため入力できません。").arg(character);
}

void DDX_Cp932Text(CDataExchange &dx, QLineEdit *edit, std::string &value, int maxBytes)
{
    dx.PrepareCtrl(edit);
    if (!dx.m_bSaveAndValidate)
    {
        edit->setText(QString::fromStdU16String(cp932::ToUtf16Lossy(value)));
        return;
    }
    const QString text = edit->text();
    const std::optional<std::string> bytes = cp932::FromUtf16(text.toStdU16String());
    // The conversion only tells that something failed, so each UTF-16 unit is tried alone to name
    // the first one refused. If each passes alone, the first character of the text is named.
    if (!bytes)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!cp932::FromUtf16(text.mid(i, 1).toStdU16String()))
                dx.Fail(Cp932RefusedMessage(text[i]));
        dx.Fail(Cp932RefusedMessage(text.front()));
    }
    // The limit is on encoded bytes: with maxBytes 4, two kanji or four ASCII letters fit.
    if (int(bytes->size()) > maxBytes)
        dx.Fail(MaxCharsMessage(maxBytes));
    value = *bytes;
}

void DDX_Check(CDataExchange &dx, QAbstractButton *check, bool &value)
{
    dx.PrepareCtrl(check);
    if (dx.m_bSaveAndValidate)
        value = check->isChecked();
    else
        check->setChecked(value);
}

void DDX_Radio(CDataExchange &dx, const std::vector<QAbstractButton *> &group, int &value)
{
    if (group.empty())
        return;
    dx.PrepareCtrl(group.front());
    if (dx.m_bSaveAndValidate)
    {
        // Stays -1 when no button is checked; if several are, the last one wins.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = int(i);
        return;
    }
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(int(i) == value);
}

void DDV_MinMaxInt(CDataExchange &dx, int value, int min, int max)
{
    // Checked only when saving, so a stored value outside the range can still be shown for
    // editing.
    if (dx.m_bSaveAndValidate && (value < min || value > max))
        dx.Fail(RangeMessage(min, max));
}

void DDV_MinMaxUInt(CDataExchange &dx, unsigned value, unsigned min, unsigned max)
{
    if (dx.m_bSaveAndValidate && (value < min || value > max))
        dx.Fail(RangeMessage(min, max));
}

int Cp932Length(const QString &text)
{
    if (const auto encoded = cp932::FromUtf16(text.toStdU16String()))
        return int(encoded->size());
    // A character the code page lacks counts as two bytes, as the font strings would
    // need if it were replaced.
    int bytes = 0;
    for (QChar c : text)
    {
        // Half-width katakana, U+FF61 to U+FF9F, take one byte like ASCII. For "A", a half-width
        // katakana, a kanji and an emoji the sum is 1 + 1 + 2 + 2 = 6, the emoji's low surrogate
        // being skipped.
        const char16_t u = c.unicode();
        if (c.isLowSurrogate())
            continue; // a character outside the BMP, counted at its high half
        bytes += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
    }
    return bytes;
}

void DDV_MaxChars(CDataExchange &dx, const QString &value, int count)
{
    if (dx.m_bSaveAndValidate && Cp932Length(value) > count)
        dx.Fail(MaxCharsMessage(count));
}
