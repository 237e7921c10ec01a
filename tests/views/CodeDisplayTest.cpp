/*
 * Checks the caption, character and hexadecimal code texts made for one character code. The code
 * conversions are small lambdas, so the expected texts can be worked out from the test alone.
 */
#include "views/CodeDisplay.h"

#include "document/CharData.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeDisplayTest, CaptionAndCodeBarTexts)
{
    CCodeConversions convert;
    // Codes of other kinds keep only their low byte, so F041 becomes 0041.
    convert.toUnicode = [](uint16_t c, int kind, int) { return kind == CODE_UNICODE ? c : uint16_t(c & 0xFF); };
    convert.toSjis = [](uint16_t c, int, int) { return c == 0x3042 ? uint16_t(0x82A0) : c; };
    // Knows only the code that toSjis returns, so 2422 appears only if JIS is derived from the
    // Shift-JIS value.
    convert.toJis = [](uint16_t c, int, int) { return c == 0x82A0 ? uint16_t(0x2422) : c; };

    CCodeDisplay d = MakeCodeDisplay(0x3042, CODE_UNICODE, FONT_JAPANESE, true, convert);
    EXPECT_EQ(d.caption, QString::fromUtf8("あ  (Unicode=3042)  - 縦"));
    EXPECT_EQ(d.character, QString::fromUtf8("あ"));
    EXPECT_EQ(d.sjis, QStringLiteral("82A0"));
    EXPECT_EQ(d.jis, QStringLiteral("2422"));
    EXPECT_EQ(d.unicode, QStringLiteral("3042"));

    // A symbol font's F041 shows as 41 in both code fields.
    d = MakeCodeDisplay(0xF041, CODE_SJIS, FONT_SYMBOL, false, convert);
    EXPECT_EQ(d.sjis, QStringLiteral("41"));
    EXPECT_EQ(d.jis, QStringLiteral("41"));
    EXPECT_EQ(d.unicode, QStringLiteral("0041"));

    d = MakeCodeDisplay(0x26, CODE_SJIS, FONT_ONEBYTE, false, convert);
    // Doubled because a Qt label takes a single ampersand as a shortcut mark; the caption keeps
    // one.
    EXPECT_EQ(d.character, QStringLiteral("&&"));
    EXPECT_EQ(d.caption, QStringLiteral("&  (Unicode=0026)"));
}

} // namespace
