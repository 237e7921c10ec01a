#pragma once

#include <string>
#include <string_view>

// Helpers over code page 932 byte strings.

// True when no byte has its high bit set.
bool IsAsciiString(std::string_view text);

// Removes trailing blanks (0x20 only; a full-width blank stays).
void TrimRightSpaces(std::string &text);

// The text without any blank (0x20).
std::string RemoveSpaces(std::string_view text);

// The value of one hexadecimal digit, or -1.
int HexValue(char c);

// What the escapes of a Rich Text Format text held.
enum class RtfEscapes {
    Bytes,      // none but byte escapes
    Unicode,    // a \u escape
    Invalid,    // a \u escape whose value no UTF-16 unit has
};

// Decodes the escapes of Rich Text Format text into bytes, appending them to out:
// \'hh gives one byte, \uN (N decimal, -32768..65535, negative as RTF writes values above
// 32767) gives two bytes high byte first and drops the fallback byte after it, any
// other escaped byte is copied as it is. With cp932Pairs a code page 932 lead byte and
// its trail byte are copied as one character, so a trail byte 0x5C is no backslash.
RtfEscapes UnescapeRtfText(std::string_view text, std::string &out, bool cp932Pairs = false);
