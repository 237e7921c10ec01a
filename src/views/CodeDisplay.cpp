/*
 * Brings a character's code to Shift-JIS first and derives both the JIS code and the displayed
 * character from that value, while the Unicode value comes straight from the code as given.
 */
#include "views/CodeDisplay.h"

#include "document/CharData.h"
#include "platform/Cp932.h"

CCodeDisplay MakeCodeDisplay(uint16_t code, int codeKind, int fontKind, bool vertical,
                             const CCodeConversions &convert)
{
    const uint16_t u = convert.toUnicode(code, codeKind, fontKind);
    uint16_t sjis = code, jis = code;
    // The sum wraps at 16 bits: F041 + 1000 = 10041 is stored as 0041.
    if (fontKind == FONT_SYMBOL) {
        // Symbol codes F000..F0FF show as their low byte in both fields.
        if (code > 0xEFFF)
            sjis = jis = uint16_t(code + 0x1000);
    } else {
        // A code of another kind is taken to be Shift-JIS already.
        if (codeKind == CODE_JIS || codeKind == CODE_UNICODE)
            sjis = convert.toSjis(code, codeKind, fontKind);
        jis = convert.toJis(sjis, CODE_SJIS, fontKind);
    }
    // Codes below 100 hex make one byte; 82A0 makes the bytes 82 A0, lead byte first.
    std::string bytes;
    if (sjis < 0x100)
        bytes.push_back(char(sjis));
    else
        bytes = {char(sjis >> 8), char(sjis & 0xFF)};
    const std::optional<std::string> utf8 = cp932::ToUtf8(bytes);
    const QString character = utf8 ? QString::fromStdString(*utf8) : QString();

    CCodeDisplay d;
    d.unicode = QString::number(u, 16).toUpper().rightJustified(4, u'0');
    d.caption = character + QStringLiteral("  (Unicode=") + d.unicode + QStringLiteral(")");
    if (vertical)
        d.caption += QString::fromUtf8("  - 縦");
    d.character = character == QStringLiteral("&") ? QStringLiteral("&&") : character;
    d.sjis = QString::number(sjis, 16).toUpper();
    d.jis = QString::number(jis, 16).toUpper();
    return d;
}
