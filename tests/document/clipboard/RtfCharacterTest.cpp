#include "document/clipboard/RtfCharacter.h"

#include "platform/OneCharRtf.h"

#include <gtest/gtest.h>

namespace {

std::string Rtf(const std::string &charset, const std::string &face, const std::string &character)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset" + charset + " " + face + ";}}\\f0" + character + "}";
}

TEST(RtfCharacter, ReadsTheCharacterInEachForm)
{
    struct Case {
        std::string text;
        int charset;
        std::string face;
        uint16_t code;
        bool unicode;
    } cases[] = {
        {Rtf("128", "IPAGothic", "\\'82\\'a0"), 128, "IPAGothic", 0x82A0, false},
        {Rtf("128", "IPAGothic", "\\u12354?"), 128, "IPAGothic", 0x3042, true},
        {Rtf("128", "IPAGothic", "\\u-8192?"), 128, "IPAGothic", 0xE000, true},   // the signed form
        {Rtf("0", "DejaVu Sans", " A"), 0, "DejaVu Sans", 0x41, false},
        {Rtf("2", "Wingdings", "\\'4a"), 2, "Wingdings", 0x4A, false},
        {Rtf("128", "IPAGothic", "\\'41\\'00"), 128, "IPAGothic", 0x41, false},   // second byte 0: one byte
        {Rtf("128", "IPAGothic", "\\'41\\'42"), 128, "IPAGothic", 0x41, false},   // no lead byte: the first alone
        // Other control words after \f0 are passed over, \ul included.
        {Rtf("128", "IPAGothic", "\\fs24\\ul \\'82\\'a0"), 128, "IPAGothic", 0x82A0, false},
        // ソ is 83 5C: written escaped, or raw, where its trail byte is no backslash.
        {Rtf("128", "\\'83\\'5c\\'83\\'74\\'83\\'67", "\\'83\\'5c"), 128, "\x83\x5C\x83\x74\x83\x67", 0x835C, false},
        {Rtf("128", "\x83\x5C\x83\x74\x83\x67", "\x83\x5C"), 128, "\x83\x5C\x83\x74\x83\x67", 0x835C, false},
        // A face is cut to 31 bytes, never inside a pair.
        {Rtf("128", std::string(30, 'a') + "\x82\xA0", " A"), 128, std::string(30, 'a'), 0x41, false},
        {Rtf("0", std::string(40, 'b'), " A"), 0, std::string(31, 'b'), 0x41, false},
    };
    for (const Case &c : cases) {
        const std::optional<CRtfCharacter> character = ScanRtfCharacter(c.text);
        ASSERT_TRUE(character) << c.text;
        EXPECT_EQ(character->charset, c.charset) << c.text;
        EXPECT_EQ(character->face, c.face) << c.text;
        EXPECT_EQ(character->code, c.code) << c.text;
        EXPECT_EQ(character->unicode, c.unicode) << c.text;
    }
}

TEST(RtfCharacter, RefusesWhatItCannotRead)
{
    const std::string fits = Rtf("128", "IPAGothic", "\\'82\\'a0");
    const std::string refused[] = {
        "",
        fits + std::string(512 - fits.size(), ' '),                 // 512 bytes
        "{\\rtf1\\ansi{\\fonttbl{\\f0 IPAGothic;}}\\f0\\'82\\'a0}",  // no \fcharset
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128IPAGothic;}}\\f0 A}",      // no blank after the set
        "{\\rtf1{\\fonttbl{\\f0\\fcharset1x8 IPAGothic;}}\\f0 A}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 IPAGothic}}\\f0 A}",      // no ';'
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f1 A}",     // no \f0 after it
        "{\\rtf1{\\fonttbl{\\f0\\fcharset128 IPAGothic;}}\\f0 A",      // the text ends first
        Rtf("128", "IPAGothic", " "),                                 // no character
        Rtf("128", "IPAGothic", "\\u65536?"),                         // no UTF-16 unit
        Rtf("128", "IPAGothic", "\\u131072?"),
        Rtf("128", "IPA\\u12354?", "A"),                              // a unit among the face's bytes
    };
    EXPECT_TRUE(ScanRtfCharacter(fits + std::string(511 - fits.size(), ' ')));
    for (const std::string &text : refused)
        EXPECT_FALSE(ScanRtfCharacter(text)) << text;
    // The text ends at its first zero byte, as a clipboard block may be longer.
    EXPECT_TRUE(ScanRtfCharacter(fits + std::string(1, '\0') + std::string(600, 'x')));
}

TEST(RtfCharacter, CodePointAndFaceThroughTheCharacterSet)
{
    struct Case {
        CRtfCharacter character;
        std::optional<char32_t> code;
        std::optional<std::string> face;
    } cases[] = {
        {{128, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 0x82A0, false}, U'あ', "ＭＳ ゴシック"},
        {{128, "IPAGothic", 0x3042, true}, U'あ', "IPAGothic"},
        {{128, "IPAGothic", 0x85, false}, std::nullopt, "IPAGothic"},      // a lone lead byte
        {{128, "IPAGothic", 0xD800, true}, std::nullopt, "IPAGothic"},     // a lone surrogate
        {{0, "Caf\xE9", 0x80, false}, U'€', "Café"},                       // code page 1252
        {{0, "X", 0x81, false}, std::nullopt, "X"},                        // not in 1252
        {{2, "Wingdings", 0x81, false}, 0x81, "Wingdings"},                // a symbol byte stays
        {{128, "\x82", 0x41, false}, U'A', std::nullopt},                  // a face that is no text
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RtfCharacterCodePoint(c.character), c.code) << c.character.face;
        EXPECT_EQ(RtfCharacterFaceName(c.character), c.face) << c.character.face;
    }
}

} // namespace

namespace {

TEST(RtfCharacter, ReadsBackWhatTheCharacterListWrites)
{
    struct Case {
        int charset;
        std::string face;
        uint16_t code;
        bool unicode;
    } cases[] = {
        {RTF_CHARSET_SHIFTJIS, "IPAGothic", 0x82A0, false},
        {RTF_CHARSET_SHIFTJIS, "IPAGothic", 0xE000, true},
        {RTF_CHARSET_SHIFTJIS, "IPAGothic", 0xF9FC, false},                  // a gaiji code
        {RTF_CHARSET_SHIFTJIS, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", 0x41, false},
        {RTF_CHARSET_SHIFTJIS, "\x83\x5C\x83\x74\x83\x67", 0x835C, false},  // 0x5C as a trail byte
        {RTF_CHARSET_ANSI, "a;b{c}d\\e", 0xE9, false},                      // the group and escape characters
        {RTF_CHARSET_ANSI, "Fixed\x0A" "1", 0x5C, false},                   // a control byte before a digit
        {RTF_CHARSET_SYMBOL, "Wingdings", 0x47, false},
        {RTF_CHARSET_SHIFTJIS, "IPAGothic", 0xFFFF, true},
    };
    for (const Case &c : cases) {
        const std::string text = MakeOneCharRtf(c.charset, c.face, c.code, c.unicode);
        const std::optional<CRtfCharacter> back = ScanRtfCharacter(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->charset, c.charset) << text;
        EXPECT_EQ(back->face, c.face) << text;
        EXPECT_EQ(back->code, c.code) << text;
        EXPECT_EQ(back->unicode, c.unicode) << text;
    }
}

} // namespace
