// The one-character rich text of the character list and the gaiji code picker.
#include "platform/OneCharRtf.h"
#include "platform/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(OneCharRtf, TheTextsOfACodeAndOfAUnicodeCharacter)
{
    struct Case {
        int charset;
        uint16_t code;
        bool unicode;
        const char *text;
    } cases[] = {
        {128, 0x82A0, false, R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 F;}}\f0\'82\'a0})"},
        {128, 0xE000, true, R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 F;}}\f0\u57344?})"},
        {128, 0xFFFF, true, R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 F;}}\f0\u65535?})"},
        {0, 0x0041, false, R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 F;}}\f0\'41})"},
        {2, 0x000A, false, R"({\rtf1\ansi{\fonttbl{\f0\fcharset2 F;}}\f0\'a})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeOneCharRtf(c.charset, "F", c.code, c.unicode), c.text);
}

// A face name may hold the characters that end or open a group: they are escaped, and the
// reader's unescaping gives the name back byte for byte.
TEST(OneCharRtf, AFaceNameOfAnyBytesReadsBackWhole)
{
    const std::string face = "A;B{C}D\\E \x82\xA0\x83\x53\xFF\x01" "AB";
    const std::string text = MakeOneCharRtf(128, face, 0x82A0, false);
    EXPECT_EQ(text, R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 A\'3bB\'7bC\'7dD\'5cE \'82\'a0\'83S\'ff\'01AB;}}\f0\'82\'a0})");

    const std::string head = "\\fcharset128 ";
    const size_t start = text.find(head) + head.size();
    const size_t end = text.find(";}}");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.find(';', start), end);   // the first ';' ends the name
    std::string name;
    UnescapeRtfText(std::string_view(text).substr(start, end - start), name);
    EXPECT_EQ(name, face);
    std::string character;
    UnescapeRtfText(std::string_view(text).substr(text.find("\\f0\\'") + 3), character);
    EXPECT_EQ(character, "\x82\xA0}");
}

} // namespace
