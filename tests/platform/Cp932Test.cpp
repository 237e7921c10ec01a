/*
 * Compares the CP932 codec with the system's iconv over all 16-bit values in both directions, then
 * pins down the cases where a rule matters more than the table: private use codes, look-alike
 * characters, malformed strings and character lengths. CodeBytes and Utf16Le turn numbers into the
 * byte strings that RawIconv takes and returns, so both sides can be compared as bytes.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// Straight iconv, one call per character: the oracle the codec must agree with.
class RawIconv {
public:
    RawIconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~RawIconv() { iconv_close(m_cd); }
    std::string Convert(std::string in)
    {
        // Puts the converter back in its initial state, so a failed character cannot affect the
        // next one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char *inPtr = in.data(), *outPtr = out;
        size_t inLeft = in.size(), outLeft = sizeof out;
        // Input left over counts as a failure too. The one-byte mark cannot be mistaken for a
        // UTF-16 unit, which takes two bytes.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft)
            return "!";
        return std::string(out, sizeof out - outLeft);
    }

private:
    iconv_t m_cd;
};

// Codes below 0x100 are one byte, others lead byte first: 0x82A0 gives 82 A0, and 0 gives a single
// zero byte.
std::string CodeBytes(uint16_t code)
{
    std::string s;
    if (code >= 0x100)
        s += char(code >> 8);
    s += char(code);
    return s;
}

std::string Utf16Le(char16_t unit)
{
    return {char(unit & 0xFF), char(unit >> 8)};
}

TEST(Cp932, DecodesEveryCodeAsGlibcDoes)
{
    RawIconv decoder("UTF-16LE", "CP932");
    int mapped = 0;
    for (unsigned code = 0; code < 0x10000; ++code) {
        bool twoByte = code >= 0x100;
        // A lead byte on its own is not a character, so 0x82 is malformed as a single byte, as is
        // 0x8220, whose second byte is no trail byte.
        bool wellFormed = twoByte ? cp932::IsLeadByte(uint8_t(code >> 8)) && cp932::IsTrailByte(uint8_t(code))
                                  : !cp932::IsLeadByte(uint8_t(code));
        std::optional<char16_t> unit = cp932::ToUnicode(uint16_t(code));
        if (!wellFormed) {
            EXPECT_FALSE(unit) << std::hex << code;
            continue;
        }
        std::string expected = decoder.Convert(CodeBytes(uint16_t(code)));
        // Two bytes are exactly one UTF-16 unit; with any other length the codec must give
        // nothing.
        if (expected.size() == 2) {
            ASSERT_TRUE(unit) << std::hex << code;
            EXPECT_EQ(Utf16Le(*unit), expected) << std::hex << code;
            ++mapped;
        } else {
            EXPECT_FALSE(unit) << std::hex << code;
        }
    }
    // Keeps the test from passing when hardly any code was mapped and compared.
    EXPECT_GT(mapped, 7000);
}

TEST(Cp932, EncodesOnlyExactRoundTrips)
{
    RawIconv encoder("CP932", "UTF-16LE");
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        std::optional<uint16_t> code = cp932::FromUnicode(char16_t(unit));
        if (!code)
            continue;
        // Every code the codec gives decodes back to the same character, and is glibc's.
        EXPECT_EQ(cp932::ToUnicode(*code), char16_t(unit)) << std::hex << unit;
        EXPECT_EQ(encoder.Convert(Utf16Le(char16_t(unit))), CodeBytes(*code)) << std::hex << unit;
    }
    // The loop above skips characters without a code, so a codec that refused everything would
    // pass it. Here only the presence of a code is asked for, because CP932 holds some characters
    // at more than one code.
    for (uint16_t code : {0x0041, 0x82A0, 0x889F, 0x8160, 0x8740, 0xEAA4, 0xFA40}) {
        std::optional<char16_t> unit = cp932::ToUnicode(code);
        ASSERT_TRUE(unit) << std::hex << code;
        EXPECT_TRUE(cp932::FromUnicode(*unit)) << std::hex << code;
    }
}

TEST(Cp932, UserDefinedAreaMapsToPrivateUse)
{
    char16_t expected = 0xE000;
    for (unsigned lead = 0xF0; lead <= 0xF9; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is no trail byte and uses up no private use character: 0xF07E maps to U+E03E
            // and 0xF080 to U+E03F.
            if (trail == 0x7F)
                continue;
            uint16_t code = uint16_t(lead << 8 | trail);
            EXPECT_EQ(cp932::ToUnicode(code), expected) << std::hex << code;
            EXPECT_EQ(cp932::FromUnicode(expected), code) << std::hex << code;
            ++expected;
        }
    }
    // Ten lead bytes with 188 trail bytes each make 1880 characters, 0x758 in hexadecimal.
    EXPECT_EQ(expected, 0xE758);
}

TEST(Cp932, RefusesBestFitCharacters)
{
    for (char16_t unit : {u'\u00A5', u'\u203E', u'\u2014', char16_t(0xD800), char16_t(0xFFFF)})
        EXPECT_FALSE(cp932::FromUnicode(unit)) << std::hex << int(unit);
    EXPECT_EQ(cp932::FromUnicode(u'\uFF5E'), 0x8160);  // the wave dash of this code page
    EXPECT_EQ(cp932::FromUnicode(u'\u2015'), 0x815C);
    EXPECT_EQ(cp932::FromUnicode(0), 0);
    // One character without a code refuses the whole string; nothing is dropped or replaced.
    EXPECT_FALSE(cp932::FromUtf8("\u00A5100"));
    EXPECT_FALSE(cp932::FromUtf16(u"a\u2014b"));
    EXPECT_FALSE(cp932::EncodedLength("\U0001F600"));
}

TEST(Cp932, Strings)
{
    const std::string sjis = "A\x82\xA0\xB1\x88\x9F";  // A, HIRAGANA A, halfwidth KATAKANA A, 亜
    EXPECT_EQ(cp932::ToUtf8(sjis), "Aあｱ亜");
    EXPECT_EQ(cp932::ToUtf16(sjis), u"Aあｱ亜");
    EXPECT_EQ(cp932::FromUtf8("Aあｱ亜"), sjis);
    EXPECT_EQ(cp932::FromUtf16(u"Aあｱ亜"), sjis);
    EXPECT_EQ(cp932::EncodedLength("Aあｱ亜"), 6u);
    EXPECT_EQ(cp932::ToUtf8(""), "");

    // A lone lead byte, a lead byte before a non-trail byte, malformed UTF-8.
    EXPECT_FALSE(cp932::ToUtf8("A\x82"));
    EXPECT_FALSE(cp932::ToUtf16("\x82\x20"));
    EXPECT_EQ(cp932::ToUtf8Lossy("A\x82"), "A\uFFFD");
    // Only the lead byte is replaced. The space after it is no trail byte and stays as a character
    // of its own.
    EXPECT_EQ(cp932::ToUtf16Lossy("\x82 b"), u"\uFFFD b");
    // In turn: an overlong form, a cut-off sequence, an encoded surrogate, a five-byte form and a
    // lone continuation byte.
    for (const char *bad : {"\xC0\xAF", "\xE3\x81", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\x80"})
        EXPECT_FALSE(cp932::FromUtf8(bad)) << bad;
}

TEST(Cp932, LeadTrailAndLengths)
{
    struct Case {
        std::string text;
        size_t pos, length;
    } cases[] = {
        {"\x82\xA0", 0, 2}, {"\x82\xA0", 1, 1}, {"\x82", 0, 1}, {"\x82\x7F", 0, 1},
        {"\xE0\x40", 0, 2}, {"\xFC\xFC", 0, 2}, {"\xA0\x40", 0, 1}, {"\xFD\x40", 0, 1},
        {"a", 1, 0}, {"a", 5, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp932::CharLength(c.text, c.pos), c.length) << c.pos;
    EXPECT_TRUE(cp932::IsLeadByte(0x81) && cp932::IsLeadByte(0x9F) && cp932::IsLeadByte(0xE0));
    EXPECT_FALSE(cp932::IsLeadByte(0x80) || cp932::IsLeadByte(0xA0) || cp932::IsLeadByte(0xFD));
    EXPECT_FALSE(cp932::IsTrailByte(0x3F) || cp932::IsTrailByte(0x7F) || cp932::IsTrailByte(0xFD));
    EXPECT_EQ(cp932::CodeLength(0xFF), 1u);
    EXPECT_EQ(cp932::CodeLength(0x8140), 2u);
}

}  // namespace
