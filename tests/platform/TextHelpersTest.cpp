#include "platform/Colour.h"
#include "platform/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, AsciiAndBlanks)
{
    EXPECT_TRUE(IsAsciiString("Kalmio Font 1.0"));
    EXPECT_TRUE(IsAsciiString(""));
    EXPECT_FALSE(IsAsciiString("A\x82\xA0"));
    EXPECT_FALSE(IsAsciiString("\xB1"));  // a half-width katakana is one byte, but not ASCII

    struct Trim {
        std::string in, out;
    } trims[] = {
        {"name  ", "name"}, {"   ", ""}, {"", ""}, {" a b ", " a b"},
        {"name\x81\x40", "name\x81\x40"},  // ends in a full-width blank: unchanged
        {"name\t", "name\t"},
    };
    for (Trim t : trims) {
        TrimRightSpaces(t.in);
        EXPECT_EQ(t.in, t.out);
    }
    EXPECT_EQ(RemoveSpaces(" a  b c "), "abc");
    EXPECT_EQ(RemoveSpaces("\x81\x40"), "\x81\x40");
}

TEST(TextHelpers, UnescapeRtfText)
{
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
        bool sawUnicode;
    } cases[] = {
        {R"(\'82\'a0)", "\x82\xA0", false},
        {R"(\u12354?)", "\x30\x42", true},
        {R"(a\\b)", R"(a\b)", false},
        {R"(\u-3470?x)", "\xF2\x72x", true},        // signed form of U+F272
        {R"(\u65)", "\x00\x41"s, true},              // unfinished at the end: completed
        {R"(\u1234567?)", "\x30\x39", true},         // only the first five digits count
        {R"(\'a}\'8)", "\x0A}\x08", false},           // one-digit bytes as "%x" writes them
        {R"(\'zz)", "zz", false},                    // no hex digit: the escape is dropped
        {R"(\')", "", false},
        {"end\\", "end", false},
        {R"({\f0\u12354?})", "{f0\x30\x42}", true},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(UnescapeRtfText(c.in, out), c.sawUnicode) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Colour, IsNearGrey)
{
    EXPECT_TRUE(IsNearGrey(0xFF808080, 128));
    EXPECT_TRUE(IsNearGrey(0xFF777789, 128));   // 119 and 137: the edges are inside
    EXPECT_FALSE(IsNearGrey(0xFF768080, 128));
    EXPECT_FALSE(IsNearGrey(0xFF80808A, 128));
    EXPECT_TRUE(IsNearGrey(0xFF090000, 0));
    EXPECT_FALSE(IsNearGrey(0xFF000A00, 0));
}

}  // namespace
