/*
 * Tests, trims and decodes code page 932 byte strings in place or into a new string, with no
 * conversion to Unicode. The simple helpers stand alone, while the Rich Text decoder relies on
 * HexValue for its byte escapes and, when asked, on the code page's lead and trail byte tests, so
 * that a backslash inside a two-byte character is not taken for an escape.
 */
#include "platform/TextHelpers.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

bool IsAsciiString(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) & 0x80; });
}

void TrimRightSpaces(std::string &text)
{
    size_t end = text.find_last_not_of(' ');
    // A text of blanks alone has no last other character and is erased from the start.
    text.erase(end == std::string::npos ? 0 : end + 1);
}

std::string RemoveSpaces(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

RtfEscapes UnescapeRtfText(std::string_view text, std::string &out, bool cp932Pairs)
{
    RtfEscapes seen = RtfEscapes::Bytes;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i++];
        if (cp932Pairs && cp932::IsLeadByte(uint8_t(c)) && i < text.size() &&
            cp932::IsTrailByte(uint8_t(text[i]))) {
            out += c;
            out += text[i++];
            continue;
        }
        // A backslash that ends the text escapes nothing and is dropped.
        if (c != '\\' || i == text.size()) {
            if (c != '\\')
                out += c;
            continue;
        }
        char kind = text[i++];
        if (kind == '\'') {
            // Up to two hex digits: writers format the byte with "%x", so 0x0A is "\'a".
            int value = 0, digits = 0;
            while (digits < 2 && i < text.size() && HexValue(text[i]) >= 0) {
                value = value * 16 + HexValue(text[i++]);
                ++digits;
            }
            if (digits)
                out += char(value);
        } else if (kind == 'u') {
            bool negative = i < text.size() && text[i] == '-';
            if (negative)
                ++i;
            long value = 0;
            // The cap keeps a long run of digits from overflowing and still lies above 65535, so
            // the value counts as invalid.
            for (; i < text.size() && IsDigit(text[i]); ++i)
                value = std::min(value * 10 + (text[i] - '0'), 100000L);
            if (i < text.size())
                ++i;  // the fallback byte
            // Invalid stays once set, so a later good escape cannot hide it; two bytes are
            // appended in either case.
            if (value > (negative ? 32768 : 65535))
                seen = RtfEscapes::Invalid;
            else if (seen != RtfEscapes::Invalid)
                seen = RtfEscapes::Unicode;
            // RTF writes values above 32767 as negative 16-bit numbers.
            uint16_t unit = uint16_t(negative ? -value : value);
            // -4064 has become 61472, or 0xF020, so 0xF0 is written first and then 0x20.
            out += char(unit >> 8);
            out += char(unit & 0xFF);
        } else {
            out += kind;
        }
    }
    return seen;
}
