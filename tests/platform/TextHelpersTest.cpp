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
        RtfEscapes seen;
        bool cp932Pairs = false;
    } cases[] = {
        {R"(\'82\'a0)", "\x82\xA0", RtfEscapes::Bytes},
        {R"(\u12354?)", "\x30\x42", RtfEscapes::Unicode},
        {R"(a\\b)", R"(a\b)", RtfEscapes::Bytes},
        {R"(\u-3470?x)", "\xF2\x72x", RtfEscapes::Unicode},      // signed form of U+F272
        {R"(\u65)", "\x00\x41"s, RtfEscapes::Unicode},            // unfinished at the end: completed
        {R"(\u65535?)", "\xFF\xFF", RtfEscapes::Unicode},
        {R"(\u-32768?)", "\x80\x00"s, RtfEscapes::Unicode},
        {R"(\u65536?)", "\x00\x00"s, RtfEscapes::Invalid},        // no UTF-16 unit
        {R"(\u1234567?)", "\x86\xA0", RtfEscapes::Invalid},
        {R"(\u-32769?\u65?)", "\x7F\xFF\x00\x41"s, RtfEscapes::Invalid},
        {R"(\'a}\'8)", "\x0A}\x08", RtfEscapes::Bytes},          // one-digit bytes as "%x" writes them
        {R"(\'zz)", "zz", RtfEscapes::Bytes},                    // no hex digit: the escape is dropped
        {R"(\')", "", RtfEscapes::Bytes},
        {"end\\", "end", RtfEscapes::Bytes},
        {R"({\f0\u12354?})", "{f0\x30\x42}", RtfEscapes::Unicode},
        // ソ is 83 5C: as a pair its trail byte is no escape; without pairs it escapes.
        {"\x83\\\x83\x74", "\x83\\\x83\x74", RtfEscapes::Bytes, true},
        {"\x83\\\x83\x74", "\x83\x83\x74", RtfEscapes::Bytes},
    };
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(UnescapeRtfText(c.in, out, c.cp932Pairs), c.seen) << c.in;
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
