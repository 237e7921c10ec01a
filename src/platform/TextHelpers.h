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

// Decodes the escapes of Rich Text Format text into bytes, appending them to out:
// \'hh gives one byte, \uN (N decimal, optionally negative as RTF writes values above
// 32767) gives two bytes high byte first and drops the fallback byte after it, any
// other escaped byte is copied as it is. Returns true when a \u escape was seen.
bool UnescapeRtfText(std::string_view text, std::string &out);
